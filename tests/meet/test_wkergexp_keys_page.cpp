// From typed times to result files: the times of one heat typed into the protocol by a user's keys
// (a tie among them), then "Export" on "Ergebnisse exportieren"; the DSV7 result list and the LENEX
// file give the same places, times, splits and statuses as the places of the protocol, ties sharing
// a place, and the DSV7 file passes the strict reader. The script runs offscreen here and through an
// X server in test_realinput.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <map>

#include "../common/dsv7_check.h"
#include "../common/real_input.h"
#include "app/log.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/results.h"
#include "exchange/model/results_dsv.h"
#include "exchange/model/results_lenex.h"
#include "meet/wkplatz.h"
#include "meet/wkprot.h"
#include "meet_page_test.h"
#include "rt/fs.h"

namespace {

class WkergexpKeys : public MeetPageTest {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkprot", "wkergexp"}) addModule(m);
  }
  void SetUp() override {
    MeetPageTest::SetUp();
    wkprotReset();
    meets();
    // 100 m with a split every 50 m; one heat: Adler (lane 2), Berg (3), Cox (4), and Eck (5) whose
    // disqualification the referee set.
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, zwischenzeiten)"
        " VALUES (1, 1, 1, 1, '100 m Freistil', 1, 100, 0, 2, 0, 1)",
        "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
        " keinplatz) VALUES (1, 1, 1, 0, 0, 0, 'offen', '', 0, 0)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 0)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (5, 'Eck', 'Fee', 0, 20110101, 0, 1)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
        " VALUES (1, 1, -1, 1, 1, 2, 7000, 0, 0, '', -1), (2, 2, -1, 1, 1, 3, 7000, 0, 0, '', -1),"
        " (3, 3, -1, 1, 1, 4, 7000, 0, 0, '', -1), (4, 5, -1, 1, 1, 5, 7000, 0, -1, 'Frühstart', 101500)",
        "UPDATE veranstaltung SET veranstalter = 'Bezirk Nord', ausrichter = 'SV Nord', verantwortlicher = 1"
        " WHERE id = 1",
        "UPDATE sportler SET datum = 20100000 WHERE id = 3"});
    dir = rt::sysDataDir() + "ergebnisse/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    menu(62);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
    activate("#CON_WKPROT");
  }
  // The main window active with the keyboard focus, as on a desktop.
  static void activate(const std::string& page) {
    if (realinput::real()) {
      realinput::activate(widget(page));
      return;
    }
    rt::guiWindowActivate(kUiWinMain);
    QTest::qWait(20);
    pump();
  }
  void TearDown() override {
    wkprotReset();
    MeetPageTest::TearDown();
  }
  static void routed() {
    if (realinput::real())
      pump();
    else
      settle();
  }
  // Times typed into the lane's field, each followed by Tab; the protocol moves on to the next lane
  // with a start by itself once a lane's end time is in, so only the first lane takes a click (and
  // End: the time mask takes digits at its end, and the click put the caret where it hit).
  static void typeLane(int lane, const std::vector<std::string>& times, bool click) {
    QWidget* field = widget("#STR_WKPROT_BAHN" + std::to_string(lane));
    ASSERT_NE(field, nullptr);
    if (click) {
      realinput::click(field);
      realinput::press(Qt::Key_End);
      routed();
    }
    ASSERT_EQ(QApplication::focusWidget(), field) << "lane " << lane;
    for (const std::string& t : times) {
      realinput::type(t);
      realinput::press(Qt::Key_Tab);
      routed();
    }
  }

  std::string dir;
};

// "name|place|time|splits" of the individual results a reader gives, by athlete number.
std::map<std::int64_t, std::string> lines(const XM_RESULTS& r) {
  std::map<std::int64_t, std::string> out;
  for (const XM_RESULT_CLUB& c : r.Clubs)
    for (const XM_RESULT_ATHLETE& a : c.Athletes)
      for (const XM_RESULT& e : a.Results) {
        std::string line = a.zName + "|" + std::to_string(e.iPlatz) + "|" + std::to_string(e.iZeit) + "|" +
                           std::to_string(static_cast<int>(e.eStatus)) + "|";
        for (const XM_SPLIT& s : e.Splits) line += std::to_string(s.iDistanz) + "=" + std::to_string(s.iZeit) + " ";
        out.emplace(a.iId, line);
      }
  return out;
}

TEST_F(WkergexpKeys, TimesTypedIntoTheProtocolComeOutInBothFilesWithTheirPlaces) {
  typeLane(2, {"3120", "10544"}, true);
  typeLane(3, {"3050", "10544"}, false);  // the same time: a tie
  typeLane(4, {"3300", "11010"}, false);
  // The protocol holds what was typed.
  std::vector<WKPLATZ_ROUND> rounds;
  ASSERT_EQ(wkplatzQuery(1, rounds), 1);
  ASSERT_EQ(rounds.size(), 1u);
  std::map<std::int64_t, std::string> protocol;
  for (const WKPLATZ_ENTRY& e : rounds[0].Rankings[0].Entries) {
    const WKPLATZ_START& s = rounds[0].start(e);
    std::string line = s.Person.zName + "|" + std::to_string(e.iPlatz) + "|" +
                       std::to_string(s.iStatus != 0 ? 0 : s.iZeit) + "|" + std::to_string(s.iStatus) + "|";
    for (const WKPLATZ_SPLIT& sp : s.Splits) line += std::to_string(sp.iDistanz) + "=" + std::to_string(sp.iZeit) + " ";
    protocol.emplace(s.Person.iSportler, line);
  }
  EXPECT_EQ(protocol, (std::map<std::int64_t, std::string>{{1, "Adler|1|6544|0|50=3120 "},
                                                           {2, "Berg|1|6544|0|50=3050 "},
                                                           {3, "Cox|3|7010|0|50=3300 "},
                                                           {5, "Eck|0|0|-1|"}}));

  menu(85);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKERGEXP"));
  activate("#CON_WKERGEXP");
  auto* folder = qobject_cast<QLineEdit*>(widget("#STR_WKERGEXP_ORT"));
  ASSERT_NE(folder, nullptr);
  realinput::click(folder);
  routed();
  realinput::press(Qt::Key_A, Qt::ControlModifier);
  realinput::type(dir);
  routed();
  EXPECT_EQ(text("#STR_WKERGEXP_ORT"), dir);
  const auto boxes = answering(
      [] {
        realinput::click(widget("#BUT_WKERGEXP_EXPORT"));
        routed();
      },
      {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen. 4 Dateien wurden geschrieben.");

  const std::string meetList = dir + "2024-08-01-Kiel-Erg.dsv7";
  EXPECT_DSV7_STRICT_OK(meetList);
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, meetList, "Wettkampfergebnisliste", 7), 1);
  XM_RESULTS dsv;
  xmReadResultsDsv(data, dsv);
  EXPECT_EQ(lines(dsv), protocol);
  LENEX_DOCUMENT* document = lenexReadFile(dir + "2024-08-01-Kiel-Erg.lxf");
  ASSERT_NE(document, nullptr);
  XM_RESULTS lenex;
  ASSERT_EQ(xmReadResultsLenex(document, lenex), 1);
  dataFreeDocument(document);
  EXPECT_EQ(lines(lenex), protocol);
}

}  // namespace
