// Clubs page: opening from the menu, the form states, the check of name and federation, saving with the
// home-club rule and the contact, a failed save, deleting with its question, the text selection on focus,
// and the club overview export through the output menu.
#include <cstdlib>

#include "../common/number_fields.h"
#include "club/veverein.h"
#include "club/veverein_page.h"
#include "print/VecVi.h"
#include "rt/fs.h"
#include "../print/test_preview_fixture.h"
#include "../ui/quitting.h"
#include "../ui/user_keys.h"
#include "ui/uiTypeAhead.h"
#include "verein_page_test.h"

namespace {

class VevereinPageTest : public VereinPageTest {
 protected:
  void open() {
    clubs();
    menu(20);
    ASSERT_EQ(uiContainerStack(3), id("#CON_VEVEREIN"));
  }
  // The row of the club list that shows the name.
  static int rowOf(const std::string& name) {
    const std::vector<std::string> names = column("#LII_VEVEREIN_VEREINE", 0);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  static void chooseClub(const std::string& name) {
    const int row = rowOf(name);
    ASSERT_GE(row, 0) << name;
    choose("#LII_VEVEREIN_VEREINE", row);
  }
  // Presses the apply button while a script answers the boxes.
  // Without buttons given no box may open; one that does fails the test and is closed.
  static std::vector<uitest::BoxInfo> apply(std::vector<int> buttons = {}) {
    if (!buttons.empty()) return answering([] { click("#BUT_VEVEREIN_UEBERNEHMEN"); }, std::move(buttons));
    uitest::Script stray;
    stray.add([] {
      if (!uitest::boxOpen()) return false;
      ADD_FAILURE() << "unexpected box: " << uitest::readBox().heading;
      uitest::clickBox(1);
      return true;
    });
    stray.start();
    click("#BUT_VEVEREIN_UEBERNEHMEN");
    return {};
  }
};

TEST_F(VevereinPageTest, OpenedFromTheMenuInTheNewClubState) {
  open();
  EXPECT_EQ(rt::guiWindowTitle(kUiWinMain).find("Vereinsverwaltung") != std::string::npos, true);
  EXPECT_EQ(column("#LII_VEVEREIN_VEREINE", 0), (std::vector<std::string>{"SV Nord", "TSV Süd"}));
  EXPECT_EQ(column("#LII_VEVEREIN_VEREINE", 2),
            (std::vector<std::string>{"Hamburger Schwimmverband", "unbekannt"}));
  EXPECT_EQ(column("#LII_VEVEREIN_VEREINE", 3), (std::vector<std::string>{"1234", "0"}));
  EXPECT_EQ(column("#LII_VEVEREIN_VEREINE", 4), (std::vector<std::string>{"X", ""}));
  EXPECT_EQ(state("#LII_VEVEREIN_VEREINE"), -1);
  EXPECT_EQ(text("#BUT_VEVEREIN_UEBERNEHMEN"), "neuen Verein anlegen");
  EXPECT_FALSE(enabled("#BUT_VEVEREIN_LOESCHEN"));
  EXPECT_EQ(items("#COM_VEVEREIN_LSV").size(), 19u);
  EXPECT_EQ(items("#COM_VEVEREIN_LSV")[6], "06 - Hamburger Schwimmverband");
  EXPECT_EQ(state("#COM_VEVEREIN_LSV"), 0);
  EXPECT_EQ(rt::guiCountItems(id("#LII_VEVEREIN_KONTAKT")), 0);
  grab("vereine-neu.png");
}

TEST_F(VevereinPageTest, ChoosingAClubFillsFormAndContacts) {
  open();
  chooseClub("SV Nord");
  EXPECT_EQ(text("#BUT_VEVEREIN_UEBERNEHMEN"), "Änderungen speichern");
  EXPECT_TRUE(enabled("#BUT_VEVEREIN_LOESCHEN"));
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "SV Nord");
  EXPECT_EQ(text("#STR_VEVEREIN_KURZ"), "SVN");
  EXPECT_EQ(state("#COM_VEVEREIN_LSV"), 6);
  EXPECT_EQ(text("#STR_VEVEREIN_KENN"), "1234");
  EXPECT_EQ(text("#STR_VEVEREIN_PLZ"), "20095");
  EXPECT_EQ(text("#STR_VEVEREIN_ADRESSE"), "Hafen 1");
  EXPECT_EQ(state("#CHE_VEVEREIN_HOME"), 1);
  EXPECT_EQ(column("#LII_VEVEREIN_KONTAKT", 0), (std::vector<std::string>{"Albers, Ben", "Meier, Anna"}));
  const std::int64_t contacts = id("#LII_VEVEREIN_KONTAKT");
  EXPECT_EQ(rt::guiGetItemState(contacts, 0) & rt::kGuiItemChecked, 0u);
  EXPECT_NE(rt::guiGetItemState(contacts, 1) & rt::kGuiItemChecked, 0u);
  EXPECT_NE(uiListItemIcon(contacts, 0), 0);
  grab("vereine-bearbeiten.png");

  // Reopening from the menu reloads the form of the chosen club; the list stays as it is.
  type("#STR_VEVEREIN_NAME", "getippt");
  menu(20);
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "SV Nord");
  EXPECT_EQ(state("#LII_VEVEREIN_VEREINE"), 0);
}

TEST_F(VevereinPageTest, NameAndFederationAreRequired) {
  open();
  const std::string message = "Es müssen mindestens Name und LSV-Nummer des Vereins angegeben werden.";
  // New club without a name.
  rt::guiSetState(id("#COM_VEVEREIN_LSV"), 3);
  auto boxes = apply({1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, message);
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"OK"}));
  // Existing club with "< unbekannt >".
  chooseClub("SV Nord");
  rt::guiSetState(id("#COM_VEVEREIN_LSV"), 0);
  type("#STR_VEVEREIN_NAME", "SV Nord 2");
  boxes = apply({1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, message);
  EXPECT_EQ(q("SELECT lsv FROM verein WHERE id = 0"), (std::vector<std::string>{"6"}));
  EXPECT_EQ(q("SELECT name FROM adresse WHERE id = 0"), (std::vector<std::string>{"SV Nord"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM verein"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "SV Nord 2");  // the form keeps the input
}

// A regional association code the list does not have (an imported club's) is shown as stored, and a
// fax saved alone keeps it; the next club does not offer it.
TEST_F(VevereinPageTest, AnAssociationTheListDoesNotHaveIsShownAndKept) {
  open();
  club({"UPDATE verein SET lsv = 25 WHERE id = 1"});
  const std::size_t listed = items("#COM_VEVEREIN_LSV").size();
  chooseClub("TSV Süd");
  ASSERT_GE(state("#COM_VEVEREIN_LSV"), 0);
  EXPECT_EQ(items("#COM_VEVEREIN_LSV")[static_cast<std::size_t>(state("#COM_VEVEREIN_LSV"))], "25");
  type("#STR_VEVEREIN_FAX", "040-9");
  apply();
  EXPECT_EQ(q("SELECT verein.lsv, adresse.fax FROM verein, adresse WHERE verein.adresse = adresse.id AND verein.id = 1"),
            (std::vector<std::string>{"25|040-9"}));
  chooseClub("SV Nord");
  EXPECT_EQ(state("#COM_VEVEREIN_LSV"), 6);
  EXPECT_EQ(items("#COM_VEVEREIN_LSV").size(), listed);
}

TEST_F(VevereinPageTest, NewClubReadsBackExactly) {
  open();
  changed("db.ve.verein");
  type("#STR_VEVEREIN_NAME", "Schwimm' 08");
  type("#STR_VEVEREIN_KURZ", "S08");
  rt::guiSetState(id("#COM_VEVEREIN_LSV"), 2);
  EXPECT_TRUE(apply().empty());
  EXPECT_EQ(changed("db.ve.verein"), 1);
  // The list is rebuilt without a selection: the form is new again.
  EXPECT_EQ(rt::guiCountItems(id("#LII_VEVEREIN_VEREINE")), 3);
  EXPECT_EQ(state("#LII_VEVEREIN_VEREINE"), -1);
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "");
  EXPECT_EQ(text("#BUT_VEVEREIN_UEBERNEHMEN"), "neuen Verein anlegen");
  chooseClub("Schwimm' 08");
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "Schwimm' 08");
  EXPECT_EQ(text("#STR_VEVEREIN_KENN"), "0");
  EXPECT_EQ(state("#COM_VEVEREIN_LSV"), 2);
  EXPECT_EQ(rt::guiCountItems(id("#LII_VEVEREIN_KONTAKT")), 0);  // a new club has no members yet
  EXPECT_EQ(q("SELECT kontakt FROM verein WHERE id = 2"), (std::vector<std::string>{"-1"}));
}

TEST_F(VevereinPageTest, HomeClubMarkMovesAndTheUpperTickedContactCounts) {
  open();
  chooseClub("TSV Süd");
  rt::guiSetState(id("#COM_VEVEREIN_LSV"), 1);
  rt::guiSetState(id("#CHE_VEVEREIN_HOME"), 1);
  EXPECT_TRUE(apply().empty());
  EXPECT_EQ(column("#LII_VEVEREIN_VEREINE", 4)[static_cast<std::size_t>(rowOf("TSV Süd"))], "X");
  EXPECT_EQ(column("#LII_VEVEREIN_VEREINE", 4)[static_cast<std::size_t>(rowOf("SV Nord"))], "");
  EXPECT_EQ(q("SELECT id, home FROM verein ORDER BY id"), (std::vector<std::string>{"0|0", "1|1"}));

  chooseClub("SV Nord");
  tick("#LII_VEVEREIN_KONTAKT", 0, true);  // Albers, above the ticked Meier
  EXPECT_TRUE(apply().empty());
  EXPECT_EQ(q("SELECT kontakt FROM verein WHERE id = 0"), (std::vector<std::string>{"3"}));
  tick("#LII_VEVEREIN_KONTAKT", 0, false);
  chooseClub("SV Nord");
  tick("#LII_VEVEREIN_KONTAKT", 0, false);
  tick("#LII_VEVEREIN_KONTAKT", 1, false);
  EXPECT_TRUE(apply().empty());
  EXPECT_EQ(q("SELECT kontakt FROM verein WHERE id = 0"), (std::vector<std::string>{"-1"}));
}

TEST_F(VevereinPageTest, FailedClubInsertKeepsTheFormAndNoAddress) {
  open();
  club({vereinFailTrigger("INSERT", "verein", "")});
  changed("db.ve.verein");
  type("#STR_VEVEREIN_NAME", "Neu");
  type("#STR_VEVEREIN_ORT", "Kiel");
  rt::guiSetState(id("#COM_VEVEREIN_LSV"), 14);
  int result = -1;
  auto boxes = answering([&] { result = vevereinSave(); }, {1});
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Datenbankfehler: "), std::string::npos);
  EXPECT_EQ(q("SELECT COUNT(*) FROM adresse"), (std::vector<std::string>{"5"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM verein"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "Neu");
  EXPECT_EQ(text("#STR_VEVEREIN_ORT"), "Kiel");
  EXPECT_EQ(state("#COM_VEVEREIN_LSV"), 14);
  EXPECT_EQ(changed("db.ve.verein"), 0);
}

TEST_F(VevereinPageTest, DeletingAsksThenRemovesTheClubsLinks) {
  open();
  club({vereinRight(0, 0, 0, 20230101, 0), vereinRight(1, 1, 1, 20230101, 0)});
  chooseClub("SV Nord");
  auto boxes = answering([] { click("#BUT_VEVEREIN_LOESCHEN"); }, {2});  // "Nein"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Verein löschen – Warnung");
  EXPECT_EQ(boxes[0].list.find("Soll der gewählte Verein wirklich gelöscht werden? Es werden auch alle "
                               "verknüpften Daten gelöscht."),
            0u);
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM verein"), (std::vector<std::string>{"2"}));

  chooseClub("SV Nord");
  boxes = answering([] { click("#BUT_VEVEREIN_LOESCHEN"); }, {1});  // "Ja"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT id FROM verein"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT id FROM mitglied"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(q("SELECT id FROM startrecht"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT verein FROM trainer"), (std::vector<std::string>{"-1"}));
  EXPECT_EQ(q("SELECT verein FROM kampfrichter"), (std::vector<std::string>{"-1"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM adresse"), (std::vector<std::string>{"5"}));
  EXPECT_EQ(column("#LII_VEVEREIN_VEREINE", 0), (std::vector<std::string>{"TSV Süd"}));
  EXPECT_EQ(text("#BUT_VEVEREIN_UEBERNEHMEN"), "neuen Verein anlegen");
  EXPECT_FALSE(enabled("#BUT_VEVEREIN_LOESCHEN"));
}

TEST_F(VevereinPageTest, FocusSelectsTheWholeTextOfATextField) {
  open();
  chooseClub("SV Nord");
  focus("#STR_VEVEREIN_NAME");
  int start = -1, end = -1;
  rt::guiEditGetSelection(id("#STR_VEVEREIN_NAME"), start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 7);
  // Focus on a button or the list is no action.
  type("#STR_VEVEREIN_NAME", "getippt");
  for (const char* g : {"#BUT_VEVEREIN_UEBERNEHMEN", "#BUT_VEVEREIN_LOESCHEN", "#LII_VEVEREIN_VEREINE",
                        "#BUT_VEVEREIN_EXPORT", "#CHE_VEVEREIN_HOME"})
    focus(g);
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "getippt");
  EXPECT_EQ(q("SELECT COUNT(*) FROM verein"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(q("SELECT name FROM adresse WHERE id = 0"), (std::vector<std::string>{"SV Nord"}));
}

TEST_F(VevereinPageTest, OverviewAsCsvInTheListsOrder) {
  open();
  const std::string dir = dataDir() + "export/";
  rt::fsMakeDirs(dir);
  prefsStr("Letzter Pfad", 1, dir);
  std::vector<rt::GuiRequest> requests;
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    requests.push_back(r);
    rt::GuiReply reply;
    reply.files = {dir + "vereine.csv"};
    return reply;
  });
  // The user sorted the list by name, descending.
  uiListSort("VEVEREIN", id("#LII_VEVEREIN_VEREINE"), 0);
  uiListSort("VEVEREIN", id("#LII_VEVEREIN_VEREINE"), 0);
  pump();
  ASSERT_EQ(column("#LII_VEVEREIN_VEREINE", 0), (std::vector<std::string>{"TSV Süd", "SV Nord"}));

  click("#BUT_VEVEREIN_EXPORT");
  ASSERT_EQ(expOutputMenuButton(0), id("#BUT_VEVEREIN_EXPORT"));
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 63));
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 64));
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 65));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, 66));
  ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 65));
  pump();

  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "QUV - Vereinsübersicht speichern");
  EXPECT_EQ(requests[0].startPath, dir);
  ASSERT_EQ(uiContainerStack(3), id("#CON_CSVEXP"));
  const CSVEXP_DEFINITION* d = csvexpWorkingCopy();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->zSubject, "Vereinsübersicht");
  EXPECT_EQ(d->zFile, dir + "vereine.csv");
  ASSERT_EQ(d->Columns.size(), 12u);
  EXPECT_EQ(d->Columns[0].zName, "Vereinsname");
  EXPECT_EQ(d->Columns[11].zName, "E-Mail Kontakt");
  EXPECT_EQ(d->Columns[0].Values, (std::vector<std::string>{"TSV Süd", "SV Nord"}));
  EXPECT_EQ(d->Columns[2].Values, (std::vector<std::string>{"unbekannt", "Hamburger Schwimmverband"}));
  EXPECT_EQ(d->Columns[4].Values, (std::vector<std::string>{"", "Meier"}));
}

TEST_F(VevereinPageTest, OverviewAsPdfAndForThePreview) {
  open();
  const std::string dir = dataDir() + "export/";
  rt::fsMakeDirs(dir);
  int asked = 0;
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    ++asked;
    rt::GuiReply reply;
    reply.files = {dir + "vereine"};
    return reply;
  });
  EXPECT_EQ(vevereinExportOverview(kExpPdf), 1);
  pump();
  EXPECT_GT(rt::fsSize(dir + "vereine.pdf"), 0);
  EXPECT_EQ(asked, 1);

  // The printer asks for no file and hands the document to the preview.
  EXPECT_EQ(vevereinExportOverview(kExpPrinter), 1);
  pump();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(uiContainerStack(3), id("#CON_PRINT"));
  ASSERT_NE(printDocument(1), nullptr);

  // A cancelled file choice does nothing.
  rt::guiSetRequesterHook([](const rt::GuiRequest&) { return rt::GuiReply{}; });
  EXPECT_EQ(vevereinExportOverview(kExpCsv), 0);
}

// The overview holds the clubs the list shows: a type-ahead filter's hidden rows stay out, as CSV
// and as PDF, and without a filter every club is in it.
TEST_F(VevereinPageTest, OverviewHoldsOnlyTheClubsInSight) {
  open();
  const std::string dir = dataDir() + "export/";
  rt::fsMakeDirs(dir);
  prefsInt("Export-Verhalten", 1, 2);
  const std::int64_t list = id("#LII_VEVEREIN_VEREINE");
  const struct {
    const char* typed;  // "" no filter
    std::int64_t kind;
    std::vector<std::string> clubs;
  } cases[] = {
      {"tsv", kExpCsv, {"TSV Süd"}},
      {"nord", kExpPdf, {"SV Nord"}},
      {"", kExpCsv, {"SV Nord", "TSV Süd"}},
  };
  userkeys::activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    uiTypeAheadList(0, 0, 1);
    ASSERT_TRUE(userkeys::clickRow(list, 0));
    if (*c.typed) {
      ASSERT_TRUE(userkeys::type(c.typed));
      ASSERT_EQ(uiTypeAheadFiltered(list), 1);
    }
    const std::string file = dir + "vereine" + std::to_string(&c - cases) + (c.kind == kExpCsv ? ".csv" : ".pdf");
    rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
      rt::GuiReply reply;
      reply.files = {file};
      return reply;
    });
    ASSERT_EQ(vevereinExportOverview(c.kind), 1);
    pump();
    if (c.kind == kExpCsv) {
      const CSVEXP_DEFINITION* d = csvexpWorkingCopy();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->Columns[0].Values, c.clubs);
      uiContainerBack(0);
      pump();
    } else {
      if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
      const std::string text = previewtest::pdfText(file);
      for (const char* name : {"SV Nord", "TSV Süd"}) {
        const bool wanted = std::find(c.clubs.begin(), c.clubs.end(), name) != c.clubs.end();
        EXPECT_EQ(text.find(name) != std::string::npos, wanted) << name << "\n" << text;
      }
    }
  }
  uiTypeAheadList(0, 0, 1);
}

// Seventy clubs span two pages: the heading row stands on the first only, the page header on both.
TEST_F(VevereinPageTest, OverviewPdfHeadingOnFirstPageHeaderOnEvery) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils missing";
  std::vector<VEVEREIN_OVERVIEW> c(70);
  for (std::size_t i = 0; i < c.size(); ++i) {
    c[i].iId = static_cast<std::int64_t>(i);
    c[i].zFields[0] = "Verein " + std::to_string(i);
    c[i].zFields[4] = "Name " + std::to_string(i);
  }
  VECVI_DOCUMENT* doc = vevereinOverviewDocument(c);
  ASSERT_TRUE(doc);
  vecviProcess(doc);
  const std::string pdf = dataDir() + "uebersicht.pdf";
  const std::int64_t written = vecviOutputPdf(doc, pdf);
  vecviFree(doc);
  ASSERT_EQ(written, 1);
  auto page = [&](int n) {
    const std::string txt = dataDir() + "seite.txt";
    std::system(("pdftotext -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + pdf + "' '" + txt + "'")
                    .c_str());
    std::string out;
    rt::fsReadFile(txt, out);
    return out;
  };
  const std::string first = page(1), second = page(2);
  EXPECT_NE(first.find("DSV-Kennzahl"), std::string::npos);
  EXPECT_EQ(second.find("DSV-Kennzahl"), std::string::npos);
  EXPECT_NE(second.find("Vereinsübersicht"), std::string::npos);  // the page header repeats
  EXPECT_NE(second.find("Telefon:"), std::string::npos);
}

// "Vereinskennzahl" takes at most nine digits, or nothing; the rest is refused with a word naming
// the field, and the stored club keeps its number.
TEST_F(VevereinPageTest, ClubNumberInRangeOnly) {
  open();
  for (const numfields::Case& c : numfields::cases(1234, 999999999, true)) {
    const std::vector<std::string> before = q("SELECT vid FROM verein WHERE id = 0");
    chooseClub("SV Nord");
    type("#STR_VEVEREIN_KENN", c.set ? c.typed : "");
    if (!c.set) {
      EXPECT_TRUE(keys("#STR_VEVEREIN_KENN", c.typed).empty());
    }
    EXPECT_EQ(text("#STR_VEVEREIN_KENN"), c.typed);
    const std::vector<uitest::BoxInfo> boxes = apply(c.taken ? std::vector<int>{} : std::vector<int>{1});
    const std::vector<std::string> after = q("SELECT vid FROM verein WHERE id = 0");
    if (c.taken) {
      EXPECT_EQ(after, (std::vector<std::string>{c.stored})) << c.typed;
      continue;
    }
    EXPECT_EQ(after, before) << c.typed;
    ASSERT_EQ(boxes.size(), 1u) << c.typed;
    EXPECT_NE(boxes[0].heading.find("„Vereinskennzahl“"), std::string::npos) << boxes[0].heading;
    EXPECT_NE(boxes[0].heading.find("von 0 bis 999999999"), std::string::npos) << boxes[0].heading;
    EXPECT_EQ(text("#STR_VEVEREIN_KENN"), c.typed);  // the form keeps the input
  }
  EXPECT_EQ(q("SELECT COUNT(*) FROM verein"), (std::vector<std::string>{"2"}));
}

}  // namespace

// A club's fax typed and left for another club or another page: the form asks whether to save, "Ja"
// stores it for the club it was typed for, "Nein" lets it go; it never goes without a word.
TEST_F(VevereinPageTest, AChangedFormLeftForAnotherClubOrPageAsksBeforeItsChangesGo) {
  open();
  userkeys::activate();
  chooseClub("SV Nord");
  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_FAX"), "040-99"));
  auto boxes = answering([&] { userkeys::clickRow(id("#LII_VEVEREIN_VEREINE"), rowOf("TSV Süd")); }, {1});  // "Ja"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos)
      << boxes[0].heading;
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id IN (0, 1) ORDER BY id"), (std::vector<std::string>{"040-99", ""}));
  // The club clicked is shown.
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "TSV Süd");
  EXPECT_EQ(text("#STR_VEVEREIN_FAX"), "");

  // "Nein": the typed fax goes, the stored one stays.
  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_FAX"), "0431-5"));
  boxes = answering([&] { userkeys::clickRow(id("#LII_VEVEREIN_VEREINE"), rowOf("SV Nord")); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id IN (0, 1) ORDER BY id"), (std::vector<std::string>{"040-99", ""}));
  EXPECT_EQ(text("#STR_VEVEREIN_FAX"), "040-99");

  // Another page: asked as well; a form left unchanged asks nothing.
  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_TEL"), "040-77"));
  boxes = answering([] { show("#CON_VESTARTR"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT tel FROM adresse WHERE id = 0"), (std::vector<std::string>{"040-77"}));
  show("#CON_VEVEREIN");
  chooseClub("SV Nord");
  EXPECT_TRUE(answering([&] { userkeys::clickRow(id("#LII_VEVEREIN_VEREINE"), rowOf("TSV Süd")); }, {}).empty());
}

// A save refused (no name) keeps what was typed with the club it was typed for.
TEST_F(VevereinPageTest, ASaveRefusedOnLeavingKeepsTheFormOnItsClub) {
  open();
  userkeys::activate();
  chooseClub("SV Nord");
  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_NAME"), " "));
  ASSERT_TRUE(userkeys::key(Qt::Key_Backspace));
  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_FAX"), "040-55"));
  auto boxes = answering([&] { userkeys::clickRow(id("#LII_VEVEREIN_VEREINE"), rowOf("TSV Süd")); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE((boxes[1].heading + boxes[1].list).find("Name und LSV-Nummer"), std::string::npos) << boxes[1].heading;
  EXPECT_EQ(rt::guiGetItemText(id("#LII_VEVEREIN_VEREINE"), static_cast<int>(state("#LII_VEVEREIN_VEREINE")), 0),
            "SV Nord");
  EXPECT_EQ(text("#STR_VEVEREIN_FAX"), "040-55");
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id = 0"), (std::vector<std::string>{"040-2"}));
}

// A club's fax typed and not saved when the user ends QUV: the form asks first. Escape keeps QUV
// open with the fax, "Nein" lets it go and QUV ends, "Ja" stores it; with the exit question on, a
// "Nein" there keeps QUV open after the fax was stored.
TEST_F(VevereinPageTest, EndingQuvAsksBeforeATypedFaxGoes) {
  open();
  userkeys::activate();
  prefsInt("Exit-Frage", 1, 0);
  chooseClub("SV Nord");
  const std::vector<std::string> stored = q("SELECT fax FROM adresse WHERE id = 0");

  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_FAX"), "040-11"));
  auto boxes = uitest::quitAnswering({uitest::kEscapeBox});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(sysExit(-1), 0);
  EXPECT_EQ(text("#STR_VEVEREIN_FAX"), "040-11");
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "SV Nord");
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id = 0"), stored);

  boxes = uitest::quitAnswering({2});  // "Nein"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(sysExit(-1), 1);
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id = 0"), stored);
  sysExitReset();

  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_FAX"), "040-12"));
  boxes = uitest::quitAnswering({1});  // "Ja"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(sysExit(-1), 1);
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id = 0"), (std::vector<std::string>{"040-12"}));
  sysExitReset();

  prefsInt("Exit-Frage", 1, 1);
  chooseClub("SV Nord");  // the save showed the list anew, without a club chosen
  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_FAX"), "040-13"));
  boxes = uitest::quitAnswering({1, 2});  // "Ja", then "Nein" to ending QUV
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].heading, "Soll QUV wirklich beendet werden?");
  EXPECT_EQ(sysExit(-1), 0);
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id = 0"), (std::vector<std::string>{"040-13"}));
  // Nothing changed since: ending QUV asks only whether to end it.
  boxes = uitest::quitAnswering({1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Soll QUV wirklich beendet werden?");
  EXPECT_EQ(sysExit(-1), 1);
}

// A save refused while QUV ends keeps QUV open with what was typed.
TEST_F(VevereinPageTest, ARefusedSaveWhileEndingKeepsQuvOpen) {
  open();
  userkeys::activate();
  prefsInt("Exit-Frage", 1, 0);
  chooseClub("SV Nord");
  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_NAME"), " "));
  ASSERT_TRUE(userkeys::key(Qt::Key_Backspace));
  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_FAX"), "040-55"));
  const auto boxes = uitest::quitAnswering({1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(sysExit(-1), 0);
  EXPECT_EQ(text("#STR_VEVEREIN_FAX"), "040-55");
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id = 0"), (std::vector<std::string>{"040-2"}));
}

// Escape on the question keeps the user where they are: on the club, on the page, with the values.
TEST_F(VevereinPageTest, EscapeOnTheSaveQuestionKeepsTheClubAndThePage) {
  open();
  userkeys::activate();
  chooseClub("SV Nord");
  ASSERT_TRUE(userkeys::retype(id("#STR_VEVEREIN_FAX"), "040-66"));
  auto escape = [](const std::function<void()>& action) {
    std::vector<uitest::BoxInfo> boxes;
    uitest::Script script;
    script.add([&boxes] {
      if (!uitest::boxOpen()) return false;
      boxes.push_back(uitest::readBox());
      uitest::escapeBox();
      return true;
    });
    script.start();
    action();
    for (int i = 0; i < 200 && !script.finished(); ++i) rt::guiWaitEvent(10);
    return boxes;
  };
  EXPECT_EQ(escape([&] { userkeys::clickRow(id("#LII_VEVEREIN_VEREINE"), rowOf("TSV Süd")); }).size(), 1u);
  EXPECT_EQ(text("#STR_VEVEREIN_NAME"), "SV Nord");
  EXPECT_EQ(text("#STR_VEVEREIN_FAX"), "040-66");
  EXPECT_EQ(escape([] { show("#CON_VESTARTR"); }).size(), 1u);
  EXPECT_EQ(uiContainerStack(3), id("#CON_VEVEREIN"));
  EXPECT_FALSE(rt::guiHidden(id("#CON_VEVEREIN")));
  EXPECT_EQ(text("#STR_VEVEREIN_FAX"), "040-66");
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id = 0"), (std::vector<std::string>{"040-2"}));
}
