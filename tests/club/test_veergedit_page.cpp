// Page "Ergebnisse und Bestzeiten bearbeiten" in the real main window: the cascade meet, athlete,
// competition, the start form with its status and split list, saving with the best-time question,
// deleting, and the best-times tab; the split list under a user's hands.
#include <functional>

#include <QTest>

#include "../swim/page_test.h"
#include "../ui/save_question.h"
#include "../ui/user_keys.h"
#include "club/veergedit_page.h"
#include "ui/uiTypeAhead.h"
#include "veergimp_test.h"

namespace {

class VeergeditPageTest : public TablePageTest {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "veergedit"}) addModule(m);
  }

  // SV Nord (home) with Anna, Eva and O'Brien; meet 0 with competitions 1 (100 m, Anna withdrawn,
  // split 50 m) and 2 (50 m).
  static void database() {
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', 'SVN', 0, 0)",
          "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)",
          "INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, status, bahnlaenge) VALUES (0, 'Pokal', "
          "'Kiel', 20240601, 20240601, 4, 25)",
          "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
          "meldegeld, bestenliste) VALUES (0, 0, 0, 1, 1, 1, 0, 0, 100, 0, 0, 0)",
          "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
          "meldegeld, bestenliste) VALUES (1, 0, 0, 2, 2, 1, 0, 0, 50, 0, 0, 0)",
          "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz) VALUES (0, 10, 0, -2, 0, -3)",
          "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (0, 0, 50, 3400)",
          "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (0, 10, 50, "
          "0, 25, 3500, -1)"});
    for (const std::string& s : vemeldimpAthletes()) club({s});
  }
  static void open() {
    uiContainerMenuOpen(31);
    pump();
  }
  static std::string q1(const std::string& sql) {
    std::string error;
    rt::DbQuery query = rt::dbQuery(*dbConnection(dbDatabaseVe().iHandle), sql, {}, &error);
    EXPECT_TRUE(query) << error;
    return query && rt::dbNext(query) ? rt::dbGetText(query, 0) : "";
  }
  static void addSplit(const std::string& distance, const std::string& time) {
    type("#STR_VEERGEDIT_WKZWISCHENDIST", distance);
    type("#STR_VEERGEDIT_WKZWISCHENZEIT", time);
    click("#BUT_VEERGEDIT_WKZWISCHENOK");
  }
};

TEST_F(VeergeditPageTest, AWithdrawnStartLoadsLockedAndAFasterTimeAsksAboutTheBestTime) {
  database();
  open();
  EXPECT_EQ(items("#COM_VEERGEDIT_WKVERANST"), std::vector<std::string>{"01.06.2024 - Pokal"});
  EXPECT_EQ(items("#COM_VEERGEDIT_WKVEREIN"), (std::vector<std::string>{"< alle Vereine >", "SV Nord"}));
  EXPECT_EQ(state("#COM_VEERGEDIT_WKVEREIN"), 1);  // the home club
  EXPECT_EQ(items("#COM_VEERGEDIT_WKSPORTLER"),
            (std::vector<std::string>{"Meier, Anna (2010)", "---------------", "O'Brien, Liam (2011)",
                                      "Schulz, Eva (2012)"}));
  EXPECT_FALSE(enabled("#COM_VEERGEDIT_WKWETTKAMPF"));
  EXPECT_FALSE(enabled("#BUT_VEERGEDIT_WKOK"));

  choose("#COM_VEERGEDIT_WKSPORTLER", 1);  // the separator
  EXPECT_FALSE(enabled("#COM_VEERGEDIT_WKWETTKAMPF"));
  choose("#COM_VEERGEDIT_WKSPORTLER", 0);
  ASSERT_EQ(items("#COM_VEERGEDIT_WKWETTKAMPF").size(), 3u);
  EXPECT_EQ(items("#COM_VEERGEDIT_WKWETTKAMPF")[1], "---------------");
  choose("#COM_VEERGEDIT_WKWETTKAMPF", 0);
  EXPECT_EQ(state("#COM_VEERGEDIT_WKSTATUS"), 3);  // "abgemeldet"
  for (const char* c : {"#STR_VEERGEDIT_WKENDZEIT", "#STR_VEERGEDIT_WKPLATZIERUNG", "#LII_VEERGEDIT_WKZWISCHEN",
                        "#STR_VEERGEDIT_WKZWISCHENDIST"})
    EXPECT_FALSE(enabled(c)) << c;
  EXPECT_TRUE(enabled("#BUT_VEERGEDIT_WKDEL"));
  EXPECT_EQ(text("#BUT_VEERGEDIT_WKOK"), "Änderungen speichern");
  EXPECT_EQ(column("#LII_VEERGEDIT_WKZWISCHEN", 0), std::vector<std::string>{"50"});

  choose("#COM_VEERGEDIT_WKSTATUS", 0);
  EXPECT_TRUE(enabled("#STR_VEERGEDIT_WKENDZEIT"));
  // Splits 100 then 75 list as 75, 100 behind the loaded 50.
  addSplit("100", "1:10,00");
  addSplit("75", "52,50");
  EXPECT_EQ(column("#LII_VEERGEDIT_WKZWISCHEN", 0), (std::vector<std::string>{"50", "75", "100"}));

  // An empty time asks nothing and stores no best time.
  type("#STR_VEERGEDIT_WKPLATZIERUNG", "2");
  auto boxes = answering([] { click("#BUT_VEERGEDIT_WKOK"); }, {});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(q1("SELECT zeit || ':' || platz FROM einzelergebnis WHERE id = 0"), "0:2");
  EXPECT_EQ(q1("SELECT COUNT(*) FROM bestzeit"), "1");
  EXPECT_EQ(q1("SELECT COUNT(*) FROM zwischenergebnis"), "3");
  EXPECT_EQ(state("#COM_VEERGEDIT_WKWETTKAMPF"), -1);  // refilled

  // A new start in the 50 m competition, faster than the stored 35,00: asked, "Ja".
  choose("#COM_VEERGEDIT_WKWETTKAMPF", 2);
  EXPECT_EQ(text("#BUT_VEERGEDIT_WKOK"), "neuen Start anlegen");
  EXPECT_FALSE(enabled("#BUT_VEERGEDIT_WKDEL"));
  type("#STR_VEERGEDIT_WKENDZEIT", "34,00");
  boxes = answering([] { click("#BUT_VEERGEDIT_WKOK"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading.find("Bestzeit aktualisieren"), 0u) << boxes[0].heading;
  // A question: neither "erfolgreich" nor a success picture.
  EXPECT_EQ(boxes[0].heading, "Bestzeit aktualisieren");
  EXPECT_EQ(boxes[0].title, "QUV – Frage");
  EXPECT_NE(boxes[0].list.find("Die angegebene Zeit ist schneller als die bisherige Bestzeit dieses Sportlers. Soll "
                               "die Bestzeit aktualisiert werden?"),
            std::string::npos);
  EXPECT_EQ(q1("SELECT zeit FROM bestzeit WHERE id = 0"), "3400");

  // Deleting the first start takes its splits.
  choose("#COM_VEERGEDIT_WKWETTKAMPF", 0);
  answering([] { click("#BUT_VEERGEDIT_WKDEL"); }, {1});
  EXPECT_EQ(q1("SELECT COUNT(*) FROM einzelergebnis WHERE id = 0"), "0");
  EXPECT_EQ(q1("SELECT COUNT(*) FROM zwischenergebnis"), "0");
}

// The place and a split's distance take a whole number of their range only: sixteen digits and one
// over the bound are refused with a box naming the field, the field keeps the text and no row
// changes; the bound itself is stored.
TEST_F(VeergeditPageTest, PlaceAndSplitDistanceTakeTheirRangeOnly) {
  database();
  open();
  choose("#COM_VEERGEDIT_WKSPORTLER", 0);
  choose("#COM_VEERGEDIT_WKWETTKAMPF", 0);
  choose("#COM_VEERGEDIT_WKSTATUS", 0);
  const std::string all = "SELECT (SELECT GROUP_CONCAT(platz) FROM einzelergebnis) || '/' || "
                          "(SELECT GROUP_CONCAT(distanz) FROM zwischenergebnis)";
  struct Field {
    const char* gadget;
    const char* label;
    const char* button;
    const char* range;
    std::string bound;
  } fields[] = {{"#STR_VEERGEDIT_WKZWISCHENDIST", "Distanz", "#BUT_VEERGEDIT_WKZWISCHENOK", " von 1 bis ", "100"},
                {"#STR_VEERGEDIT_WKPLATZIERUNG", "Platzierung", "#BUT_VEERGEDIT_WKOK", " von 1 bis 9999", "9999"}};
  for (const Field& f : fields)
    for (const std::string& typed : {std::string("1234567890123456"), std::to_string(std::stoll(f.bound) + 1), f.bound}) {
      if (f.gadget == std::string("#STR_VEERGEDIT_WKZWISCHENDIST")) type("#STR_VEERGEDIT_WKZWISCHENZEIT", "20,00");
      const std::string before = q1(all);
      const int splits = rt::guiCountItems(id("#LII_VEERGEDIT_WKZWISCHEN"));
      type(f.gadget, "");
      EXPECT_TRUE(keys(f.gadget, typed).empty()) << typed;
      const bool taken = typed == f.bound;
      const auto boxes = answering([&] { click(f.button); }, taken ? std::vector<int>{} : std::vector<int>{1});
      if (taken) {
        EXPECT_TRUE(boxes.empty()) << typed;
        continue;
      }
      EXPECT_EQ(q1(all), before) << typed;
      EXPECT_EQ(rt::guiCountItems(id("#LII_VEERGEDIT_WKZWISCHEN")), splits) << typed;
      EXPECT_EQ(text(f.gadget), typed);
      ASSERT_EQ(boxes.size(), 1u) << typed;
      EXPECT_NE(boxes[0].heading.find("Der Wert „" + typed + "“ für „" + f.label + "“ wird nicht übernommen"),
                std::string::npos)
          << boxes[0].heading;
      EXPECT_NE(boxes[0].heading.find(f.range), std::string::npos) << boxes[0].heading;
    }
  // The split of the bound went into the list and was stored with the place.
  EXPECT_EQ(q1("SELECT platz FROM einzelergebnis WHERE id = 0"), "9999");
  EXPECT_EQ(q1("SELECT MAX(distanz) FROM zwischenergebnis"), "100");
}

// A split lies inside its race: 75 m of the 50 m race is refused with a box naming "Distanz" and the
// race's length, and the list does not take it; 25 m is taken and stored with the start.
TEST_F(VeergeditPageTest, ASplitBeyondItsRaceIsRefused) {
  database();
  open();
  choose("#COM_VEERGEDIT_WKSPORTLER", 0);
  choose("#COM_VEERGEDIT_WKWETTKAMPF", 2);  // 50 m
  type("#STR_VEERGEDIT_WKENDZEIT", "40,00");
  type("#STR_VEERGEDIT_WKPLATZIERUNG", "1");
  type("#STR_VEERGEDIT_WKZWISCHENZEIT", "30,00");
  type("#STR_VEERGEDIT_WKZWISCHENDIST", "75");
  auto boxes = answering([] { click("#BUT_VEERGEDIT_WKZWISCHENOK"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Der Wert „75“ für „Distanz“ wird nicht übernommen: erlaubt ist eine Strecke in Metern von 1 bis 50 (die "
            "Streckenlänge des Wettkampfs).");
  EXPECT_EQ(rt::guiCountItems(id("#LII_VEERGEDIT_WKZWISCHEN")), 0);
  EXPECT_EQ(text("#STR_VEERGEDIT_WKZWISCHENDIST"), "75");
  type("#STR_VEERGEDIT_WKZWISCHENDIST", "25");
  EXPECT_TRUE(answering([] { click("#BUT_VEERGEDIT_WKZWISCHENOK"); }, {}).empty());
  boxes = answering([] { click("#BUT_VEERGEDIT_WKOK"); }, {1});
  EXPECT_TRUE(boxes.empty()) << boxes.front().heading;
  EXPECT_EQ(q1("SELECT distanz || ':' || zeit FROM zwischenergebnis WHERE ergebnis = "
               "(SELECT id FROM einzelergebnis WHERE wettkampf = 1)"),
            "25:3000");
}

// The end time is no faster than a split of its own swim: the user is asked, as in the protocol;
// "Nein" stores nothing, "Ja" stores the time.
TEST_F(VeergeditPageTest, AnEndTimeFasterThanItsOwnSplitIsAskedAbout) {
  database();
  open();
  choose("#COM_VEERGEDIT_WKSPORTLER", 0);
  choose("#COM_VEERGEDIT_WKWETTKAMPF", 0);  // 100 m with the split 50 m in 34,00
  choose("#COM_VEERGEDIT_WKSTATUS", 0);
  type("#STR_VEERGEDIT_WKENDZEIT", "33,00");
  type("#STR_VEERGEDIT_WKPLATZIERUNG", "1");
  auto boxes = answering([] { click("#BUT_VEERGEDIT_WKOK"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].list.find("Die Endzeit ist kleiner als die Zwischenzeit bei 50 m: 0:34,00."), std::string::npos)
      << boxes[0].heading << "|" << boxes[0].list;
  EXPECT_EQ(q1("SELECT zeit FROM einzelergebnis WHERE id = 0"), "0");
  EXPECT_EQ(text("#STR_VEERGEDIT_WKENDZEIT"), "0:33,00");
  // "Ja" to it and to the fast-time question that follows (33,00 for 100 m).
  boxes = answering([] { click("#BUT_VEERGEDIT_WKOK"); }, {1, 1, 1});
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_NE(boxes[0].list.find("Die Endzeit ist kleiner als"), std::string::npos) << boxes[0].list;
  EXPECT_EQ(q1("SELECT zeit FROM einzelergebnis WHERE id = 0"), "3300");
}

TEST_F(VeergeditPageTest, TheBestTimeTabLoadsSavesAndFiltersByItsClub) {
  database();
  open();
  choose("#PAN_VEERGEDIT", 1);
  EXPECT_EQ(items("#COM_VEERGEDIT_BZSPORTLER").size(), 3u);
  EXPECT_EQ(items("#COM_VEERGEDIT_BZSTRECKE").size(), 30u);
  EXPECT_FALSE(enabled("#BUT_VEERGEDIT_BZOK"));
  choose("#COM_VEERGEDIT_BZSPORTLER", 0);  // Anna
  choose("#COM_VEERGEDIT_BZSTRECKE", 13);  // 50m Freistil
  EXPECT_TRUE(enabled("#BUT_VEERGEDIT_BZOK"));
  const std::string stored = text("#STR_VEERGEDIT_BZZEIT");
  type("#STR_VEERGEDIT_BZZEIT", "33,50");
  click("#BUT_VEERGEDIT_BZOK");
  EXPECT_EQ(q1("SELECT COUNT(*) FROM bestzeit"), stored.empty() ? "2" : "1");
  EXPECT_EQ(q1("SELECT veranstaltung FROM bestzeit ORDER BY id DESC"), "-1");
  EXPECT_EQ(text("#STR_VEERGEDIT_BZZEIT"), "0:33,50");

  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'SC Süd', 'SCS', 0, 0)",
        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 3, 101, 0, -1)"});
  uiDataChangeAnnounce("db.ve.verein");
  open();
  choose("#PAN_VEERGEDIT", 1);
  choose("#COM_VEERGEDIT_BZVEREIN", 1);  // SC Süd: nobody
  EXPECT_TRUE(items("#COM_VEERGEDIT_BZSPORTLER").empty());
}

// The split list driven by clicks on its rows, keys typed into it (the type-ahead filter) and into
// the split fields, clicks on the split button and on "Änderungen speichern": the split times
// stored after each script.
TEST_F(VeergeditPageTest, UnderTheKeysTheStoredSplitsAreTheOnesShown) {
  database();
  // Anna's start in the 100 m counts now: 1:10,00, splits 25, 50 and 75 m.
  club({"UPDATE einzelergebnis SET zeit = 7000, platz = 1 WHERE id = 0",
        "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (1, 0, 25, 1600), (2, 0, 75, 5200)"});
  open();
  userkeys::activate();
  const std::int64_t list = id("#LII_VEERGEDIT_WKZWISCHEN");
  auto row = [list](int r) { ASSERT_TRUE(userkeys::clickRow(list, r)); };
  auto keys = [](const std::string& text) { ASSERT_TRUE(userkeys::type(text)); };
  auto field = [](const char* name, const std::string& text) { ASSERT_TRUE(userkeys::retype(id(name), text)); };
  auto button = [](const char* name) { ASSERT_TRUE(userkeys::clickAnswering(id(name))); };
  // A click into a field, as a user gives it the focus.
  auto clickInto = [](const char* name) {
    userkeys::activate();  // after a box
    QWidget* w = rt::guiGadgetWidget(id(name));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 6, w->height() / 2));
    userkeys::settle();
    EXPECT_TRUE(w->hasFocus()) << name;
  };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> stored;  // distance|time
  } scripts[] = {
      {"a split row clicked, a click into its time and 15200 typed: the time is typed over; the start saved "
       "at once takes the split as typed",
       [&] {
         row(2);
         clickInto("#STR_VEERGEDIT_WKZWISCHENZEIT");
         keys("15200");
         EXPECT_EQ(text("#STR_VEERGEDIT_WKZWISCHENZEIT"), "_1:52,00");
         button("#BUT_VEERGEDIT_WKOK");
       },
       {"25|1600", "50|3400", "75|11200"}},
      {"a split time that is no time, the start saved: refused with the message, the form keeps it",
       [&] {
         row(2);
         clickInto("#STR_VEERGEDIT_WKZWISCHENZEIT");
         keys("996000");
         const auto boxes = uitest::answeringEveryBox([] { userkeys::clickControl(id("#BUT_VEERGEDIT_WKOK")); });
         ASSERT_EQ(boxes.size(), 1u);
         EXPECT_EQ(boxes[0].heading + boxes[0].list, "Die eingegebene Zeit ist ungültig.");
         EXPECT_EQ(text("#STR_VEERGEDIT_WKZWISCHENZEIT"), "99:60,00");
         EXPECT_EQ(text("#STR_VEERGEDIT_WKZWISCHENDIST"), "75");
         EXPECT_EQ(state("#COM_VEERGEDIT_WKWETTKAMPF"), 0);
       },
       {"25|1600", "50|3400", "75|5200"}},
      {"a split time typed and the start left for another competition: asked, \"Ja\" saves split and start",
       [&] {
         row(0);
         clickInto("#STR_VEERGEDIT_WKZWISCHENZEIT");
         keys("1700");
         const auto boxes = uitest::answeringEveryBox([] { choose("#COM_VEERGEDIT_WKWETTKAMPF", 2); });
         ASSERT_GE(boxes.size(), 1u);
         EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
       },
       {"25|1700", "50|3400", "75|5200"}},
      {"a split row clicked, 7 typed into the list (only 75 m shown), the start saved: all three stay",
       [&] {
         row(1);
         keys("7");
         button("#BUT_VEERGEDIT_WKOK");
       },
       {"25|1600", "50|3400", "75|5200"}},
      {"75 m changed to 40 m moves up; the next change of the time goes to that split, not to 50 m",
       [&] {
         row(2);
         field("#STR_VEERGEDIT_WKZWISCHENDIST", "40");
         button("#BUT_VEERGEDIT_WKZWISCHENOK");
         field("#STR_VEERGEDIT_WKZWISCHENZEIT", "3000");
         button("#BUT_VEERGEDIT_WKZWISCHENOK");
         button("#BUT_VEERGEDIT_WKOK");
       },
       {"25|1600", "40|3000", "50|3400"}},
      {"a filter that hides the split in the fields empties them; a new 100 m split added and saved",
       [&] {
         row(0);
         keys("3");  // only 50 m shown
         EXPECT_EQ(text("#STR_VEERGEDIT_WKZWISCHENDIST"), "");
         field("#STR_VEERGEDIT_WKZWISCHENDIST", "100");
         field("#STR_VEERGEDIT_WKZWISCHENZEIT", "10500");
         button("#BUT_VEERGEDIT_WKZWISCHENOK");
         button("#BUT_VEERGEDIT_WKOK");
       },
       {"25|1600", "50|3400", "75|5200", "100|6500"}},
  };
  for (const auto& sc : scripts) {
    SCOPED_TRACE(sc.what);
    // Each script starts on a form showing its record: what a script before left refused in the
    // fields is let go by the user, "Nein" to the question when another start is chosen.
    {
      uitest::SaveQuestionAnswerer no(2);
      choose("#COM_VEERGEDIT_WKWETTKAMPF", state("#COM_VEERGEDIT_WKWETTKAMPF") == 1 ? 2 : 1);
    }
    club({"DELETE FROM zwischenergebnis",
          "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (0, 0, 50, 3400), (1, 0, 25, 1600), "
          "(2, 0, 75, 5200)"});
    choose("#COM_VEERGEDIT_WKSPORTLER", 0);
    choose("#COM_VEERGEDIT_WKWETTKAMPF", 0);
    ASSERT_EQ(column("#LII_VEERGEDIT_WKZWISCHEN", 0), (std::vector<std::string>{"25", "50", "75"}));
    sc.keys();
    EXPECT_EQ(testdb::rows(*dbConnection(dbDatabaseVe().iHandle),
                           "SELECT distanz || '|' || zeit FROM zwischenergebnis ORDER BY distanz, zeit"),
              sc.stored);
    uiTypeAheadList(0, 0, 1);
  }
}

}  // namespace
