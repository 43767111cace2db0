// A meet of another program's files (the DSV7 definition and entry list, or the LENEX entries file
// with its own definition, of the whole-meet run) built on the database server, and two desks on
// it: desk A takes the timing system's heat files session by session from its watched folder, desk
// B withdraws swimmers and types disqualifications between A's files. The result files and the
// protocol both desks read at the end are those of the same work done in turn on the local file.
// The run on the file alone checks that work against its table.
#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "../common/dsv7_check.h"
#include "../db/writers_test.h"
#include "desk_process.h"
#include "meet/wkanlage.h"
#include "meet/wkergexp.h"
#include "meet/wkmeldedit.h"
#include "meet/wkprot.h"
#include "meet/wkprot_lane.h"
#include "meet/wkzeitnahme.h"
#include "meet_run_fixture.h"
#include "rt/fs.h"
#include "rt/zip.h"

namespace deskmeet {

// What the timing system gives for each start of the meet, and what the start holds at the end. A
// start without line has none in its heat's file (withdrawn before the heat); its end time stays
// unwritten (-1).
struct Swim {
  std::int64_t event;
  const char* who;       // "Name, Vorname" or a relay "Club Nr"
  const char* line;      // "Zeit;splits...;Status" as the file's line after the lane, or nullptr
  std::int64_t endTime;  // stored at the end, hundredths
  std::int64_t status;   // stored at the end
  const char* splits;    // stored at the end, as wkprotSplitLine writes them
};

// What desk B does to a start: withdraws it on the entries page or on the protocol, disqualifies it
// with the reason, or types the reason of a disqualification the heat file gave.
struct Action {
  enum Kind { WithdrawOnEntries, WithdrawOnProtocol, Disqualify, Reason } kind;
  std::int64_t event;
  const char* who;
  const char* reason = "";
  std::int64_t at = -1;  // the moment the disqualification was announced, hhmmss
};

// The work in turn: A takes the heat files of a session (event and heat numbers), B works between.
struct Step {
  char desk;                                                 // 'A' or 'B'
  std::int64_t session;                                      // A: the session the files belong to
  std::vector<std::pair<std::int64_t, std::int64_t>> heats;  // A: event and heat of each file
  std::vector<Action> work;                                  // B
};

// A meet of another program's files with the timing system's table and the desks' work on it.
struct MeetCase {
  const char* name;
  std::vector<Swim> swims;
  std::map<std::int64_t, std::string> splitColumns;  // of the heat files per event
  std::vector<Step> steps;
};

// The DSV7 definition and entry list: one club, 4 lanes, 11 starts.
const MeetCase& dsvMeet() {
  static const MeetCase c = {
      "dsv",
      {
          {1, "Adler, Bea", "0:34,87;0:16,50;", 3487, 0, "25m: 0:16,50"},
          {1, "Berg, Cora", "0:36,01;0:17,20;", 3601, 0, "25m: 0:17,20"},
          {1, "Cox, Dana", ";;NA", 0, -2, ""},
          {1, "Frei, Gina", "0:39,55;0:18,90;DS", 3955, -1, "25m: 0:18,90"},
          {1, "Kern, Lea", "0:33,12;0:15,80;", 3312, -1, "25m: 0:15,80"},
          {2, "Dorn, Emil", "0:40,10;0:19,00;", 4010, 0, "25m: 0:19,00"},
          {2, "Ernst, Finn", nullptr, -1, -3, ""},
          {2, "Iser, Jan", "0:41,99;0:20,05;", 4199, 0, "25m: 0:20,05"},
          {3, "SV Nord 1", "2:18,40;0:33,00;1:08,10;1:43,70;", 13840, -1,
           "50m: 0:33,00 | 100m: 1:08,10 | 150m: 1:43,70"},
          {4, "Adler, Bea", nullptr, -1, -3, ""},
          {4, "Dorn, Emil", "1:31,00;0:43,00;", 9100, 0, "50m: 0:43,00"},
      },
      {{1, "25"}, {2, "25"}, {3, "50;100;150"}, {4, "50"}},
      {
          {'B', 0, {}, {{Action::WithdrawOnEntries, 2, "Ernst, Finn"}}},
          {'A', 1, {{1, 1}, {1, 2}}, {}},
          {'B', 0, {}, {{Action::Disqualify, 1, "Kern, Lea", "Wende: nicht mit der Hand angeschlagen", 101500},
                        {Action::Reason, 1, "Frei, Gina", "Start: Fehlstart", 101730}}},
          {'A', 1, {{2, 1}}, {}},
          {'B', 0, {}, {{Action::WithdrawOnProtocol, 4, "Adler, Bea"}}},
          {'A', 2, {{3, 1}, {4, 1}}, {}},
          {'B', 0, {},
           {{Action::Disqualify, 3, "SV Nord 1", "Staffelwechsel: Ablösung zu früh (2. Schwimmer)", 143000}}},
      },
  };
  return c;
}

// The LENEX entries file with its own definition: two clubs, 4 lanes, 22 starts, four of them
// withdrawn in the file (never in a heat).
const MeetCase& lenexMeet() {
  static const MeetCase c = {
      "lenex",
      {
          {1, "Frei, Gina", "0:39,80;0:19,02;", 3980, 0, "25m: 0:19,02"},
          {1, "Graf, Hanna", "0:36,77;0:17,61;", 3677, 0, "25m: 0:17,61"},
          {1, "Lang, Mia", ";;NA", 0, -2, ""},
          {1, "Berg, Cora", "0:35,90;0:17,03;DS", 3590, -1, "25m: 0:17,03"},
          {1, "Kern, Lea", "0:33,25;0:15,95;", 3325, 0, "25m: 0:15,95"},
          {1, "Adler, Bea", "0:34,88;0:16,71;", 3488, -1, "25m: 0:16,71"},
          {1, "Cox, Dana", nullptr, -1, -3, ""},
          {1, "Horn, Ida", nullptr, -1, -3, ""},
          {2, "Adler, Bea", "1:29,45;0:42,10;", 8945, 0, "50m: 0:42,10"},
          {2, "Dorn, Emil", nullptr, -1, -3, ""},
          {2, "Iser, Jan", "1:27,60;0:41,30;", 8760, 0, "50m: 0:41,30"},
          {2, "Frei, Gina", ";0:48,00;AU", 0, -4, "50m: 0:48,00"},
          {3, "SV Nord 1", "2:20,10;0:34,00;1:09,50;1:45,00;", 14010, 0,
           "50m: 0:34,00 | 100m: 1:09,50 | 150m: 1:45,00"},
          {3, "TSV Süd 1", "2:25,40;0:35,10;1:12,00;1:48,80;", 14540, -1,
           "50m: 0:35,10 | 100m: 1:12,00 | 150m: 1:48,80"},
          {4, "SV Nord 2", "2:40,00;0:41,00;1:22,00;2:01,00;", 16000, 0,
           "50m: 0:41,00 | 100m: 1:22,00 | 150m: 2:01,00"},
          {4, "TSV Süd 2", nullptr, -1, -3, ""},
          {4, "TSV Süd 3", nullptr, -1, -3, ""},
          {5, "Ernst, Finn", "0:37,50;0:18,20;", 3750, 0, "25m: 0:18,20"},
          {5, "Dorn, Emil", "0:32,90;0:15,90;DS", 3290, -1, "25m: 0:15,90"},
          {5, "Iser, Jan", "0:34,40;0:16,80;", 3440, 0, "25m: 0:16,80"},
          {5, "Moor, Nils", "0:38,95;0:18,99;", 3895, 0, "25m: 0:18,99"},
          {5, "Jung, Kai", nullptr, -1, -3, ""},
      },
      {{1, "25"}, {2, "50"}, {3, "50;100;150"}, {4, "50;100;150"}, {5, "25"}},
      {
          {'B', 0, {}, {{Action::WithdrawOnEntries, 2, "Dorn, Emil"}}},
          {'A', 1, {{1, 1}, {1, 2}}, {}},
          {'B', 0, {}, {{Action::Reason, 1, "Berg, Cora", "Start: Fehlstart", 93010},
                        {Action::Disqualify, 1, "Adler, Bea", "Wende: nicht mit der Hand angeschlagen", 93500}}},
          {'A', 1, {{2, 1}, {3, 1}}, {}},
          {'B', 0, {},
           {{Action::Disqualify, 3, "TSV Süd 1", "Staffelwechsel: Ablösung zu früh (3. Schwimmerin)", 95000},
            {Action::WithdrawOnProtocol, 4, "TSV Süd 3"}}},
          {'A', 2, {{4, 1}, {5, 1}}, {}},
          {'B', 0, {}, {{Action::Reason, 5, "Dorn, Emil", "Wende: Rückenlage vor der Wende verlassen", 141500}}},
      },
  };
  return c;
}

const MeetCase& meetCase(const std::string& name) { return name == "lenex" ? lenexMeet() : dsvMeet(); }

rt::DbConnection& competition() { return *dbConnection(dbDatabaseWk().iHandle); }

// The first column of every row of the query, as whole numbers.
std::vector<std::int64_t> ids(const std::string& sql, const rt::DbParams& params = {}) {
  std::vector<std::int64_t> out;
  std::string error;
  rt::DbQuery q = rt::dbQuery(competition(), sql, params, &error);
  EXPECT_TRUE(q) << sql << ": " << error;
  while (q && rt::dbNext(q)) out.push_back(rt::dbGetInt64(q, 0));
  return out;
}

std::int64_t theMeet() {
  const std::vector<std::int64_t> meets = ids("SELECT id FROM veranstaltung ORDER BY id");
  return meets.size() == 1 ? meets[0] : -1;
}

std::int64_t sessionOf(std::int64_t meet, std::int64_t nr) {
  const std::vector<std::int64_t> s = ids("SELECT id FROM abschnitt WHERE veranstaltung = ? AND nr = ?", {meet, nr});
  return s.size() == 1 ? s[0] : -1;
}

// The start of the athlete ("Name, Vorname") or relay team ("Club Nr") in the event; -1 none.
std::int64_t startOf(std::int64_t meet, std::int64_t event, const std::string& who) {
  const std::string ofEvent = " FROM start JOIN wettkampf ON wettkampf.id = start.wettkampf JOIN abschnitt ON"
                              " abschnitt.id = wettkampf.abschnitt";
  std::vector<std::int64_t> found;
  const std::size_t comma = who.find(", ");
  if (comma != std::string::npos) {
    found = ids("SELECT start.id" + ofEvent + " JOIN sportler ON sportler.id = start.sportler"
                " WHERE abschnitt.veranstaltung = ? AND wettkampf.nr = ? AND sportler.name = ?"
                " AND sportler.vorname = ?",
                {meet, event, who.substr(0, comma), who.substr(comma + 2)});
  } else {
    const std::size_t blank = who.rfind(' ');
    found = ids("SELECT start.id" + ofEvent + " JOIN staffel ON staffel.id = start.staffel JOIN verein ON"
                " verein.id = staffel.verein WHERE abschnitt.veranstaltung = ? AND wettkampf.nr = ? AND"
                " verein.name = ? AND staffel.nr = ?",
                {meet, event, who.substr(0, blank), static_cast<std::int64_t>(std::stoll(who.substr(blank + 1)))});
  }
  return found.size() == 1 ? found[0] : -1;
}

// The meet as the host builds it from the other program's files in the folder: the definition, the
// pool's lanes where the files name none (DSV), the entries, seeding with the schedule. "" when done.
std::string prepareMeet(const MeetCase& c, const std::string& dir) {
  const bool dsv = std::string(c.name) == "dsv";
  const std::string definition = dir + (dsv ? "herbst-wk.dsv7" : "meeting.lef");
  const std::string entries = dsv ? dir + "sv-nord.dsv7" : definition;
  if (!rt::fsWriteFileAtomic(definition, dsv ? std::string(meetrun::kDsvDefinition) : meetrun::lenexMeet()) ||
      (dsv && !rt::fsWriteFileAtomic(entries, meetrun::kDsvEntries)))
    return "Dateien nicht geschrieben";
  std::string why;
  const std::int64_t meet = meetrun::importDefinition(definition, why);
  if (meet < 0) return why;
  if (dsv) {
    const std::vector<std::int64_t> pool =
        ids("SELECT DISTINCT anlage FROM abschnitt WHERE veranstaltung = ?", {meet});
    WKANLAGE_POOL p;
    if (pool.size() != 1 || wkanlageQueryPool(pool[0], p) != 1) return "kein Bad";
    p.zErsteBahn = "1";
    p.zLetzteBahn = "4";
    if (wkanlageSave(p) != 1) return "Bahnen nicht gespeichert";
  }
  std::vector<std::string> checked;
  if (!meetrun::importEntries(entries, meet, checked, why)) return why;
  wksetzenRandom().seed(76);
  return meetrun::seed(meet) ? "" : "Setzen schlug fehl";
}

std::string fileName(std::int64_t event, std::int64_t heat) {
  return "W" + std::to_string(event) + "-L" + std::to_string(heat) + ".txt";
}

// The heat files of the meet as seeded, by file name: per heat one line per lane whose start the
// table gives a line.
std::map<std::string, std::string> heatFiles(const MeetCase& c, std::int64_t meet) {
  std::map<std::int64_t, const Swim*> byStart;
  for (const Swim& s : c.swims) {
    const std::int64_t start = startOf(meet, s.event, s.who);
    EXPECT_GE(start, 0) << s.event << " " << s.who;
    byStart[start] = &s;
  }
  std::map<std::string, std::string> files;
  for (const auto& [event, splits] : c.splitColumns) {
    const std::vector<std::int64_t> round = ids(
        "SELECT wettkampf.id FROM wettkampf JOIN abschnitt ON abschnitt.id = wettkampf.abschnitt"
        " WHERE abschnitt.veranstaltung = ? AND wettkampf.nr = ?",
        {meet, event});
    EXPECT_EQ(round.size(), 1u) << event;
    if (round.size() != 1) continue;
    std::vector<WKPROT_HEAT> heats;
    EXPECT_EQ(wkprotQueryHeats(round[0], heats), 1);
    for (const WKPROT_HEAT& h : heats) {
      std::vector<WKPROT_LANE> lanes;
      EXPECT_EQ(wkprotQueryHeat(h.iId, lanes), 1);
      std::string text = "Bahn;Zeit;" + splits + ";Status\r\n";
      for (const WKPROT_LANE& l : lanes) {
        const auto it = byStart.find(l.iStart);
        EXPECT_TRUE(it != byStart.end()) << "Start " << l.iStart << " fehlt in der Tabelle";
        if (it != byStart.end() && it->second->line) text += std::to_string(l.iBahn) + ";" + it->second->line + "\r\n";
      }
      files[fileName(event, h.iNr)] = text;
    }
  }
  return files;
}

// Desk A at the watch: looks at the folder for the session until each of the files is taken (a
// file is taken at the second look that finds it unchanged). "" when every file was stored whole,
// without conflict or message.
std::string takeFiles(WKZEITNAHME_WATCH& watch, std::int64_t session, const std::vector<std::string>& names) {
  std::set<std::string> waiting(names.begin(), names.end());
  std::string problems;
  for (int look = 0; look < 1000 && !waiting.empty(); ++look) {
    std::vector<WKZEITNAHME_REPORT> reports;
    std::string error;
    if (wkzeitnahmePoll(watch, session, reports, error) != 1) return error;
    for (const WKZEITNAHME_REPORT& r : reports) {
      waiting.erase(r.zDatei);
      if (!r.bOk || !r.Konflikte.empty() || !r.Meldungen.empty() || !r.Bestaetigen.empty())
        problems += wkzeitnahmeReportLine(r) + "\n";
    }
    if (!waiting.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (const std::string& n : waiting) problems += n + " nicht übernommen\n";
  return problems;
}

// Desk B's work of a step: withdrawals through the entries (the athlete's or team's entries rows
// saved with the status "abgemeldet") and the protocol, disqualifications through the protocol.
// "" when written.
std::string deskBWork(std::int64_t meet, const std::vector<Action>& work) {
  for (const Action& a : work) {
    const std::int64_t s = startOf(meet, a.event, a.who);
    const std::string who = std::to_string(a.event) + " " + a.who;
    if (s < 0) return "kein Start " + who;
    bool ok = false;
    switch (a.kind) {
      case Action::WithdrawOnEntries: {
        const std::vector<std::int64_t> athlete = ids("SELECT sportler FROM start WHERE id = ?", {s});
        const std::vector<std::int64_t> relay = ids("SELECT staffel FROM start WHERE id = ?", {s});
        std::vector<WKMELDEDIT_START> starts;
        if (athlete.size() != 1 || relay.size() != 1 ||
            wkmeldeditQueryStarts(meet, athlete[0], relay[0], starts) != 1)
          return "Meldungen nicht gelesen: " + who;
        std::vector<WKMELDEDIT_ENTRY> rows;
        for (const WKMELDEDIT_START& e : starts) {
          WKMELDEDIT_ENTRY r;
          r.bChecked = true;
          r.iStart = e.iId;
          r.iNr = e.iNr;
          r.iZeit = e.iMeldezeit;
          r.iStatus = e.iId == s ? -3 : e.iStatus;
          r.iWettkampf = e.iWettkampf;
          rows.push_back(r);
        }
        ok = wkmeldeditSaveStarts(meet, athlete[0], relay[0], rows) == 1;
        break;
      }
      case Action::WithdrawOnProtocol:
        ok = wkprotWriteStatus(s, -3) == 1;
        break;
      case Action::Disqualify:
        ok = wkprotWriteStatus(s, -1) == 1 && wkprotWriteDisqualification(s, a.reason, a.at) == 1;
        break;
      case Action::Reason:
        ok = wkprotWriteDisqualification(s, a.reason, a.at) == 1;
        break;
    }
    if (!ok) return "nicht gespeichert: " + who;
  }
  return "";
}

// The protocol as a desk reads it through the protocol's data functions: per event, heat and lane
// the start with its end time, status, splits and disqualification; then the starts outside heats.
std::string protocolText(std::int64_t meet) {
  std::string out;
  std::set<std::int64_t> listed;
  auto line = [&](const std::string& where, std::int64_t s) {
    WKPROT_START_INFO info;
    std::int64_t end = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> splits;
    if (wkprotQueryStartInfo(s, info) != 1 || wkprotReadEndTime(s, end) != 1 || wkprotQuerySplits(s, splits) != 1) {
      out += where + " nicht lesbar\n";
      return;
    }
    listed.insert(s);
    out += where + "|" + std::to_string(s) + "|" + std::to_string(end) + "|" + std::to_string(info.iStatus) + "|" +
           wkprotSplitLine(splits) + "|" + info.zDisqbem + "|" + std::to_string(info.iDisqzeit) + "\n";
  };
  for (std::int64_t event : ids("SELECT wettkampf.id FROM wettkampf JOIN abschnitt ON abschnitt.id ="
                                " wettkampf.abschnitt WHERE abschnitt.veranstaltung = ? ORDER BY wettkampf.nr",
                                {meet})) {
    std::vector<WKPROT_HEAT> heats;
    if (wkprotQueryHeats(event, heats) != 1) return out + "Läufe nicht lesbar\n";
    for (const WKPROT_HEAT& h : heats) {
      std::vector<WKPROT_LANE> lanes;
      if (wkprotQueryHeat(h.iId, lanes) != 1) return out + "Lauf nicht lesbar\n";
      for (const WKPROT_LANE& l : lanes)
        line(std::to_string(event) + "/" + std::to_string(h.iNr) + "/" + std::to_string(l.iBahn) + " " + l.zName,
             l.iStart);
    }
  }
  for (std::int64_t s : ids("SELECT start.id FROM start JOIN wettkampf ON wettkampf.id = start.wettkampf JOIN"
                            " abschnitt ON abschnitt.id = wettkampf.abschnitt WHERE abschnitt.veranstaltung = ?"
                            " ORDER BY start.id",
                            {meet}))
    if (!listed.count(s)) line("ohne Lauf", s);
  return out;
}

// "Ergebnisse exportieren" of every kind into the folder; "" when written.
std::string exportResults(std::int64_t meet, const std::string& folder) {
  if (!rt::fsMakeDirs(folder)) return "kein Ordner " + folder;
  std::vector<std::string> written;
  if (wkergexpWriteFiles(meet, folder, kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex, &written) != 1)
    return "Ergebnisse nicht exportiert";
  return written.size() >= 3 ? "" : "zu wenige Dateien: " + std::to_string(written.size());
}

// The files of the folder by name with their bytes. What is meant to differ between two exports
// of the same results is left out: the LENEX file (a zip archive) stands as the names and bytes of
// its entries, without the archive's own headers, which carry the moment each entry was packed.
// The DSV7 files carry no date or time of their making and stand whole.
std::map<std::string, std::string> folderFiles(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const rt::FsEntry& e : rt::fsList(folder)) {
    if (e.isDir) continue;
    const std::string path = rt::fsWithSlash(folder) + e.name;
    std::string bytes;
    EXPECT_TRUE(rt::fsReadFile(path, bytes)) << e.name;
    if (rt::fsExtension(e.name) == "lxf") {
      std::vector<rt::ZipEntry> entries;
      std::string error;
      EXPECT_TRUE(rt::zipList(path, entries, &error)) << e.name << ": " << error;
      bytes.clear();
      for (const rt::ZipEntry& z : entries) {
        std::string content;
        EXPECT_TRUE(rt::zipRead(path, z.name, content, &error)) << z.name << ": " << error;
        bytes += "== " + z.name + "\n" + content + "\n";
      }
    }
    out[e.name] = bytes;
  }
  return out;
}

bool waitFor(const std::string& path, const std::string& failed, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (rt::fsExists(path)) return true;
    if (!failed.empty() && rt::fsExists(failed)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

constexpr const char* kDeskTest = "DesksMeetDesk.Work";

// A desk of the meet QUV_DESK_MEET names: "prepare" builds it, A works at the heat-file watch, B at
// the entries and the protocol. A and B wait for the go of each of their steps in the folder
// QUV_DESK_SYNC and say when it is done; at "go-end" each reads the protocol and exports the results
// into QUV_DESK_OUT.
class DesksMeetDesk : public testdesk::DeskFixture {};

TEST_F(DesksMeetDesk, Work) {
  ASSERT_NE(std::getenv("QUV_DESK_MEET"), nullptr);
  const MeetCase& c = meetCase(std::getenv("QUV_DESK_MEET"));
  if (role_ == "prepare") {
    EXPECT_EQ(prepareMeet(c, std::getenv("QUV_DESK_PREPARE")), "");
    return;
  }
  const std::string sync = std::getenv("QUV_DESK_SYNC"), out = std::getenv("QUV_DESK_OUT");
  const std::string failed = sync + "failed";
  auto fail = [&](const std::string& why) {
    rt::fsWriteFileAtomic(failed, role_ + ": " + why);
    FAIL() << why;
  };
  const std::int64_t meet = theMeet();
  ASSERT_GE(meet, 0);
  WKZEITNAHME_WATCH watch;
  watch.zOrdner = std::getenv("QUV_DESK_WATCH");
  for (std::size_t k = 0; k < c.steps.size(); ++k) {
    const Step& step = c.steps[k];
    if (std::string(1, step.desk) != role_) continue;
    if (!waitFor(sync + "go-" + std::to_string(k), failed, 60))
      return fail("kein Start für Schritt " + std::to_string(k));
    std::string why;
    if (step.desk == 'A') {
      std::vector<std::string> names;
      for (const auto& [event, heat] : step.heats) names.push_back(fileName(event, heat));
      why = takeFiles(watch, sessionOf(meet, step.session), names);
    } else {
      why = deskBWork(meet, step.work);
    }
    if (!why.empty()) return fail(why);
    ASSERT_TRUE(rt::fsWriteFileAtomic(sync + role_ + "-done-" + std::to_string(k), ""));
  }
  if (!waitFor(sync + "go-end", failed, 60)) return fail("kein Ende");
  ASSERT_TRUE(rt::fsWriteFileAtomic(out + "protocol.txt", protocolText(meet)));
  const std::string exported = exportResults(meet, out + "export/");
  if (!exported.empty()) return fail(exported);
  EXPECT_EQ(dbBoxes(), 0u) << (lastDbBox() && !lastDbBox()->messages.empty() ? lastDbBox()->messages[0].text : "");
}

// The test itself works on the local file, also where the desks' database is on the server. Its
// parameter names the meet.
class DesksMeetTest : public WritersTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    dbDatabaseWk().iServer = 0;
    resInit();
    ASSERT_EQ(startDatabases(), 1);
    dir_ = dataDir() + "meet/";
    ASSERT_TRUE(rt::fsMakeDirs(dir_));
  }

  const MeetCase& meetOf() const { return meetCase(GetParam()); }

  // The whole work in turn on the local file in this program: the starts as seeded, the heat files
  // made of the table, the protocol read at the end; the result files in the folder "export".
  void fileRun(std::string& seeded, std::map<std::string, std::string>& files, std::string& protocol) {
    const MeetCase& c = meetOf();
    ASSERT_EQ(prepareMeet(c, dir_), "");
    const std::int64_t meet = theMeet();
    ASSERT_GE(meet, 0);
    seeded = layout(competition());
    files = heatFiles(c, meet);
    std::size_t heats = 0;
    for (const Step& step : c.steps) heats += step.heats.size();
    ASSERT_EQ(files.size(), heats);
    WKZEITNAHME_WATCH watch;
    watch.zOrdner = dir_ + "zeitmessung/";
    ASSERT_TRUE(rt::fsMakeDirs(watch.zOrdner));
    for (const Step& step : c.steps) {
      if (step.desk == 'A') {
        std::vector<std::string> names;
        for (const auto& [event, heat] : step.heats) {
          names.push_back(fileName(event, heat));
          ASSERT_TRUE(rt::fsWriteFileAtomic(watch.zOrdner + names.back(), files.at(names.back())));
        }
        ASSERT_EQ(takeFiles(watch, sessionOf(meet, step.session), names), "");
      } else {
        ASSERT_EQ(deskBWork(meet, step.work), "");
      }
    }
    protocol = protocolText(meet);
    ASSERT_EQ(exportResults(meet, dir_ + "export/"), "");
  }

  // The starts as seeded: heat and lane of each.
  static std::string layout(rt::DbConnection& db) {
    std::string out;
    for (const std::string& r :
         testdb::rows(db, "SELECT start.id, start.sportler, start.staffel, start.wettkampf, lauf.nr, start.bahn,"
                          " start.meldezeit, start.status FROM start LEFT JOIN lauf ON lauf.id = start.lauf"
                          " ORDER BY start.id"))
      out += r + "\n";
    return out;
  }

  std::string dir_;
};

// The work in turn on the file: each start of the table holds the file's time and splits and the
// status the file or desk B gave it, with B's reasons; the DSV7 result files pass the strict reader.
TEST_P(DesksMeetTest, TheHeatFilesAndTheDeskWorkInTurnOnTheFileGiveTheTableProtocolAndStrictResultFiles) {
  std::string seeded, protocol;
  std::map<std::string, std::string> files;
  fileRun(seeded, files, protocol);
  if (HasFatalFailure()) return;
  const MeetCase& c = meetOf();
  const std::int64_t meet = theMeet();
  for (const Swim& s : c.swims) {
    SCOPED_TRACE(std::to_string(s.event) + " " + s.who);
    const std::int64_t start = startOf(meet, s.event, s.who);
    WKPROT_START_INFO info;
    std::int64_t end = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> splits;
    ASSERT_EQ(wkprotQueryStartInfo(start, info), 1);
    ASSERT_EQ(wkprotReadEndTime(start, end), 1);
    ASSERT_EQ(wkprotQuerySplits(start, splits), 1);
    EXPECT_EQ(end, s.endTime);
    EXPECT_EQ(info.iStatus, s.status);
    EXPECT_EQ(wkprotSplitLine(splits), s.splits);
  }
  // The reasons B typed, with their moments.
  std::size_t reasons = 0;
  for (const Step& step : c.steps)
    for (const Action& a : step.work) {
      if (a.kind != Action::Disqualify && a.kind != Action::Reason) continue;
      ++reasons;
      WKPROT_START_INFO info;
      ASSERT_EQ(wkprotQueryStartInfo(startOf(meet, a.event, a.who), info), 1);
      EXPECT_EQ(info.iStatus, -1) << a.who;
      EXPECT_EQ(info.zDisqbem, a.reason) << a.who;
      EXPECT_EQ(info.iDisqzeit, a.at) << a.who;
    }
  EXPECT_GE(reasons, 3u);
  // The protocol lists every start of the meet once.
  EXPECT_EQ(std::count(protocol.begin(), protocol.end(), '\n'), static_cast<std::ptrdiff_t>(c.swims.size()))
      << protocol;
  const std::map<std::string, std::string> exported = folderFiles(dir_ + "export/");
  std::size_t dsv = 0;
  for (const auto& [name, bytes] : exported) {
    if (rt::fsExtension(name) != "dsv7") continue;
    ++dsv;
    EXPECT_DSV7_STRICT_OK(dir_ + "export/" + name);
  }
  EXPECT_GE(dsv, 2u) << testing::PrintToString(exported);
  EXPECT_EQ(dbBoxes(), 0u);
}

// Two desks on the server, each a program of its own, do the same work side by side; the handshake
// gives the order of the run in turn. Both read the protocol of the run on the file, and their
// result files equal its result files.
TEST_P(DesksMeetTest, TwoDesksOnTheServerGiveTheProtocolAndResultFilesOfTheWorkInTurnOnTheFile) {
  if (!onServer()) GTEST_SKIP() << "two desks share a database server";
  const MeetCase& c = meetOf();
  std::string seeded, protocol;
  std::map<std::string, std::string> files;
  fileRun(seeded, files, protocol);
  if (HasFatalFailure()) return;
  const std::map<std::string, std::string> exported = folderFiles(dir_ + "export/");

  // The meet built on the server by a desk of its own, seeded as on the file.
  const std::string schema = server_.zSchema;
  const std::string meetEnv = std::string(" QUV_DESK_MEET=") + c.name;
  const std::string sync = dir_ + "sync/", watch = dir_ + "watch/", prepareDir = dir_ + "prepare/";
  for (const std::string& d : {sync, watch, prepareDir, dir_ + "A/", dir_ + "B/"}) ASSERT_TRUE(rt::fsMakeDirs(d));
  ASSERT_EQ(testdesk::run(kDeskTest, "prepare", schema, 0, meetEnv + " QUV_DESK_PREPARE='" + prepareDir + "'"), "");
  {
    rt::DbHandle db = rt::dbOpenServer(server_);
    ASSERT_TRUE(db);
    ASSERT_EQ(layout(*db), seeded);
  }

  // Desk A at the watch and desk B at the entries and protocol, side by side; this program drops
  // each step's heat files into A's folder as the timing system does, and gives the go.
  std::string deskA, deskB;
  auto env = [&](const char* desk) {
    return meetEnv + " QUV_DESK_SYNC='" + sync + "' QUV_DESK_WATCH='" + watch + "' QUV_DESK_OUT='" + dir_ + desk +
           "/'";
  };
  std::thread a([&] { deskA = testdesk::run(kDeskTest, "A", schema, 0, env("A")); });
  std::thread b([&] { deskB = testdesk::run(kDeskTest, "B", schema, 0, env("B")); });
  for (std::size_t k = 0; k < c.steps.size(); ++k) {
    const Step& step = c.steps[k];
    bool dropped = true;
    for (const auto& [event, heat] : step.heats)
      dropped = dropped && testdesk::dropHeatFile(watch, fileName(event, heat), files.at(fileName(event, heat)));
    if (!dropped || !rt::fsWriteFileAtomic(sync + "go-" + std::to_string(k), "") ||
        !waitFor(sync + std::string(1, step.desk) + "-done-" + std::to_string(k), sync + "failed", 90)) {
      ADD_FAILURE() << "Schritt " << k << " nicht getan";
      rt::fsWriteFileAtomic(sync + "failed", "Schritt " + std::to_string(k));
      break;
    }
  }
  EXPECT_TRUE(rt::fsWriteFileAtomic(sync + "go-end", ""));
  a.join();
  b.join();
  ASSERT_EQ(deskA, "");
  ASSERT_EQ(deskB, "");
  for (const char* desk : {"A", "B"}) {
    SCOPED_TRACE(desk);
    std::string read;
    ASSERT_TRUE(rt::fsReadFile(dir_ + desk + "/protocol.txt", read));
    EXPECT_EQ(read, protocol);
    const std::map<std::string, std::string> theirs = folderFiles(dir_ + desk + "/export/");
    EXPECT_EQ(theirs.size(), exported.size());
    for (const auto& [name, bytes] : exported) {
      ASSERT_TRUE(theirs.count(name)) << name;
      EXPECT_EQ(theirs.at(name), bytes) << name;
      if (rt::fsExtension(name) == "dsv7") EXPECT_DSV7_STRICT_OK(dir_ + desk + "/export/" + name);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Meets, DesksMeetTest, testing::Values("dsv", "lenex"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace deskmeet
