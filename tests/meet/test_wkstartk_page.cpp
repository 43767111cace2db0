// Start cards page: the pickers and their enabling, the starter picker's athletes and relay teams,
// the lane picker, and the PDF files of the export (three cards to an A4 page, the stack-wise
// pages, a relay team's cards alone, a cancelled file dialog).
#include <memory>

#include "../print/test_preview_fixture.h"
#include "meet/wkpick_page.h"
#include "meet/wkstartk.h"
#include "meet/wkstartk_page.h"
#include "meet_page_test.h"
#include "rt/fs.h"

namespace {

using previewtest::havePoppler;
using previewtest::pdfInfo;
using previewtest::pdfText;
using Lines = std::vector<std::string>;

class WkstartkPageTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkstartk");
  }
  // Meet 1 of the host fixture: session 1 in a pool of lanes 1-3 with competitions 10 (two heats)
  // and 11, session 2 without pool with the relay competition 12. Bea (born 05.03.2010) swims in
  // 10/1 lane 2 and 11/1 lane 1 (entry time 0), Dan in 10/2 lane 3, relay "TSV Süd I" in 12/1, a
  // start without heat and lane.
  static void startsOfMeet() {
    meets();
    wk({"UPDATE anlage SET letztebahn = 3 WHERE id = 1", "UPDATE abschnitt SET anlage = 9 WHERE id = 2",
        "UPDATE sportler SET datum = 20100315 WHERE id = 1",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (10, 1, 1, 1, '50m Brust', 50, 0, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (11, 1, 2, 2, '100m Freistil', 50, 0, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (12, 2, 3, 1, '4x50m Lagen', 50, 0, 0)",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (100, 10, 1)",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (101, 10, 2)",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (102, 11, 1)",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (103, 12, 1)",
        "INSERT INTO staffel (id, nr, name, verein, gens) VALUES (1, 2, 'TSV Süd II', 2, 2)",
        "INSERT INTO staffel (id, nr, name, verein, gens) VALUES (2, 1, 'TSV Süd I', 2, 2)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (1, 1, -1, 10, 100, 2, 3112, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (2, 1, -1, 11, 102, 1, 0, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (3, 3, -1, 10, 101, 3, 4000, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (4, -1, 2, 12, 103, 0, 15000, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (5, 2, -1, 11, -1, -1, 5000, 0)"});
  }
  static void option(const std::string& name) {
    rt::guiSetState(id(name), 1);
    click(name);
  }
  static void open() {
    menu(58);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKSTARTK"));
  }
  // Answers the file dialogs in turn ("" cancels).
  static void answerFiles(std::vector<std::string> paths) {
    auto queue = std::make_shared<std::vector<std::string>>(std::move(paths));
    rt::guiSetRequesterHook([queue](const rt::GuiRequest&) {
      rt::GuiReply reply;
      if (!queue->empty()) {
        if (!queue->front().empty()) reply.files = {queue->front()};
        queue->erase(queue->begin());
      }
      return reply;
    });
  }
  static std::string exportDir() {
    const std::string dir = dataDir() + "export/";
    rt::fsMakeDirs(dir);
    return dir;
  }
  // pdftotext spreads spaced letters unevenly; texts are compared without blanks.
  static std::string flat(std::string text) {
    std::erase(text, ' ');
    return text;
  }
  // The text of each page, without blanks.
  static Lines pages(const std::string& pdf) {
    Lines out;
    std::string all = flat(pdfText(pdf));
    std::size_t from = 0;
    for (std::size_t at; (at = all.find('\f', from)) != std::string::npos; from = at + 1)
      out.push_back(all.substr(from, at - from));
    return out;
  }
  static int rowOfItem(const std::string& combo, const std::string& text) {
    const Lines all = items(combo);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].find(text) != std::string::npos) return static_cast<int>(i);
    ADD_FAILURE() << text;
    return -1;
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(WkstartkPageTest, PickersAndTheirEnabling) {
  startsOfMeet();
  open();
  EXPECT_NE(rt::guiWindowTitle(kUiWinMain).find("Startkarten exportieren"), std::string::npos);
  EXPECT_EQ(wkpickChosen(id("#COM_WKSTARTK_VERANSTALTUNG")), 1);
  EXPECT_EQ(state("#OPT_WKSTARTK_ALLES"), 1);
  for (const char* picker : {"#COM_WKSTARTK_ABSCHNITT", "#COM_WKSTARTK_WETTKAMPF", "#COM_WKSTARTK_WETTKAMPFVON",
                             "#COM_WKSTARTK_WETTKAMPFBIS", "#COM_WKSTARTK_SPORTLER"})
    EXPECT_FALSE(enabled(picker)) << picker;
  EXPECT_EQ(items("#COM_WKSTARTK_SORTIERUNG"),
            (Lines{"Bahn, Wettkampf, Lauf", "Bahn, stapelweise", "Wettkampf, Lauf, Bahn",
                   "Verein, Wettkampf, Lauf, Bahn", "Verein, Bahn, Wettkampf, Lauf"}));
  EXPECT_EQ(state("#COM_WKSTARTK_SORTIERUNG"), 0);
  EXPECT_EQ(items("#COM_WKSTARTK_FORMAT"), Lines{"< Standard >"});
  EXPECT_EQ(state("#CHE_WKSTARTK_LEERDRUCK"), 0);
  // Athletes by name, then relay teams by number; the athlete count rides on the picker.
  EXPECT_EQ(items("#COM_WKSTARTK_SPORTLER"), (Lines{"Adler, Bea", "Berg, Carl", "Cox, Dan", "TSV Süd I", "TSV Süd II"}));
  EXPECT_EQ(rt::guiGetData(id("#COM_WKSTARTK_SPORTLER")), 3);
  EXPECT_EQ(state("#COM_WKSTARTK_SPORTLER"), 0);
  // The lanes of seeded starts only: the start without lane adds no "Bahn -1".
  EXPECT_EQ(items("#COM_WKSTARTK_BAHN"), (Lines{"< alle Bahnen >", "Bahn 0", "Bahn 1", "Bahn 2", "Bahn 3"}));
  EXPECT_EQ(state("#COM_WKSTARTK_BAHN"), 0);
  EXPECT_EQ(items("#COM_WKSTARTK_VEREIN").front(), "< alle Vereine >");
  grab("wkstartk.png");

  option("#OPT_WKSTARTK_SPORTLER");
  EXPECT_TRUE(enabled("#COM_WKSTARTK_SPORTLER"));
  EXPECT_FALSE(enabled("#COM_WKSTARTK_ABSCHNITT"));
  option("#OPT_WKSTARTK_WETTKAMPFFOLGE");
  EXPECT_TRUE(enabled("#COM_WKSTARTK_WETTKAMPFVON"));
  EXPECT_TRUE(enabled("#COM_WKSTARTK_WETTKAMPFBIS"));
  EXPECT_FALSE(enabled("#COM_WKSTARTK_SPORTLER"));

  // A club narrows the starter picker.
  choose("#COM_WKSTARTK_VEREIN", rowOfItem("#COM_WKSTARTK_VEREIN", "TSV Süd"));
  EXPECT_EQ(items("#COM_WKSTARTK_SPORTLER"), (Lines{"Cox, Dan", "TSV Süd I", "TSV Süd II"}));
  EXPECT_EQ(rt::guiGetData(id("#COM_WKSTARTK_SPORTLER")), 1);

  // The empty-lanes box follows the order and keeps its state.
  rt::guiSetState(id("#CHE_WKSTARTK_LEERDRUCK"), 1);
  choose("#COM_WKSTARTK_SORTIERUNG", 4);
  EXPECT_FALSE(enabled("#CHE_WKSTARTK_LEERDRUCK"));
  choose("#COM_WKSTARTK_SORTIERUNG", 3);
  EXPECT_FALSE(enabled("#CHE_WKSTARTK_LEERDRUCK"));
  choose("#COM_WKSTARTK_SORTIERUNG", 2);
  EXPECT_TRUE(enabled("#CHE_WKSTARTK_LEERDRUCK"));
  EXPECT_EQ(state("#CHE_WKSTARTK_LEERDRUCK"), 1);

  // Opened again without changes: the choices stay.
  menu(58);
  EXPECT_EQ(state("#OPT_WKSTARTK_WETTKAMPFFOLGE"), 1);
  EXPECT_EQ(items("#COM_WKSTARTK_SPORTLER").size(), 3u);

  // A meet without seeded starts offers all lanes alone.
  choose("#COM_WKSTARTK_VERANSTALTUNG", rowOfItem("#COM_WKSTARTK_VERANSTALTUNG", "Neujahr"));
  EXPECT_EQ(items("#COM_WKSTARTK_BAHN"), Lines{"< alle Bahnen >"});
}

TEST_F(WkstartkPageTest, WholeMeetWithEmptyLanes) {
  if (!havePoppler()) GTEST_SKIP() << "pdftotext missing";
  startsOfMeet();
  open();
  rt::guiSetState(id("#CHE_WKSTARTK_LEERDRUCK"), 1);
  choose("#COM_WKSTARTK_SORTIERUNG", 2);
  const std::string pdf = exportDir() + "karten.pdf";
  answerFiles({pdf});
  press("#BUT_WKSTARTK_OK");
  ASSERT_TRUE(rt::fsExists(pdf));
  // Ten cards (three lanes of three heats and the relay's lane 0): four pages of A4.
  EXPECT_EQ(pdfInfo(pdf, "Pages"), "4");
  EXPECT_NE(pdfInfo(pdf, "Page size").find("(A4)"), std::string::npos) << pdfInfo(pdf, "Page size");
  const Lines p = pages(pdf);
  ASSERT_EQ(p.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(count(p[i], "STARTKARTE"), 3) << i;
  EXPECT_EQ(count(p[3], "STARTKARTE"), 1);
  const std::string& first = p[0];
  for (const char* t : {"WK:", "Lauf:", "Bahn:", "Starter:", "Zeiten:", "Unterschrift", "Endzeit:___:___,___",
                        "Adler,Bea", "(2010)", "SVNord", "50mBrust", "(Meldezeit:0:31,12)"})
    EXPECT_NE(first.find(t), std::string::npos) << t;
  EXPECT_EQ(count(first, "Starter:"), 3);
  // A start entered without a time shows no entry time, as the start list leaves it empty.
  EXPECT_EQ(p[2].find("Meldezeit:0:00,00"), std::string::npos) << p[2];
  EXPECT_EQ(first.find("Meldezeit:0:00,00"), std::string::npos) << first;
  // The relay card: team and club, no year.
  EXPECT_NE(p[3].find("TSVSüdI"), std::string::npos);
  EXPECT_EQ(p[3].find("("), p[3].find("(Meldezeit:2:30,00)"));
}

TEST_F(WkstartkPageTest, FirstRelayTeamAloneAndACancelledDialog) {
  if (!havePoppler()) GTEST_SKIP() << "pdftotext missing";
  startsOfMeet();
  open();
  const std::string pdf = exportDir() + "staffel.pdf";
  answerFiles({""});
  press("#BUT_WKSTARTK_OK");
  EXPECT_FALSE(rt::fsExists(pdf));
  EXPECT_EQ(rt::fsList(exportDir()).size(), 0u);

  option("#OPT_WKSTARTK_SPORTLER");
  choose("#COM_WKSTARTK_SPORTLER", 3);  // "TSV Süd I", the first relay team
  rt::guiSetState(id("#CHE_WKSTARTK_LEERDRUCK"), 1);
  answerFiles({pdf});
  press("#BUT_WKSTARTK_OK");
  ASSERT_TRUE(rt::fsExists(pdf));
  const std::string t = flat(pdfText(pdf));
  EXPECT_EQ(count(t, "STARTKARTE"), 1);
  EXPECT_NE(t.find("TSVSüdI"), std::string::npos);
  EXPECT_EQ(t.find("Adler"), std::string::npos);

  // The last athlete: Cox alone.
  const std::string dan = exportDir() + "dan.pdf";
  choose("#COM_WKSTARTK_SPORTLER", 2);
  answerFiles({dan});
  press("#BUT_WKSTARTK_OK");
  const std::string d = flat(pdfText(dan));
  EXPECT_EQ(count(d, "STARTKARTE"), 1);
  EXPECT_NE(d.find("Cox,Dan"), std::string::npos);
}

TEST_F(WkstartkPageTest, StackWisePages) {
  if (!havePoppler()) GTEST_SKIP() << "pdftotext missing";
  auto cardsOf = [](const std::vector<std::pair<int, int>>& startLane) {
    std::vector<START_CARD> cards;
    for (auto [start, lane] : startLane) {
      START_CARD c;
      c.iStart = start;
      c.iBahn = lane;
      c.zStarter = "Karte" + std::to_string(start);
      cards.push_back(c);
    }
    wkstartkSort(cards, 1);
    return cards;
  };
  // The starters of each page from top to bottom.
  auto layout = [&](const std::vector<START_CARD>& cards, const std::string& name) {
    const std::string pdf = exportDir() + name;
    EXPECT_EQ(expWritePdf(wkstartkDocument(cards), pdf), 1);
    std::vector<Lines> out;
    for (const std::string& page : pages(pdf)) {
      Lines names;
      for (std::size_t at = page.find("Karte"); at != std::string::npos; at = page.find("Karte", at + 1)) {
        const std::size_t end = page.find_first_not_of("0123456789", at + 5);
        names.push_back(page.substr(at + 5, end - at - 5));
      }
      out.push_back(names);
    }
    return out;
  };
  std::vector<std::pair<int, int>> seven;
  for (int i = 1; i <= 7; ++i) seven.push_back({i, 4});
  EXPECT_EQ(layout(cardsOf(seven), "sieben.pdf"), (std::vector<Lines>{{"1", "4", "6"}, {"2", "5", "7"}, {"3"}}));
  EXPECT_EQ(layout(cardsOf({{11, 1}, {12, 1}, {13, 1}, {14, 1}, {21, 2}, {22, 2}}), "zwei.pdf"),
            (std::vector<Lines>{{"11", "13", "14"}, {"12"}, {"21", "22"}}));
}

// A range whose "bis" lies before its "von" names the same events as the other way round and prints
// the same cards; one event alone prints its own.
TEST_F(WkstartkPageTest, ARangeChosenBackwardsPrintsTheSameCards) {
  if (!havePoppler()) GTEST_SKIP() << "pdftotext missing";
  startsOfMeet();
  open();
  option("#OPT_WKSTARTK_WETTKAMPFFOLGE");
  struct Case {
    int from, to;
    int cards;
  };
  for (const Case c : {Case{2, 0, 4}, Case{1, 0, 3}, Case{0, 1, 3}, Case{1, 1, 1}, Case{0, 2, 4}}) {
    SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
    choose("#COM_WKSTARTK_WETTKAMPFVON", c.from);
    choose("#COM_WKSTARTK_WETTKAMPFBIS", c.to);
    const std::string pdf = exportDir() + "bereich" + std::to_string(c.from) + std::to_string(c.to) + ".pdf";
    bool asked = false;
    rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
      asked = true;
      rt::GuiReply reply;
      reply.files = {pdf};
      return reply;
    });
    const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKSTARTK_OK", {1});
    EXPECT_TRUE(asked);
    for (const uitest::BoxInfo& box : boxes) EXPECT_EQ(box.heading.find("liegt nach"), std::string::npos);
    ASSERT_TRUE(rt::fsExists(pdf));
    EXPECT_EQ(count(flat(pdfText(pdf)), "STARTKARTE"), c.cards);
  }
  // A reversed range left in the boxes while one event is chosen: that event's cards.
  choose("#COM_WKSTARTK_WETTKAMPFVON", 2);
  choose("#COM_WKSTARTK_WETTKAMPFBIS", 0);
  option("#OPT_WKSTARTK_WETTKAMPF");
  const std::string one = exportDir() + "einer.pdf";
  answerFiles({one});
  press("#BUT_WKSTARTK_OK");
  EXPECT_TRUE(rt::fsExists(one));
}

TEST_F(WkstartkPageTest, NoCardLeftSaysThereIsNothingToPrint) {
  startsOfMeet();
  // Club 2 has no start on lane 2: no file, and the user is told why instead of an export failure.
  const std::string pdf = exportDir() + "leer.pdf";
  std::vector<uitest::BoxInfo> told =
      answering([&] { EXPECT_EQ(wkcoreCreateStartCards(1, -1, -1, -1, 2, -1, -1, 2, 1, 0, pdf), 1); }, {1});
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].heading.find("Für die gewählte Auswahl gibt es keine Startkarten. Es wurde nichts gedruckt."),
            std::string::npos);
  EXPECT_EQ(told[0].heading.find("Beim Dateiexport trat ein Fehler auf."), std::string::npos);
  EXPECT_FALSE(rt::fsExists(pdf));
  EXPECT_EQ(uiProgressWindow(0), 0);
  // A failing query writes nothing.
  wk({"DROP TABLE lauf"});
  const std::string none = exportDir() + "nie.pdf";
  const std::vector<uitest::BoxInfo> boxes =
      answering([&] { EXPECT_EQ(wkcoreCreateStartCards(1, -1, -1, -1, -1, -1, -1, -1, 1, 0, none), 0); }, {1});
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(rt::fsExists(none));
}

}  // namespace
