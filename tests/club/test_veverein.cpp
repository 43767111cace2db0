// Clubs, without the page: list, form and contact queries, the all-or-nothing save with the home-club rule,
// the delete with its cascade, and the club overview as document and CSV job.
#include <memory>

#include "app/misc.h"
#include "club/veverein.h"
#include "exchange/csvexp.h"
#include "print/VecVi.h"
#include "rt/sys.h"
#include "verein_test.h"

namespace {

// The tests call the club functions directly and compare what they return with rows read back from
// the club database by SQL. Tests that need stored data start with clubs(), which supplies two
// clubs, SV Nord (id 0, the home club) and TSV Süd (id 1), and five addresses; literal ids such as
// address 5 or club 2 for a new club rest on that stock. form() supplies valid input for the save
// tests. overview() turns list rows into overview records, which vevereinOverviewContacts must
// complete before the contact line or the CSV job uses them. The document tests build their
// records by hand and read pages and blocks after vecviProcess.
class VevereinTest : public VereinTest {
 protected:
  // Leaves zKenn and iHome at their defaults, so a test that cares about the club number or the
  // home mark sets them itself. An empty name or a federation of 0 gives the two inputs that
  // vevereinCheck refuses.
  static VEVEREIN_FORM form(const std::string& name, std::int64_t lsv) {
    VEVEREIN_FORM f;
    f.zName = name;
    f.zKurz = "K";
    f.iLsv = lsv;
    f.zPlz = "12345";
    f.zOrt = "Berlin";
    f.zAdresse = "Allee 5";
    f.zTel = "030-1";
    f.zFax = "030-2";
    f.zEmail = "a@b.de";
    f.zWeb = "b.de";
    return f;
  }
  // Copies only the first four list texts; the fifth, the home mark, has no place in the overview.
  // Fields 4 to 11 stay empty here, and iId is what ties the record to its club when the contact
  // is looked up.
  static std::vector<VEVEREIN_OVERVIEW> overview() {
    std::vector<VEVEREIN_ROW> rows;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that returns a vector.
    EXPECT_EQ(vevereinQueryList(rows), 1);
    std::vector<VEVEREIN_OVERVIEW> clubs;
    for (const VEVEREIN_ROW& r : rows) {
      VEVEREIN_OVERVIEW o;
      o.iId = r.iId;
      std::vector<std::string> texts = vevereinListTexts(r);
      for (int c = 0; c < 4; ++c) o.zFields[static_cast<std::size_t>(c)] = texts[static_cast<std::size_t>(c)];
      clubs.push_back(o);
    }
    return clubs;
  }
};

TEST_F(VevereinTest, ListShowsFederationNamesAndTheHomeMark) {
  clubs();
  std::vector<VEVEREIN_ROW> rows;
  ASSERT_EQ(vevereinQueryList(rows), 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(vevereinListTexts(rows[0]),
            (std::vector<std::string>{"SV Nord", "SVN", "Hamburger Schwimmverband", "1234", "X"}));
  EXPECT_EQ(vevereinListTexts(rows[1]), (std::vector<std::string>{"TSV Süd", "TSV", "unbekannt", "0", ""}));
  EXPECT_EQ(rows[0].iId, 0);
  EXPECT_EQ(rows[0].iKontakt, 2);
  // One placeholder plus the codes 1 to 18, so the index of an entry equals its federation code:
  // entry 18 is "18 - ...". A new entry in the middle would shift the meaning of the codes after
  // it.
  EXPECT_EQ(vevereinFederationItems().size(), 19u);
  EXPECT_EQ(vevereinFederationItems()[0], "< unbekannt >");
  EXPECT_EQ(vevereinFederationItems()[18], "18 - Schwimmverband Württemberg");
}

TEST_F(VevereinTest, FormAndContactsOfAClub) {
  clubs();
  VEVEREIN_FORM f;
  ASSERT_EQ(vevereinQueryForm(0, f), 1);
  EXPECT_EQ(f.zName, "SV Nord");
  EXPECT_EQ(f.iLsv, 6);
  EXPECT_EQ(f.zKenn, "1234");
  EXPECT_EQ(f.zAdresse, "Hafen 1");
  EXPECT_EQ(f.zWeb, "svn.de");
  EXPECT_EQ(f.iHome, 1);
  // Members by name; the contact is ticked.
  std::vector<VEVEREIN_CONTACT> contacts;
  ASSERT_EQ(vevereinQueryContacts(0, contacts), 1);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[0].zName, "Albers");
  EXPECT_EQ(contacts[0].iChecked, 0);
  EXPECT_EQ(contacts[1].zName, "Meier");
  // The contact is an address id, not a member id: the 2 here is the same 2 that the list row
  // gives as iKontakt.
  EXPECT_EQ(contacts[1].iAdresse, 2);
  EXPECT_EQ(contacts[1].iChecked, 1);
  // Reuses the vector that held two contacts; the size of 1 below shows that the query replaces
  // the contents instead of appending.
  ASSERT_EQ(vevereinQueryContacts(1, contacts), 1);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].iChecked, 0);  // kontakt -1 ticks nobody
  // An unknown club leaves the form as it was.
  VEVEREIN_FORM keep = form("bleibt", 3);
  EXPECT_EQ(vevereinQueryForm(77, keep), 0);
  EXPECT_EQ(keep.zName, "bleibt");
}

TEST_F(VevereinTest, NameAndFederationAreNeeded) {
  clubs();
  // Each form breaks one condition only: no name with federation 3, then a name with federation 0.
  // The write is called without relying on the check, once as a new club (-1) and once on club 1,
  // so it has to refuse by itself.
  for (const VEVEREIN_FORM& f : {form("", 3), form("Neu", 0)}) {
    EXPECT_EQ(vevereinCheck(f), 0);
    EXPECT_EQ(vevereinWrite(-1, f, -1), 0);
    EXPECT_EQ(vevereinWrite(1, f, -1), 0);
  }
  // The counts catch a stray insert, the name of address 1 a stray update.
  EXPECT_EQ(count(DB_CLUB, "adresse"), 5);
  EXPECT_EQ(count(DB_CLUB, "verein"), 2);
  EXPECT_EQ(value(DB_CLUB, "SELECT name FROM adresse WHERE id = 1"), "TSV Süd");
  EXPECT_EQ(vevereinCheck(form("Neu", 1)), 1);
}

// The club number is the whole number of its text.
TEST_F(VevereinTest, ClubNumberText) {
  struct Case {
    const char* text;
    // Leading blanks, tabs and a sign are accepted, and reading stops at the first other
    // character: "12ab3" gives 12, not 123, and "abc" gives 0.
    std::int64_t value;
  } cases[] = {{"", 0}, {"  42", 42}, {"+7", 7}, {"-3", -3}, {"12ab3", 12}, {"abc", 0}, {"\t9", 9}};
  for (const Case& c : cases) EXPECT_EQ(miscTextToInt(c.text), c.value) << c.text;
  // Twenty nines are above the 64-bit maximum of about 9.2e18; a wrapped result could come out
  // negative or as an arbitrary number.
  EXPECT_GT(miscTextToInt("99999999999999999999"), 0);  // saturates, never wraps
}

TEST_F(VevereinTest, NewClubReadsBackExactly) {
  clubs();
  // The apostrophe would end an SQL string literal early if the name reached the statement
  // unescaped.
  VEVEREIN_FORM f = form("Schwimm' 08", 2);
  f.zKenn = "";
  ASSERT_EQ(vevereinWrite(-1, f, -1), 1);
  // New ids: address 5, club 2.
  EXPECT_EQ(q("SELECT adresse, lsv, vid, home, kontakt FROM verein WHERE id = 2"),
            (std::vector<std::string>{"5|2|0|0|-1"}));
  // A club shares the address table with persons: its short name "K" sits in vorname, birthday and
  // sex are 0, and country and the three nations are empty, hence the bars at the end.
  EXPECT_EQ(q("SELECT name, vorname, geburtstag, geschlecht, land, plz, ort, strassenr, tel, fax, email, web, "
              "nation1, nation2, nation3 FROM adresse WHERE id = 5"),
            (std::vector<std::string>{"Schwimm' 08|K|0|0||12345|Berlin|Allee 5|030-1|030-2|a@b.de|b.de|||"}));
  VEVEREIN_FORM back;
  ASSERT_EQ(vevereinQueryForm(2, back), 1);
  EXPECT_EQ(back.zName, "Schwimm' 08");
  // The empty number was stored as 0, so it comes back as "0" and not as the empty text that was
  // entered.
  EXPECT_EQ(back.zKenn, "0");
  // A club that was home stays so until another takes the mark.
  EXPECT_EQ(value(DB_CLUB, "SELECT home FROM verein WHERE id = 0"), "1");
}

TEST_F(VevereinTest, ExistingClubIsUpdatedWithItsContact) {
  clubs();
  VEVEREIN_FORM f = form("TSV Süd 1900", 9);
  f.zKenn = "777";
  // The contact is passed beside the form, as an address id; 3 is the address of this club's only
  // member, which is why the first contact is ticked below.
  ASSERT_EQ(vevereinWrite(1, f, 3), 1);
  EXPECT_EQ(q("SELECT adresse, lsv, vid, home, kontakt FROM verein WHERE id = 1"),
            (std::vector<std::string>{"1|9|777|0|3"}));
  EXPECT_EQ(value(DB_CLUB, "SELECT name || '/' || ort FROM adresse WHERE id = 1"), "TSV Süd 1900/Berlin");
  // Still five: the update rewrites the club's address row in place and adds none.
  EXPECT_EQ(count(DB_CLUB, "adresse"), 5);
  std::vector<VEVEREIN_CONTACT> contacts;
  ASSERT_EQ(vevereinQueryContacts(1, contacts), 1);
  EXPECT_EQ(contacts[0].iChecked, 1);
}

TEST_F(VevereinTest, HomeMarkMovesToTheSavedClub) {
  clubs();
  VEVEREIN_FORM f = form("TSV Süd", 1);
  f.iHome = 1;
  ASSERT_EQ(vevereinWrite(1, f, -1), 1);
  EXPECT_EQ(q("SELECT id, home FROM verein ORDER BY id"), (std::vector<std::string>{"0|0", "1|1"}));
  // Clearing the mark of the home club leaves no home club.
  f.iHome = 0;
  ASSERT_EQ(vevereinWrite(1, f, -1), 1);
  EXPECT_EQ(q("SELECT id, home FROM verein ORDER BY id"), (std::vector<std::string>{"0|0", "1|0"}));
  // A new home club takes the mark from all others.
  f.iHome = 1;
  // Gives club 1 the mark again, so that the insert below has a mark to take away.
  ASSERT_EQ(vevereinWrite(1, f, -1), 1);
  VEVEREIN_FORM n = form("Neu", 3);
  n.iHome = 1;
  ASSERT_EQ(vevereinWrite(-1, n, -1), 1);
  EXPECT_EQ(q("SELECT id, home FROM verein ORDER BY id"), (std::vector<std::string>{"0|0", "1|0", "2|1"}));
}

// A club is written all or nothing, whichever step fails.
TEST_F(VevereinTest, FailedWriteLeavesNothingBehind) {
  struct Case {
    const char* kind;
    const char* table;
    // Narrows the trigger to certain rows; empty makes it fire on every statement of that kind.
    // With "NEW.id = 0" the update of club 1 goes through and only taking the mark from club 0
    // fails, which is the last step of the save.
    const char* when;
    std::int64_t club;
  } cases[] = {
      {"INSERT", "verein", "", -1},         // the club insert: no orphan address
      {"INSERT", "adresse", "", -1},        // the address insert: no club without address
      {"UPDATE", "verein", "", 1},          // the club update: the address change goes back
      {"UPDATE", "adresse", "", 1},         // the address update
      {"UPDATE", "verein", "NEW.id = 0", 1},  // the home-club rule: the club change goes back too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.table + " " + c.when);
    clubs();
    // Set after clubs(), whose own inserts would otherwise run into the trigger.
    failOn(c.kind, c.table, c.when);
    const auto before = q("SELECT * FROM adresse ORDER BY id");
    const auto clubsBefore = q("SELECT * FROM verein ORDER BY id");
    VEVEREIN_FORM f = form("Geändert", 4);
    // Needed for the last case: a club saved without the mark leaves club 0 untouched, and the
    // trigger would not fire.
    f.iHome = 1;
    EXPECT_EQ(vevereinWrite(c.club, f, -1), 0);
    EXPECT_EQ(q("SELECT * FROM adresse ORDER BY id"), before);
    EXPECT_EQ(q("SELECT * FROM verein ORDER BY id"), clubsBefore);
    EXPECT_NE(lastDbBox(), nullptr);  // the failure was shown
    // Two cases fail an UPDATE of verein and so share a trigger name; the trigger has to go before
    // the next round. The tables are emptied because clubs() fills them again with the same ids.
    ve({"DROP TRIGGER fail_" + std::string(c.kind) + "_" + c.table, "DELETE FROM adresse", "DELETE FROM verein",
        "DELETE FROM mitglied", "DELETE FROM sportler", "DELETE FROM trainer", "DELETE FROM kampfrichter"});
  }
}

TEST_F(VevereinTest, DeletingAClubKeepsItsPersonsAndItsAddress) {
  clubs();
  // One right for each club, so the check below sees that only the right of club 0 goes.
  right(0, 0, 0, 20230101, 0);
  right(1, 1, 1, 20200101, 0);
  ASSERT_EQ(vevereinDeleteClub(0), 1);
  EXPECT_EQ(q("SELECT id FROM verein"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT id FROM mitglied"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(q("SELECT id FROM startrecht"), (std::vector<std::string>{"1"}));
  // Trainers and referees are kept and only detached, with -1 for no club, while memberships and
  // start rights of the club are deleted.
  EXPECT_EQ(value(DB_CLUB, "SELECT verein FROM trainer WHERE id = 0"), "-1");
  EXPECT_EQ(value(DB_CLUB, "SELECT verein FROM kampfrichter WHERE id = 0"), "-1");
  EXPECT_EQ(count(DB_CLUB, "adresse"), 5);  // persons and the club's own address stay
  EXPECT_EQ(count(DB_CLUB, "sportler"), 2);
}

TEST_F(VevereinTest, OverviewRecordsTakeTheContactsAddress) {
  clubs();
  std::vector<VEVEREIN_OVERVIEW> c = overview();
  ASSERT_EQ(vevereinOverviewContacts(c), 1);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].zFields, (std::array<std::string, 12>{"SV Nord", "SVN", "Hamburger Schwimmverband", "1234",
                                                      "Meier", "Anna", "Weg 1", "20000", "Hamburg", "0401", "0402",
                                                      "anna@x.de"}));
  EXPECT_EQ(vevereinContactLine(c[0]),
            "Meier, Anna, Weg 1, 20000 Hamburg, Telefon: 0401, Telefax: 0402, E-Mail: anna@x.de");
  // Without a contact the line is made of its separators and labels.
  for (int f = 4; f < 12; ++f) EXPECT_EQ(c[1].zFields[static_cast<std::size_t>(f)], "") << f;
  // The two blanks after the third comma are the separator and the blank that stands between
  // postal code and town even when both are empty.
  EXPECT_EQ(vevereinContactLine(c[1]), ", , ,  , Telefon: , Telefax: , E-Mail: ");
  // A contact that no longer exists counts as none.
  ve({"UPDATE verein SET kontakt = 99 WHERE id = 0"});
  // Built anew, because the old records already carry Meier's fields and could not show that the
  // lookup now finds nobody.
  c = overview();
  ASSERT_EQ(vevereinOverviewContacts(c), 1);
  EXPECT_EQ(c[0].zFields[4], "");
}

TEST_F(VevereinTest, OverviewCsvJob) {
  clubs();
  std::vector<VEVEREIN_OVERVIEW> c = overview();
  ASSERT_EQ(vevereinOverviewContacts(c), 1);
  CSVEXP_DEFINITION d;
  vevereinOverviewCsv(c, "/tmp/x.csv", d);
  EXPECT_EQ(d.zSubject, "Vereinsübersicht");
  EXPECT_EQ(d.zFile, "/tmp/x.csv");
  ASSERT_EQ(d.Columns.size(), 12u);
  const char* names[] = {"Vereinsname",     "Kürzel",      "Name LSV",    "DSV-Kennzahl",
                         "Name Kontakt",    "Vorname Kontakt", "Adresse Kontakt", "PLZ Kontakt",
                         "Ort Kontakt",     "Telefon Kontakt", "Telefax Kontakt", "E-Mail Kontakt"};
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(d.Columns[i].zName, names[i]);
    EXPECT_EQ(d.Columns[i].iPosition, static_cast<std::int64_t>(i));
    EXPECT_EQ(d.Columns[i].iSelected, 1);
    // Only column 3, the club number, is restricted to digits; both "1234" and the "0" of a club
    // without a number match.
    EXPECT_EQ(d.Columns[i].zPattern, i == 3 ? "\\d+" : ".*");
    // One value per club in each column, in the same order, with "" where there is no contact; a
    // skipped value would move later clubs into the wrong row.
    ASSERT_EQ(d.Columns[i].Values.size(), 2u);
  }
  EXPECT_EQ(d.Columns[0].zDesc, "Name des Vereins");
  EXPECT_EQ(d.Columns[11].zDesc, "E-Mail-Adresse der Kontaktperson");
  EXPECT_EQ(d.Columns[2].Values[1], "unbekannt");
  EXPECT_EQ(d.Columns[4].Values, (std::vector<std::string>{"Meier", ""}));
  EXPECT_EQ(d.Columns[11].Values, (std::vector<std::string>{"anna@x.de", ""}));
  // No clubs: the columns without values.
  vevereinOverviewCsv({}, "", d);
  // The definition is used a second time: 12 columns and not 24 show that the call starts afresh.
  ASSERT_EQ(d.Columns.size(), 12u);
  EXPECT_TRUE(d.Columns[0].Values.empty());
}

// Lets unique_ptr release the document through vecviFree, also when a failed ASSERT leaves the
// test early.
struct DocFree {
  void operator()(VECVI_DOCUMENT* d) const { vecviFree(d); }
};

TEST_F(VevereinTest, OverviewDocumentKeepsEachClubOnOnePage) {
  std::vector<VEVEREIN_OVERVIEW> c(70);
  for (std::size_t i = 0; i < c.size(); ++i) {
    c[i].iId = static_cast<std::int64_t>(i);
    c[i].zFields[0] = "Verein " + std::to_string(i);
    c[i].zFields[4] = "Name " + std::to_string(i);
  }
  std::unique_ptr<VECVI_DOCUMENT, DocFree> doc(vevereinOverviewDocument(c));
  ASSERT_TRUE(doc);
  vecviProcess(doc.get());
  ASSERT_EQ(doc->Sections.size(), 1u);
  const VECVI_SECTION& s = *doc->Sections[0];
  ASSERT_EQ(s.Blocks.size(), 71u);  // heading, then one block per club
  EXPECT_GE(vecviGetPageCount(doc.get(), 0), 2);
  EXPECT_EQ(s.Blocks[0].FirstPage, 1);
  EXPECT_EQ(s.Blocks[0].Elements[0].zTextRaw, "Name");
  bool secondPage = false;
  // Starts after the heading block. A block with equal first and last page was not split by a page
  // break; secondPage makes sure that a break occurred at all, since the comparison would hold
  // trivially on a single page.
  for (std::size_t b = 1; b < s.Blocks.size(); ++b) {
    EXPECT_EQ(s.Blocks[b].FirstPage, s.Blocks[b].LastPage) << b;
    secondPage = secondPage || s.Blocks[b].FirstPage > 1;
  }
  EXPECT_TRUE(secondPage);
  // The closing rule ends the last block.
  const VECVI_ELEMENT& rule = s.Blocks.back().Elements.back();
  EXPECT_EQ(rule.iBorder, VECVI_BORDER_TOP);
  EXPECT_EQ(rule.dH, 2);

}

TEST_F(VevereinTest, EmptyOverviewHasHeadingAndRuleOnly) {
  std::unique_ptr<VECVI_DOCUMENT, DocFree> doc(vevereinOverviewDocument({}));
  ASSERT_TRUE(doc);
  vecviProcess(doc.get());
  const VECVI_SECTION& s = *doc->Sections[0];
  // With no club block to carry it, the closing rule goes into the heading block.
  ASSERT_EQ(s.Blocks.size(), 1u);
  std::vector<std::string> texts;
  for (const VECVI_ELEMENT& e : s.Blocks[0].Elements)
    if (e.iType == VECVI_TEXT_CELL) texts.push_back(e.zTextRaw);
  // The four column headings, then a text cell without text.
  EXPECT_EQ(texts, (std::vector<std::string>{"Name", "Kürzel", "Landesschwimmverband", "DSV-Kennzahl", ""}));
  EXPECT_EQ(vecviGetPageCount(doc.get(), 0), 1);
}

}  // namespace
