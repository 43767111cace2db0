// Entry confirmations data: the club counts, the order of a club's participants and entries, and
// the document's cells, styles, totals and sections; a club without contact person and a meet
// without its row still get their confirmation, a failing query gives no document.
#include <memory>
#include <sstream>

#include "../db/writers_test.h"
#include "meet/wkmeldbest.h"
#include "meet_fixture.h"
#include "test_wkmeldab_fixture.h"

namespace {

struct DocFree {
  void operator()(VECVI_DOCUMENT* d) const { vecviFree(d); }
};
using Doc = std::unique_ptr<VECVI_DOCUMENT, DocFree>;

class WkmeldbestTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    prefsInt("Namensformat", 1, 0);
    for (const std::string& s : meetFixture()) wk({s});
    for (const std::string& s : wkmeldFixture()) wk({s});
    // A club without contact person: two accepted entries (500 and 700) and one rejected (900),
    // and an athlete without entries.
    wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (4, 1, 'SC West', -1, 'GER', 0, 77)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (10, 'Ernst', 'Finn', 1, 20120101, 0, 4)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (11, 'Frei', 'Gus', 1, 20120101, 0, 4)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (30, 10, -1, 1, -1, -1, 7000, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (31, 10, -1, 2, -1, -1, 4500, -3)",
        "INSERT INTO rueckweisung (id, sportler, staffel, wettkampf, meldezeit, bemerkung)"
        " VALUES (5, 10, -1, 3, 9000, 'zu langsam')",
        "UPDATE veranstaltung SET bankinhaber = 'SV Nord', bankinstitut = 'Förde Sparkasse', bankbic = 'NOLADE21KIE',"
        " bankiban = 'DE12 3456' WHERE id = 1"});
  }
  static WKMELDBEST_OPTIONS options(bool rejected) {
    WKMELDBEST_OPTIONS o;
    o.bRueckweisung = rejected;
    return o;
  }
  // The text cells of the document in order.
  static std::vector<const VECVI_ELEMENT*> cells(VECVI_DOCUMENT* d) {
    std::vector<const VECVI_ELEMENT*> out;
    for (const auto& s : d->Sections)
      for (const VECVI_AREA& b : s->Blocks)
        for (const VECVI_ELEMENT& e : b.Elements)
          if (e.iType == VECVI_TEXT_CELL) out.push_back(&e);
    return out;
  }
  static std::vector<std::string> texts(VECVI_DOCUMENT* d) {
    std::vector<std::string> out;
    for (const VECVI_ELEMENT* e : cells(d)) out.push_back(e->zTextRaw);
    return out;
  }
  static const VECVI_ELEMENT* find(VECVI_DOCUMENT* d, const std::string& text) {
    for (const VECVI_ELEMENT* e : cells(d))
      if (e->zTextRaw == text) return e;
    return nullptr;
  }
  // The text after a label cell.
  static std::string after(VECVI_DOCUMENT* d, const std::string& label) {
    const std::vector<std::string> t = texts(d);
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
      if (t[i] == label) return t[i + 1];
    return "<none>";
  }
  // Where the first cell of the text stands in its row and how wide it is, "x+width".
  static std::string column(VECVI_DOCUMENT* d, const std::string& text) {
    const VECVI_ELEMENT* e = find(d, text);
    if (!e) return "<none>";
    std::ostringstream out;
    out << e->BlockPos.dX << "+" << e->dW;
    return out.str();
  }
  static std::int64_t style(VECVI_DOCUMENT* d, const VECVI_ELEMENT* e) {
    for (const VECVI_FONT& f : d->Fonts)
      if (f.iFont == e->iFont) return f.iStyle;
    return -1;
  }
};

TEST_F(WkmeldbestTest, ClubCountsIncludeAthletesWithoutStartsAndRejectedEntries) {
  std::vector<WKMELDBEST_CLUB> clubs;
  ASSERT_EQ(wkmeldbestQueryClubs(1, clubs), 1);
  ASSERT_EQ(clubs.size(), 3u);
  auto line = [](const WKMELDBEST_CLUB& c) {
    return c.zName + "|" + std::to_string(c.iSportler) + "|" + std::to_string(c.iEinzel) + "|" +
           std::to_string(c.iStaffel) + "|" + std::to_string(c.iRueckweisung);
  };
  // Adler's start in the second meet counts for her club, as the counts go by club alone.
  EXPECT_EQ(line(clubs[0]), "SC West|2|2|0|1");
  EXPECT_EQ(line(clubs[1]), "SV Nord|2|6|1|0");
  EXPECT_EQ(line(clubs[2]), "TSV Süd|1|1|1|2");
  wk({"DROP TABLE staffel"});
  EXPECT_EQ(wkmeldbestQueryClubs(1, clubs), 0);
}

TEST_F(WkmeldbestTest, ParticipantsAndEntriesInConfirmationOrder) {
  std::vector<CONFIRMATION_PARTICIPANT> p;
  ASSERT_EQ(wkmeldbestCollect(2, true, p), 1);
  // Cox with his start and his rejection, then the relay with its start and its rejection.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].zName, "Cox, Dan");
  ASSERT_EQ(p[0].Entries.size(), 2u);
  EXPECT_FALSE(p[0].Entries[0].bRejected);
  EXPECT_TRUE(p[0].Entries[1].bRejected);
  EXPECT_EQ(p[0].Entries[1].zBemerkung, "zu spät");
  EXPECT_EQ(p[1].zName, "TSV Süd I");
  EXPECT_EQ(p[1].iJahrgang, -1);
  ASSERT_EQ(p[1].Entries.size(), 2u);
  EXPECT_EQ(p[1].Entries[1].iNr, 6);

  // Without the rejected entries a participant with only rejections is left out.
  wk({"DELETE FROM start WHERE id = 5"});
  ASSERT_EQ(wkmeldbestCollect(2, false, p), 1);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].zName, "TSV Süd I");
  ASSERT_EQ(wkmeldbestCollect(2, true, p), 1);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].zName, "Cox, Dan");
  EXPECT_EQ(p[0].Entries.size(), 1u);

  // Female before male, younger birth years first; DSV id only when set.
  ASSERT_EQ(wkmeldbestCollect(1, false, p), 1);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].zName, "Adler, Bea");
  EXPECT_EQ(p[0].zDsvId, "111");
  EXPECT_EQ(p[0].iJahrgang, 2010);
  EXPECT_EQ(p[1].zName, "Berg, Carl");
  EXPECT_EQ(p[1].zDsvId, "");
  // Adler's entries by running order, her start in the other meet included (it belongs to her club).
  ASSERT_EQ(p[0].Entries.size(), 4u);
  // Within a gender the younger come first, whatever their names.
  wk({"INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (12, 'Alt', 'Max', 1, 20080101, 0, 4)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (32, 12, -1, 1, -1, -1, 0, 0)"});
  ASSERT_EQ(wkmeldbestCollect(4, false, p), 1);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].zName, "Ernst, Finn");
  EXPECT_EQ(p[1].zName, "Alt, Max");
}

TEST_F(WkmeldbestTest, TotalsFeeAndStruckThroughRejectionOfAClubWithoutContact) {
  // Each club's totals: SC West's athletes alone; TSV Süd's athlete and its twin, a relay team, each
  // with a start and a rejection (rejections are not charged: 700 + 1200).
  struct Totals {
    std::int64_t club;
    const char *einzel, *staffel, *einzelRueck, *staffelRueck, *fee;
  } totals[] = {{4, "2", "0", "1", "0", "12,00 EUR"}, {2, "1", "1", "1", "1", "19,00 EUR"}};
  for (const Totals& t : totals) {
    SCOPED_TRACE(t.club);
    Doc c(wkmeldbestCreateDocument(1, "Meldebestätigung", {t.club}, options(true)));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(after(c.get(), "Einzelmeldungen gesamt:"), t.einzel);
    EXPECT_EQ(after(c.get(), "Staffelmeldungen gesamt:"), t.staffel);
    EXPECT_EQ(after(c.get(), "zurückgewiesene Einzelmeldungen:"), t.einzelRueck);
    EXPECT_EQ(after(c.get(), "zurückgewiesene Staffelmeldungen:"), t.staffelRueck);
    EXPECT_EQ(after(c.get(), "Meldegeld:"), t.fee);
  }
  Doc d(wkmeldbestCreateDocument(1, "Meldebestätigung", {4}, options(true)));
  ASSERT_NE(d, nullptr);
  // No contact block: the club's name is no cell of its own.
  EXPECT_EQ(find(d.get(), "SC West"), nullptr);

  const VECVI_ELEMENT* rejected = find(d.get(), "WK 3");
  ASSERT_NE(rejected, nullptr);
  EXPECT_EQ(style(d.get(), rejected), VECVI_FONT_STRIKEOUT);
  EXPECT_EQ(style(d.get(), find(d.get(), "100m Rücken")), VECVI_FONT_STRIKEOUT);
  EXPECT_EQ(style(d.get(), find(d.get(), "1:30,00")), VECVI_FONT_ITALIC | VECVI_FONT_STRIKEOUT);
  EXPECT_EQ(style(d.get(), find(d.get(), "zu langsam")), VECVI_FONT_ITALIC);
  EXPECT_EQ(style(d.get(), find(d.get(), "WK 1")), VECVI_FONT_REGULAR);
  EXPECT_EQ(style(d.get(), find(d.get(), "1:10,00")), VECVI_FONT_ITALIC);
  EXPECT_EQ(style(d.get(), find(d.get(), "Ernst, Finn (M, 2012)")), VECVI_FONT_UNDERLINE);
  // Accepted and struck-through rows share their columns: the number, the blank ID space, "WK" at
  // 60, the competition at 80 up to the last 30 mm for the time; the remark under the competition.
  const double w = vecviGetPageWidth(d.get(), 0, 1);
  auto at = [](double x, double width) {
    std::ostringstream out;
    out << x << "+" << width;
    return out.str();
  };
  const std::pair<const char*, std::string> columns[] = {
      {"1", at(0, 10)},          {"WK 1", at(60, 20)},          {"100m Freistil", at(80, w - 110)},
      {"1:10,00", at(w - 30, 30)}, {"WK 2", at(60, 20)},        {"WK 3", at(60, 20)},
      {"100m Rücken", at(80, w - 110)}, {"1:30,00", at(w - 30, 30)}, {"zu langsam", at(80, w - 80)},
  };
  for (const auto& [text, expected] : columns) EXPECT_EQ(column(d.get(), text), expected) << text;
  // The withdrawn start is listed and charged like the others.
  EXPECT_NE(find(d.get(), "50m Brust"), nullptr);
  // The bank block follows the totals.
  EXPECT_EQ(after(d.get(), "Bankverbindung für die Überweisung des Meldegeldes:"), "SV Nord");
  EXPECT_NE(find(d.get(), "DE12 3456"), nullptr);
}

TEST_F(WkmeldbestTest, WithoutRejectedOptionNothingRejectedAppears) {
  WKMELDBEST_OPTIONS o = options(false);
  o.bMeldegeld = false;
  o.bBank = false;
  Doc d(wkmeldbestCreateDocument(1, "Meldebestätigung", {4}, o));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(find(d.get(), "WK 3"), nullptr);
  EXPECT_EQ(find(d.get(), "zurückgewiesene Einzelmeldungen:"), nullptr);
  EXPECT_EQ(find(d.get(), "Meldegeld:"), nullptr);
  EXPECT_EQ(find(d.get(), "Bankverbindung für die Überweisung des Meldegeldes:"), nullptr);
  EXPECT_EQ(after(d.get(), "Einzelmeldungen gesamt:"), "2");
}

TEST_F(WkmeldbestTest, NumbersRestartPerClubAndEachClubStartsASection) {
  Doc d(wkmeldbestCreateDocument(1, "Meldebestätigung", {1, 2, 4}, options(true)));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Sections.size(), 3u);
  // The participant numbers of each section.
  std::vector<std::vector<std::string>> numbers;
  for (const auto& s : d->Sections) {
    numbers.emplace_back();
    for (const VECVI_AREA& b : s->Blocks)
      for (const VECVI_ELEMENT& e : b.Elements)
        if (e.iType == VECVI_TEXT_CELL && e.dW == 10) numbers.back().push_back(e.zTextRaw);
  }
  EXPECT_EQ(numbers, (std::vector<std::vector<std::string>>{{"1", "2", "3"}, {"1", "2"}, {"1"}}));
  // The contact block of the club that has one.
  EXPECT_NE(find(d.get(), "SV Nord"), nullptr);
  EXPECT_NE(find(d.get(), "Meier, Anna"), nullptr);
  EXPECT_NE(find(d.get(), "24103 Kiel"), nullptr);
  EXPECT_NE(find(d.get(), "ID: 111"), nullptr);

  WKMELDBEST_OPTIONS o = options(true);
  o.bSparen = true;
  Doc compact(wkmeldbestCreateDocument(1, "Meldebestätigung", {1, 2, 4}, o));
  ASSERT_NE(compact, nullptr);
  EXPECT_EQ(compact->Sections.size(), 1u);
}

TEST_F(WkmeldbestTest, MissingBankRowDropsTheBlockAndAFailingQueryGivesNoDocument) {
  Doc d(wkmeldbestCreateDocument(99, "Meldebestätigung", {4}, options(false)));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(find(d.get(), "Bankverbindung für die Überweisung des Meldegeldes:"), nullptr);
  EXPECT_EQ(after(d.get(), "Meldegeld:"), "12,00 EUR");

  wk({"DROP TABLE rueckweisung"});
  EXPECT_EQ(wkmeldbestCreateDocument(1, "Meldebestätigung", {4}, options(true)), nullptr);
  EXPECT_GE(dbBoxes(), 1u);
}

TEST_F(WkmeldbestTest, RelayTeamsReadByClubAndNumberWithTheirGenderWord) {
  // Two teams of SC West without names of their own (as a LENEX file leaves them) and a named one;
  // the first one withdrawn from its event.
  wk({"INSERT INTO staffel (id, verein, nr, name, gens) VALUES (7, 4, 2, '', 2)",
      "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (8, 4, 3, '', 0)",
      "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (9, 4, 4, 'West Masters', 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (40, -1, 7, 4, -1, -1, 12300, -3)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (41, -1, 8, 4, -1, -1, 12400, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (42, -1, 9, 6, -1, -1, 0, 0)"});
  std::vector<CONFIRMATION_PARTICIPANT> p;
  ASSERT_EQ(wkmeldbestCollect(4, false, p), 1);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[1].zName, "SC West 2");
  EXPECT_EQ(p[2].zName, "SC West 3");
  EXPECT_EQ(p[3].zName, "West Masters");
  EXPECT_TRUE(p[1].Entries[0].bAbgemeldet);
  EXPECT_FALSE(p[2].Entries[0].bAbgemeldet);

  Doc d(wkmeldbestCreateDocument(1, "Meldebestätigung", {4}, options(false)));
  ASSERT_NE(d, nullptr);
  for (const char* heading : {"SC West 2 (mixed)", "SC West 3 (weiblich)", "West Masters (männlich)"}) {
    const VECVI_ELEMENT* e = find(d.get(), heading);
    ASSERT_NE(e, nullptr) << heading;
    EXPECT_EQ(style(d.get(), e), VECVI_FONT_UNDERLINE) << heading;
  }
  EXPECT_EQ(find(d.get(), " (X)"), nullptr);
  // A relay's entries stand in the athletes' columns from the first one on.
  EXPECT_EQ(column(d.get(), "WK 4"), "60+20");
  // Withdrawn starts say so before their time, individual and relay alike; the totals count and
  // charge them as before: 500 + 700 + 1200 + 1200 + 1500.
  EXPECT_NE(find(d.get(), "abgemeldet  0:45,00"), nullptr);
  EXPECT_NE(find(d.get(), "abgemeldet  2:03,00"), nullptr);
  // The mark and a time of two-digit minutes fit the 30 mm left of the row, after the cell's margin.
  vecviSetFont(d.get(), "Arial", VECVI_FONT_ITALIC, 3);
  EXPECT_LT(d->CellMargin.dLeft + vecviGetTextWidth(d.get(), "abgemeldet  12:03,00"), 30.0);
  EXPECT_NE(find(d.get(), "2:04,00"), nullptr);
  EXPECT_EQ(find(d.get(), "abgemeldet  1:10,00"), nullptr);
  EXPECT_NE(find(d.get(), "1:10,00"), nullptr);
  EXPECT_EQ(after(d.get(), "Staffelmeldungen gesamt:"), "3");
  EXPECT_EQ(after(d.get(), "Meldegeld:"), "51,00 EUR");
}

TEST_F(WkmeldbestTest, FeeInTheMeetsCurrencyAndBankBlockOnlyWithBankData) {
  struct Case {
    const char* waehrung;
    const char* fee;
  } cases[] = {{"CHF", "12,00 CHF"}, {"", "12,00 EUR"}, {nullptr, "12,00 EUR"}};
  for (const Case& c : cases) {
    const std::string value = c.waehrung ? "'" + std::string(c.waehrung) + "'" : "NULL";
    wk({"UPDATE veranstaltung SET waehrung = " + value + " WHERE id = 1"});
    Doc d(wkmeldbestCreateDocument(1, "Meldebestätigung", {4}, options(false)));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(after(d.get(), "Meldegeld:"), c.fee) << (c.waehrung ? c.waehrung : "NULL");
  }
  // Only part of the bank data: the block shows it.
  wk({"UPDATE veranstaltung SET bankinhaber = '', bankinstitut = '', bankbic = '' WHERE id = 1"});
  Doc some(wkmeldbestCreateDocument(1, "Meldebestätigung", {4}, options(false)));
  ASSERT_NE(some, nullptr);
  EXPECT_EQ(after(some.get(), "Bankverbindung für die Überweisung des Meldegeldes:"), "");
  EXPECT_NE(find(some.get(), "DE12 3456"), nullptr);
  // None at all: no heading over empty lines, and no block that could fill a page of its own.
  wk({"UPDATE veranstaltung SET bankiban = ' ' WHERE id = 1"});
  Doc none(wkmeldbestCreateDocument(1, "Meldebestätigung", {4}, options(false)));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(find(none.get(), "Bankverbindung für die Überweisung des Meldegeldes:"), nullptr);
  EXPECT_EQ(after(none.get(), "Meldegeld:"), "12,00 EUR");
}

TEST_F(WkmeldbestTest, ClubNameOfAGoneClub) {
  std::string name;
  EXPECT_TRUE(wkmeldbestClubName(4, name));
  EXPECT_EQ(name, "SC West");
  EXPECT_FALSE(wkmeldbestClubName(99, name));
}

}  // namespace
