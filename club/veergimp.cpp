// Result import: the model, the DSV and LENEX result readers and the file dispatch.
#include "club/veergimp.h"

#include <algorithm>

#include "app/log.h"
#include "app/misc.h"
#include "club/veimport.h"
#include "club/vemeldimp.h"
#include "db/db.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/results_dsv.h"
#include "exchange/model/results_lenex.h"
#include "swim/conv.h"

namespace {

// The kind of a protocol line mirrors the control flow: each kError here comes with a return of 0
// that ends the import, kInfo marks a club or athlete that is skipped while reading goes on, and
// kWarning is used after a successful read.
constexpr std::int64_t kInfo = 1;
constexpr std::int64_t kError = 2;
constexpr std::int64_t kWarning = 4;

std::int64_t toInt(std::string_view text) {
  return miscTextToInt(std::string(text));
}

void addLog(const std::string& text, std::int64_t kind, const std::string& title) {
  logAdd(kVeergimpProtocol, text, kind, title);
}

// An athlete the club database lacks, or has only as an athlete of another club.
void notFound(const std::string& fileWord, const std::string& name, std::int64_t athlete) {
  // The callers pass on the negative result of the athlete search; -3 is the case of another club,
  // and the other negative values that arrive here count as unknown. The value -2 never gets this
  // far, because the callers return on it first.
  if (athlete == -3)
    addLog("Der in der " + fileWord + " gefundene Sportler namens " + name +
               " ist in der Vereinsdatenbank nur als Sportler eines anderen Vereins bekannt. Seine Ergebnisse werden "
               "daher nicht importiert.",
           kInfo, "Person nicht gefunden: " + name);
  else
    addLog("Der in der " + fileWord + " gefundene Sportler namens " + name +
               " wurde nicht in der Vereinsdatenbank gefunden. Seine Ergebnisse können daher nicht importiert werden.",
           kInfo, "Person nicht gefunden: " + name);
}

// Adds the athlete to the model once.
void addAthlete(VEERGIMP_DATA& model, std::set<std::int64_t>& added, std::int64_t id, std::int64_t dsvid) {
  // The set belongs to one read, so an athlete with five result lines gets one entry in mSportler,
  // and the dsvid kept is the one from the first of those lines.
  if (added.insert(id).second) model.mSportler.push_back({id, dsvid});
}

// ---- DSV ------------------------------------------------------------------------------------

// The meet, its sessions and events into the model.
void takeHead(VEERGIMP_DATA& model, const VEIMPORT_HEAD& head) {
  // Single values are overwritten but sessions and events are appended, so the model has to be
  // empty on entry; veergimpReadPath clears it beforehand. The order of mWettkampf matters later,
  // because veergimpEventOf returns positions in it.
  model.zName = head.zName;
  model.zOrt = head.zOrt;
  model.iBahnlaenge = head.iBahnlaenge;
  model.iZeitnahme = head.iZeitnahme;
  model.iDatumVon = head.iDatumVon;
  model.iDatumBis = head.iDatumBis;
  model.iAnzAbschnitt = static_cast<std::int64_t>(head.mSessions.size());
  for (const VEIMPORT_SESSION& a : head.mSessions) model.mAbschnitt.push_back({0, a.iNr, a.iDatum, a.iZeit, a.iRelativ});
  for (const VEIMPORT_EVENT& e : head.mEvents)
    model.mWettkampf.push_back({0, e.iNr, e.iAbschnittNr, e.iSortpos, e.iSchwimmart, e.iAnz, e.iArt, e.iGens, e.iLaenge,
                                e.iBestenliste});
}

// A file without its meet record (parsers pass it with a warning) gives nothing to import.
int readDsvMeet(VEERGIMP_DATA& model, DSV_DATA& data) {
  // This check comes before the head is read, so a file without a meet leaves the model untouched
  // and ends with a protocol line.
  if (defDsvRecords(data, "veranstaltung").empty()) {
    addLog("Die DSV-Datei enthält keine Veranstaltung (VERANSTALTUNG).", kError, "Keine Veranstaltung");
    return 0;
  }
  VEIMPORT_HEAD head;
  veimportReadDsvHead(data, head);
  takeHead(model, head);
  return 1;
}

// A club by federation and club number, else by name; one join, the numbers first. The number 0
// (foreign clubs are written with 0 or 0000) names no club: such a club is found by its name.
std::int64_t dsvClub(const XM_RESULT_CLUB& c) {
  if (c.iKennzahl == 0) return veimportClubByName(c.zName);
  // The OR may match one club by its numbers and another by its name. Sorting the number
  // comparison in descending order puts the number match first: if club 3 fits by name and club 9
  // by numbers, 9 is returned. Among equals the lowest id wins. The LEFT JOIN keeps clubs without
  // an address, which can still match by number. The numbers are passed twice because the
  // placeholders are positional.
  return veimportFirstId(
      "SELECT verein.id FROM verein LEFT JOIN adresse ON verein.adresse = adresse.id"
      " WHERE (verein.lsv = ? AND verein.vid = ?) OR adresse.name = ?"
      " ORDER BY (verein.lsv = ? AND verein.vid = ?) DESC, verein.id",
      {c.iLsv, c.iKennzahl, c.zName, c.iLsv, c.iKennzahl});
}

// The athlete's name as a DSV line writes it.
std::string fileName(const XM_RESULT_ATHLETE& a) {
  return a.zVorname.empty() ? a.zName : a.zName + ", " + a.zVorname;
}

// A result of the file as the model keeps it: the place of a status is its code.
DBVE_STRUCT_EINZELERGEBNIS takeResult(const XM_RESULT& r, std::int64_t fileId, std::int64_t athlete) {
  DBVE_STRUCT_EINZELERGEBNIS e;
  // The id is that of the athlete in the file, not of the result, so all results of one file
  // athlete share it. veergimpResultsToWrite selects and counts by this id.
  e.iID = fileId;
  e.iIDSportler = athlete;
  // This is the event number from the file, not a position in mWettkampf; veergimpEventOf resolves
  // it together with iArt.
  e.iIDWettkampf = r.iWkNr;
  e.iArt = r.eRound;
  e.iPlatz = r.eStatus == CONV_STATUS_OK ? r.iPlatz : static_cast<std::int64_t>(r.eStatus);
  e.iZeit = r.iZeit;
  return e;
}

// A split points to its result by index in mErgebnis. The callers pass the current size and append
// the result right afterwards; appending the result first would make the index one too high.
void takeSplits(VEERGIMP_DATA& model, const XM_RESULT& r, std::int64_t position) {
  for (const XM_SPLIT& sp : r.Splits) model.mZwischenzeit.push_back({0, position, sp.iDistanz, sp.iZeit});
}

// The results of the clubs found in the club database (clubIds by position, -1 not found), line by
// line in file order; every line is matched by its person: a registration number alone never
// names the athlete.
int readDsvResults(VEERGIMP_DATA& model, const XM_RESULTS& results, const std::vector<std::int64_t>& clubIds,
                   const char* element, const std::string& fileWord) {
  // The pointers lead into the results passed in, which stay unchanged for the whole call, so
  // nothing is copied for sorting.
  struct Line {
    std::int64_t club;
    const XM_RESULT_ATHLETE* athlete;
    const XM_RESULT* result;
  };
  std::vector<Line> lines;
  for (std::size_t c = 0; c < results.Clubs.size(); ++c)
    for (const XM_RESULT_ATHLETE& a : results.Clubs[c].Athletes)
      for (const XM_RESULT& r : a.Results)
        if (clubIds[c] >= 0) lines.push_back({clubIds[c], &a, &r});
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& x, const Line& y) { return x.result->iZeile < y.result->iZeile; });
  VeimportAthletes finder(kVeergimpProtocol);
  std::set<std::int64_t> added;
  const std::string word = convToUpper(element);
  for (const Line& l : lines) {
    const XM_RESULT_ATHLETE& a = *l.athlete;
    const std::string line = std::to_string(l.result->iZeile) + ". " + word + "-Zeile";
    const std::string name = fileName(a);
    // Dividing by 10000 reduces a birth date held as a number to its year: 20080412 becomes 2008.
    const std::int64_t athlete = finder.find({a.zLizenz, a.zName, a.zVorname, a.iGeburt / 10000, l.club}, name, line);
    // The value -2 ends the whole import, while other negative values only skip this line. What
    // was already appended stays in the model, so callers have to go by the return value.
    if (athlete == -2) return 0;
    if (athlete < 0) {
      notFound(fileWord, name, athlete);
      continue;
    }
    addAthlete(model, added, athlete, toInt(a.zLizenz));
    DBVE_STRUCT_EINZELERGEBNIS e = takeResult(*l.result, a.iId, athlete);
    e.zName = name;
    e.zZeile = line;
    // The size is taken before the push_back below, so it is the index this result is about to
    // get.
    takeSplits(model, *l.result, static_cast<std::int64_t>(model.mErgebnis.size()));
    model.mErgebnis.push_back(e);
  }
  return 1;
}

// ---- LENEX ----------------------------------------------------------------------------------


// A file without a single individual result (an invitation, an entry file, relays only) would
// end in an import of nothing that looks like success.
int noResults(const std::string& kind) {
  addLog("Die " + kind + "Datei enthält keine Einzelergebnisse; es kann nichts importiert werden. Ist es eine "
         "Ausschreibung oder Meldedatei?",
         kError, "Keine Ergebnisse");
  return 0;
}

// Walks clubs, athletes and results and stops at the first RESULT found. It looks only below
// athletes, so relay results alone do not count. A missing document or meet yields true, so that
// veergimpReadLenexResults runs and writes its own message about it.
bool lenexHasResults(LENEX_DOCUMENT* document) {
  const LENEX_ELEMENT* meet = document ? dataFirstMeet(document) : nullptr;
  if (!meet) return true;  // the reader says what is missing
  for (LENEX_ELEMENT* c = defLenexNamed(dataFirstClub(meet), "CLUB"); c; c = defLenexNextSame(c))
    for (LENEX_ELEMENT* a = defLenexNamed(dataFirstAthlete(c), "ATHLETE"); a; a = defLenexNextSame(a))
      if (defLenexNamed(dataFirstResult(a), "RESULT")) return true;
  return false;
}

// What the writer leaves out whatever is ticked: a result of an event the file does not define and
// a second result of an athlete in one event. Each gets its protocol line before the take-over.
// A start the file places in two rankings is one result, taken once without a warning.
void noteDroppedResults(const VEERGIMP_DATA& model) {
  // The key uses the event position instead of the number, because one number can occur in several
  // events that differ in iArt.
  std::map<std::pair<std::int64_t, int>, std::size_t> first;  // athlete, event position -> result
  for (std::size_t i = 0; i < model.mErgebnis.size(); ++i) {
    const DBVE_STRUCT_EINZELERGEBNIS& e = model.mErgebnis[i];
    const int event = veergimpEventOf(model, e.iIDWettkampf, e.iArt);
    std::string why;
    // Results without an event never enter the map, so each of them gets its own warning instead
    // of being taken for a repetition.
    if (event < 0) {
      why = "Die Datei enthält keinen passenden Wettkampf.";
    } else {
      // emplace leaves an existing entry alone, so "at" always leads to the first result of the
      // pair. If results 3, 8 and 9 share athlete and event, both 8 and 9 are compared with 3.
      const auto [at, fresh] = first.emplace(std::make_pair(e.iIDSportler, event), i);
      if (fresh || veergimpSameStart(model.mErgebnis[at->second], e)) continue;
      why = "Ein zweites Ergebnis desselben Sportlers im selben Wettkampf; übernommen wird nur das erste.";
    }
    addLog(e.zZeile + ": " + e.zName + ", Wettkampf " + std::to_string(e.iIDWettkampf) + ": " + why, kWarning,
           "Ergebnis wird nicht übernommen: " + e.zName);
  }
}

// The relay results of the found clubs: the import takes individual results only.
void noteRelays(const VEERGIMP_DATA& model) {
  if (model.iStaffelergebnisse <= 0) return;
  const std::string count = miscCountText(model.iStaffelergebnisse, "Staffelergebnis", "-se", 1, 0, " ");
  addLog("Die Datei enthält außerdem " + count +
             " von Vereinen der Vereinsdatenbank. Der Ergebnisimport übernimmt nur Einzelergebnisse; "
             "Staffelergebnisse werden nicht übernommen.",
         kWarning, "Nicht übernommen: " + count);
}

}  // namespace

// The model is created on the first call and lives until the program ends; every caller gets the
// same object. The readers take the model as a parameter and do not depend on this instance.
VEERGIMP_DATA& veergimpModel() {
  static VEERGIMP_DATA model;
  return model;
}

// Assigning a fresh value resets all fields at once, and references obtained from veergimpModel
// stay valid.
void veergimpClear(VEERGIMP_DATA& model) {
  model = VEERGIMP_DATA();
}

// The club database is selected first because the club and athlete lookups that follow query it.
// Clubs are resolved before any result is read, so readDsvResults can skip the lines of unknown
// clubs by position.
int veergimpReadDsvMeetResults(VEERGIMP_DATA& model, DSV_DATA& data) {
  dbSelect(DB_CLUB);
  if (!readDsvMeet(model, data)) return 0;
  XM_RESULTS results;
  xmReadResultsDsv(data, results, kVeergimpProtocol);
  std::vector<std::int64_t> clubIds;
  for (const XM_RESULT_CLUB& c : results.Clubs) {
    const std::int64_t id = dsvClub(c);
    if (id == -2) return 0;
    // The id is stored before the check for unknown clubs, so that clubIds keeps the same
    // positions as results.Clubs. With the second of three clubs missing it might hold 4, -1, 9;
    // leaving out the -1 would assign the third club's results wrongly.
    clubIds.push_back(id);
    if (id < 0) {
      addLog("Der in der DSV-Wettkampfergebnisdatei gefundene Verein namens " + c.zName +
                 " wurde nicht in der Vereinsdatenbank gefunden. Ergebnisse von Sportlern dieses Vereins können "
                 "daher nicht importiert werden.",
             kInfo, "Verein nicht gefunden: " + c.zName);
      continue;
    }
    model.mVerein.push_back({id, c.iKennzahl});
    model.iStaffelergebnisse += c.iStaffelergebnisse;
  }
  return readDsvResults(model, results, clubIds, "pnergebnis", "DSV-Wettkampfergebnisdatei");
}

// This list type is read as the results of one club, the first in the file. An unknown club is
// therefore an error that ends the import, whereas the meet list merely skips it.
int veergimpReadDsvClubResults(VEERGIMP_DATA& model, DSV_DATA& data) {
  dbSelect(DB_CLUB);
  if (!readDsvMeet(model, data)) return 0;
  XM_RESULTS results;
  xmReadResultsDsv(data, results, kVeergimpProtocol);
  const std::string name = results.Clubs.empty() ? "" : results.Clubs.front().zName;
  const std::int64_t id = results.Clubs.empty() ? -1 : dsvClub(results.Clubs.front());
  if (id == -2) return 0;
  if (id < 0) {
    addLog("Der in der DSV-Vereinsergebnisdatei gefundene Verein namens " + name +
               " wurde nicht in der Vereinsdatenbank gefunden. Es können daher keine Ergebnisse aus dieser Datei "
               "importiert werden.",
           kError, "Verein nicht gefunden: " + name);
    return 0;
  }
  model.mVerein.push_back({id, results.Clubs.front().iKennzahl});
  model.iStaffelergebnisse = results.Clubs.front().iStaffelergebnisse;
  // Only the first club gets an id; any further ones keep -1, and readDsvResults passes over their
  // lines. This point is reached only with at least one club, since an empty list produced -1
  // above and returned.
  std::vector<std::int64_t> clubIds(results.Clubs.size(), -1);
  clubIds.front() = id;
  return readDsvResults(model, results, clubIds, "personenergebnis", "DSV-Vereinsergebnisdatei");
}

// The results are parsed first, and a failure there returns before the head of the first meet is
// used. Unlike the DSV path, clubs are looked up by name alone, and results stay in the nested
// order of club, athlete and result without sorting.
int veergimpReadLenexResults(VEERGIMP_DATA& model, LENEX_DOCUMENT* document) {
  XM_RESULTS results;
  if (!xmReadResultsLenex(document, results)) {
    addLog("Die LENEX-Datei enthält keine Veranstaltung (MEET).", kError, "Keine Veranstaltung");
    return 0;
  }
  dbSelect(DB_CLUB);
  VEIMPORT_HEAD head;
  veimportReadLenexHead(dataFirstMeet(document), head);
  takeHead(model, head);

  VeimportAthletes finder(kVeergimpProtocol);
  std::set<std::int64_t> added;
  for (const XM_RESULT_CLUB& c : results.Clubs) {
    const std::int64_t club = veimportClubByName(c.zName);
    // As in the DSV readers, -2 ends the import, while other negative values skip the club with
    // all its athletes.
    if (club == -2) return 0;
    if (club < 0) {
      addLog("Der in der LENEX-Datei gefundene Verein namens " + c.zName +
                 " wurde nicht in der Vereinsdatenbank gefunden. Ergebnisse von Sportlern dieses Vereins können "
                 "daher nicht importiert werden.",
             kInfo, "Verein nicht gefunden: " + c.zName);
      continue;
    }
    model.mVerein.push_back({club, c.iKennzahl});
    model.iStaffelergebnisse += c.iStaffelergebnisse;
    for (const XM_RESULT_ATHLETE& a : c.Athletes) {
      const std::string name = a.zName + ", " + a.zVorname;
      const std::string athleteLine = "ATHLETE athleteid=\"" + std::to_string(a.iId) + "\" (" + c.zName + ")";
      const std::int64_t athlete =
          finder.find({a.zLizenz, a.zName, a.zVorname, a.iGeburt / 10000, club}, name, athleteLine);
      if (athlete == -2) return 0;
      if (athlete < 0) {
        notFound("LENEX-Datei", name, athlete);
        continue;
      }
      // The athlete is looked up once per ATHLETE element, before its results, so an athlete
      // without results also enters mSportler.
      addAthlete(model, added, athlete, toInt(a.zLizenz));
      for (const XM_RESULT& r : a.Results) {
        DBVE_STRUCT_EINZELERGEBNIS e = takeResult(r, a.iId, athlete);
        e.zName = name;
        e.zZeile = "RESULT resultid=\"" + r.zResultId + "\"";
        // The index is taken before the result is appended, as in readDsvResults.
        takeSplits(model, r, static_cast<std::int64_t>(model.mErgebnis.size()));
        model.mErgebnis.push_back(e);
      }
    }
  }
  return 1;
}

// Model and protocol are started afresh before the file is opened, so nothing from an earlier
// import mixes in and messages from parsing land in the new protocol. veimportReadFile gets one
// callback for each format; their return value of 0 or 1 reports whether the import can go on.
int veergimpReadPath(VEERGIMP_DATA& model, const std::string& path, const VEERGIMP_PROGRESS& progress) {
  veergimpClear(model);
  logCreate(kVeergimpProtocol);
  const int ok = veimportReadFile(
      path, kVeergimpProtocol, "Wettkampfergebnisliste Vereinsergebnisliste",
      [&model](DSV_DATA& data) {
        // The parser accepts the list type in any case; so does the choice of the reader.
        const std::string list = dsvListTypeName(defDsvValue(data, "format", "listart"));
        const bool club = list == "Vereinsergebnisliste";
        if (!club && list != "Wettkampfergebnisliste") {
          addLog("Die DSV-Datei ist eine " + list + ", keine Ergebnisliste.", kError, "Falsche Listenart " + list);
          return 0;
        }
        // The check for results applies only if a meet record exists; otherwise readDsvMeet
        // reports the missing meet, which is the more basic problem. Each list type keeps its
        // individual results under a different element.
        if (!defDsvRecords(data, "veranstaltung").empty() &&
            defDsvRecords(data, club ? "personenergebnis" : "pnergebnis").empty())
          return noResults("DSV-");
        return club ? veergimpReadDsvClubResults(model, data) : veergimpReadDsvMeetResults(model, data);
      },
      [&model](LENEX_DOCUMENT* document) {
        if (!lenexHasResults(document)) return noResults("LENEX-");
        return veergimpReadLenexResults(model, document);
      },
      progress);
  // The notes need the complete list of events and results, so they are written only after a
  // successful read.
  if (ok) {
    noteDroppedResults(model);
    noteRelays(model);
  }
  return ok;
}

// Equal times with places 1 and 3 are the same start seen in two rankings, whereas a negative
// place against place 3, or two different negative places, are not. The file id iID is not
// compared.
bool veergimpSameStart(const DBVE_STRUCT_EINZELERGEBNIS& a, const DBVE_STRUCT_EINZELERGEBNIS& b) {
  // A place is the ranking's; a status (negative place) is the start's.
  const bool statusSame = a.iPlatz < 0 || b.iPlatz < 0 ? a.iPlatz == b.iPlatz : true;
  return a.iIDSportler == b.iIDSportler && a.iIDWettkampf == b.iIDWettkampf && a.iArt == b.iArt &&
         a.iZeit == b.iZeit && statusSame;
}

XM_MEETKEY veergimpFileMeet(const VEERGIMP_DATA& model) {
  return {model.zName, model.zOrt, model.iDatumVon, model.iBahnlaenge};
}

// An exact match of number and iArt wins at once. Otherwise the number alone is enough if just one
// event carries it. With events (5, 1), (5, 2) and (6, 1), a search for (5, 2) gives position 1,
// (6, 3) gives 2, and (5, 3) gives -1 because number 5 is ambiguous. The position holds only as
// long as mWettkampf is unchanged.
int veergimpEventOf(const VEERGIMP_DATA& model, std::int64_t nr, std::int64_t art) {
  int byNumber = -1, count = 0;
  for (std::size_t i = 0; i < model.mWettkampf.size(); ++i) {
    const VEERGIMP_WETTKAMPF& w = model.mWettkampf[i];
    if (w.iNr != nr) continue;
    if (w.iArt == art) return static_cast<int>(i);
    if (count++ == 0) byNumber = static_cast<int>(i);
  }
  return count == 1 ? byNumber : -1;
}

// Maps each ticked file id to the number of its results to be written; an id with none is absent
// from the map instead of having a zero.
std::map<std::int64_t, std::int64_t> veergimpResultsToWrite(const VEERGIMP_DATA& model,
                                                            const std::set<std::int64_t>& ticked) {
  std::map<std::int64_t, std::int64_t> out;
  std::set<std::pair<std::int64_t, int>> taken;  // athlete, event position
  for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) {
    // Unticked results are dropped before they can occupy an athlete and event pair, so a ticked
    // result further down can still take that place.
    if (e.iID == -1 || !ticked.count(e.iID)) continue;
    const int event = veergimpEventOf(model, e.iIDWettkampf, e.iArt);
    // The pair uses the database athlete, not the file id. If file ids 11 and 12 both belong to
    // athlete 40 and have a result in the same event, only the earlier one counts. A result
    // without an event is never counted.
    if (taken.emplace(e.iIDSportler, event).second && event >= 0) ++out[e.iID];
  }
  return out;
}

std::string veergimpSummary(std::int64_t results, std::int64_t athletes, std::int64_t clubs, std::int64_t groups,
                            std::int64_t relays) {
  std::string text = std::string("Übernommen ") + (results == 1 ? "wird" : "werden") + " " +
                     miscCountText(results, "Ergebnis", "-se", 1, 0, " ") + " von " +
                     miscCountText(athletes, "Sportler", "-n", 1, 0, " ") + " aus ";
  // Clubs take precedence: groups are named only when the club count is zero or less.
  if (clubs > 0)
    text += miscCountText(clubs, "Verein", "-en", 1, 0, " ");
  else if (groups > 0)
    text += miscCountText(groups, "Gruppe", "-n", 1, 0, " ");
  if (relays > 0) {
    // With neither clubs nor groups the text still ends in a space, which would otherwise stand
    // before the semicolon.
    if (text.back() == ' ') text.pop_back();
    text += "; " + miscCountText(relays, "Staffelergebnis", "-se", 1, 0, " ") + (relays == 1 ? " wird" : " werden") +
            " nicht übernommen";
  }
  return text;
}
