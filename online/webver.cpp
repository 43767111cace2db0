// Portal meets: the meet record, document names of the portal's file area, starts and coach-entry
// definitions of a meet, and the portal writes behind the page "Veranstaltungen in DORoze".
#include "online/webver.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "app/sys.h"
#include "db/db.h"
#include "online/webpers.h"
#include "swim/conv.h"

namespace {

// The index is the document kind, and the page's kDocuments table uses the same order, since
// documentOf() hands its index on as the kind. webverIsDocumentName() accepts just these codes, so
// changing one makes documents stored under the old code impossible to delete from the page.
const char* const kCodes[] = {"as", "me", "pr", "aw"};
std::int64_t gFtpPort = 21;

// The result is true for "success" alone. Callers for which "empty" is also fine ignore it and
// read response.state themselves.
bool send(const std::string& action, const WEB_API_CHANGESET& set, WEB_API_RESPONSE& response) {
  webApiRequest(&response, "api", webChangeSetRequest(action, set), 0);
  return response.state == "success";
}

// Empty text passes, which is what lets a name without an extension ("v-3-pr.") count as valid.
// The unsigned char parameter matters: std::isalnum is undefined for negative values, which
// umlauts give where char is signed.
bool alnum(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// An empty conversion result becomes -1, which webverYearBounds() takes as "class unknown" and
// then sets no bounds.
std::int64_t youthAge(std::int64_t youthClass, int code) {
  const std::string age = convYouthClass(std::to_string(youthClass), 4, code);
  return age.empty() ? -1 : std::stoll(age);
}

}  // namespace

std::string webverRemoteName(std::int64_t meet, const std::string& localFile, int kind) {
  if (kind < 0 || kind > 3) return "";
  // The folders go first, so that a dot in a folder name is not taken for the start of an
  // extension: "/a.b/list" yields none. Without a slash, npos + 1 wraps to 0 and the whole text is
  // kept.
  std::string file = localFile.substr(localFile.find_last_of('/') + 1);
  const std::size_t dot = file.rfind('.');
  std::string extension = dot == std::string::npos ? "" : file.substr(dot + 1);
  // The extension becomes part of an FTP command and a path: only plain letters and digits.
  if (extension.size() > 10 || !alnum(extension)) extension.clear();
  // The dot is written even when the extension is empty, because webverIsDocumentName() insists on
  // it.
  return "v-" + std::to_string(meet) + "-" + kCodes[kind] + "." + extension;
}

// Walks the name from left to right. In "v-17-as.PDF" the first non-digit after the prefix is at
// 4, so the code is read at 5, the dot is expected at 7 and the extension starts at 8. Names built
// by webverRemoteName() for meets from 0 up must pass here, or their documents can no longer be
// deleted.
bool webverIsDocumentName(const std::string& name) {
  if (name.compare(0, 2, "v-") != 0) return false;
  std::size_t pos = 2;
  const std::size_t digits = name.find_first_not_of("0123456789", pos);
  if (digits == std::string::npos || digits == pos || name[digits] != '-') return false;
  pos = digits + 1;
  // Guards the reads of the code and the dot. A name that ends right after the dot has exactly
  // this length and goes on with an empty extension.
  if (name.size() < pos + 3) return false;
  const std::string code = name.substr(pos, 2);
  if (std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes) || name[pos + 2] != '.') return false;
  const std::string extension = name.substr(pos + 3);
  return extension.size() <= 10 && alnum(extension);
}

// On false, text is left untouched.
bool webverRemark(std::int64_t place, std::string& text) {
  if (place == 0) return false;
  switch (place) {
    case -1:
      text = "disqualifiziert";
      break;
    case -2:
      text = "nicht angetreten";
      break;
    case -3:
      text = "abgemeldet";
      break;
    case -4:
      text = "aufgegebem";
      break;
    case -5:
      text = "Zeitlimit überschritten";
      break;
    default:
      // Negative places without a wording of their own give an empty remark but still return true.
      // The -10 that webverStartRecords() uses for a bare entry ends here.
      text = place > 0 ? std::to_string(place) + ". Platz" : "";
  }
  return true;
}

void webverYearBounds(std::int64_t typ, std::int64_t lo, std::int64_t hi, bool open, std::int64_t year,
                      WEB_API_RESPONSE_LISTED& record) {
  // From the oldest and youngest age (or birth year) that the classes admit; an open upper bound
  // leaves the member on its side out.
  switch (typ) {
    case 0:  // birth dates; 0 is no date
      if (lo != 0) record.i["jgvon"] = lo / 10000;
      if (!open) record.i["jgbis"] = hi / 10000;
      break;
    case 1:  // ages
      // Ages run against birth years, so the highest age gives the earliest year. Ages 10 to 12 in
      // 2024 become 2012 to 2014; with an open upper age just jgbis = 2014 is set.
      if (!open) record.i["jgvon"] = year - hi;
      record.i["jgbis"] = year - lo;
      break;
    case 2: {  // youth classes, numbered from the oldest
      // Code 1001 supplies the age used for the oldest side of a class, 1000 the one for the
      // youngest side.
      const std::int64_t oldestLo = youthAge(lo, 1001), youngestLo = youthAge(lo, 1000);
      if (oldestLo < 0 || youngestLo < 0) break;
      // Higher class numbers are younger, so an open upper class leaves the latest birth year
      // unbounded, not the earliest as with ages.
      if (open) {
        record.i["jgvon"] = year - oldestLo;
        break;
      }
      const std::int64_t oldestHi = youthAge(hi, 1001), youngestHi = youthAge(hi, 1000);
      if (oldestHi < 0 || youngestHi < 0) break;
      record.i["jgvon"] = year - std::max(oldestLo, oldestHi);
      record.i["jgbis"] = year - std::min(youngestLo, youngestHi);
      break;
    }
    case 3:  // Masters: class n covers the ages n to n + 4
      // Classes 25 to 30 in 2024 reach up to age 34, which gives the birth years 1990 to 1999.
      if (!open) record.i["jgvon"] = year - (hi + 4);
      record.i["jgbis"] = year - lo;
      break;
    default:
      break;
  }
}

bool webverQueryUnlistedMeets(const std::vector<std::int64_t>& listed, std::vector<WEBVER_MEET>& out) {
  out.clear();
  std::string sql =
      "SELECT veranstaltung.id, veranstaltung.name, veranstaltung.datumvon, veranstaltung.bahnlaenge"
      " FROM veranstaltung";
  // The condition is left out for an empty list, since "NOT IN ()" is not valid in standard SQL.
  if (!listed.empty()) sql += " WHERE veranstaltung.id NOT IN (" + webpersIdList(listed) + ")";
  // webverDefaultItem() depends on this order, newest first.
  sql += " ORDER BY veranstaltung.datumvon DESC";
  dbSelect(DB_CLUB);
  if (!dbExecute(sql)) return false;
  while (dbNextRow() == 1) out.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3)});
  dbFinishQuery();
  return true;
}

bool webverQueryGroups(std::vector<WEBVER_GROUP>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT gruppe.id, gruppe.name FROM gruppe ORDER BY name")) return false;
  while (dbNextRow() == 1) out.push_back({dbGetLong(0), dbGetString(1)});
  dbFinishQuery();
  return true;
}

// The inner join drops athletes without an address record, while the left join keeps those without
// an annual licence. Sorting uses the year of birth, not the full date, so athletes of one year
// stand in name order.
bool webverQueryAthletes(std::int64_t group, std::vector<WEBVER_ATHLETE>& out) {
  out.clear();
  std::string sql =
      "SELECT sportler.id, adresse.vorname, adresse.name, (adresse.geburtstag / 10000), lizenz.code"
      " FROM (sportler"
      "   INNER JOIN adresse ON sportler.adresse = adresse.id)"
      "   LEFT JOIN lizenz ON sportler.jahreslizenz = lizenz.id";
  rt::DbParams params;
  if (group != -1) {
    sql += " WHERE sportler.gruppe = ?";
    params.push_back(group);
  }
  sql += " ORDER BY (adresse.geburtstag / 10000), adresse.name, adresse.vorname";
  dbSelect(DB_CLUB);
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  while (dbNextRow() == 1) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3), dbGetString(4)});
  dbFinishQuery();
  return true;
}

// Picks the nearest meet that is not yet over by its start date: the item just before the first
// past one. For 20240920, 20240610, 20240501 and today 20240601 the first past item is 2, so the
// result is 1. If all are past, or none is, it is 0. An empty list also gives 0, so the caller
// must handle that case itself.
int webverDefaultItem(const std::vector<std::int64_t>& dates, std::int64_t today) {
  for (std::size_t k = 0; k < dates.size(); ++k)
    if (dates[k] < today) return k == 0 ? 0 : static_cast<int>(k) - 1;
  return 0;
}

int webverUploadMeet(std::int64_t meet, const WEBVER_PAGE_DATA& data) {
  dbSelect(DB_CLUB);
  if (meet < 0) return 0;
  const std::string id = std::to_string(meet);
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", "action=listveranst&idl=" + id, 1);
  // "empty" is a valid answer here: the portal does not have the meet, and it will be inserted.
  // Other states end the upload, because insert and change could not be told apart.
  if (response.state != "success" && response.state != "empty") return 0;
  const bool known = response.state == "success";
  sysStatusProgress("Informationen zu Veranstaltung #" + id + " werden hochgeladen...", -1);
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT veranstaltung.id, veranstaltung.name, veranstaltung.datumvon, veranstaltung.datumbis, "
                 "veranstaltung.ortname, veranstaltung.bahnlaenge FROM veranstaltung WHERE veranstaltung.id = ?",
                 "", 0, -1, {meet}))
    return 0;
  if (dbNextRow() != 1) {
    dbFinishQuery();
    sysStatusProgress(" ", 0);
    // Said, not silently skipped: the portal keeps what it has.
    sysMessageShow("Die Veranstaltung #" + id +
                       " gibt es in der Vereinsdatenbank nicht mehr. Sie wird daher nicht hochgeladen.",
                   "", 2, 0, 1, "OK");
    return 0;
  }
  WEB_API_RESPONSE_LISTED r;
  // A change addresses the portal's record by "idl"; a new record brings the local id along as
  // "localid".
  r.i[known ? "idl" : "localid"] = meet;
  r.s["name"] = dbGetString(1);
  r.s["datumvon"] = webpersPortalDate(dbGetLong(2));
  r.s["datumbis"] = webpersPortalDate(dbGetLong(3));
  r.s["ort"] = dbGetString(4);
  r.i["bahnlaenge"] = dbGetLong(5);
  dbFinishQuery();
  r.s["ausschreibung"] = data.zAusschreibung;
  r.s["meldeergebnis"] = data.zMeldeergebnis;
  r.s["protokoll"] = data.zProtokoll;
  r.s["auswertung"] = data.zAuswertung;
  r.s["info"] = data.zInfo;
  if (!data.zRmVon.empty()) r.s["datumrmvon"] = data.zRmVon;
  r.s["datumrmbis"] = data.zRmBis;
  r.i["privat"] = data.iPrivat;
  WEB_API_CHANGESET set;
  (known ? set.edit : set.insert).push_back(r);
  if (!send("setveranst", set, response)) return 0;
  if (known) {
    sysStatusProgress("Es wurden Informationen zu einer Veranstaltung aktualisiert.", 0);
    return 1;
  }
  sysStatusProgress("Es wurde eine neue Veranstaltung hochgeladen.", 0);
  // Reached for new meets only, so a repeated upload does not add a second main assignment. Its
  // outcome does not affect the result, as the meet itself has been accepted by then.
  WEB_API_CHANGESET main;
  main.insert.resize(1);
  main.insert[0].i = {{"idlv", meet}, {"tntyp", 1}, {"haupt", 1}};
  main.insert[0].s["name"] = "Teilnahme";
  send("settnzuord", main, response);
  return 1;
}

int webverDeleteMeet(std::int64_t meet) {
  if (meet < 0) return 0;
  const std::string id = std::to_string(meet);
  sysMessageAdd("webver-delete",
                "Soll die Veranstaltung #" + id + " wirklich samt aller dazugehöriger Angaben aus DORoze gelöscht werden?",
                4);
  // Any answer other than 9 ends here before a request is sent, and still returns 1. A result of 1
  // is therefore no proof that the meet is gone.
  if (sysMessageAskDelete("Veranstaltung löschen", "webver-delete", 4, 9, "Ja", 8, "Nein") != 9) return 1;
  WEB_API_CHANGESET set;
  set.remove.resize(1);
  set.remove[0].i["idl"] = meet;
  WEB_API_RESPONSE response;
  return send("setveranst", set, response) ? 1 : 0;
}

// Results and entries are joined into one row per athlete and event by taking the maximum over
// placeholders. A result (entry time -1, place 2) and its entry (final time -1, place -10) merge
// into a row with both times and place 2. With an entry alone, localide and endzeit stay -1.
// Records are appended, and a failed query adds nothing.
bool webverStartRecords(std::int64_t meet, std::vector<WEB_API_RESPONSE_LISTED>& records) {
  dbSelect(DB_CLUB);
  const std::string sql =
      "SELECT MAX(idle), MAX(idlm), sp, wknr, dist, sanr, MAX(mz), MAX(ez), MAX(pl)"
      " FROM ("
      "   SELECT einzelergebnis.id AS idle, -1 AS idlm, einzelergebnis.sportler AS sp, wettkampf.nr AS wknr,"
      " wettkampf.laenge AS dist,"
      "          wettkampf.schwimmart AS sanr, -1 As mz, einzelergebnis.zeit AS ez, einzelergebnis.platz AS pl"
      "   FROM einzelergebnis"
      "     INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id"
      "   WHERE wettkampf.veranstaltung = ?"
      "     AND wettkampf.anz <= 1"
      "     AND einzelergebnis.zeittyp = -2"
      "   UNION"
      "   SELECT -1 AS idle, meldung.id AS idlm, meldung.sportler AS sp, wettkampf.nr AS wknr,"
      " wettkampf.laenge AS dist,"
      "          wettkampf.schwimmart AS sanr, meldung.zeit AS mz, -1 AS ez, -10 AS pl"
      "   FROM meldung"
      "     INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id"
      "   WHERE wettkampf.veranstaltung = ?"
      "     AND wettkampf.anz <= 1"
      "     AND meldung.zeittyp = -1"
      " ) AS sub"
      " GROUP BY sp, wknr, dist, sanr"
      " ORDER BY sp, wknr";
  // Both halves of the UNION have their own placeholder for the meet, hence the id twice.
  if (!dbExecute(sql, "", 0, -1, {meet, meet})) return false;
  while (dbNextRow() == 1) {
    WEB_API_RESPONSE_LISTED r;
    r.i = {{"localide", dbGetLong(0)}, {"localidm", dbGetLong(1)}, {"idls", dbGetLong(2)}, {"idlv", meet},
           {"wknr", dbGetLong(3)},     {"distanz", dbGetLong(4)},  {"sanr", dbGetLong(5)}, {"meldezeit", dbGetLong(6)},
           {"endzeit", dbGetLong(7)}};
    std::string remark;
    if (webverRemark(dbGetLong(8), remark)) r.s["bemerkung"] = remark;
    records.push_back(std::move(r));
  }
  dbFinishQuery();
  return true;
}

int webverUploadStarts(std::int64_t meet, int operation) {
  dbSelect(DB_CLUB);
  if (meet < 0) return 0;
  WEB_API_CHANGESET set;
  set.remove.resize(1);
  // The removal names the meet, not single starts, and travels in the same change set as the new
  // records. With operation 1, or when the meet has no starts, the set holds nothing but this
  // removal.
  set.remove[0].i["idlv"] = meet;
  WEB_API_RESPONSE response;
  if (operation == 0) {
    // The records are gathered before anything is sent, so a failed query leaves the portal's
    // starts as they are.
    if (!webverStartRecords(meet, set.insert)) return 0;
    if (!set.insert.empty()) {
      webApiRequest(&response, "api", "action=listsportler&prop=idl", 1);
      if (response.state != "success" && response.state != "empty") return 0;
      std::set<std::int64_t> known;
      for (const WEB_API_RESPONSE_LISTED& r : response.listed) {
        auto it = r.i.find("idl");
        if (it != r.i.end()) known.insert(it->second);
      }
      std::set<std::int64_t> met;
      for (auto it = set.insert.rbegin(); it != set.insert.rend(); ++it) {
        const std::int64_t athlete = it->i["idls"];
        // An athlete has one record per event; the set lets the first one met through and skips
        // the rest.
        if (!met.insert(athlete).second) continue;
        if (!known.count(athlete)) _webpersUploadSportler(athlete, 0);
      }
    }
  }
  // The return value is ignored on purpose, as "empty" also counts as done below.
  send("setstart", set, response);
  return response.state == "success" || response.state == "empty" ? 1 : 0;
}

bool webverDefinitionRecords(std::int64_t meet, std::vector<WEB_API_RESPONSE_LISTED>& records) {
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT veranstaltung.datumbis FROM veranstaltung WHERE veranstaltung.id = ?", "", 0, -1, {meet}))
    return false;
  // The meet year is the year of its last day, from yyyymmdd. It is the base for turning ages and
  // classes into birth years.
  const std::int64_t year = dbNextRow() == 1 ? dbGetLong(0) / 10000 : 0;
  dbFinishQuery();
  if (!dbExecute("SELECT wettkampf.id, wettkampf.nr, wettkampf.laenge, wettkampf.schwimmart, wettkampf.gens"
                 " FROM wettkampf WHERE wettkampf.veranstaltung = ?"
                 "   AND (wettkampf.art = 0 OR wettkampf.art = 1)   AND wettkampf.anz <= 1",
                 "", 0, -1, {meet}))
    return false;
  std::vector<WEB_API_RESPONSE_LISTED> found;
  while (dbNextRow() == 1) {
    WEB_API_RESPONSE_LISTED r;
    r.i = {{"idlv", meet},         {"id", dbGetLong(0)},   {"nr", dbGetLong(1)},
           {"distanz", dbGetLong(2)}, {"sanr", dbGetLong(3)}, {"gens", dbGetLong(4)}};
    found.push_back(std::move(r));
  }
  dbFinishQuery();
  // The events were collected and their query finished first, because this loop runs a query of
  // its own for each event.
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    if (!dbExecute("SELECT wertung.typ, MIN(wertung.jgvon), MIN(wertung.jgbis), MAX(wertung.jgbis)"
                   " FROM wertung WHERE wertung.wettkampf = ? GROUP BY wertung.typ",
                   "", 0, -1, {it->i["id"]}))
      return false;
    // Just the first type group is used. An event without rating classes yields no row and keeps
    // no year bounds. Column 2 is the lowest jgbis: a single class with 0 there makes the whole
    // event open upwards, even if another class ends at 12.
    if (dbNextRow() == 1)
      webverYearBounds(dbGetLong(0), dbGetLong(1), dbGetLong(3), dbGetLong(2) == 0, year, *it);
    dbFinishQuery();
  }
  // Appended after all queries have succeeded, so on failure the caller's list is unchanged.
  records.insert(records.end(), found.begin(), found.end());
  return true;
}

int webverUploadTrainerDefinition(std::int64_t meet, int operation) {
  dbSelect(DB_CLUB);
  if (meet < 0) return 0;
  sysStatusProgress("Wettkampfdefinition für Veranstaltung #" + std::to_string(meet) + " wird hochgeladen...", -1);
  WEB_API_CHANGESET set;
  set.remove.resize(1);
  set.remove[0].i["idlv"] = meet;
  WEB_API_RESPONSE response;
  // Deleting accepts "empty" as well as "success", whereas the upload below insists on "success".
  if (operation == 1) {
    send("settrmdef", set, response);
    return response.state == "success" || response.state == "empty" ? 1 : 0;
  }
  if (!webverDefinitionRecords(meet, set.insert)) return 0;
  if (!send("settrmdef", set, response)) return 0;
  sysStatusProgress(" ", 0);
  return 1;
}

// Sends differences instead of the full list. Selection {3, 5} against participants {5, 8} inserts
// 3 and removes 8. Equal lists give an empty set, which the page reports as "no changes". An empty
// selection removes every participant, so the page must have loaded the participants before it
// calls this.
WEB_API_CHANGESET webverParticipationChanges(std::int64_t meet, const std::vector<std::int64_t>& selection,
                                             const std::vector<std::int64_t>& participants) {
  WEB_API_CHANGESET set;
  auto record = [meet](std::int64_t athlete) {
    WEB_API_RESPONSE_LISTED r;
    r.i = {{"idls", athlete}, {"idlv", meet}};
    return r;
  };
  for (std::int64_t a : selection)
    if (std::find(participants.begin(), participants.end(), a) == participants.end()) set.insert.push_back(record(a));
  for (std::int64_t a : participants)
    if (std::find(selection.begin(), selection.end(), a) == selection.end()) set.remove.push_back(record(a));
  return set;
}

// Records without "idls" are skipped. The page uses the result both as its starting selection and
// as the portal's side of the comparison.
std::vector<std::int64_t> webverParticipants(const WEB_API_RESPONSE& response) {
  std::vector<std::int64_t> out;
  for (const WEB_API_RESPONSE_LISTED& r : response.listed) {
    auto it = r.i.find("idls");
    if (it != r.i.end() && std::find(out.begin(), out.end(), it->second) == out.end()) out.push_back(it->second);
  }
  return out;
}

std::int64_t webverFtpPort() {
  return gFtpPort;
}

// Applies to connections opened afterwards, since the page asks for the port each time it
// connects.
void webverSetFtpPort(std::int64_t port) {
  gFtpPort = port;
}
