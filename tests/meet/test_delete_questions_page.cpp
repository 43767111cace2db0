// Every question of both sides whose "Ja" deletes stored data, answered with Return as a user who
// presses it out of habit: the box has its keeping answer as the default, and the data stays.
#include <QApplication>
#include <QTest>
#include <functional>

#include "meet_page_test.h"

namespace {

// Holds what the questions share: the pages that ask them, reading the club database, and choosing
// a record by its text. The records come from the test itself and from the base fixture.
class DeleteQuestionsTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "veverein", "vegruppe", "veperson", "testtyp", "testdoku", "velizenz",
                          "verdef", "wkanlage", "wkstamm", "wkprot", "normtab", "zpunkte", "csvexp", "print"})
      addModule(m);
  }
  // The test puts its norm and points tables straight into the program's lists, not into a
  // database, so they are reset here or they would still be there for a later test.
  void TearDown() override {
    normtabReset();
    zpunkteReset();
    MeetPageTest::TearDown();
  }
  // Reads the club database past the pages, one string per row; the competition side is read with
  // q().
  static std::vector<std::string> ve(const std::string& sql) {
    return testdb::rows(*dbConnection(dbDatabaseVe().iHandle), sql);
  }
  // The item of a chooser or the row of a list whose text holds the fragment.
  static void chooseText(const std::string& gadget, const std::string& fragment) {
    // The first match wins, so a fragment has to be distinct within its gadget. A miss is a
    // non-fatal failure: the caller goes on, and its question is still asked.
    const std::vector<std::string> all = items(gadget);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].find(fragment) != std::string::npos) return choose(gadget, static_cast<int>(i));
    ADD_FAILURE() << fragment << " not in " << gadget;
  }
};

// One row of the table below. The loop calls open, kept, ask and then kept again, and compares the
// two texts.
struct Question {
  const char* what;
  std::function<void()> open;         // the page, the record chosen
  std::function<void()> ask;          // what asks: mostly a click on the delete button
  // Any text that changes with the data will do. Two counts may be joined as strings, not added:
  // one test type and one test read "11", and losing either changes it.
  std::function<std::string()> kept;  // the stored data the question is about
};

// The returned function keeps only the pointer, so the button name must outlive it, as a string
// literal does.
std::function<void()> clicking(const char* button) {
  return [button] {
    // The assertion leaves only this function. With the button disabled nothing is clicked, no box
    // comes, and the loop reports "no question" as well.
    ASSERT_FALSE(rt::guiDisabled(sysLookup(button))) << button;
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, sysLookup(button), rt::kGuiTypeLeftClick);
    uitest::pumpPages();
  };
}

TEST_F(DeleteQuestionsTest, ReturnKeepsTheData) {
  meets();
  club(
      {"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', 'SVN', 0, 0)",
       "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)",
       "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 2008, 2012)",
       "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (5, 'Berg', 'Anna', 19900101, "
       "0)",
       "INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 3, 0)",
       "INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20240701)",
       "INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt, bahnlaenge, zeitnahme) VALUES (0, 'Juni', "
       "20240610, 20240610, -1, 25, 0)",
       "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (0, 5, -1, "
       "-1, -1, 0, 0, 1)",
       "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (0, 0, 5, '', 'Z-9', "
       "20250101)",
       "INSERT INTO lizenztyp (id, name, kurz, aussteller) VALUES (4, 'Rettungsschwimmer', 'DLRG', '')",
       "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (1, 4, 5, 'Silber', '', 0)"});
  // Start 1 in lane 2 of the only heat added here is what both protocol questions choose as "Bahn
  // 2".
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, "
      "zwischenzeiten)"
      " VALUES (1, 1, 1, 1, '200 m Freistil', 1, 200, 0, 2, 1)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 102500)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (1, 1, -1, 1, 1, 2, 14000, 0, 0)"});
  PG_NORMTAB_TAB norm;
  norm.zName = "Kadernorm";
  norm.zKurz = "K";
  normtabList().push_back(norm);
  zpunkteAddTable().zName = "Punkte 2024";
  // The questions run in this order on one set of data, and each relies on those before it having
  // deleted nothing. Two open the test types and tests, three the licences of "Berg".
  const Question questions[] = {
      {"Verein löschen",
       [] {
         menu(20);
         chooseText("#LII_VEVEREIN_VEREINE", "SV Nord");
       },
       clicking("#BUT_VEVEREIN_LOESCHEN"), [] { return ve("SELECT COUNT(*) FROM verein")[0]; }},
      {"Gruppe löschen",
       [] {
         menu(22);
         chooseText("#COM_VEGRUPPE_AUSWAHL", "Leistung");
       },
       clicking("#BUT_VEGRUPPE_LOESCHEN"), [] { return ve("SELECT COUNT(*) FROM gruppe")[0]; }},
      {"Person löschen",
       [] {
         menu(21);
         chooseText("#COM_VEPERSON_PERSON", "Berg");
       },
       clicking("#BUT_VEPERSON_LOESCHEN"), [] { return ve("SELECT COUNT(*) FROM adresse WHERE id = 5")[0]; }},
      {"Testtyp löschen",
       [] {
         menu(19);
         choose("#LII_TESTTYP", 0);
       },
       clicking("#BUT_TESTTYP_LOESCHEN"),
       [] { return ve("SELECT COUNT(*) FROM testtyp")[0] + ve("SELECT COUNT(*) FROM testsatz")[0]; }},
      {"Test löschen",
       [] {
         menu(17);
         choose("#LII_TESTDOKU_DAT", 0);
       },
       clicking("#BUT_TESTDOKU_DELTEST"), [] { return ve("SELECT COUNT(*) FROM testsatz")[0]; }},
      {"Veranstaltung löschen (Verein)",
       [] {
         menu(9);
         chooseText("#COM_VERDEF_VERANSTALTUNG", "Juni");
       },
       clicking("#BUT_VERDEF_LOESCHEN"), [] { return ve("SELECT COUNT(*) FROM veranstaltung")[0]; }},
      {"Lizenz löschen",
       [] {
         menu(23);
         chooseText("#LII_VELIZENZ_PERSONEN", "Berg");
       },
       clicking("#BUT_VELIZENZ_LOESCHEN"), [] { return ve("SELECT COUNT(*) FROM lizenz")[0]; }},
      {"Lizenzen löschen (markierte)",
       [] {
         menu(23);
         const std::int64_t list = id("#LII_VELIZENZ_PERSONEN");
         // Item 0 is marked without a look at its text, so the list must not be empty.
         ASSERT_GT(rt::guiCountItems(list), 0);
         // This question is about checked rows, not the chosen one. The check is set from code, so
         // the change event is posted after it and routed by pump() before the button is clicked.
         rt::guiSetItemState(list, 0, rt::kGuiItemChecked);
         rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, list, rt::kGuiTypeChange);
         pump();
       },
       clicking("#BUT_VELIZENZ_MARKLOESCHEN"), [] { return ve("SELECT COUNT(*) FROM lizenz")[0]; }},
      {"Lizenztyp löschen",
       [] {
         menu(23);
         chooseText("#COM_VELIZENZ_TYP", "DLRG");
       },
       clicking("#BUT_VELIZENZ_TYPLOESCHEN"),
       [] { return ve("SELECT COUNT(*) FROM lizenztyp")[0] + "|" + ve("SELECT COUNT(*) FROM lizenz")[0]; }},
      {"Start löschen (Protokoll)",
       [] {
         menu(62);
         choose("#PAN_WKPROT", 2);
         chooseText("#COM_WKPROT_BNAUSWAHL", "Bahn 2");
       },
       clicking("#BUT_WKPROT_BNMELDDEL"), [] { return q("SELECT COUNT(*) FROM start")[0]; }},
      {"Start bearbeiten: disqualifiziert zu nicht angetreten",
       [] {
         // Written before the page opens, so that the page reads the disqualified start, and
         // before the loop takes its first kept text, so that this change is not mistaken for one
         // made by the question.
         wk({"UPDATE start SET status = -1, disqbem = 'Frühstart' WHERE id = 1"});
         menu(62);
         choose("#PAN_WKPROT", 2);
         chooseText("#COM_WKPROT_BNAUSWAHL", "Bahn 2");
       },
       [] { choose("#COM_WKPROT_BNSTATUS", 2); },
       [] { return q("SELECT status, disqbem FROM start WHERE id = 1")[0]; }},
      {"Wettkampfanlage löschen",
       [] {
         menu(43);
         chooseText("#LII_WKANLAGEN", "Hallenbad");
       },
       clicking("#BUT_WKANLAGE_LOESCHEN"), [] { return q("SELECT COUNT(*) FROM anlage WHERE id = 1")[0]; }},
      {"Verein löschen (Ausrichter)",
       [] {
         menu(48);
         // The club of the competition database this time, not the one of the same name inserted
         // above. Its athletes are counted too, so losing them shows even if the club stays.
         pick("#LII_WKSTAMM_VEREINE", "SV Nord");
       },
       clicking("#BUT_WKSTAMM_VERLOESCHEN"),
       [] { return q("SELECT COUNT(*) FROM verein")[0] + q("SELECT COUNT(*) FROM sportler")[0]; }},
      {"Normtabelle löschen",
       [] {
         menu(11);
         chooseText("#COM_NORMTAB_AUSWAHL", "Kadernorm");
       },
       clicking("#BUT_NORMTAB_LOESCHEN"), [] { return std::to_string(normtabList().size()); }},
      {"Punktetabelle löschen",
       [] {
         menu(12);
         chooseText("#COM_ZPUNKTE_TABELLE", "Punkte 2024");
       },
       clicking("#BUT_ZPUNKTE_TABELLELOESCHEN"), [] { return std::to_string(zpunkteList().size()); }},
  };
  for (const Question& question : questions) {
    SCOPED_TRACE(question.what);
    question.open();
    // An assertion failing inside open() returns only from that function; without this check the
    // question would be asked with no record chosen.
    if (HasFatalFailure()) return;
    const std::string before = question.kept();
    std::vector<std::string> defaults;
    uitest::Script script;
    // A step returning false is tried again, so this one waits for the box. The focused button's
    // text is noted before Return is sent, because the answer closes the box.
    script.add([&] {
      if (!uitest::boxOpen()) return false;
      defaults.push_back(rt::guiGetText(rt::guiGetFocus()));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      return true;
    });
    // A second box (none is expected) is closed with its first button, so the failure shows.
    script.add([&, waited = 0]() mutable {
      // Without a second box the step ends on its 21st try. With one, defaults gets a second
      // entry, and the size check below fails with that box's heading.
      if (!uitest::boxOpen()) return ++waited > 20;
      defaults.push_back("zweite Box: " + uitest::readBox().heading);
      uitest::clickBox(1);
      return true;
    });
    // Started before the question is asked, so that the script is already waiting when the box
    // opens.
    script.start();
    question.ask();
    // The bound of 200 rounds lets a question that never comes end as a failure instead of a hang.
    for (int i = 0; i < 200 && !script.finished(); ++i) rt::guiWaitEvent(10);
    ASSERT_EQ(defaults.size(), 1u) << (defaults.empty() ? "no question" : defaults.back());
    // Non-fatal like the next check, so a wrong default and lost data are both reported and the
    // remaining questions still run.
    EXPECT_TRUE(defaults[0] == "Nein" || defaults[0] == "Abbrechen") << defaults[0];
    EXPECT_EQ(question.kept(), before);
    uiContainerShow(-1, 0, -1);
    pump();
  }
}

}  // namespace
