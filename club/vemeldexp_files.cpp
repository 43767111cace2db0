// The club's entry file for the host: DSV "Vereinsmeldeliste" (6 or 7) and LENEX 3.0 (.lef, .lxf).
#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "club/vemeldexp.h"
#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "exchange/dsv.h"
#include "exchange/lenex/Data.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/entries_check.h"
#include "exchange/model/entries_dsv.h"
#include "exchange/model/entries_lenex.h"
#include "exchange/model/xmtypes.h"
#include "rt/fs.h"
#include "swim/conv.h"

namespace {

using misc::num;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trimmed(const std::string& s) {
  const std::size_t from = s.find_first_not_of(" \t\r\n");
  if (from == std::string::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t\r\n") - from + 1);
}

// The entered athletes of the club: individual entries in the meet, start right in force.
const char* const kEntryJoins =
    " FROM sportler INNER JOIN meldung ON meldung.sportler = sportler.id INNER JOIN wettkampf ON "
    "meldung.wettkampf = wettkampf.id INNER JOIN startrecht ON startrecht.sportler = sportler.id AND "
    "startrecht.datumbis = 0";
std::string entryWhere(std::int64_t meet, std::int64_t club) {
  return " WHERE wettkampf.veranstaltung = " + num(meet) + " AND startrecht.verein = " + num(club) +
         " AND meldung.zeittyp = -1";
}

// Person and annual licence of an athlete.
std::string personQuery(const std::string& columns, std::int64_t athlete) {
  return "SELECT " + columns +
         " FROM adresse INNER JOIN sportler ON sportler.adresse = adresse.id LEFT JOIN lizenz ON "
         "sportler.jahreslizenz = lizenz.id WHERE sportler.id = " +
         num(athlete);
}

struct ClubRow {
  bool found = false;
  std::string name, land, strasse, plz, ort, tel, fax, email;
  std::int64_t vid = 0, lsv = 0, kontakt = 0;
  std::string contactSurname, contactFirstName;
  bool contactFound = false;
};

bool queryClub(std::int64_t club, ClubRow& out) {
  if (!dbExecute("SELECT adresse.name, verein.vid, verein.lsv, adresse.land, adresse.strassenr, adresse.plz, "
                 "adresse.ort, adresse.tel, adresse.fax, adresse.email, verein.kontakt FROM verein INNER JOIN "
                 "adresse ON verein.adresse = adresse.id WHERE verein.id = " +
                 num(club)))
    return false;
  if (dbNextRow()) {
    out.found = true;
    out.name = dbGetString(0);
    out.vid = dbGetLong(1);
    out.lsv = dbGetLong(2);
    out.land = dbGetString(3);
    out.strasse = dbGetString(4);
    out.plz = dbGetString(5);
    out.ort = dbGetString(6);
    out.tel = dbGetString(7);
    out.fax = dbGetString(8);
    out.email = dbGetString(9);
    out.kontakt = dbGetLong(10);
  }
  dbFinishQuery();
  if (!dbExecute("SELECT name, vorname FROM adresse WHERE id = " + num(out.kontakt))) return false;
  if (dbNextRow()) {
    out.contactFound = true;
    out.contactSurname = dbGetString(0);
    out.contactFirstName = dbGetString(1);
  }
  dbFinishQuery();
  return true;
}

struct PersonRow {
  std::string vorname, name, code, nat1, nat2, nat3;
  std::int64_t gens = 0, geburtstag = 0;
};

// -1 failed, 0 no row, 1 found.
int queryPerson(std::int64_t athlete, bool nations, PersonRow& p) {
  if (!dbExecute(personQuery("adresse.vorname, adresse.name, adresse.geschlecht, lizenz.code, adresse.geburtstag" +
                                 std::string(nations ? ", adresse.nation1, adresse.nation2, adresse.nation3" : ""),
                             athlete)))
    return -1;
  int found = 0;
  if (dbNextRow()) {
    found = 1;
    p.vorname = dbGetString(0);
    p.name = dbGetString(1);
    p.gens = dbGetLong(2);
    p.code = dbGetString(3);
    p.geburtstag = dbGetLong(4);
    if (nations) {
      p.nat1 = dbGetString(5);
      p.nat2 = dbGetString(6);
      p.nat3 = dbGetString(7);
    }
  }
  dbFinishQuery();
  return found;
}

// The athletes with individual entries, by id, with their persons in one statement; found is false
// for an athlete whose person record is missing.
struct EnteredAthlete {
  std::int64_t id = 0;
  bool found = false;
  PersonRow p;
};
bool queryEntered(std::int64_t meet, std::int64_t club, std::vector<EnteredAthlete>& out) {
  if (!dbExecute("SELECT DISTINCT sportler.id, adresse.id IS NOT NULL, adresse.vorname, adresse.name, "
                 "adresse.geschlecht, lizenz.code, adresse.geburtstag, adresse.nation1, adresse.nation2, "
                 "adresse.nation3" +
                 std::string(kEntryJoins) +
                 " LEFT JOIN adresse ON sportler.adresse = adresse.id LEFT JOIN lizenz ON sportler.jahreslizenz = "
                 "lizenz.id" +
                 entryWhere(meet, club) + " ORDER BY sportler.id"))
    return false;
  while (dbNextRow()) {
    EnteredAthlete a;
    a.id = dbGetLong(0);
    a.found = dbGetLong(1) == 1;
    a.p.vorname = dbGetString(2);
    a.p.name = dbGetString(3);
    a.p.gens = dbGetLong(4);
    a.p.code = dbGetString(5);
    a.p.geburtstag = dbGetLong(6);
    a.p.nat1 = dbGetString(7);
    a.p.nat2 = dbGetString(8);
    a.p.nat3 = dbGetString(9);
    out.push_back(std::move(a));
  }
  dbFinishQuery();
  return true;
}

// The first para record of every entered athlete, by athlete.
struct ParaRow {
  std::int64_t dbsid = 0, ipcid = 0;
  std::string s, b, l, exception;
};
bool queryPara(std::int64_t meet, std::int64_t club, std::unordered_map<std::int64_t, ParaRow>& out) {
  if (!dbExecute("SELECT sportler, dbsid, ipcid, startklasses, startklasseb, startklassel, exception FROM para WHERE "
                 "sportler IN (SELECT sportler.id" +
                 std::string(kEntryJoins) + entryWhere(meet, club) + ") ORDER BY sportler, id"))
    return false;
  while (dbNextRow())
    out.emplace(dbGetLong(0),
                ParaRow{dbGetLong(1), dbGetLong(2), dbGetString(3), dbGetString(4), dbGetString(5), dbGetString(6)});
  dbFinishQuery();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The entries of the club, read once for either format

namespace {

XM_ATHLETE athleteOf(std::int64_t id, const PersonRow& p) {
  XM_ATHLETE a;
  a.iId = id;
  a.zName = p.name;
  a.zVorname = p.vorname;
  a.eGender = static_cast<CONV_GENDER>(p.gens);
  a.iGeburt = p.geburtstag;
  a.zLizenz = p.code;
  a.zNation1 = p.nat1;
  a.zNation2 = p.nat2;
  a.zNation3 = p.nat3;
  return a;
}

// The event ids of the file: the invitation's id where a LENEX definition gave one (the first
// event of an id keeps it), else the row id when no invitation id takes it, else a free number.
// fileIds maps each row id to the event's id in the file.
void fileEventIds(std::vector<XM_EVENT>& events, const std::vector<std::int64_t>& lenexIds,
                  std::unordered_map<std::int64_t, std::int64_t>& fileIds) {
  std::set<std::int64_t> taken;
  std::vector<bool> own(events.size(), false);
  for (std::size_t i = 0; i < events.size(); ++i)
    own[i] = lenexIds[i] > 0 && taken.insert(lenexIds[i]).second;
  std::int64_t next = 1;
  for (const XM_EVENT& w : events) next = std::max(next, w.iId + 1);
  if (!taken.empty()) next = std::max(next, *taken.rbegin() + 1);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::int64_t row = events[i].iId;
    if (own[i]) {
      events[i].iId = lenexIds[i];
    } else if (!taken.insert(row).second) {
      events[i].iId = next;
      taken.insert(next++);
    }
    fileIds[row] = events[i].iId;
  }
}

bool queryMeet(std::int64_t meet, XM_ENTRIES& e, std::unordered_map<std::int64_t, std::int64_t>& fileIds) {
  if (!dbExecute("SELECT name, bahnlaenge, ortname, zeitnahme, meldeschlussdatum, meldeschlusszeit FROM "
                 "veranstaltung WHERE id = " +
                 num(meet)))
    return false;
  e.Meet.bKnown = dbNextRow();
  if (e.Meet.bKnown)
    e.Meet = {true,        dbGetString(0), dbGetString(2), static_cast<XM_COURSE>(dbGetLong(1)), dbGetLong(3),
              dbGetLong(4), dbGetLong(5)};
  dbFinishQuery();
  if (!dbExecute("SELECT nr, datum, zeit, relativ FROM abschnitt WHERE veranstaltung = " + num(meet) +
                 " ORDER BY nr"))
    return false;
  while (dbNextRow()) {
    XM_SESSION& s = e.Sessions.emplace_back();
    s.iNr = dbGetLong(0);
    s.iDatum = dbGetLong(1);
    s.iBeginn = dbGetLong(2);
    s.bRelativ = dbGetLong(3) == 1;
  }
  dbFinishQuery();
  if (!dbExecute("SELECT wettkampf.id, wettkampf.nr, wettkampf.art, abschnitt.nr, wettkampf.anz, wettkampf.laenge, "
                 "wettkampf.schwimmart, wettkampf.gens, wettkampf.bestenliste, IFNULL(wettkampf.lenexid, 0) FROM "
                 "wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id WHERE "
                 "wettkampf.veranstaltung = " +
                 num(meet) + " ORDER BY wettkampf.nr"))
    return false;
  std::vector<std::int64_t> lenexIds;
  while (dbNextRow()) {
    lenexIds.push_back(dbGetLong(9));
    XM_EVENT& w = e.Events.emplace_back();
    w.iId = dbGetLong(0);
    w.iNr = dbGetLong(1);
    w.eRound = static_cast<CONV_ROUND>(dbGetLong(2));
    w.iAbschnitt = dbGetLong(3);
    w.iAnz = dbGetLong(4);
    w.iDistanz = dbGetLong(5);
    w.iStroke = static_cast<CONV_STROKE_TECHNIQUE>(dbGetLong(6));
    w.eGender = static_cast<CONV_GENDER>(dbGetLong(7));
    w.iBestenliste = dbGetLong(8);
  }
  dbFinishQuery();
  fileEventIds(e.Events, lenexIds, fileIds);
  return true;
}

bool queryRelays(std::int64_t meet, std::int64_t club, XM_CLUB& c) {
  if (!dbExecute("SELECT id, nr, name, jgvon, jgbis, gens FROM staffel WHERE veranstaltung = " + num(meet) +
                 " AND verein = " + num(club) + " ORDER BY id"))
    return false;
  while (dbNextRow())
    c.Relays.push_back({dbGetLong(0), dbGetLong(1), dbGetString(2), static_cast<CONV_GENDER>(dbGetLong(5)),
                        {XM_AGE_BIRTH, dbGetLong(3), dbGetLong(4)}, {}});
  dbFinishQuery();
  std::unordered_map<std::int64_t, XM_START*> byEntry;
  std::unordered_map<std::int64_t, XM_RELAY*> relays;
  for (XM_RELAY& r : c.Relays) relays[r.iId] = &r;
  if (!dbExecute("SELECT meldung.id, staffel.id, wettkampf.nr, wettkampf.id, meldung.zeit FROM meldung INNER JOIN "
                 "staffel ON meldung.sportler = staffel.id INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id "
                 "AND wettkampf.veranstaltung = staffel.veranstaltung WHERE staffel.veranstaltung = " +
                 num(meet) + " AND staffel.verein = " + num(club) +
                 " AND meldung.zeittyp = -4 ORDER BY staffel.id, wettkampf.nr, meldung.id"))
    return false;
  std::vector<std::pair<std::int64_t, std::int64_t>> entries;  // meldung, relay
  while (dbNextRow()) {
    XM_RELAY* r = relays[dbGetLong(1)];
    if (!r) continue;
    r->Starts.push_back({dbGetLong(2), dbGetLong(3), dbGetLong(4), CONV_STATUS_OK, {}});
    entries.push_back({dbGetLong(0), dbGetLong(1)});
  }
  dbFinishQuery();
  for (std::size_t i = 0, k = 0; i < entries.size(); ++i) {
    XM_RELAY* r = relays[entries[i].second];
    k = i == 0 || entries[i - 1].second != entries[i].second ? 0 : k + 1;
    byEntry[entries[i].first] = &r->Starts[k];
  }
  if (!dbExecute("SELECT meldung, sportler, position FROM staffelschwimmer WHERE meldung IN (SELECT meldung.id FROM "
                 "meldung INNER JOIN staffel ON meldung.sportler = staffel.id WHERE staffel.veranstaltung = " +
                 num(meet) + " AND staffel.verein = " + num(club) +
                 " AND meldung.zeittyp = -4) ORDER BY meldung, position"))
    return false;
  while (dbNextRow()) {
    auto it = byEntry.find(dbGetLong(0));
    if (it != byEntry.end()) it->second->Legs.push_back({dbGetLong(1), dbGetLong(2)});
  }
  dbFinishQuery();
  return true;
}

bool queryOfficials(std::int64_t meet, std::int64_t club, XM_CLUB& c) {
  // Officials with a licence, and the sessions of those officials only.
  if (!dbExecute("SELECT kampfrichter.id, adresse.name, adresse.vorname, adresse.geschlecht, lizenz.stufe, lizenz.code "
                 "FROM kampfrichter INNER JOIN adresse ON kampfrichter.adresse = adresse.id INNER JOIN lizenz ON "
                 "kampfrichter.lizenz = lizenz.id INNER JOIN kampfrichtermeldung ON kampfrichtermeldung.kampfrichter "
                 "= kampfrichter.id WHERE kampfrichtermeldung.veranstaltung = " +
                 num(meet) + " AND kampfrichter.verein = " + num(club) + " ORDER BY kampfrichter.id"))
    return false;
  while (dbNextRow()) {
    XM_OFFICIAL& o = c.Officials.emplace_back();
    o.iId = dbGetLong(0);
    o.zName = dbGetString(1);
    o.zVorname = dbGetString(2);
    o.eGender = static_cast<CONV_GENDER>(dbGetLong(3));
    o.iGruppe = std::stoll("0" + convOfficialGroup(dbGetString(4), CONV_DB, CONV_DB));
    o.zLizenz = dbGetString(5);
  }
  dbFinishQuery();
  if (!dbExecute("SELECT kampfrichtermeldung.kampfrichter, abschnitt.nr, kampfrichterabschnitt.einsatz FROM "
                 "kampfrichtermeldung INNER JOIN kampfrichterabschnitt ON kampfrichterabschnitt.kampfrichtermeldung "
                 "= kampfrichtermeldung.id INNER JOIN abschnitt ON kampfrichterabschnitt.abschnitt = abschnitt.id "
                 "INNER JOIN kampfrichter ON kampfrichtermeldung.kampfrichter = kampfrichter.id WHERE "
                 "abschnitt.veranstaltung = " +
                 num(meet) + " AND kampfrichter.verein = " + num(club) +
                 " ORDER BY kampfrichtermeldung.kampfrichter, abschnitt.nr"))
    return false;
  while (dbNextRow()) {
    for (XM_OFFICIAL& o : c.Officials) {
      if (o.iId != dbGetLong(0)) continue;
      const std::string einsatz = convOfficialPosition(dbGetString(2), CONV_GERMAN, CONV_DSV);
      o.Sessions.push_back({dbGetLong(1), einsatz == "ZBV" ? "" : einsatz});
      break;
    }
  }
  dbFinishQuery();
  // Coaches: the entry's id is the coach's number.
  if (!dbExecute("SELECT trainermeldung.id, adresse.name, adresse.vorname FROM trainermeldung INNER JOIN trainer ON "
                 "trainermeldung.trainer = trainer.id INNER JOIN adresse ON trainer.adresse = adresse.id WHERE "
                 "trainermeldung.veranstaltung = " +
                 num(meet) + " AND trainer.verein = " + num(club) + " ORDER BY adresse.name, adresse.vorname"))
    return false;
  while (dbNextRow()) c.Coaches.push_back({dbGetLong(0), dbGetString(1), dbGetString(2)});
  dbFinishQuery();
  return true;
}

// The club's nation: the stored one, else "GER" for a club of a German regional federation; the
// files require one and the club page stores none.
std::string clubNation(const ClubRow& row) {
  const std::string stored = trimmed(row.land);
  if (!stored.empty()) return stored;
  return row.lsv >= 1 && row.lsv <= 18 ? "GER" : "";
}

// The contact person and address the page shows, field by field; an empty field takes the club
// record's value.
void applyContact(const VEMELDEXP_CONTACT* page, XM_CLUB& c) {
  if (!page) return;
  auto take = [](const std::string& shown, std::string& value) {
    if (!trimmed(shown).empty()) value = trimmed(shown);
  };
  if (!trimmed(page->zName).empty() || !trimmed(page->zVorname).empty()) {
    c.Address.zName = trimmed(page->zName);
    c.Address.zVorname = trimmed(page->zVorname);
    c.bContactPerson = true;
  }
  take(page->zAdresse, c.Address.zStrasse);
  take(page->zPLZ, c.Address.zPlz);
  take(page->zOrt, c.Address.zOrt);
  take(page->zTel, c.Address.zTelefon);
  take(page->zMail, c.Address.zEmail);
}

// The meet and the club's entries: athletes with individual entries by id (then the relay
// swimmers without one), relays by id with their starts by event number. *complete is false when
// an entered athlete has no person record. False after a failed query.
bool queryEntries(std::int64_t meet, std::int64_t club, std::int64_t para, const VEMELDEXP_CONTACT* contact,
                  XM_ENTRIES& e, bool* complete) {
  dbSelect(DB_CLUB);
  ClubRow row;
  if (!queryClub(club, row)) return false;
  XM_CLUB& c = e.Clubs.emplace_back();
  c.bKnown = row.found;
  c.zName = row.name;
  c.iKennzahl = row.vid;
  c.iLsv = row.lsv;
  c.zNation = clubNation(row);
  c.Address = {"", "", row.strasse, row.plz, row.ort, row.land, row.tel, row.fax, row.email};
  // A contact record without a name names nobody.
  c.bContactPerson = row.contactFound && !(row.contactSurname.empty() && row.contactFirstName.empty());
  if (c.bContactPerson) {
    c.Address.zName = row.contactSurname;
    c.Address.zVorname = row.contactFirstName;
  }
  applyContact(contact, c);
  std::unordered_map<std::int64_t, std::int64_t> fileIds;
  if (!queryMeet(meet, e, fileIds)) return false;

  std::vector<EnteredAthlete> entered;
  if (!queryEntered(meet, club, entered)) return false;
  std::unordered_map<std::int64_t, std::size_t> index;
  *complete = true;
  for (const EnteredAthlete& a : entered) {
    index[a.id] = c.Athletes.size();
    c.Athletes.push_back(athleteOf(a.id, a.p));
    c.Athletes.back().bKnown = a.found;
    if (!a.found) *complete = false;
  }
  if (para == 1) {
    std::unordered_map<std::int64_t, ParaRow> paras;
    if (!queryPara(meet, club, paras)) return false;
    for (XM_ATHLETE& a : c.Athletes) {
      auto it = paras.find(a.iId);
      if (it == paras.end()) continue;
      const ParaRow& r = it->second;
      a.Handicap = XM_HANDICAP{num(r.dbsid), num(r.ipcid), r.s, r.b, r.l, r.exception};
    }
  }
  if (!dbExecute("SELECT sportler.id, wettkampf.nr, wettkampf.id, meldung.zeit" + std::string(kEntryJoins) +
                 entryWhere(meet, club) + " ORDER BY sportler.id, wettkampf.id"))
    return false;
  while (dbNextRow()) {
    auto it = index.find(dbGetLong(0));
    if (it != index.end())
      c.Athletes[it->second].Starts.push_back({dbGetLong(1), dbGetLong(2), dbGetLong(3), CONV_STATUS_OK, {}});
  }
  dbFinishQuery();
  if (!queryRelays(meet, club, c)) return false;
  // Relay swimmers without an individual entry.
  for (const XM_RELAY& r : c.Relays)
    for (const XM_START& s : r.Starts)
      for (const XM_LEG& leg : s.Legs) {
        if (index.count(leg.iAthlete)) continue;
        PersonRow p;
        if (queryPerson(leg.iAthlete, false, p) != 1) return false;
        index[leg.iAthlete] = c.Athletes.size();
        c.Athletes.push_back(athleteOf(leg.iAthlete, p));
      }
  // Entries name their event by its id in the file.
  auto fileId = [&fileIds](XM_START& s) {
    auto it = fileIds.find(s.iEventId);
    if (it != fileIds.end()) s.iEventId = it->second;
  };
  for (XM_ATHLETE& a : c.Athletes) std::for_each(a.Starts.begin(), a.Starts.end(), fileId);
  for (XM_RELAY& r : c.Relays) std::for_each(r.Starts.begin(), r.Starts.end(), fileId);
  return queryOfficials(meet, club, c);
}

}  // namespace

int vemeldexpBuildDsvEntries(std::int64_t meet, std::int64_t club, DSV_DATA& data, std::int64_t para,
                             const VEMELDEXP_CONTACT* contact) {
  XM_ENTRIES entries;
  bool complete = true;
  if (!queryEntries(meet, club, para, contact, entries, &complete) || !complete) return 0;
  xmWriteEntriesDsv(entries, data);
  return 1;
}

int vemeldexpBuildLenexEntries(std::int64_t meet, std::int64_t club, LENEX_DOCUMENT* document, std::int64_t para,
                               const VEMELDEXP_CONTACT* contact) {
  if (!document) return 0;
  XM_ENTRIES entries;
  bool complete = true;
  if (!queryEntries(meet, club, para, contact, entries, &complete)) return 0;
  if (!entries.Meet.bKnown || !entries.Clubs.front().bKnown) return 0;
  xmWriteEntriesLenex(entries, document);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Writing the file

int vemeldexpEntryFileKind(const std::string& path) {
  const std::string ext = lower(rt::fsExtension(path));
  const std::string bare = !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
  if (bare == "dsv6" || bare == "dsv7") return kVemeldexpKindDsv;
  if (bare == "lef" || bare == "lxf") return kVemeldexpKindLenex;
  return 0;
}

namespace {

// Writes the file under its own name into a temporary folder beside the target (a LENEX archive
// names its content after the file), reads it back there and only then moves it to the target:
// a file a reader would refuse never stands under the target name.
int writeChecked(const std::string& path, const std::function<bool(const std::string&)>& write,
                 const std::function<std::string(const std::string&)>& check, std::string* problem) {
  // A folder that does not exist is not made.
  const std::string target = rt::fsDirName(path);
  if (!target.empty() && !rt::fsIsDir(target)) return kVemeldexpFileWriteFailed;
  const std::string folder = rt::fsTempName(path);
  if (!rt::fsMakeDirPrivate(folder)) return kVemeldexpFileWriteFailed;
  const std::string temp = rt::fsWithSlash(folder) + rt::fsFileName(path);
  int result = kVemeldexpFileWritten;
  if (!write(temp)) {
    result = kVemeldexpFileWriteFailed;
  } else if (std::string why = check(temp); !why.empty()) {
    if (problem) *problem = why;
    result = kVemeldexpFileRefused;
  } else if (!rt::fsMove(temp, path)) {
    result = kVemeldexpFileWriteFailed;
  }
  rt::fsDeleteTree(folder);
  // The reading back is no work the user waits for: its reader's progress text ("Aktuell:
  // DATEIENDE (1)") does not stay in the status line.
  sysStatus(" ");
  return result;
}

// What a DSV club entry list lacks of its contact, in the words of the pages where it is given; ""
// when name and e-mail are there. A reader refuses the list without them.
std::string missingContact(const XM_CLUB& c) {
  const bool name = c.bContactPerson, mail = !trimmed(c.Address.zEmail).empty();
  if (name && mail) return {};
  std::string text = "Eine DSV-Meldedatei nennt Name und E-Mail-Adresse eines Ansprechpartners.";
  if (!name)
    text += " Für den Verein ist kein Ansprechpartner angegeben. Tragen Sie einen auf dem Reiter \"Übersicht\" ein "
            "(\"vom Standard abweichenden Ansprechpartner verwenden\", \"Name, Vorname\"), oder wählen Sie auf der "
            "Seite \"Vereinsverwaltung\" unter \"Ansprechpartner / Kontakt\" ein Mitglied des Vereins (Mitglied wird "
            "eine Person auf der Seite \"Personen- und Kontaktdaten\", Reiter \"Vereinsmitglied\").";
  if (!mail)
    text += " Für den Ansprechpartner ist keine E-Mail-Adresse angegeben. Tragen Sie sie auf dem Reiter "
            "\"Übersicht\" ein (\"vom Standard abweichenden Ansprechpartner verwenden\", \"Mail\"), oder geben Sie "
            "auf der Seite \"Vereinsverwaltung\" die E-Mail-Adresse des Vereins an.";
  return text;
}

// The athletes and relay swimmers a LENEX entry file cannot name, as the message naming them; ""
// when every one has a first name. The format knows no empty first name. An athlete without person
// record is left to the reading back, which names him by his id.
std::string missingFirstNames(const XM_CLUB& c) {
  std::vector<std::string> unnamed;
  for (const XM_ATHLETE& a : c.Athletes)
    if (a.bKnown && !xmHasFirstName(a.zVorname)) unnamed.push_back(a.zName);
  if (unnamed.empty()) return {};
  return "Eine LENEX-Meldedatei verlangt den Vornamen jedes gemeldeten Sportlers und Staffelschwimmers. Es fehlt bei: " +
         xmSomeNames(unnamed) + ". Bitte auf der Seite \"Personen- und Kontaktdaten\" ergänzen.";
}

}  // namespace

int vemeldexpWriteEntryFile(std::int64_t meet, std::int64_t club, std::int64_t para, const std::string& path,
                            const VEMELDEXP_CONTACT* contact, std::string* problem) {
  const int kind = vemeldexpEntryFileKind(path);
  if (kind == 0) return kVemeldexpFileNotWritten;
  XM_ENTRIES entries;
  bool complete = true;
  if (!queryEntries(meet, club, para, contact, entries, &complete)) return kVemeldexpFileBuildFailed;
  if (kind == kVemeldexpKindDsv) {
    // An entered athlete the list cannot name.
    if (!complete) return kVemeldexpFileBuildFailed;
    if (const std::string missing = missingContact(entries.Clubs.front()); !missing.empty()) {
      if (problem) *problem = missing;
      return kVemeldexpFileNoContact;
    }
    const int version = lower(rt::fsExtension(path)) == "dsv6" ? 6 : 7;
    std::vector<std::string> replaced;
    const int result = writeChecked(
        path,
        [&](const std::string& file) {
          DSV_DATA data;
          xmWriteEntriesDsv(entries, data);
          replaced.clear();
          return dsvWriteFile(data, file, "Vereinsmeldeliste", version, &replaced) == 1;
        },
        [&](const std::string& file) { return xmCheckEntriesDsvFile(file, version, entries); }, problem);
    if (result == kVemeldexpFileWritten) {
      vemeldexpLastFile(3, "MD_DSV", path);
      // The file holds the values as DSV can write them; the user learns which ones differ.
      if (problem && !replaced.empty()) *problem = dsvReplacedNote(replaced);
    }
    return result;
  }
  if (!entries.Meet.bKnown || !entries.Clubs.front().bKnown) return kVemeldexpFileBuildFailed;
  if (const std::string missing = missingFirstNames(entries.Clubs.front()); !missing.empty()) {
    if (problem) *problem = missing;
    return kVemeldexpFileNoFirstName;
  }
  const int result = writeChecked(
      path,
      [&](const std::string& file) {
        LENEX_DOCUMENT* doc = dataCreateDocument("3.0");
        xmWriteEntriesLenex(entries, doc);
        const std::int64_t saved = lenexSaveFile(doc, file);
        dataFreeDocument(doc);
        return saved == 1;
      },
      [&](const std::string& file) { return xmCheckEntriesLenexFile(file, entries); }, problem);
  if (result == kVemeldexpFileWritten) vemeldexpLastFile(3, "MD_LENEX3", path);
  return result;
}
