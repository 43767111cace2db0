// Portal athletes: the local athlete as the portal record reads it, and the four operations that
// move an athlete between the club database and the portal.
#include "online/webpers.h"

#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "db/vecore.h"
#include "rt/date.h"
#include "rt/db.h"

namespace {

// Both values are set as soon as _webpersUploadSportler() is entered, before the athlete is read,
// so an upload that fails counts as well. gLast stays -1 until the first call.
int gCalls = 0;
std::int64_t gLast = -1;

// Sends one change set as "setsportler"; true when the portal answered "success".
bool sendSet(const WEB_API_CHANGESET& set) {
  // The state of a new record is an empty text. A request that gets no usable answer leaves it so,
  // and the comparison below then gives false.
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", webChangeSetRequest("setsportler", set), 0);
  return response.state == "success";
}

}  // namespace

int webpersReadLocal(std::int64_t athlete, WEBPERS_LOCAL& out) {
  dbSelect(DB_CLUB);
  // The INNER JOIN drops an athlete without an address row, who then reads as missing. The LEFT
  // JOINs keep one without a group or without a licence of type 1. Several such licences give
  // several rows, of which the code below takes the first.
  const std::string sql =
      "SELECT sportler.id, adresse.name, adresse.vorname, adresse.geschlecht, adresse.geburtstag, "
      "adresse.strassenr, adresse.plz, adresse.ort,"
      " adresse.tel, adresse.fax, adresse.email, lizenz.ablauf, gruppe.name, sportler.aktiv"
      " FROM (((sportler"
      "   INNER JOIN adresse ON sportler.adresse = adresse.id)"
      "   LEFT JOIN gruppe ON sportler.gruppe = gruppe.id)"
      "   LEFT JOIN lizenz ON (lizenz.adresse = sportler.adresse AND lizenz.lizenztyp = 1))"
      " WHERE sportler.id = ?";
  // A failed statement gives -1 and not 0, because webpersShowSportler() reports a missing athlete
  // in the editor and must not do so after a failure.
  if (!dbExecute(sql, "", 0, -1, {athlete})) return -1;
  const bool found = dbNextRow() == 1;
  if (found) {
    out.iId = athlete;
    // The numbers are positions in the SELECT list counted from 0, so lizenz.ablauf, the twelfth
    // column, is 11. Column 0 is the id already known from the parameter. A column added in the
    // middle of the statement shifts the numbers after it.
    out.zName = dbGetString(1);
    out.zVorname = dbGetString(2);
    out.iGeschlecht = dbGetLong(3);
    out.iGeburtstag = dbGetLong(4);
    out.zStrassenr = dbGetString(5);
    out.zPlz = dbGetString(6);
    out.zOrt = dbGetString(7);
    out.zTel = dbGetString(8);
    out.zFax = dbGetString(9);
    out.zEmail = dbGetString(10);
    out.iAttest = dbGetLong(11);
    out.zGruppe = dbGetString(12);
    out.iAktiv = dbGetLong(13);
  }
  dbFinishQuery();
  return found ? 1 : 0;
}

bool webpersQueryLocal(std::int64_t athlete, WEBPERS_LOCAL& out) {
  return webpersReadLocal(athlete, out) == 1;
}

int webpersLocalRecord(const std::string& table, std::int64_t id) {
  dbSelect(DB_CLUB);
  // The table name is joined into the text because a placeholder can stand for a value but not for
  // a table. The id is bound as a value.
  if (!dbExecute("SELECT id FROM " + table + " WHERE id = ?", "", 0, -1, {id})) return -1;
  const bool found = dbNextRow() == 1;
  dbFinishQuery();
  return found ? 1 : 0;
}

std::string webpersIdList(const std::vector<std::int64_t>& ids) {
  std::string out;
  // The comma goes before a number once the text has content: 4 and 7 give "4", then "4,7". An
  // empty vector gives "".
  for (std::int64_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}

bool webpersQueryUnlisted(const std::vector<std::int64_t>& listed, bool inactive, std::vector<WEBPERS_ATHLETE>& out) {
  // Emptied before the query, so a caller that gets false finds no athletes from an earlier call.
  out.clear();
  // The condition "1" holds for all rows and lets the optional conditions below start with AND,
  // whichever of them are added.
  std::string sql =
      "SELECT sportler.id, adresse.name, adresse.vorname, adresse.geschlecht"
      " FROM sportler"
      "   INNER JOIN adresse ON sportler.adresse = adresse.id"
      " WHERE 1";
  // With nothing listed the condition is left out, and the ids do not restrict the result.
  if (!listed.empty()) sql += " AND sportler.id NOT IN (" + webpersIdList(listed) + ")";
  if (!inactive) sql += "   AND sportler.aktiv = 1";
  sql += " ORDER BY adresse.name, adresse.vorname";
  dbSelect(DB_CLUB);
  if (!dbExecute(sql)) return false;
  while (dbNextRow() == 1) out.push_back({dbGetLong(0), miscFormatName(dbGetString(1), dbGetString(2)), dbGetLong(3)});
  dbFinishQuery();
  return true;
}

std::string webpersPortalDate(std::int64_t yyyymmdd) {
  // The range is tested first so that the cast to int cannot lose digits. 20240105 becomes
  // "2024-01-05", while 0 or 20240230 gives the empty date.
  if (yyyymmdd <= 0 || yyyymmdd > 99991231 || !rt::dateValid(static_cast<int>(yyyymmdd))) return "0000-00-00";
  return rt::dateFormat("%yyyy-%mm-%dd", static_cast<int>(yyyymmdd));
}

std::string webpersShowDate(const std::string& portalDate) {
  rt::DateTime dt;
  if (!rt::dateParse("%yyyy-%mm-%dd", portalDate, dt)) return "";
  return rt::dateFormat("%dd.%mm.%yyyy", dt);
}

WEB_API_RESPONSE_LISTED webpersRecord(const WEBPERS_LOCAL& local, bool contactData) {
  WEB_API_RESPONSE_LISTED r;
  r.i["gens"] = local.iGeschlecht;
  r.i["aktiv"] = local.iAktiv;
  r.s["name"] = local.zName;
  r.s["vorname"] = local.zVorname;
  r.s["geburtstag"] = webpersPortalDate(local.iGeburtstag);
  // Without contactData these members are missing from the record altogether, not sent as empty
  // texts.
  if (contactData) {
    r.s["adresse"] = local.zStrassenr;
    r.s["plz"] = local.zPlz;
    r.s["ort"] = local.zOrt;
    r.s["telefon"] = local.zTel;
    r.s["telefax"] = local.zFax;
    r.s["mail"] = local.zEmail;
    r.s["attest"] = webpersPortalDate(local.iAttest);
    r.s["gruppe"] = local.zGruppe;
  }
  return r;
}

std::int64_t _webpersUploadSportler(std::int64_t athlete, std::int64_t contactData) {
  ++gCalls;
  gLast = athlete;
  WEBPERS_LOCAL local;
  // An athlete that cannot be read ends the upload here, before anything is sent.
  if (!webpersQueryLocal(athlete, local)) return 0;
  WEB_API_CHANGESET set;
  set.insert.push_back(webpersRecord(local, contactData == 1));
  set.insert[0].i["konto"] = -1;
  // A new record carries the local id as "localid"; the edit and remove sets below name an
  // existing record by "idl".
  set.insert[0].i["localid"] = athlete;
  return sendSet(set) ? 1 : 0;
}

int webpersTakeLocalData(std::int64_t athlete) {
  // -1 is what the page holds while no portal athlete is shown, so the call ends without a status
  // text or a request.
  if (athlete == -1) return 0;
  const std::string id = std::to_string(athlete);
  sysStatusProgress("Informationen zu Sportler #" + id + " werden hochgeladen...", -2);
  WEBPERS_LOCAL local;
  if (!webpersQueryLocal(athlete, local)) return 0;
  WEB_API_CHANGESET set;
  set.edit.push_back(webpersRecord(local, true));
  set.edit[0].i["idl"] = athlete;
  // The list page shows "updated" 1 as "ja" under "Online geändert"; sending 0 takes that mark
  // back once the local data has replaced the portal's.
  set.edit[0].i["updated"] = 0;
  if (!sendSet(set)) return 0;
  sysStatusProgress("Die Sportlerinformationen wurden erfolgreich hochgeladen.", -2);
  return 1;
}

int webpersTakeOnlineData(std::int64_t athlete) {
  if (athlete == -1) return 0;
  const std::string id = std::to_string(athlete);
  sysStatusProgress("Informationen zu Sportler #" + id + " werden heruntergeladen...", -2);
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", "action=listsportler&idl=" + id, 1);
  // A "success" without a record has no data to take: nothing is written or acknowledged.
  if (response.state != "success" || response.listed.empty()) return 0;
  // The contact data is stored in the row of adresse, which has its own id, so that id is looked
  // up through the athlete first.
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT sportler.adresse FROM sportler WHERE sportler.id = ?", "", 0, -1, {athlete})) return 0;
  const bool found = dbNextRow() == 1;
  const std::int64_t address = found ? dbGetLong(0) : -1;
  // The lookup is finished before the transaction below begins; the address id is kept in a
  // variable.
  dbFinishQuery();
  if (!found) return 0;

  const WEB_API_RESPONSE_LISTED& online = response.listed[0];
  const std::string keep(DB_IGNORE_TEXT);
  // A member the record does not carry leaves the local value as it is.
  auto text = [&](const char* name) { return online.s.count(name) ? webText(online, name) : keep; };
  rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
  if (!db) return 0;
  {
    // Both rows change together or not at all, and before the portal hears of it; the pages hear
    // of it once the change is committed. A value a rule of a table refuses is said in German.
    const DbErrorHold errors;
    // Declared outside the inner block, so tx is already destroyed when announce() is called. The
    // return after a failed write skips that call.
    SysDataChangeHold hold;
    bool written = false;
    {
      rt::DbTransaction tx(*db);
      // The chain stops at the first step that fails, so commit() is reached only after both
      // writes succeeded.
      written = tx.ok() &&
                vecoreWriteAdresse(DB_WRITE_UPDATE, address, keep, keep, DB_IGNORE_INT, DB_IGNORE_INT, keep,
                                   text("plz"), text("ort"), text("adresse"), text("telefon"), text("telefax"),
                                   text("mail"), keep, keep, keep, keep) &&
                vecoreWriteSportler(DB_WRITE_UPDATE, athlete, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT,
                                    DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT,
                                    webNumber(online, "aktiv", DB_IGNORE_INT)) &&
                tx.commit();
    }
    if (!written) {
      if (dbDataConflict(dbHeldError()))
        sysMessageShow("Die Daten des Sportlers #" + id +
                           " aus dem Portal werden von der Vereinsdatenbank nicht angenommen (Datenkonflikt). Es "
                           "wurde nichts geändert.",
                       "", 2, 0, 1, "OK");
      else
        dbShowHeldError();
      return 0;
    }
    hold.announce();
  }

  // This set acknowledges the portal's changes: it holds the key and the cleared mark, and no
  // contact data goes back.
  WEB_API_CHANGESET set;
  set.edit.resize(1);
  set.edit[0].i["idl"] = athlete;
  set.edit[0].i["updated"] = 0;
  // A 0 from here differs from the earlier ones: the local rows are already committed, and the
  // portal record has merely not been acknowledged.
  if (!sendSet(set)) return 0;
  sysStatusProgress("Die Sportlerinformationen wurden erfolgreich aktualisiert.", -2);
  return 1;
}

int webpersDeleteSportler(std::int64_t athlete) {
  if (athlete == -1) return 0;
  WEB_API_CHANGESET set;
  set.remove.resize(1);
  // The id has to be set, since a change set whose element 0 is empty counts as having no records.
  set.remove[0].i["idl"] = athlete;
  if (!sendSet(set)) return 0;
  sysStatusProgress("Der Sportler wurde erfolgreich gelöscht.", -2);
  return 1;
}

int webpersUploadCalls() {
  return gCalls;
}

std::int64_t webpersLastUpload() {
  return gLast;
}

void webpersRegister() {
  sysRegisterProc("_webpersUploadSportler()", &_webpersUploadSportler);
}
