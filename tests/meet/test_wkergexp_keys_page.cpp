// From typed times to result files: the times of one heat typed into the protocol by a user's keys
// (a tie among them), then "Export" on "Ergebnisse exportieren" and the result list as a PDF
// ("Ausgeben", "PDF" in its menu); the DSV7 result list, the LENEX file and the lines of the result
// list give the same places, times, splits and statuses as the places of the protocol, ties sharing
// a place and a status without one, and the DSV7 file passes the strict reader. The script runs
// offscreen here and through an X server in test_realinput.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include <map>
#include <regex>
#include <sstream>

#include "../common/dsv7_check.h"
#include "../common/real_input.h"
#include "../ui/user_keys.h"
#include "../print/test_preview_fixture.h"
#include "app/log.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/results.h"
#include "exchange/model/results_dsv.h"
#include "exchange/model/results_lenex.h"
#include "meet/wkpick_page.h"
#include "meet/wkplatz.h"
#include "meet/wkprot.h"
#include "meet_page_test.h"
#include "rt/fs.h"
#include "ui/ui.h"

namespace {

class WkergexpKeys : public MeetPageTest {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkprot", "wkergexp", "wkergliste"}) addModule(m);
  }
  void SetUp() override {
    MeetPageTest::SetUp();
    wkprotReset();
    meets();
    // 100 m with a split every 50 m; one heat: Adler (lane 2), Berg (3), Cox (4), Eck (5) whose
    // disqualification the referee set, and Fink (6) who did not start.
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, zwischenzeiten)"
        " VALUES (1, 1, 1, 1, '100 m Freistil', 1, 100, 0, 2, 0, 1)",
        "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
        " keinplatz) VALUES (1, 1, 1, 0, 0, 0, 'offen', '', 0, 0)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 0)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (5, 'Eck', 'Fee', 0, 20110101, 0, 1),"
        " (6, 'Fink', 'Gina', 0, 20110202, 0, 2)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
        " VALUES (1, 1, -1, 1, 1, 2, 7000, 0, 0, '', -1), (2, 2, -1, 1, 1, 3, 7000, 0, 0, '', -1),"
        " (3, 3, -1, 1, 1, 4, 7000, 0, 0, '', -1), (4, 5, -1, 1, 1, 5, 7000, 0, -1, 'Frühstart', 101500),"
        " (5, 6, -1, 1, 1, 6, 7000, 0, -2, '', -1)",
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
    userkeys::activate();
  }
  void TearDown() override {
    rt::guiSetRequesterHook(nullptr);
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

// The same lines keyed by name, for the result list, which shows no athlete numbers.
std::map<std::string, std::string> byName(const std::map<std::int64_t, std::string>& lines) {
  std::map<std::string, std::string> out;
  for (const auto& [id, line] : lines) out.emplace(line.substr(0, line.find('|')), line);
  return out;
}

// A time of the documents (m:ss,hh) in hundredths.
std::int64_t hundredths(const std::string& text) {
  const std::size_t colon = text.find(':'), comma = text.find(',');
  return (std::stoll(text.substr(0, colon)) * 60 + std::stoll(text.substr(colon + 1, comma - colon - 1))) * 100 +
         std::stoll(text.substr(comma + 1));
}

// The result list's start lines in their order, as "name|place|time|status|splits": a line of place,
// name, year, club and time (or, without a place, the status in the time's column), the line of its
// splits below it. Page head and foot, headings and the reason of a disqualification are no start.
std::vector<std::string> listLines(const std::string& pdf) {
  static const std::map<std::string, int> kStatus = {{"disqualifiziert", -1},
                                                    {"nicht angetreten", -2},
                                                    {"abgemeldet", -3},
                                                    {"aufgegeben", -4},
                                                    {"Zeitüberschreitung", -5}};
  static const std::regex start(
      R"(^(?:(\d+)\. )?([^ ,]+), .*? (\d+:\d\d,\d\d|disqualifiziert|nicht angetreten|abgemeldet|aufgegeben|Zeitüberschreitung)$)");
  static const std::regex split(R"((\d+)m: (\d+:\d\d,\d\d))");
  std::vector<std::string> out;
  std::istringstream in(previewtest::pdfText(pdf));
  for (std::string raw; std::getline(in, raw);) {
    // Runs of blanks made one, page breaks and the ends dropped.
    std::string line;
    for (char c : raw)
      if (c != '\f' && (c != ' ' || (!line.empty() && line.back() != ' '))) line += c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::smatch m;
    if (std::regex_match(line, m, start)) {
      const auto status = kStatus.find(m[3].str());
      out.push_back(m[2].str() + "|" + (m[1].matched ? m[1].str() : "0") + "|" +
                    (status == kStatus.end() ? std::to_string(hundredths(m[3].str())) + "|0|"
                                             : "0|" + std::to_string(status->second) + "|"));
      continue;
    }
    // The splits belong to the start line just above.
    if (out.empty() || out.back().back() != '|' || !std::regex_search(line, split)) continue;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), split); it != std::sregex_iterator(); ++it)
      out.back() += (*it)[1].str() + "=" + std::to_string(hundredths((*it)[2].str())) + " ";
  }
  return out;
}

TEST_F(WkergexpKeys, TimesTypedIntoTheProtocolComeOutInTheFilesAndTheResultListWithTheirPlaces) {
  typeLane(2, {"3120", "10544"}, true);
  typeLane(3, {"3050", "10544"}, false);  // the same time: a tie
  typeLane(4, {"3300", "11010"}, false);
  // The protocol holds what was typed.
  std::vector<WKPLATZ_ROUND> rounds;
  ASSERT_EQ(wkplatzQuery(1, rounds), 1);
  ASSERT_EQ(rounds.size(), 1u);
  std::map<std::int64_t, std::string> protocol;
  std::vector<std::string> inOrder;  // by place, as the result list has them
  for (const WKPLATZ_ENTRY& e : rounds[0].Rankings[0].Entries) {
    const WKPLATZ_START& s = rounds[0].start(e);
    std::string line = s.Person.zName + "|" + std::to_string(e.iPlatz) + "|" +
                       std::to_string(s.iStatus != 0 ? 0 : s.iZeit) + "|" + std::to_string(s.iStatus) + "|";
    for (const WKPLATZ_SPLIT& sp : s.Splits) line += std::to_string(sp.iDistanz) + "=" + std::to_string(sp.iZeit) + " ";
    protocol.emplace(s.Person.iSportler, line);
    inOrder.push_back(line);
  }
  EXPECT_EQ(protocol, (std::map<std::int64_t, std::string>{{1, "Adler|1|6544|0|50=3120 "},
                                                           {2, "Berg|1|6544|0|50=3050 "},
                                                           {3, "Cox|3|7010|0|50=3300 "},
                                                           {5, "Eck|0|0|-1|"},
                                                           {6, "Fink|0|0|-2|"}}));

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

  const std::string meetList = dir + "2024-08-02-Kiel-Pr.dsv7";
  EXPECT_DSV7_STRICT_OK(meetList);
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, meetList, "Wettkampfergebnisliste", 7), 1);
  XM_RESULTS dsv;
  xmReadResultsDsv(data, dsv);
  EXPECT_EQ(lines(dsv), protocol);
  LENEX_DOCUMENT* document = lenexReadFile(dir + "2024-08-02-Kiel-Pr.lxf");
  ASSERT_NE(document, nullptr);
  XM_RESULTS lenex;
  ASSERT_EQ(xmReadResultsLenex(document, lenex), 1);
  dataFreeDocument(document);
  EXPECT_EQ(lines(lenex), protocol);

  // The result list of the same meet, as a PDF: line by line the places of the protocol, in their
  // order, and so the same as in both files.
  if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils fehlen";
  const std::string pdf = dir + "ergebnisliste.pdf";
  rt::guiSetRequesterHook([pdf](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {pdf};
    return reply;
  });
  menu(81);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKERGLISTE"));
  activate("#CON_WKERGLISTE");
  ASSERT_EQ(wkpickChosen(id("#COM_WKERGLISTE_VERANSTALTUNG")), 1);
  realinput::click(widget("#BUT_WKERGLISTE_OK"));
  routed();
  QMenu* kinds = nullptr;
  ASSERT_TRUE(realinput::waitUntil([&kinds] {
    kinds = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return kinds && kinds->isVisible();
  }));
  QAction* asPdf = rt::guiMenuQAction(kUiMenuOutput, 63);
  ASSERT_NE(asPdf, nullptr);
  ASSERT_EQ(asPdf->text().toStdString(), "PDF");
  realinput::click(kinds, kinds->actionGeometry(asPdf).center());
  routed();
  ASSERT_TRUE(rt::fsExists(pdf));
  const std::vector<std::string> list = listLines(pdf);
  EXPECT_EQ(list, inOrder);
  std::map<std::string, std::string> listed;
  for (const std::string& line : list) listed.emplace(line.substr(0, line.find('|')), line);
  EXPECT_EQ(listed, byName(lines(dsv)));
  EXPECT_EQ(listed, byName(lines(lenex)));
}

}  // namespace
