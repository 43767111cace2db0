// Shared look-ups of the club's file imports.
#include "club/veimport.h"

#include "db/db.h"

std::string veimportTrim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return std::string(text.substr(b, e - b));
}

std::int64_t veimportFirstId(const std::string& sql, const rt::DbParams& params) {
  if (!dbExecute(sql, "", 0, -1, params)) return -2;
  const std::int64_t id = dbNextRow() ? dbGetLong(0) : -1;
  dbFinishQuery();
  return id;
}

std::int64_t veimportFindAthlete(const std::string& licence, const std::string& surname, const std::string& firstName,
                                 std::int64_t year) {
  const std::string code = veimportTrim(licence);
  std::int64_t id = -1;
  if (code.find_first_not_of('0') != std::string::npos)
    id = veimportFirstId(
        "SELECT sportler.id FROM sportler INNER JOIN lizenz ON sportler.jahreslizenz = lizenz.id"
        " WHERE lizenz.code = ?",
        {code});
  if (id == -1)
    id = veimportFirstId(
        "SELECT sportler.id FROM sportler INNER JOIN adresse ON sportler.adresse = adresse.id"
        " WHERE adresse.name = ? AND adresse.vorname = ? AND ROUND(adresse.geburtstag / 10000) = ?",
        {surname, firstName, year});
  return id;
}

std::int64_t veimportClubByName(const std::string& name) {
  return veimportFirstId(
      "SELECT verein.id FROM verein INNER JOIN adresse ON verein.adresse = adresse.id WHERE adresse.name = ?", {name});
}

void veimportSplitDsvName(std::string_view full, std::string& surname, std::string& firstName) {
  const std::size_t comma = full.find(',');
  surname = veimportTrim(full.substr(0, comma));
  firstName.clear();
  if (comma == std::string_view::npos) return;
  const std::size_t next = full.find(',', comma + 1);
  firstName = veimportTrim(full.substr(comma + 1, next == std::string_view::npos ? next : next - comma - 1));
}
