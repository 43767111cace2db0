// Entry documents built from the entries: fees, entry list (print, CSV, HTML), entry form, bank
// transfer sheet.
#include <gtest/gtest.h>

#include "../db/writers_test.h"
#include "app/prefs.h"
#include "club/vemeldexp_docs.h"
#include "exchange/csvexp.h"
#include "swim/normtab.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "vemeldexp_fixture.h"
#include "verein_fixture.h"

namespace {

// Shared ground for the entry documents: SetUp loads the common meet into the database and fills
// info for meet 0 and club 0, and each test adds the rows it needs on top. Documents are checked
// through texts(), files through file() and readAll(), fee rows through feeTexts(), so the tests
// compare plain strings and not layout.
class VemeldexpDocs : public WritersTest {
 protected:
  // The order matters: the base class comes first, then the fixed day and the name format, then
  // the fixture rows. The meet info comes last because it is looked up from those rows.
  void SetUp() override {
    WritersTest::SetUp();
    rt::dateSetToday(kVemeldexpToday);
    prefsInt("Namensformat", 1, 0);
    for (const std::string& s : vemeldexpFixture()) ve({s});
    // Both ids are 0, which is a valid id here; -1 stands for "none". The result is a snapshot: an
    // UPDATE that a test runs later does not reach info, so a test that needs changed meet facts
    // has to call vemeldexpMeetInfo again.
    vemeldexpMeetInfo(kVemeldexpEntryList, 0, 0, {"Kontakt", "Karla", "Hauptstr. 1", "12345", "Musterstadt", "0123", "k@x.de"},
                      info);
  }
  void TearDown() override {
    // The fixed day is global and outlives the fixture object, so it is set back to 0 here;
    // otherwise tests that run later would still work with the day of this meet.
    rt::dateSetToday(0);
    WritersTest::TearDown();
  }
  // Creates the folder on each call, so no test has to prepare it, and returns it with the
  // trailing slash that callers rely on when they append a bare file name.
  static std::string dir() {
    const std::string d = rt::sysDataDir() + "docs/";
    rt::fsMakeDirs(d);
    return d;
  }
  // Writes a template or an old output file and returns its path. A failed write is recorded with
  // EXPECT because the ASSERT macros of GoogleTest cannot be used in a function that returns a
  // value; the test then goes on.
  static std::string file(const std::string& name, const std::string& text) {
    const std::string path = dir() + name;
    EXPECT_TRUE(rt::fsWriteFileAtomic(path, text));
    return path;
  }
  // A failed read is not reported here. Checks that some text is absent would pass on an empty
  // string, so callers first assert that the writer returned its OK code.
  static std::string readAll(const std::string& path) {
    std::string text;
    rt::fsReadFile(path, text);
    return text;
  }
  // Counts occurrences that do not overlap, since the search goes on behind each hit: "aa" is
  // found once in "aaa". The searched text must not be empty, or the position would advance by 0
  // and the loop would not end.
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
  }
  // Texts of the text cells of a document, in order.
  static std::vector<std::string> texts(VECVI_DOCUMENT* doc) {
    // The order of sections, blocks and elements is kept because tests look at neighbours, for
    // example the cell after a heading or the last four cells. The raw text is preferred where it
    // is set; zText is only the fallback.
    std::vector<std::string> out;
    for (const auto& section : doc->Sections)
      for (const VECVI_AREA& block : section->Blocks)
        for (const VECVI_ELEMENT& e : block.Elements)
          if (e.iType == VECVI_TEXT_CELL || e.iType == VECVI_PARAGRAPH_CELL)
            out.push_back(e.zTextRaw.empty() ? e.zText : e.zTextRaw);
    return out;
  }
  // Joins the four columns with "|" so that empty ones stay visible: a flat fee without count and
  // unit price reads "Pauschalbetrag|||25,00".
  static std::vector<std::string> feeTexts(const std::vector<VEMELDEXP_FEE>& rows) {
    std::vector<std::string> out;
    for (const VEMELDEXP_FEE& f : rows) out.push_back(f.zPosten + "|" + f.zAnzahl + "|" + f.zEinzel + "|" + f.zGesamt);
    return out;
  }
  // Meet, club and contact values as SetUp found them; passed to the builders as the head of each
  // document.
  VEMELDEXP_INFO info;
};

// ---- HTML values ----------------------------------------------------------------------------------

TEST_F(VemeldexpDocs, HtmlValuesAreEscapedAndNeverFormAPlaceholder) {
  // Each character is escaped once: the "&" that starts "&lt;" in the result is not escaped again
  // to "&amp;lt;".
  EXPECT_EQ(htmlFillLine("{{VEREIN}}", {{"VEREIN", "A & <B>"}}), "A &amp; &lt;B&gt;");
  EXPECT_EQ(htmlFillLine("{{VEREIN}}", {{"VEREIN", "\"x\""}}), "&quot;x&quot;");
  // A club named "{{VEREIN}}" is written as it is named and the filling ends.
  EXPECT_EQ(htmlFillLine("<b>{{verein}}</b>", {{"VEREIN", "{{VEREIN}}"}}), "<b>{{VEREIN}}</b>");
}

// ---- Fees -------------------------------------------------------------------------------------------

TEST_F(VemeldexpDocs, FeesPerEventFeeRelayRowAndFlatFee) {
  // Both meet fees are set to 0 so that the fee of each event counts. Amounts are stored in cents,
  // so 2500 is 25,00. The new event has id 4 but number 5, which shows that the row label uses the
  // number. Its one entry joins the three that the fixture has in events 1 and 2.
  ve({"UPDATE veranstaltung SET einzelmeldegeld = 0, staffelmeldegeld = 0, geldpauschal = 2500",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (4, 1, 5, 0, 1, 50, 400, 5, 2, 0, 1)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (4, 2, 4, -1, 0)"});
  std::vector<VEMELDEXP_FEE> rows;
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  // Events with the same fee share one row: 4 entries at 4,00 make 16,00, and event 3 with 5,00
  // gets a row of its own. The relay row is there even with no relay entered.
  EXPECT_EQ(feeTexts(rows), (std::vector<std::string>{"Einzelmeldungen WK 1, 2, 5|4|4,00|16,00",
                                                      "Einzelmeldungen WK 3|1|5,00|5,00",
                                                      "Staffelmeldungen|0|0,00|0,00", "Pauschalbetrag|||25,00"}));
  // In cents: 1600 + 500 + 0 + 2500 = 4600.
  EXPECT_EQ(vemeldexpFeeSum(rows), 4600);
}

// Walks through the order in which the individual fee is found: the fee of the meet if it is not
// 0, else one common event fee, else one row per distinct fee. The relay row follows the
// individual rows, and a flat fee comes last.
TEST_F(VemeldexpDocs, FeesUniformUnitAndFreeEvents) {
  // The meet's own fee wins.
  ve({"UPDATE veranstaltung SET einzelmeldegeld = 300"});
  std::vector<VEMELDEXP_FEE> rows;
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  // The events still carry fees of their own, but the 300 of the meet replaces them for all four
  // entries, and the label then names no event numbers.
  EXPECT_EQ(feeTexts(rows)[0], "Einzelmeldungen|4|3,00|12,00");
  // Every individual event at 400: one row for all entries.
  ve({"UPDATE veranstaltung SET einzelmeldegeld = 0", "UPDATE wettkampf SET meldegeld = 400"});
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  EXPECT_EQ(feeTexts(rows)[0], "Einzelmeldungen|4|4,00|16,00");
  // A free event makes the fees mixed: its entries cost nothing.
  ve({"UPDATE wettkampf SET meldegeld = 0 WHERE nr = 3"});
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  // The entry in event 3 is left out and gets no row at 0,00: the count falls from 4 to 3, and the
  // next row is already the relay row. Only when every event is free does a row at 0,00 remain.
  EXPECT_EQ(feeTexts(rows)[0], "Einzelmeldungen WK 1, 2|3|4,00|12,00");
  EXPECT_EQ(feeTexts(rows)[1], "Staffelmeldungen|0|0,00|0,00");
  // Every event free: one row at 0,00.
  ve({"UPDATE wettkampf SET meldegeld = 0"});
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  EXPECT_EQ(feeTexts(rows)[0], "Einzelmeldungen|4|0,00|0,00");
  // A flat fee of 0 is none; one cent is one.
  EXPECT_EQ(rows.size(), 2u);
  ve({"UPDATE veranstaltung SET geldpauschal = 1"});
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  EXPECT_EQ(feeTexts(rows).back(), "Pauschalbetrag|||0,01");
}

// An entry must count once however many start rights tie its athlete to a club, and not at all
// when the start right has ended. The fee of 1,00 makes each total equal to its count.
TEST_F(VemeldexpDocs, FeesCountEachEntryOnce) {
  ve({"UPDATE veranstaltung SET einzelmeldegeld = 100",
      // Anna holds two open start rights for club A and one for club B.
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (10, 0, 0, 20230101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (11, 0, 1, 20230101, 0)",
      // Carl's start right ended: his entry does not count.
      "UPDATE startrecht SET datumbis = 20240101 WHERE sportler = 2"});
  std::vector<VEMELDEXP_FEE> rows;
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  // Anna's two entries and Bea's one. Counting once per start right would give 5 here, because
  // Anna has two for this club, and 7 below, where club -1 takes in all clubs.
  EXPECT_EQ(feeTexts(rows)[0], "Einzelmeldungen|3|1,00|3,00");
  ASSERT_EQ(vemeldexpComputeFees(0, -1, rows), 1);
  EXPECT_EQ(feeTexts(rows)[0], "Einzelmeldungen|3|1,00|3,00");
  ASSERT_EQ(vemeldexpComputeFees(0, 1, rows), 1);
  // For club B only Anna's two entries remain, so the same entries are charged under either club
  // when an athlete may start for both.
  EXPECT_EQ(feeTexts(rows)[0], "Einzelmeldungen|2|1,00|2,00");
}

// In an entry with zeittyp -4 the column sportler holds the id of a row in staffel, not of an
// athlete. Entry 10 therefore belongs to team 0 of club 0 and entry 11 to team 1 of club 1, and
// club 0 pays for one team: 1 x 10,00.
TEST_F(VemeldexpDocs, RelayFeesCountOnlyTheClubsTeams) {
  ve({"UPDATE veranstaltung SET staffelmeldegeld = 1000",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (3, 1, 2, 0, 0, 100, 0, 4, 0, 0, 4)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, gens, jgvon, jgbis, verein) VALUES (0, 1, 'A', 0, 0, 0, 0, 0)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, gens, jgvon, jgbis, verein) VALUES (1, 1, 'B', 0, 0, 0, 0, 1)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (10, 0, 3, -4, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (11, 1, 3, -4, 0)"});
  std::vector<VEMELDEXP_FEE> rows;
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  const std::vector<std::string> f = feeTexts(rows);
  // Searched for and not taken by index, because the number of individual rows before it depends
  // on the event fees.
  EXPECT_NE(std::find(f.begin(), f.end(), "Staffelmeldungen|1|10,00|10,00"), f.end());
  // The twin of the individual rows: without the meet's relay fee, the fees of the relay events.
  ve({"UPDATE veranstaltung SET staffelmeldegeld = 0", "UPDATE wettkampf SET meldegeld = 800 WHERE id = 3"});
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  // The relay row is the last one only because this meet has no flat fee, which would follow it.
  EXPECT_EQ(feeTexts(rows).back(), "Staffelmeldungen|1|8,00|8,00");
  // A second relay event at another fee splits the relay row as it does the individual ones: event
  // number 4 at 8,00 and number 6 at 6,00, each with its own label.
  ve({"INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (5, 1, 3, 0, 0, 50, 600, 6, 0, 0, 4)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (12, 0, 5, -4, 0)"});
  ASSERT_EQ(vemeldexpComputeFees(0, 0, rows), 1);
  const std::vector<std::string> mixed = feeTexts(rows);
  // Needed before the next check, which steps back two rows from the end.
  ASSERT_GE(mixed.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(mixed.end() - 2, mixed.end()),
            (std::vector<std::string>{"Staffelmeldungen WK 4|1|8,00|8,00", "Staffelmeldungen WK 6|1|6,00|6,00"}));
}

TEST_F(VemeldexpDocs, StoredFeesComeBackAndAFailedStoreKeepsTheOldItems) {
  // Four kinds of row: computed, typed by hand through vemeldexpFeeRow, a label with no values,
  // and a flat fee with a total only. The label alone is not stored, so three of the four come
  // back.
  std::vector<VEMELDEXP_FEE> rows = {
      {"Einzelmeldungen WK 1, 2, 5", "3", "4,00", "12,00"},
      vemeldexpFeeRow("Startgeld Nachmeldung", "2", "1500"),
      {"Leer", "", "", ""},
      {"Pauschalbetrag", "", "", "25,00"},
  };
  // The unit price may be typed as bare digits, which are read as cents, or with a point: "1500"
  // and "15.00" both give 15,00, and twice that is 30,00.
  EXPECT_EQ(feeTexts({rows[1]})[0], "Startgeld Nachmeldung|2|15,00|30,00");
  EXPECT_EQ(vemeldexpFeeRow("x", "2", "15.00").zGesamt, "30,00");
  ASSERT_EQ(vemeldexpStoreFees(0, 0, rows), 1);
  std::vector<VEMELDEXP_FEE> back;
  ASSERT_EQ(vemeldexpStoredFees(0, 0, back), 3);
  EXPECT_EQ(feeTexts(back), (std::vector<std::string>{"Einzelmeldungen WK 1, 2, 5|3|4,00|12,00",
                                                      "Startgeld Nachmeldung|2|15,00|30,00",
                                                      "Pauschalbetrag|||25,00"}));
  // 12,00 + 30,00 + 25,00 = 67,00. The sum has to come from the total column, since the flat fee
  // has no count or unit price to multiply.
  EXPECT_EQ(vemeldexpFeeSum(back), 6700);
  // A failing insert undoes the whole store.
  ve({vereinFailTrigger("INSERT", "meldebogen", "NEW.posten = 'kaputt'")});
  std::vector<VEMELDEXP_FEE> broken = {{"neu", "1", "1,00", "1,00"}, {"kaputt", "1", "1,00", "1,00"}};
  EXPECT_EQ(vemeldexpStoreFees(0, 0, broken), 0);
  // Still exactly the three old items: "neu" is not among them and none of the old ones is lost.
  ASSERT_EQ(vemeldexpStoredFees(0, 0, back), 3);
  EXPECT_EQ(back[1].zPosten, "Startgeld Nachmeldung");
  // A negative meet id is refused with 0, while meet 0 above is a real meet.
  EXPECT_EQ(vemeldexpStoreFees(-1, 0, rows), 0);
}

// ---- Entry list -----------------------------------------------------------------------------------

TEST_F(VemeldexpDocs, DsvIdTexts) {
  // Shorter numbers are padded with zeros to six digits, longer ones are shown in full, and 0
  // means that no id is known.
  EXPECT_EQ(vemeldexpDsvIdText(42), "DSV-ID: 000042");
  EXPECT_EQ(vemeldexpDsvIdText(0), "keine DSV-ID vorhanden");
  EXPECT_EQ(vemeldexpDsvIdText(12345678), "DSV-ID: 12345678");
  EXPECT_EQ(vemeldexpDsvIdText(123456), "DSV-ID: 123456");
}

TEST_F(VemeldexpDocs, EntryListRowsPrintCsvAndHtml) {
  // The id of an athlete is read from the code of the licence that sportler.jahreslizenz points
  // to, so both the licence and the link are needed. Anna gets a third individual entry, and team
  // 0 of the club gets one in a relay of four.
  ve({"INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (20, 0, 10, '', '42', 0)",
      "UPDATE sportler SET jahreslizenz = 20 WHERE id = 0",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (5, 0, 1, -1, 5000)",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (3, 1, 2, 0, 0, 100, 0, 4, 0, 0, 4)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, gens, jgvon, jgbis, verein) VALUES (0, 1, 'SVM 1', 0, 0, 0, "
      "0, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (10, 0, 3, -4, 30000)"});
  std::vector<VEMELDEXP_MELDEZEILE> rows;
  int individual = 0, relay = 0;
  ASSERT_EQ(vemeldexpQueryEntryList(0, 0, {}, rows, individual, relay), 1);
  // The four entries of the fixture and Anna's new one; the relay entry is counted apart and does
  // not raise this number.
  EXPECT_EQ(individual, 5);
  EXPECT_EQ(relay, 1);
  // Women first, youngest year first: Bea (2012), Anna (2010) with three entries, then Carl.
  ASSERT_EQ(rows.size(), 6u);
  // The order matters beyond looks: the HTML output below gathers the entries of one swimmer under
  // one number. Anna's three stand in rows 1 to 3, and the team comes after all athletes.
  EXPECT_EQ(rows[0].zName, "Berg");
  EXPECT_EQ(rows[1].zName, "Anders");
  EXPECT_EQ(rows[1].iDsvId, 42);
  EXPECT_EQ(rows[4].zName, "Clausen");
  EXPECT_EQ(rows[5].zName, "SVM 1");
  EXPECT_EQ(rows[5].iAnz, 4);
  // The group filter narrows individual entries only.
  std::vector<VEMELDEXP_MELDEZEILE> some;
  // Only Bea is in group 1, so one individual entry is left. A team belongs to no group and stays
  // in the list.
  ASSERT_EQ(vemeldexpQueryEntryList(0, 0, {1}, some, individual, relay), 1);
  EXPECT_EQ(individual, 1);
  EXPECT_EQ(relay, 1);

  // The totals are handed in and not counted from the rows; the two counters hold the filtered
  // result by now, so the numbers of the full list are written out.
  VECVI_DOCUMENT* doc = vemeldexpBuildEntryListDoc(info, "", rows, 5, 1);
  const std::vector<std::string> t = texts(doc);
  vecviFree(doc);
  for (const char* want : {"DSV-ID: 000042", "keine DSV-ID vorhanden", "Anders, Anna (W, 2010)", "SVM 1 (W)",
                           "4 x 100m Freistil weiblich", "Einzelmeldungen gesamt: ", "Staffelmeldungen gesamt: "})
    EXPECT_NE(std::find(t.begin(), t.end(), want), t.end()) << want;
  // Guards the index arithmetic below: size() is unsigned, so subtracting 4 from a shorter list
  // would wrap round to a huge index.
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[t.size() - 4], "Einzelmeldungen gesamt: ");
  EXPECT_EQ(t[t.size() - 3], "5");
  EXPECT_EQ(t[t.size() - 2], "Staffelmeldungen gesamt: ");
  EXPECT_EQ(t[t.size() - 1], "1");

  CSVEXP_DEFINITION def;
  vemeldexpEntryListCsv(rows, def);
  ASSERT_EQ(def.Columns.size(), 11u);
  EXPECT_EQ(def.Columns.front().zName, "Name");
  EXPECT_EQ(def.Columns.back().zName, "Meldezeit");
  // The file carries the plain number 42 and not the padded "000042" of the print. Values are
  // indexed by row, so 1 is Anna's first entry and 5 in the next check is the team.
  EXPECT_EQ(def.Columns[4].Values[1], "42");
  EXPECT_EQ(def.Columns[6].Values[5], "4");

  // The same marker line opens and closes a region. The region for starts is nested in the one for
  // swimmers, so its lines repeat per entry while the lines around it repeat per swimmer.
  const std::string tpl = file("ml.html",
                               "\xEF\xBB\xBF<h1>{{verein}}</h1>\n<!-- Wiederholung Schwimmer -->\n<p>{{LFDNR}} {{NACHNAME}} "
                               "{{VORNAME}}</p>\n<!-- Wiederholung Start -->\n<i>{{WKNR}} {{STRECKE}} {{MELDEZEIT}}</i>\n"
                               "<!-- Wiederholung Start -->\n<hr>\n<!-- Wiederholung Schwimmer -->\n"
                               "<p>{{EINZELMELDUNG}}/{{STAFFELMELDUNG}}</p>\n");
  ASSERT_EQ(vemeldexpEntryListHtml(tpl, dir() + "ml-out.html", info, rows, 5, 1), kVemeldexpHtmlOk);
  const std::string html = readAll(dir() + "ml-out.html");
  // Line ends become CR LF although the template has bare LF.
  EXPECT_EQ(html.rfind("<h1>SV Musterstadt 1920 e.V.</h1>\r\n", 0), 0u);  // no byte-order mark
  // Bea is 1, Anna 2, Carl 3 and the team 4: the number runs over swimmers, so Anna's three
  // entries give one paragraph but three of the six start lines.
  EXPECT_EQ(count(html, "<p>2 Anders Anna</p>"), 1);
  EXPECT_EQ(count(html, "<i>"), 6);
  EXPECT_NE(html.find("<p>4 SVM 1 </p>"), std::string::npos);  // no first name for a relay
  EXPECT_NE(html.find("<p>5/1</p>"), std::string::npos);
  // No placeholder is left over, neither in the head nor in the repeated regions.
  EXPECT_EQ(html.find("{{"), std::string::npos);
}

// The club block leaves out what is not stored: no "Ansprechpartner:" over a lone comma, no bare
// "Telefon: " or "E-Mail: ".
TEST_F(VemeldexpDocs, ClubBlockLeavesOutWhatIsNotStored) {
  // The expected block for one contact: name is the joined contact line and address the lines
  // under "Anschrift:" in order. An empty address list means that the heading is missing too.
  struct Case {
    VEMELDEXP_CONTACT contact;
    const char* name;  // the contact line; nullptr: none
    std::vector<std::string> address;
  };
  const Case cases[] = {
      {{"Kontakt", "Karla", "Hauptstr. 1", "12345", "Musterstadt", "0123", "k@x.de"},
       "Kontakt, Karla",
       {"Hauptstr. 1", "12345 Musterstadt", "Telefon: 0123", "E-Mail: k@x.de"}},
      {{"", "", "Hauptstr. 1", "12345", "", "", ""}, nullptr, {"Hauptstr. 1", "12345"}},
      {{"Kontakt", "", "", "", "Musterstadt", "", "k@x.de"}, "Kontakt", {"Musterstadt", "E-Mail: k@x.de"}},
      {{"", "Karla", "", "", "", "0123", ""}, "Karla", {"Telefon: 0123"}},
      {{}, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "-");
    VEMELDEXP_INFO shown;
    // The info is built anew for each contact, because the one from SetUp already holds the
    // complete Karla Kontakt.
    vemeldexpMeetInfo(kVemeldexpEntryList, 0, 0, c.contact, shown);
    std::vector<VEMELDEXP_MELDEZEILE> rows;
    // No rows and totals of 0 are enough, since only the head of the document is looked at.
    VECVI_DOCUMENT* doc = vemeldexpBuildEntryListDoc(shown, "", rows, 0, 0);
    const std::vector<std::string> t = texts(doc);
    vecviFree(doc);
    const auto at = std::find(t.begin(), t.end(), "Ansprechpartner:");
    // Heading and contact line stand or fall together. It has to be an ASSERT: the next check
    // reads the cell after the heading, which does not exist when the search ended at end().
    ASSERT_EQ(at != t.end(), c.name != nullptr);
    if (c.name) {
      EXPECT_EQ(*(at + 1), c.name);
    }
    const auto from = std::find(t.begin(), t.end(), "Anschrift:");
    ASSERT_EQ(from != t.end(), !c.address.empty());
    if (from != t.end()) {
      EXPECT_EQ(std::vector<std::string>(from + 1, from + 1 + static_cast<long>(c.address.size())), c.address);
    }
    for (const char* bare : {", ", "Telefon: ", "E-Mail: "})
      EXPECT_EQ(std::find(t.begin(), t.end(), bare), t.end()) << "\"" << bare << "\"";
    // The HTML head joins surname and first name by the same rule as the print: a comma only
    // between two names, and an empty text when there is neither.
    EXPECT_EQ(vemeldexpHtmlHead(shown)["ANSPRECHPARTNER"], c.name ? c.name : "");
  }
}

// The template has to be read before the output file is touched. Otherwise a missing template
// would empty a file saved earlier or leave a new empty one behind.
TEST_F(VemeldexpDocs, MissingTemplateLeavesAnExistingFileAlone) {
  const std::string out = file("bleibt.html", "alt");
  std::vector<VEMELDEXP_MELDEZEILE> rows;
  EXPECT_EQ(vemeldexpEntryListHtml(dir() + "fehlt.html", out, info, rows, 0, 0), kVemeldexpHtmlNoTemplate);
  EXPECT_EQ(readAll(out), "alt");
  EXPECT_EQ(vemeldexpEntryListHtml(dir() + "fehlt.html", dir() + "neu.html", info, rows, 0, 0),
            kVemeldexpHtmlNoTemplate);
  EXPECT_FALSE(rt::fsExists(dir() + "neu.html"));
  // A folder as template (no template chosen) is no template either.
  EXPECT_EQ(vemeldexpEntryListHtml(dir(), dir() + "neu.html", info, rows, 0, 0), kVemeldexpHtmlNoTemplate);
}

// ---- Entry form -----------------------------------------------------------------------------------

TEST_F(VemeldexpDocs, EntryFormOfficialsDeclarationAndHtmlRegions) {
  // An official reaches the form through a chain of rows: address, licence, official, entry for
  // the meet, and one row per session with the wanted task. The third session is added here so
  // that one official fills three lines, the last with an empty task.
  ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (14, 'Richter', 'Rita', 0, 0)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (21, 2, 14, '1', 'K', 0)",
      "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (7, 14, 0, 21, 1)",
      "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (0, 7, 0)",
      "INSERT INTO abschnitt (id, datum, nr, veranstaltung, zeit) VALUES (2, 20240512, 3, 0, 150000)",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) VALUES (0, 0, 0, 'Starter')",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) VALUES (1, 0, 1, 'Zielrichter')",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) VALUES (2, 0, 2, '')"});
  prefsTexts().push_back({"Vereinsmeldung-Versicherung-Datenschutz", "", "Daten werden geschützt.", 0});
  prefsTexts().push_back({"Vereinsmeldung-Versicherung-Startrecht", "", "Alle haben ein Startrecht.", 0});
  // One switch per declaration text; the last one belongs to the privacy text. Each chosen text is
  // followed by a blank, which is why the expected result ends in one. The start right text is
  // stored as well but stays out, as its switch is off.
  const bool onlyPrivacy[5] = {false, false, false, false, true};
  EXPECT_EQ(vemeldexpDeclarationText(onlyPrivacy), "Daten werden geschützt. ");
  const bool none[5] = {false, false, false, false, false};
  EXPECT_EQ(vemeldexpDeclarationText(none), "");
  VEMELDEXP_FORM form;
  // Fees and total are taken from the form as given and are not computed again from the entries,
  // so 16,00 + 25,00 is written out as 41,00 here.
  form.fees = {{"Einzelmeldungen", "4", "4,00", "16,00"}, {"Pauschalbetrag", "", "", "25,00"}};
  form.zTotal = "41,00 EUR";
  form.zDeclaration = vemeldexpDeclarationText(onlyPrivacy);
  form.bDeclaration = true;
  VECVI_DOCUMENT* doc = vemeldexpBuildEntryFormDoc(0, 0, info, form);
  ASSERT_NE(doc, nullptr);
  const std::vector<std::string> t = texts(doc);
  vecviFree(doc);
  // Gives the index of the first cell with this text, or t.size() when there is none; hence the
  // check on "Nr." before positions are used.
  auto at = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
  ASSERT_LT(static_cast<std::size_t>(at("Nr.")), t.size());
  // Three session lines; number, name and group only on the first.
  EXPECT_EQ(t[static_cast<std::size_t>(at("Einsatzwunsch") + 1)], "1");
  EXPECT_EQ(t[static_cast<std::size_t>(at("Einsatzwunsch") + 2)], "Richter, Rita");
  EXPECT_EQ(t[static_cast<std::size_t>(at("Einsatzwunsch") + 3)], "WKR");
  EXPECT_EQ(std::count(t.begin(), t.end(), "Richter, Rita"), 1);
  EXPECT_NE(std::find(t.begin(), t.end(), "Zielrichter"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), " x "), t.end());  // the flat fee's count cell
  EXPECT_NE(std::find(t.begin(), t.end(), "Erklärung des meldenden Vereins:"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "Daten werden geschützt. "), t.end());

  // Repeated regions stand between two equal marker lines, and the declaration between two "Falls"
  // markers. The closing line uses a head placeholder again on purpose, to pin down which values
  // are filled after the last region.
  const std::string tpl = file("mb.html",
                               "<h1>{{VEREIN}}</h1>{{PROGRAMMHINWEISE}}\n<!-- Wiederholung Meldegeld -->\n"
                               "<tr>{{POSTEN}};{{ANZAHL}};{{EINZELBETRAG}};{{GESAMTBETRAG}}</tr>\n"
                               "<!-- Wiederholung Meldegeld -->\n<p>{{MELDEGELD}} {{ZAHLUNGSART}}</p>\n"
                               "<!-- Wiederholung Kampfrichtermeldung -->\n<k>{{LFDNR}} {{KARINAME}} {{KARISTUFE}}</k>\n"
                               "<!-- Wiederholung Kampfrichtermeldung -->\n<!-- Falls Erklaerung -->\n<e>Erklärung</e>\n"
                               "<!-- Falls Erklaerung -->\n<f>{{VEREIN}} {{PROGRAMMHINWEISE}}</f>\n");
  ASSERT_EQ(vemeldexpEntryFormHtml(tpl, dir() + "mb-out.html", 0, 0, info, form), kVemeldexpHtmlOk);
  std::string html = readAll(dir() + "mb-out.html");
  // The flat fee leaves count and unit price empty. The currency is appended all the same, so the
  // unit column reads " EUR"; in the print the empty count is shown as " x ".
  EXPECT_NE(html.find("<tr>Pauschalbetrag;; EUR;25,00 EUR</tr>"), std::string::npos);
  // The HTML spells out the group that the print shortens to "WKR". The official appears once
  // here, however many sessions he or she is entered for.
  EXPECT_NE(html.find("<k>1 Richter, Rita Wettkampfrichter</k>"), std::string::npos);
  EXPECT_EQ(count(html, "<k>"), 1);
  EXPECT_NE(html.find("<e>Erklärung</e>"), std::string::npos);
  // After the last region only the program note is filled, and the club placeholder stays as it
  // is. In the head it is the other way round: the club is filled and the note comes out empty, so
  // "</h1>" is directly followed by the line end.
  EXPECT_NE(html.find("<f>{{VEREIN}} erstellt mit QUV Version "), std::string::npos);
  EXPECT_NE(html.find("<h1>SV Musterstadt 1920 e.V.</h1>\r\n"), std::string::npos);
  form.bDeclaration = false;
  ASSERT_EQ(vemeldexpEntryFormHtml(tpl, dir() + "mb-out.html", 0, 0, info, form), kVemeldexpHtmlOk);
  html = readAll(dir() + "mb-out.html");
  EXPECT_EQ(html.find("<e>Erklärung</e>"), std::string::npos);
  // With the declaration switched off its lines are dropped, but one of the two marker lines stays
  // in the output.
  EXPECT_EQ(count(html, "<!-- Falls Erklaerung -->"), 1);
}

// ---- Bank transfer sheet ------------------------------------------------------------------------

TEST_F(VemeldexpDocs, BankConnectionStoredBoundAndOffered) {
  // Meet 1 starts without a bank connection. The text of meet 2 has no separators and is never
  // written by this test: it must be unchanged at the end and must not be offered as a choice.
  ve({"INSERT INTO veranstaltung (id, datumvon, datumbis, name, bankverbindung) VALUES (1, 20240601, 20240601, "
      "'Zweites', '')",
      "INSERT INTO veranstaltung (id, datumvon, datumbis, name, bankverbindung) VALUES (2, 20240701, 20240701, "
      "'Drittes', 'unverändert')"});
  const VEMELDEXP_BANK first{"Kasse TSV", "Sparkasse Musterstadt", "DE12 3456", "BYLADEM1", "Meldegeld 2024"};
  ASSERT_EQ(vemeldexpStoreBank(0, first), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT bankverbindung FROM veranstaltung WHERE id = 0"),
            "Kasse TSV|Sparkasse Musterstadt|DE12 3456|BYLADEM1|Meldegeld 2024");
  // The same account as in meet 0, with another spelling of the bank, the IBAN without its blank
  // and another purpose. It still counts as a duplicate, so a single choice is offered, in the
  // spelling of meet 0.
  ASSERT_EQ(vemeldexpStoreBank(1, {"Kasse TSV", "Spk. Musterstadt", "DE123456", "BYLADEM1", "anders"}), 1);
  std::vector<std::string> choices;
  ASSERT_EQ(vemeldexpBankChoices(choices), 1);
  ASSERT_EQ(choices.size(), 1u);
  // The four account parts are joined by a line break and ", ", which vemeldexpBankFromChoice
  // splits again. The purpose is left out because it belongs to one meet, so it comes back empty.
  EXPECT_EQ(choices[0], "Kasse TSV\n, Sparkasse Musterstadt\n, DE12 3456\n, BYLADEM1");
  const VEMELDEXP_BANK back = vemeldexpBankFromChoice(choices[0]);
  EXPECT_EQ(back.zInstitut, "Sparkasse Musterstadt");
  EXPECT_EQ(back.zBic, "BYLADEM1");
  EXPECT_EQ(back.zZweck, "");

  // A quote is stored intact; only this column of this row changes; line breaks in a field become
  // blanks.
  ASSERT_EQ(vemeldexpStoreBank(1, {"O'Neill", "Bank", "DE9\n9", "X", "Z"}), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT bankverbindung FROM veranstaltung WHERE id = 1"), "O'Neill|Bank|DE9 9|X|Z");
  // A field holding the separator would shift every later one: nothing is stored, and the message
  // names the first such field.
  EXPECT_EQ(vemeldexpStoreBank(1, {"O'Neill", "B|ank", "DE", "X", "Z"}), 0);
  // The separator is refused in the last field too, where no later field could shift.
  EXPECT_EQ(vemeldexpStoreBank(1, {"", "", "", "", "Meldegeld | TSV"}), 0);
  EXPECT_EQ(value(DB_CLUB, "SELECT bankverbindung FROM veranstaltung WHERE id = 1"), "O'Neill|Bank|DE9 9|X|Z");
  // Both the BIC and the purpose hold the separator; the message names the BIC, which comes first.
  EXPECT_EQ(vemeldexpBankFault({"", "", "", "DE|X", "a|b"}),
            "Das Zeichen \"|\" ist im Feld \"Bankleitzahl / BIC\" nicht möglich: es trennt die Teile der gespeicherten "
            "Bankverbindung.");
  EXPECT_EQ(vemeldexpBankFault({"O'Neill", "Bank", "DE", "X", "Z"}), "");
  EXPECT_EQ(value(DB_CLUB, "SELECT bankverbindung FROM veranstaltung WHERE id = 2"), "unverändert");
  EXPECT_EQ(value(DB_CLUB, "SELECT name FROM veranstaltung WHERE id = 1"), "Zweites");
  std::string stored;
  ASSERT_EQ(vemeldexpQueryBank(1, stored), 1);
  EXPECT_EQ(vemeldexpBankParse(stored).zInhaber, "O'Neill");
  // Empty fields store four separators; such a connection is not offered.
  ASSERT_EQ(vemeldexpStoreBank(1, {}), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT bankverbindung FROM veranstaltung WHERE id = 1"), "||||");
}

TEST_F(VemeldexpDocs, TransferSheetHtmlAndPrint) {
  const VEMELDEXP_BANK bank{"Kasse & Co", "Bank", "DE12", "BIC", "Zweck"};
  // Unlike the entry list, this sheet keeps the byte-order mark of its template. {{ORT}} comes out
  // empty, so the blank before it is all that remains of it.
  const std::string tpl = file("ta.html", "\xEF\xBB\xBF<p>{{MELDEGELD}}</p>\n<p>{{KONTOINHABER}} {{ORT}}</p>\n");
  ASSERT_EQ(vemeldexpTransferHtml(tpl, dir() + "ta-out.html", info, bank, "46,00 EUR"), kVemeldexpHtmlOk);
  EXPECT_EQ(readAll(dir() + "ta-out.html"), "\xEF\xBB\xBF<p>46,00 EUR</p>\r\n<p>Kasse &amp; Co </p>\r\n");
  EXPECT_EQ(vemeldexpTransferHtml(dir() + "fehlt.html", dir() + "ta2.html", info, bank, ""), kVemeldexpHtmlNoTemplate);
  EXPECT_FALSE(rt::fsExists(dir() + "ta2.html"));
  VECVI_DOCUMENT* doc = vemeldexpBuildTransferDoc(info, bank, "46,00 EUR");
  const std::vector<std::string> t = texts(doc);
  vecviFree(doc);
  // In the print the amount ends a sentence, so its cell holds the full stop as well.
  EXPECT_NE(std::find(t.begin(), t.end(), "46,00 EUR."), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "Kontonummer / IBAN:"), t.end());
}

}  // namespace

// ---- Coaches entry list ---------------------------------------------------------------------------

namespace {

// Builds on the fixture above for its data, info and texts(), and adds a way to count what a coach
// fills in by hand.
class VemeldexpCoach : public VemeldexpDocs {
 protected:
  // The fill-in fields and the empty boxes of a document.
  static std::pair<int, int> fieldsAndBoxes(VECVI_DOCUMENT* doc) {
    // The cells to fill in are recognised by having a left border and no other; the comparison is
    // exact, so a cell with further borders is skipped. Those with the time pattern are fields,
    // the rest are boxes. Fields come first in the pair.
    int fields = 0, boxes = 0;
    for (const auto& section : doc->Sections)
      for (const VECVI_AREA& block : section->Blocks)
        for (const VECVI_ELEMENT& e : block.Elements) {
          if (e.iType != VECVI_TEXT_CELL || e.iBorder != VECVI_BORDER_LEFT) continue;
          (e.zTextRaw == "___:___,___" || e.zText == "___:___,___" ? fields : boxes) += 1;
        }
    return {fields, boxes};
  }
};

TEST_F(VemeldexpCoach, LinesOfFieldsByDistanceAndRelay) {
  ve({"INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (5, 1, 3, 0, 0, 400, 0, 6, 0, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (6, 1, 4, 0, 0, 1500, 0, 7, 0, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (7, 1, 5, 0, 0, 100, 0, 8, 4, 0, 4)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (6, 0, 5, -1, 30000)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (7, 0, 6, -1, 100000)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, gens, jgvon, jgbis, verein) VALUES (0, 1, 'SVM 1', 0, 0, 0, "
      "0, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (10, 0, 7, -4, 30000)",
      // 800 m and eight swimmers: the first distance and team that need a third and a second line.
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (8, 0, 3, 0, 0, 800, 0, 9, 0, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (9, 0, 4, 0, 0, 50, 0, 10, 0, 0, 8)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (8, 0, 8, -1, 60000)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, gens, jgvon, jgbis, verein) VALUES (1, 2, 'SVM 2', 0, 0, 0, "
      "0, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (11, 1, 9, -4, 24000)"});
  std::vector<VEMELDEXP_TRAINERZEILE> rows;
  ASSERT_EQ(vemeldexpQueryCoachRows(0, 0, {}, {}, true, -1, rows), 1);
  vemeldexpSortCoachRows(rows, 0);
  // Four entries of the fixture, three new individual ones and two relays.
  ASSERT_EQ(rows.size(), 9u);
  // Picks the rows of one event by its number, which differs from its id: the 400 m event has id 5
  // and number 6.
  auto only = [&](std::int64_t nr) {
    std::vector<VEMELDEXP_TRAINERZEILE> one;
    for (const VEMELDEXP_TRAINERZEILE& r : rows)
      if (r.iWkNr == nr) one.push_back(r);
    return one;
  };
  struct Case {
    std::int64_t nr;
    int fields, boxes;
    std::string event;
  } cases[] = {{1, 10, 0, "100 F w"}, {6, 10, 0, "400 F w"},      {7, 15, 0, "1500 F w"}, {8, 5, 5, "4x100 L w"},
               {9, 15, 0, "800 F w"}, {10, 10, 10, "8x50 F w"}};
  for (const Case& c : cases) {
    const std::vector<VEMELDEXP_TRAINERZEILE> one = only(c.nr);
    ASSERT_FALSE(one.empty()) << c.nr;
    EXPECT_EQ(vemeldexpCoachEventText(one.back()), c.event);
    VECVI_DOCUMENT* doc = vemeldexpBuildCoachListDoc(info, "", {one.back()}, nullptr);
    // The table gives 10 fields for event 1 because two athletes are entered there. Only the last
    // of its rows is printed, so half of them are expected.
    EXPECT_EQ(fieldsAndBoxes(doc), std::make_pair(c.fields / (c.nr == 1 ? 2 : 1), c.boxes)) << c.nr;
    vecviFree(doc);
  }
  // Event by event; in event 1 the slower entry time first.
  EXPECT_EQ(rows[0].iWkNr, 1);
  EXPECT_EQ(rows[0].zName, "Berg");  // 70,00 before 65,43
  EXPECT_EQ(rows[1].zName, "Anders");
  vemeldexpSortCoachRows(rows, 1);
  EXPECT_EQ(rows[0].zName, "Anders");
  // An entry without entry time sorts first under "descending" and shows 0:00,00.
  std::vector<VEMELDEXP_TRAINERZEILE> mine;
  ASSERT_EQ(vemeldexpQueryCoachRows(0, 0, {}, {1}, false, -1, mine), 1);  // session 2 only
  // Anna's two new individual entries in that session and one of the fixture; the relay of the
  // session is left out by the false before the last argument.
  ASSERT_EQ(mine.size(), 3u);
  vemeldexpSortCoachRows(mine, 0);
  // This number marks a missing entry time. Being larger than any real time in hundredths, it
  // ranks as the slowest.
  EXPECT_EQ(mine[0].iZeit, 1000000000);
  // Best times instead of entry times: none gives 0.
  ve({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit) VALUES (0, 0, 100, 0, 50, 6100)",
      "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit) VALUES (1, 0, 100, 0, 25, 6000)"});
  // The last argument picks the shown time: -1 the entry time, 50 the best time on that course
  // length, 0 the best on any course. Anna has 61,00 on 50 m and 60,00 on 25 m, so 50 gives 6100
  // and 0 gives 6000.
  ASSERT_EQ(vemeldexpQueryCoachRows(0, 0, {0}, {}, false, 50, mine), 1);
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine[0].iShown, 6100);
  ASSERT_EQ(vemeldexpQueryCoachRows(0, 0, {0}, {}, false, 0, mine), 1);
  EXPECT_EQ(mine[0].iShown, 6000);
  ASSERT_EQ(vemeldexpQueryCoachRows(0, 0, {1}, {}, false, 50, mine), 1);
  EXPECT_EQ(mine[0].iShown, 0);
  // Namesakes in one event with the same year of birth stay in the order found, under every option.
  for (int option : {0, 2, 4}) {
    // Event key, year of birth and time are equal in all three, so only the surname is left to
    // decide: Adler moves ahead of both Bergs, and these keep their order. An unstable sort could
    // swap them.
    std::vector<VEMELDEXP_TRAINERZEILE> twins(3);
    const char* names[][2] = {{"Berg", "Anna"}, {"Adler", "Jan"}, {"Berg", "Ben"}};
    for (std::size_t i = 0; i < twins.size(); ++i) {
      twins[i].zName = names[i][0];
      twins[i].zVorname = names[i][1];
      twins[i].iJahrgang = 2012;
      twins[i].iZeit = 1000000000;
      twins[i].iKey = 1003;
    }
    vemeldexpSortCoachRows(twins, option);
    EXPECT_EQ(twins[0].zVorname + twins[1].zVorname + twins[2].zVorname, "JanAnnaBen") << option;
  }
}

TEST_F(VemeldexpCoach, QualifyingTimesOfEveryMatchingRow) {
  // The first row of group 0 is Anna's entry over 100 m freestyle, the distance that all rows of
  // the table below carry.
  std::vector<VEMELDEXP_TRAINERZEILE> rows;
  ASSERT_EQ(vemeldexpQueryCoachRows(0, 0, {0}, {}, false, -1, rows), 1);
  ASSERT_FALSE(rows.empty());
  PG_NORMTAB_TAB table;
  table.zKurz = "BM";
  // Anna was born on 4 March 2010: rows that begin or end that day hold her, those beside it do not.
  table.Werte = {{20100101, 20101231, 7000, 0, 100, 0, 0}, {20000101, 20101231, 6800, 0, 100, 0, 0},
                 {20100101, 20101231, 6500, 1, 100, 0, 0}, {20100304, 20100304, 6600, 0, 100, 0, 0},
                 {20100305, 20101231, 6400, 0, 100, 0, 0}, {20000101, 20100303, 6300, 0, 100, 0, 0}};
  // Three of the six rows must show up, each with its own text: 7000, 6800 and 6600 hundredths,
  // printed as 1:10,00, 1:08,00 and 1:06,00. The row with 6500 covers the same dates as the first
  // but has 1 instead of 0 in the fourth value, so it is left out.
  VECVI_DOCUMENT* doc = vemeldexpBuildCoachListDoc(info, "Leistung", {rows[0]}, &table);
  const std::vector<std::string> t = texts(doc);
  vecviFree(doc);
  EXPECT_NE(std::find(t.begin(), t.end(), "(BM: 1:10,00)"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "(BM: 1:08,00)"), t.end());
  EXPECT_EQ(std::find(t.begin(), t.end(), "(BM: 1:05,00)"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "(BM: 1:06,00)"), t.end());
  EXPECT_EQ(std::find(t.begin(), t.end(), "(BM: 1:04,00)"), t.end());
  EXPECT_EQ(std::find(t.begin(), t.end(), "(BM: 1:03,00)"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "Abschnitt 1"), t.end());
}

}  // namespace
