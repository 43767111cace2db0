// Meet-definition export: export tree, proposed name, DSV and LENEX writers, file writing.
#include "meet/wkverexp.h"

#include <algorithm>

#include "app/log.h"
#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/meetdef_dsv.h"
#include "exchange/model/meetdef_lenex.h"
#include "print/exp.h"
#include "rt/fs.h"
#include "swim/conv.h"
#include "swim/wertung.h"

namespace {

constexpr const char* kListType = "Wettkampfdefinitionsliste";
// The venue's nation where the meet has none stored.
constexpr const char* kNation = "GER";

using misc::num;

// "IN (1,2,3)" from numbers only; the caller refuses an empty list first.
std::string in(const std::vector<std::int64_t>& ids) {
  std::string out = " IN (";
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + num(ids[i]);
  return out + ")";
}

// The meet with its session 1 and that session's pool (outer joins: a meet without session 1
// still gives a row).
constexpr const char* kMeetJoin =
    " FROM veranstaltung v LEFT JOIN abschnitt a ON a.veranstaltung = v.id AND a.nr = 1"
    " LEFT JOIN anlage an ON a.anlage = an.id WHERE v.id = ? ORDER BY a.datum DESC";

constexpr const char* kPersonColumns =
    "SELECT p.name, p.vorname, p.adresse, p.plz, p.ort, p.telefon, p.telefax, p.email, p.land FROM person p,"
    " veranstaltung v"
    " WHERE v.id = ? AND p.id = v.";

bool run(const std::string& sql, std::int64_t meet) {
  dbSelect(DB_COMPETITION);
  return dbExecute(sql, "", 0, -1, {meet}) == 1;
}

std::string dbDate(std::int64_t v, int to) {
  return convDate(num(v), CONV_DB, to);
}
std::string dbConv(std::string (*conv)(std::string_view, int, int), std::int64_t v, int to) {
  return conv(num(v), CONV_DB, to);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tree

std::string wkverexpRankingLabel(std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax) {
  static const char* const kKinds[] = {"Jahrgangswertung", "Alterswertung", "Altersklasse normal",
                                       "Altersklasse Masters", "Altersklasse Masters-Staffel"};
  const std::string kind = typ >= 0 && typ <= 4 ? kKinds[typ] : "";
  if (wertmin == 0 && wertmax == 0) return kind + " - offen";
  auto bound = [typ](std::int64_t v) -> std::string {
    switch (typ) {
      case 0: return num(v / 10000);
      case 2: return dbConv(convYouthClass, v, CONV_GERMAN);
      case 3: return num(v) + "(-" + num(wertungMastersTop(v)) + ")";
      case 4: return num(v) + "+";
      default: return num(v);
    }
  };
  return kind + " - " + (wertmin == 0 ? "(und älter)" : bound(wertmin)) + " - " +
         (wertmax == 0 ? "(und jünger)" : bound(wertmax));
}

int wkverexpQueryTree(std::int64_t meet, std::vector<WKVEREXP_ITEM>& items) {
  items.clear();
  // Outer joins: a session without competition and a competition without ranking are part of the
  // meet and go out too.
  const std::string sql =
      "SELECT a.id, a.nr, a.datum, COALESCE(w.id, -1), w.nr, w.name, COALESCE(s.id, -1), s.typ, s.wertmin,"
      " s.wertmax, s.unterdruecken"
      " FROM abschnitt a LEFT JOIN wettkampf w ON w.abschnitt = a.id"
      " LEFT JOIN standardwertung s ON s.wettkampf = w.id"
      " WHERE a.veranstaltung = ? ORDER BY a.nr, a.id, w.sortpos, w.id, s.sortpos";
  if (!run(sql, meet)) return 0;
  std::int64_t session = -1, competition = -1;
  while (dbNextRow()) {
    if (dbGetLong(0) != session) {
      session = dbGetLong(0);
      competition = -1;
      items.push_back({0, session, num(dbGetLong(1)) + ". Abschnitt - " + dbDate(dbGetLong(2), CONV_GERMAN), true});
    }
    if (dbGetLong(3) < 0) continue;
    if (dbGetLong(3) != competition) {
      competition = dbGetLong(3);
      items.push_back({1, competition, "WK " + num(dbGetLong(4)) + " - " + dbGetString(5), true});
    }
    if (dbGetLong(6) < 0) continue;
    items.push_back({2, dbGetLong(6), wkverexpRankingLabel(dbGetLong(7), dbGetLong(8), dbGetLong(9)),
                     (dbGetLong(10) & 1) == 0});
  }
  dbFinishQuery();
  return 1;
}

std::vector<std::size_t> wkverexpCascade(std::vector<WKVEREXP_ITEM>& items) {
  std::vector<std::size_t> unchecked;
  bool sessionChecked = false, competitionChecked = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    WKVEREXP_ITEM& item = items[i];
    if (item.iLevel == 0) {
      sessionChecked = item.bChecked;
      continue;
    }
    const bool parent = item.iLevel == 1 ? sessionChecked : competitionChecked;
    if (!parent && item.bChecked) {
      item.bChecked = false;
      unchecked.push_back(i);
    }
    if (item.iLevel == 1) competitionChecked = item.bChecked;
  }
  return unchecked;
}

int wkverexpProposedName(std::int64_t meet, std::string& name) {
  name.clear();
  // The meet's last day, as the real files and every other file of the program are named.
  if (!run(std::string("SELECT (SELECT MAX(datum) FROM abschnitt WHERE veranstaltung = v.id), an.ort") + kMeetJoin,
           meet))
    return 0;
  if (dbNextRow()) name = xmFileDate(dbGetLong(0)) + "-" + xmFileNamePart(dbGetString(1), 8) + "-Wk";
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Writers

namespace {

const std::string& firstOf(std::initializer_list<const std::string*> texts) {
  for (const std::string* t : texts)
    if (!t->empty()) return *t;
  return **texts.begin();
}

// Values the formats require that a meet imported from another format may lack, taken from where
// the meet has them: the town from a pool or the addresses, organiser and host from each other, the
// host's contact and the e-mail addresses from each other. What is still missing the read-back
// names.
void fillRequired(XM_MEETDEF& d) {
  XM_CONTACT none;
  XM_CONTACT& contact = d.Contact ? *d.Contact : none;
  XM_CONTACT& address = d.Address ? *d.Address : none;
  std::string poolTown;
  for (const XM_SESSION& s : d.Sessions)
    if (s.Pool && poolTown.empty()) poolTown = s.Pool->zOrt;
  d.zOrt = firstOf({&d.zOrt, &poolTown, &address.zOrt, &contact.zOrt});
  if (d.Venue) {
    d.Venue->zOrt = firstOf({&d.Venue->zOrt, &d.zOrt});
    d.Venue->zName = firstOf({&d.Venue->zName, &d.Venue->zOrt});
  }
  d.zVeranstalter = firstOf({&d.zVeranstalter, &d.zAusrichter});
  d.zAusrichter = firstOf({&d.zAusrichter, &d.zVeranstalter});
  if (!d.Contact && d.Address) d.Contact = d.Address;
  if (d.Contact && d.Address) {
    if (d.Contact->zName.empty() && d.Contact->zVorname.empty()) {
      d.Contact->zName = d.Address->zName;
      d.Contact->zVorname = d.Address->zVorname;
    }
    if (d.Address->zName.empty() && d.Address->zVorname.empty()) {
      d.Address->zName = d.Contact->zName;
      d.Address->zVorname = d.Contact->zVorname;
    }
    d.Contact->zEmail = firstOf({&d.Contact->zEmail, &d.Address->zEmail});
    d.Address->zEmail = firstOf({&d.Address->zEmail, &d.Contact->zEmail});
  }
}

// The meet's definition restricted to the ids, read once for either format. False at the first
// query that fails, and for an empty list of sessions or competitions (which the queries cannot
// filter by); without rankings every event goes out open.
bool queryDefinition(std::int64_t meet, const WKVEREXP_IDS& ids, XM_MEETDEF& d) {
  // The meet with session 1 and its pool as the venue.
  if (!run("SELECT v.name, an.ort, an.bahnlaenge, a.zeitmessung, v.website, v.veranstalter, v.ausrichter,"
           " v.meldeschlussdatum, v.meldeschlusszeit, v.bankiban, v.bankbic, v.bankinstitut, v.besonderes,"
           " an.name, an.adresse, an.plz, v.waehrung, v.nation" +
               std::string(kMeetJoin),
           meet))
    return false;
  if (dbNextRow()) {
    d.zName = dbGetString(0);
    d.zOrt = dbGetString(1);
    d.eCourse = static_cast<XM_COURSE>(dbGetLong(2));
    d.iTiming = dbGetLong(3);
    d.zWeb = dbGetString(4);
    d.zVeranstalter = dbGetString(5);
    d.zAusrichter = dbGetString(6);
    d.iMeldeschlussDatum = dbGetLong(7);
    d.iMeldeschlussZeit = dbGetLong(8);
    d.Bank = XM_BANK{"", dbGetString(11), dbGetString(9), dbGetString(10)};
    d.zBesonderes = dbGetString(12);
    XM_POOL& venue = d.Venue.emplace();
    venue.zName = dbGetString(13);
    venue.zStrasse = dbGetString(14);
    venue.zPlz = dbGetString(15);
    venue.zOrt = d.zOrt;
    // Empty in meets of older databases: the euro and the nation they always went out with.
    d.zWaehrung = dbGetString(16);
    d.zNation = dbGetString(17);
    venue.zLand = d.zNation.empty() ? kNation : d.zNation;
    venue.eCourse = d.eCourse;
  }
  dbFinishQuery();
  // The responsible person as the host's contact, and the entry address.
  for (auto [column, contact] :
       {std::pair{"verantwortlicher", &d.Contact}, std::pair{"meldeadresse", &d.Address}}) {
    if (!run(std::string(kPersonColumns) + column, meet)) return false;
    if (dbNextRow())
      *contact =
          XM_CONTACT{dbGetString(0), dbGetString(1), dbGetString(2), dbGetString(3), dbGetString(4),
                     dbGetString(8), dbGetString(5), dbGetString(6), dbGetString(7)};
    dbFinishQuery();
  }
  if (ids.mAbschnitte.empty() ||
      !run("SELECT a.nr, a.datum, a.einlass, a.karisitzung, a.beginn, a.relativ, a.zeitmessung, "
           "a.einschwimmen,"
           " a.mannsitzung, a.ende, an.erstebahn, an.letztebahn, an.temperatur, an.name, an.adresse, an.plz, "
           "an.ort"
           " FROM abschnitt a LEFT JOIN anlage an ON a.anlage = an.id WHERE a.veranstaltung = ? AND a.id" +
               in(ids.mAbschnitte) + " ORDER BY a.nr",
           meet))
    return false;
  while (dbNextRow()) {
    XM_SESSION& s = d.Sessions.emplace_back();
    s.iNr = dbGetLong(0);
    s.iDatum = dbGetLong(1);
    s.iEinlass = dbGetLong(2);
    s.iKarisitzung = dbGetLong(3);
    s.iBeginn = dbGetLong(4);
    s.bRelativ = !dbGetString(5).empty();
    s.iTiming = dbGetLong(6);
    s.iEinschwimmen = dbGetLong(7);
    s.iMannsitzung = dbGetLong(8);
    s.iEnde = dbGetLong(9);
    XM_POOL& pool = s.Pool.emplace();
    pool.iErsteBahn = dbGetLong(10);
    pool.iLetzteBahn = dbGetLong(11);
    pool.zTemperatur = dbGetString(12);
    pool.zName = dbGetString(13);
    pool.zStrasse = dbGetString(14);
    pool.zPlz = dbGetString(15);
    pool.zOrt = dbGetString(16);
  }
  dbFinishQuery();
  if (ids.mWettkaempfe.empty() ||
      !run("SELECT w.id, w.nr, w.art, a.nr, w.anz, w.distanz, w.schwimmart, w.gens, w.bestenliste, "
           "w.meldegeld,"
           " w.sortpos, w.meldegeldenm, COALESCE(qc.nr, -1), COALESCE(qc.art, -1), COALESCE(qd.nr, -1),"
           " COALESCE(qd.art, -1)"
           " FROM wettkampf w INNER JOIN abschnitt a ON w.abschnitt = a.id"
           " LEFT JOIN wettkampf qc ON qc.id = w.quali LEFT JOIN wettkampf qd ON qd.id = w.qualidef"
           " WHERE a.veranstaltung = ? AND w.id" +
               in(ids.mWettkaempfe) + " ORDER BY a.nr, w.sortpos",
           meet))
    return false;
  while (dbNextRow()) {
    XM_EVENT& w = d.Events.emplace_back();
    w.iId = dbGetLong(0);
    w.iNr = dbGetLong(1);
    w.eRound = static_cast<CONV_ROUND>(dbGetLong(2));
    w.iAbschnitt = dbGetLong(3);
    w.iAnz = dbGetLong(4);
    w.iDistanz = dbGetLong(5);
    w.iStroke = static_cast<CONV_STROKE_TECHNIQUE>(dbGetLong(6));
    w.eGender = static_cast<CONV_GENDER>(dbGetLong(7));
    w.iBestenliste = dbGetLong(8);
    w.iMeldegeld = dbGetLong(9);
    w.iSortPos = dbGetLong(10);
    w.iMeldegeldEnm = dbGetLong(11);
    // The round a final or semi-final follows: the host's confirmed one, else the one its
    // definition named (a swim-off's link names its final, not a round it qualifies from).
    for (int c : {12, 14}) {
      const std::int64_t nr = dbGetLong(c), art = dbGetLong(c + 1);
      if (nr < 1 || art < CONV_ROUND_TIMED_FINAL || art > CONV_ROUND_SEMI) continue;
      w.iQualiNr = nr;
      w.eQualiRound = static_cast<CONV_ROUND>(art);
      break;
    }
  }
  dbFinishQuery();
  // Rankings by their own ids (a checked ranking goes out even without its competition). None
  // checked, or a meet without any (the definition editor adds none by itself): every event goes
  // out open.
  if (!ids.mWertungen.empty()) {
    if (!run("SELECT w.nr, w.art, s.id, s.typ, s.wertmin, s.wertmax, w.gens, s.name, s.sortpos"
             " FROM standardwertung s, wettkampf w, abschnitt a WHERE s.wettkampf = w.id AND w.abschnitt = a.id"
             " AND a.veranstaltung = ? AND s.id" +
                 in(ids.mWertungen) + " ORDER BY a.nr, w.sortpos, s.sortpos",
             meet))
      return false;
    while (dbNextRow()) {
      XM_AGEGROUP& g = d.AgeGroups.emplace_back();
      g.iWkNr = dbGetLong(0);
      g.eRound = static_cast<CONV_ROUND>(dbGetLong(1));
      g.iId = dbGetLong(2);
      g.Ages = {static_cast<XM_AGEKIND>(dbGetLong(3)), dbGetLong(4), dbGetLong(5)};
      g.eGender = static_cast<CONV_GENDER>(dbGetLong(6));
      g.zName = dbGetString(7);
      g.iSortPos = dbGetLong(8);
      // Files need a name for each ranking: an unnamed one goes out under the label the tree shows.
      if (g.zName.empty()) g.zName = wkverexpRankingLabel(g.Ages.eKind, g.Ages.iMin, g.Ages.iMax);
    }
    dbFinishQuery();
  }
  // Qualifying times of the exported competitions.
  if (!run("SELECT w.nr, w.art, p.typ, p.wertmin, p.wertmax, p.zeit"
           " FROM pflichtzeit p, wettkampf w, abschnitt a WHERE p.wettkampf = w.id AND w.abschnitt = a.id"
           " AND a.veranstaltung = ? AND w.id" +
               in(ids.mWettkaempfe) + " ORDER BY a.nr, w.sortpos, p.id",
           meet))
    return false;
  while (dbNextRow())
    d.Qualifying.push_back({dbGetLong(0),
                            static_cast<CONV_ROUND>(dbGetLong(1)),
                            {static_cast<XM_AGEKIND>(dbGetLong(2)), dbGetLong(3), dbGetLong(4)},
                            dbGetLong(5)});
  dbFinishQuery();
  fillRequired(d);
  return true;
}

}  // namespace

int wkverexpQueryDefinition(std::int64_t meet, const WKVEREXP_IDS& ids, XM_MEETDEF& definition) {
  return queryDefinition(meet, ids, definition) ? 1 : 0;
}

int wkverexpBuildDsv(std::int64_t meet, DSV_DATA& data, const WKVEREXP_IDS& ids) {
  XM_MEETDEF definition;
  if (!queryDefinition(meet, ids, definition)) return 0;
  xmWriteMeetDsv(definition, data);
  return 1;
}

int wkverexpBuildLenex(std::int64_t meet, LENEX_DOCUMENT* document, const WKVEREXP_IDS& ids) {
  XM_MEETDEF definition;
  if (!queryDefinition(meet, ids, definition)) return 0;
  xmWriteMeetLenex(definition, document);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Reading back

namespace {

std::string count(std::size_t n, const char* one, const char* many) {
  return num(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
}

// What of the written definition the file must give back: every session, every event of a written
// session and every qualifying time of such an event.
struct Counts {
  std::size_t sessions = 0, events = 0, times = 0;
};

Counts expected(const XM_MEETDEF& d) {
  Counts c;
  c.sessions = d.Sessions.size();
  std::vector<std::int64_t> events;
  for (const XM_EVENT& w : d.Events)
    if (std::any_of(d.Sessions.begin(), d.Sessions.end(), [&w](const XM_SESSION& s) { return s.iNr == w.iAbschnitt; })) {
      ++c.events;
      events.push_back(w.iNr);
    }
  for (const XM_QUALIFYING& p : d.Qualifying)
    if (std::find(events.begin(), events.end(), p.iWkNr) != events.end()) ++c.times;
  return c;
}

}  // namespace

std::string wkverexpReadBack(const std::string& path, const XM_MEETDEF& written) {
  XM_MEETDEF back;
  logCreate(kWkverexpProtocol);
  const int read = defReadFile(
      path, kWkverexpProtocol, [&back](DSV_DATA& data) { xmReadMeetDsv(data, back, kWkverexpProtocol); },
      [&back](LENEX_DOCUMENT* document) { return xmReadMeetLenex(document, back, kWkverexpProtocol); }, {});
  const LOG_PROTOCOL* protocol = logProtocol(kWkverexpProtocol);
  std::vector<const LOG_ENTRY*> findings;
  if (protocol)
    for (const LOG_ENTRY& e : protocol->entries)
      if (e.kind & (2 | 4)) findings.push_back(&e);
  if (!findings.empty()) {
    std::string text = "Die geschriebene Datei wird vom Programm nicht fehlerfrei gelesen (" +
                       count(findings.size(), "Meldung", "Meldungen") + "): " + findings.front()->title;
    if (!findings.front()->description.empty()) text += " - " + findings.front()->description;
    return text;
  }
  if (read != 1) return "Die geschriebene Datei kann vom Programm nicht gelesen werden.";
  const Counts want = expected(written);
  const Counts got{back.Sessions.size(), back.Events.size(), back.Qualifying.size()};
  if (got.sessions < want.sessions || got.events < want.events || got.times < want.times)
    return "Die geschriebene Datei gibt nicht die ganze Definition wieder: " +
           count(got.sessions, "Abschnitt", "Abschnitte") + " statt " + num(static_cast<std::int64_t>(want.sessions)) +
           ", " + count(got.events, "Wettkampf", "Wettkämpfe") + " statt " + num(static_cast<std::int64_t>(want.events)) +
           ", " + count(got.times, "Pflichtzeit", "Pflichtzeiten") + " statt " +
           num(static_cast<std::int64_t>(want.times)) + ".";
  return "";
}

// ---------------------------------------------------------------------------------------------
// Writing the file

namespace {

void fail(const std::string& text) {
  sysMessageShow(text, "", 2, 0, 1, "OK");
}

// Writes the definition as the file of the format into the folder; the format's save message when
// that fails, else "".
std::string writeAs(const XM_MEETDEF& definition, const std::string& file, bool dsvFormat,
                    std::vector<std::string>& replaced) {
  if (dsvFormat) {
    DSV_DATA data;
    xmWriteMeetDsv(definition, data);
    return dsvWriteFile(data, file, kListType, -1, &replaced) == 1 ? ""
                                                                   : "Beim Speichern der DSV-Datei trat ein Fehler auf.";
  }
  LENEX_DOCUMENT* document = dataCreateDocument("3.0");
  xmWriteMeetLenex(definition, document);
  const std::int64_t saved = lenexSaveFile(document, file);
  dataFreeDocument(document);
  return saved == 1 ? "" : "Beim Speichern der LENEX-Datei trat ein Fehler auf.";
}

}  // namespace

int wkverexpWriteFile(std::int64_t meet, const WKVEREXP_IDS& ids, const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  const std::string extension =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : convToLower(path.substr(dot + 1));
  const bool dsvFormat = extension == "dsv6" || extension == "dsv7";
  if (!dsvFormat && extension != "lef" && extension != "lxf") return 1;
  XM_MEETDEF definition;
  if (!queryDefinition(meet, ids, definition)) {
    fail(dsvFormat ? "Beim Zusammenstellen der Daten für den Export der DSV-Wettkampfdefinitionsliste trat ein "
                     "Fehler auf."
                   : "Beim Zusammenstellen der Daten für den Export der LENEX-Datei trat ein Fehler auf.");
    return 0;
  }
  // Written into a folder of its own beside the target (the file keeps its name, which a LENEX
  // archive carries inside) and read back there; only a file the program reads in full takes the
  // target's name.
  const std::string folder = rt::fsTempName(path);
  const std::string file = folder + "/" + rt::fsFileName(path);
  std::string problem;
  std::vector<std::string> replaced;
  if (!rt::fsIsDir(rt::fsDirName(path)) || !rt::fsMakeDirs(folder)) {
    problem = dsvFormat ? "Beim Speichern der DSV-Datei trat ein Fehler auf."
                        : "Beim Speichern der LENEX-Datei trat ein Fehler auf.";
  } else {
    problem = writeAs(definition, file, dsvFormat, replaced);
    if (problem.empty()) {
      const std::string back = wkverexpReadBack(file, definition);
      if (!back.empty()) problem = back + " Die Datei wurde nicht gespeichert.";
    }
    if (problem.empty() && !rt::fsMove(file, path))
      problem = dsvFormat ? "Beim Speichern der DSV-Datei trat ein Fehler auf."
                          : "Beim Speichern der LENEX-Datei trat ein Fehler auf.";
    rt::fsDeleteTree(folder);
  }
  if (!problem.empty()) {
    fail(problem);
    return 0;
  }
  if (!replaced.empty())
    sysMessageShow("Der Dateiexport ist abgeschlossen. " + dsvReplacedNote(replaced), "", 4, 0, 1, "OK");
  else
    sysMessageShow("Der Dateiexport ist abgeschlossen.", "", 16, 0, 1, "OK");
  return 1;
}
