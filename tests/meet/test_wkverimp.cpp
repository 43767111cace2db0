// Meet-definition import: DSV6/DSV7 and LENEX definitions into the model, the reading of a file
// with its protocol, and the writing of a new meet into the competition database.
#include "meet/wkverimp.h"

#include <algorithm>
#include <functional>

#include "../db/writers_test.h"
#include "meet_fixture.h"
#include "app/log.h"
#include "app/sys.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/meetdef.h"
#include "meet/wkmeldimp.h"
#include "meet/wksetzen.h"
#include "meet/wkverexp.h"
#include "rt/fs.h"

namespace {

// A "Wettkampfdefinitionsliste" (version 7): two sessions, competitions 1, "05" and 5 with rankings
// of every kind, a real and a zero qualifying time, fees by competition text.
const char* const kDsv7 =
    "FORMAT:Wettkampfdefinitionsliste;7;\r\n"
    "ERZEUGER:Testprogramm;1.0;test@example.org;\r\n"
    "VERANSTALTUNG:Sommerpokal;Kiel;25;AUTOMATISCH;\r\n"
    "VERANSTALTUNGSORT:Hallenbad Nord;Hafen 1;24103;Kiel;GER;;;;\r\n"
    "AUSSCHREIBUNGIMNETZ:https://example.org/pokal;\r\n"
    "VERANSTALTER:SV Nord;\r\n"
    "AUSRICHTER:Berg, Hans;Hans Berg;Weg 2;24104;Kiel;GER;0431 3;;hans@example.org;\r\n"
    "MELDEADRESSE:Schwimmverein;Hafen 1;24103;Kiel;GER;0431 1;0431 2;anna@example.org;\r\n"
    "MELDESCHLUSS:20.05.2024;18:00;\r\n"
    "BANKVERBINDUNG:Förde Bank;DE02100100100006820101;BANKDEFF;\r\n"
    "ABSCHNITT:1;01.06.2024;08:00;08:30;09:00;N;\r\n"
    "ABSCHNITT:2;02.06.2024;;;10:00;J;\r\n"
    "WETTKAMPF:1;V;1;;100;F;GL;W;SW;;;\r\n"
    "WETTKAMPF:05;E;1;1;50;B;GL;M;MS;;;\r\n"
    "WETTKAMPF:5;E;2;4;50;F;GL;X;SW;;;\r\n"
    "WERTUNG:1;V;1;JG;2010;2012;;Jahrgang 2010-2012;\r\n"
    "WERTUNG:05;E;2;AK;80+;99+;;80 plus;\r\n"
    "WERTUNG:05;E;3;AK;B;A;;Jugend B-A;\r\n"
    "WERTUNG:05;E;4;AK;05;05;;AK 5;\r\n"
    "WERTUNG:5;E;5;AK;25;29;;AK 25;\r\n"
    "PFLICHTZEIT:1;V;JG;2010;2012;00:01:20,50;;\r\n"
    "PFLICHTZEIT:1;V;JG;2013;2014;00:00:00,00;;\r\n"
    "MELDEGELD:Wkmeldegeld;4,50;5;\r\n"
    "MELDEGELD:Meldegeld;9,00;;\r\n"
    "MELDEGELD:Wkmeldegeld;3,00;1;\r\n"
    "DATEIENDE\r\n";

// A LENEX definition around the given EVENTS of session 1 and TIMESTANDARDLISTS; age date
// 31.12.2024; facility only when given.
std::string lenexFile(const std::string& events, const std::string& lists = "",
                      const std::string& facility =
                          "<FACILITY name=\"Hallenbad Nord\" street=\"Hafen 1\" zip=\"24103\" city=\"Kiel\" "
                          "nation=\"GER\"/>") {
  // The frame is built so that inheritance shows. Session 1 has its own POOL (lanes 0 to 7), while
  // session 2 has none and must fall back to the meet's lanes 1 to 6. Session 2 has its own timing
  // and session 1 takes the meet's. The second MEET is there to be ignored. The given events go
  // into session 1 alone, and an empty facility argument leaves the FACILITY element out.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LENEX version=\"3.0\"><CONSTRUCTOR name=\"Test\"><CONTACT email=\"t@example.org\"/></CONSTRUCTOR>"
         "<MEETS><MEET name=\"Pokal\" city=\"Kieler Stadt\" nation=\"GER\" course=\"SCM\" timing=\"AUTOMATIC\""
         " deadline=\"2024-05-20\" deadlinetime=\"18:00\" maxentriesathlete=\"3\" organizer=\"SV Nord\""
         " hostclub=\"SV Nord Ausrichter\">"
         "<AGEDATE type=\"DATE\" value=\"2024-12-31\"/>"
         "<CONTACT name=\"Meier, Anna\" city=\"Kiel\" zip=\"24103\" street=\"Hafen 1\" phone=\"0431 1\""
         " email=\"anna@example.org\" internet=\"https://example.org\"/>" +
         facility + "<POOL lanemin=\"1\" lanemax=\"6\" temperature=\"27\"/>"
         "<SESSIONS><SESSION number=\"1\" date=\"2024-06-01\" daytime=\"09:00\" warmupfrom=\"08:00\">"
         "<POOL lanemin=\"0\" lanemax=\"7\"/><EVENTS>" + events +
         "</EVENTS></SESSION>"
         "<SESSION number=\"2\" date=\"2024-06-02\" timing=\"MANUAL3\"><EVENTS/></SESSION>"
         "</SESSIONS></MEET><MEET name=\"Zweites\" city=\"Kiel\" nation=\"GER\"><SESSIONS/></MEET></MEETS>" +
         lists + "</LENEX>\n";
}

// Id and order are derived from the number so that the three can't be mixed up unnoticed: number 3
// gives eventid 103 and order 6. An empty type leaves the attribute out instead of writing it
// empty. The extra text follows AGEGROUPS, which is where the tests put TIMESTANDARDREFS. The fee
// is fixed at 350.
std::string event(int number, const std::string& type, const std::string& groups, const std::string& extra = "",
                  const std::string& style = "distance=\"100\" relaycount=\"1\" stroke=\"FREE\"") {
  return "<EVENT eventid=\"" + std::to_string(number + 100) + "\" number=\"" + std::to_string(number) +
         "\" order=\"" + std::to_string(number * 2) + "\" gender=\"F\"" + (type.empty() ? "" : " type=\"" + type + "\"") +
         "><SWIMSTYLE " + style + "/><FEE value=\"350\"/><AGEGROUPS>" + groups + "</AGEGROUPS>" + extra + "</EVENT>";
}

// Fixture for reading and writing definitions. Files go through write() and read() into a scratch
// directory, the reader's remarks come back through protocol(), and message boxes are answered by
// a handler that records them. The database comes from WritersTest, so its SetUp has to run first
// and its TearDown last.
class WkverimpTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    // The directory is deleted and made again, so a file an earlier test left under the same name
    // can't be read by mistake.
    dir = dataDir() + "definition/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    messages.clear();
    // Stands in for the user at every question or notice box. It stores the kind and the text,
    // then returns the value of the first or the second button depending on answerFirst. The tests
    // therefore run without a window and can still check the exact wording.
    sysSetMessageHandlers(nullptr, [this](const std::string& text, const std::string&, std::int64_t kind,
                                          std::int64_t, std::int64_t value1, const std::string&, std::int64_t value2,
                                          const std::string&, std::int64_t, const std::string&) -> std::int64_t {
      messages.push_back(std::to_string(kind) + "|" + text);
      return answerFirst ? value1 : value2;
    });
    // wkverimpDefinition() hands out one shared model that outlives a test, and
    // UnreadableFilesLeaveAnEmptyModelAndAReason writes into it. Clearing it here keeps the tests
    // independent of their order.
    wkverimpClear(wkverimpDefinition());
  }
  void TearDown() override {
    // The handler captured this, so it has to go before the fixture is destroyed; a later message
    // would otherwise reach a dead object.
    sysSetMessageHandlers(nullptr, nullptr);
    WritersTest::TearDown();
  }

  // Uses EXPECT because an ASSERT can't leave a function that returns a value. The path is
  // returned even after a failed write, and the read that follows then fails as well.
  std::string write(const std::string& name, const std::string& text) {
    EXPECT_TRUE(rt::fsWriteFileAtomic(dir + name, text)) << name;
    return dir + name;
  }
  // Writes the text and reads it into a fresh model, so nothing from an earlier read can show
  // through. The extension in the name selects the format. On an unexpected result the protocol is
  // printed, since that is where the reader gives its reason.
  WKVERIMP_DEFINITION read(const std::string& name, const std::string& text, int expected = 1) {
    WKVERIMP_DEFINITION d;
    EXPECT_EQ(wkverimpReadFile(d, write(name, text)), expected) << protocol();
    return d;
  }
  // Flattens the import protocol to one "kind|title|description" line per entry, so a test can
  // search for a whole entry at once. The expected texts begin with 1 for a notice, 2 for an error
  // and 4 for a warning. If no protocol exists yet the result is empty.
  static std::string protocol() {
    std::string out;
    if (LOG_PROTOCOL* p = logProtocol(kWkverimpProtocol))
      for (const LOG_ENTRY& e : p->entries) out += std::to_string(e.kind) + "|" + e.title + "|" + e.description + "\n";
    return out;
  }
  // Joins type, lower and upper bound into one string such as "0/20100000/20120000". A failed
  // comparison then shows all three values together.
  static std::string bounds(std::int64_t typ, std::int64_t min, std::int64_t max) {
    return std::to_string(typ) + "/" + std::to_string(min) + "/" + std::to_string(max);
  }
  // Row counts of the tables a definition fills.
  std::string counts() {
    // The tables appear in a fixed order and each entry ends with a blank, the last one too.
    // Expected strings need that trailing blank.
    std::string out;
    for (const char* table : {"person", "anlage", "veranstaltung", "abschnitt", "wettkampf", "standardwertung",
                              "pflichtzeit"})
      out += std::string(table) + "=" + std::to_string(count(DB_COMPETITION, table)) + " ";
    return out;
  }

  std::string dir;
  // Boxes shown so far as "kind|text", oldest first. Tests that import more than once clear it in
  // between, because they compare the whole list or its last entry.
  std::vector<std::string> messages;
  // True answers with the first button's value, false with the second's. GoogleTest builds a new
  // fixture for each test, so a change here doesn't carry over.
  bool answerFirst = true;
};

// ---------------------------------------------------------------------------------------------
// DSV

TEST_F(WkverimpTest, DsvDefinitionFillsTheModel) {
  const WKVERIMP_DEFINITION d = read("pokal.dsv7", kDsv7);
  const WKVERIMP_VERANSTALTUNG& v = d.Veranstaltung;
  EXPECT_EQ(v.zName, "Sommerpokal");
  // Dates are kept as the number YYYYMMDD and times as HHMMSS: 20.05.2024 becomes 20240520 and
  // 18:00 becomes 180000.
  EXPECT_EQ(v.iMeldeschlussdatum, 20240520);
  EXPECT_EQ(v.iMeldeschlusszeit, 180000);
  EXPECT_EQ(v.zWebsite, "https://example.org/pokal");
  EXPECT_EQ(v.zVeranstalter, "SV Nord");
  // The BANKVERBINDUNG line gives bank, IBAN and BIC but no account holder, so the name from the
  // VERANSTALTER line is used.
  EXPECT_EQ(v.zBankinhaber, "SV Nord");
  EXPECT_EQ(v.zBankiban, "DE02100100100006820101");
  EXPECT_EQ(v.zBankinstitut, "Förde Bank");
  // "surname, first name" is split; a name without comma is all surname.
  EXPECT_EQ(v.Verantwortlicher.zName, "Berg");
  EXPECT_EQ(v.Verantwortlicher.zVorname, "Hans");
  EXPECT_EQ(v.Verantwortlicher.zPlz, "24104");
  EXPECT_EQ(v.Meldeadresse.zName, "Schwimmverein");
  EXPECT_EQ(v.Meldeadresse.zVorname, "");
  EXPECT_EQ(v.Meldeadresse.zTelefax, "0431 2");

  ASSERT_EQ(d.mAbschnitte.size(), 2u);
  EXPECT_EQ(d.mAbschnitte[0].iDatum, 20240601);
  // The three times of the ABSCHNITT line are doors open, judges' meeting and start, in that
  // order. As numbers they lose the leading zero: 08:00 is 80000.
  EXPECT_EQ(d.mAbschnitte[0].iEinlass, 80000);
  EXPECT_EQ(d.mAbschnitte[0].iKarisitzung, 83000);
  EXPECT_EQ(d.mAbschnitte[0].iBeginn, 90000);
  EXPECT_EQ(d.mAbschnitte[0].zRelativ, "");
  // The last field of the ABSCHNITT line decides this text: "J" in session 2 gives it, "N" in
  // session 1 leaves it empty.
  EXPECT_EQ(d.mAbschnitte[1].zRelativ, "nach vorherigem Abschnitt");
  for (const WKVERIMP_ABSCHNITT& s : d.mAbschnitte) {  // one venue, course and timing for all
    EXPECT_EQ(s.Anlage.zName, "Hallenbad Nord");
    EXPECT_EQ(s.Anlage.zOrt, "Kiel");
    // Compared with the first session instead of a literal, so the test fixes that all sessions
    // agree without depending on the code number stored for the course or the timing.
    EXPECT_EQ(s.Anlage.iBahnlaenge, d.mAbschnitte[0].Anlage.iBahnlaenge);
    EXPECT_EQ(s.iZeitmessung, d.mAbschnitte[0].iZeitmessung);
  }

  ASSERT_EQ(d.mWettkaempfe.size(), 3u);
  const WKVERIMP_WETTKAMPF& w1 = d.mWettkaempfe[0];
  EXPECT_EQ(w1.iNr, 1);
  EXPECT_EQ(w1.iSortpos, 1);
  EXPECT_EQ(w1.iAnz, 1);  // "anzahl" absent: the definition's default
  EXPECT_EQ(w1.iDistanz, 100);
  // Fees are whole cents: the line "Wkmeldegeld;3,00;1" gives competition 1 the value 300.
  EXPECT_EQ(w1.iMeldegeld, 300);
  EXPECT_EQ(wkverimpEventText(d.mWettkaempfe[2]), "4 x 50m Freistil mixed");
  EXPECT_EQ(d.mWettkaempfe[2].iAbschnitt, 2);
  // The sort position counts the WETTKAMPF lines, so the third line gets 3 although its number is
  // 5. Numbers alone can't order these events, because 5 occurs twice.
  EXPECT_EQ(d.mWettkaempfe[2].iSortpos, 3);
  // The fee goes by the competition number: "05" finds the fee of "5".
  EXPECT_EQ(d.mWettkaempfe[1].iNr, 5);
  // "4,50" for competition 5 reaches both events whose number reads as 5, the one written "05"
  // included. The general "Meldegeld" line with 9,00 names no competition and shows up in none of
  // the three fees.
  EXPECT_EQ(d.mWettkaempfe[1].iMeldegeld, 450);
  EXPECT_EQ(d.mWettkaempfe[2].iMeldegeld, 450);

  // The age rule, in file order.
  ASSERT_EQ(d.mWertungen.size(), 5u);
  // One entry per WERTUNG line. Birth years (type 0) become year times 10000, so 2010 is 20100000.
  // "80+" to "99+" is a total age (type 4), the letters B to A become 2 to 1 in type 2, and "05"
  // and "25;29" are plain ages (type 3).
  const std::vector<std::string> expected = {"0/20100000/20120000", "4/80/99", "2/2/1", "3/5/5", "3/25/29"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const WKVERIMP_STANDARDWERTUNG& g = d.mWertungen[i];
    EXPECT_EQ(bounds(g.iTyp, g.iWertmin, g.iWertmax), expected[i]) << i;
    EXPECT_EQ(g.iSortpos, static_cast<std::int64_t>(i + 1));
  }
  EXPECT_EQ(d.mWertungen[1].zName, "80 plus");

  // "00:00:00,00" is no qualifying time.
  ASSERT_EQ(d.mPflichtzeiten.size(), 1u);
  // Times are hundredths of a second: 1:20,50 is 80.5 seconds, so 8050.
  EXPECT_EQ(d.mPflichtzeiten[0].iZeit, 8050);
  EXPECT_EQ(bounds(d.mPflichtzeiten[0].iTyp, d.mPflichtzeiten[0].iWertmin, d.mPflichtzeiten[0].iWertmax),
            "0/20100000/20120000");
}

// The version 6 text is made from the version 7 sample by parsing and composing it again, so both
// files describe the same meet and any difference comes from reading version 6. The upper-case
// extension in "pokal.DSV6" also checks that letter case doesn't matter there.
TEST_F(WkverimpTest, DsvSixGivesTheSameModel) {
  const WKVERIMP_DEFINITION seven = read("pokal.dsv7", kDsv7);
  DSV_DATA data;
  ASSERT_EQ(dsvParseText(kDsv7, data, 7, "Wettkampfdefinitionsliste"), 1);
  const WKVERIMP_DEFINITION six = read("pokal.DSV6", dsvComposeText(data, "Wettkampfdefinitionsliste", 6));
  EXPECT_EQ(six.Veranstaltung.zName, seven.Veranstaltung.zName);
  EXPECT_EQ(six.Veranstaltung.Verantwortlicher.zEmail, seven.Veranstaltung.Verantwortlicher.zEmail);
  // The sizes are asserted before the loops, because the loops use one index for both models.
  ASSERT_EQ(six.mAbschnitte.size(), seven.mAbschnitte.size());
  ASSERT_EQ(six.mWettkaempfe.size(), seven.mWettkaempfe.size());
  for (std::size_t i = 0; i < six.mWettkaempfe.size(); ++i) {
    EXPECT_EQ(six.mWettkaempfe[i].iSchwimmart, seven.mWettkaempfe[i].iSchwimmart);
    EXPECT_EQ(six.mWettkaempfe[i].iMeldegeld, seven.mWettkaempfe[i].iMeldegeld);
    EXPECT_EQ(six.mWettkaempfe[i].iBestenliste, seven.mWettkaempfe[i].iBestenliste);
  }
  ASSERT_EQ(six.mWertungen.size(), seven.mWertungen.size());
  for (std::size_t i = 0; i < six.mWertungen.size(); ++i)
    EXPECT_EQ(bounds(six.mWertungen[i].iTyp, six.mWertungen[i].iWertmin, six.mWertungen[i].iWertmax),
              bounds(seven.mWertungen[i].iTyp, seven.mWertungen[i].iWertmin, seven.mWertungen[i].iWertmax));
  EXPECT_EQ(six.mPflichtzeiten.size(), seven.mPflichtzeiten.size());
}

// A bound that is no year or age (19 digits would overflow the date made of it) stays open with a
// warning naming its line; the rest of the file is read.
TEST_F(WkverimpTest, BoundsThatAreNoYearOrAgeStayOpenWithAWarning) {
  // Nineteen nines exceed the largest signed 64-bit number, 9223372036854775807, so the value
  // can't even be held before any date is computed from it.
  const std::string huge = "9999999999999999999";
  // If the searched text is missing, find() gives npos and replace() throws std::out_of_range. A
  // change to the sample file then fails the test instead of leaving it to check unchanged text.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  std::string dsv = replaced(kDsv7, "WERTUNG:1;V;1;JG;2010;2012;", "WERTUNG:1;V;1;JG;2010;" + huge + ";");
  dsv = replaced(dsv, "PFLICHTZEIT:1;V;JG;2010;2012;", "PFLICHTZEIT:1;V;JG;" + huge + ";2012;");
  const WKVERIMP_DEFINITION d = read("gross.dsv7", dsv);
  ASSERT_FALSE(d.mWertungen.empty());
  // Just the bad bound turns to 0, which stands for open; the readable 2010 beside it is kept. The
  // PFLICHTZEIT line below is the mirror case, with the lower bound bad and 2012 kept.
  EXPECT_EQ(bounds(d.mWertungen[0].iTyp, d.mWertungen[0].iWertmin, d.mWertungen[0].iWertmax), "0/20100000/0");
  ASSERT_FALSE(d.mPflichtzeiten.empty());
  EXPECT_EQ(bounds(d.mPflichtzeiten[0].iTyp, d.mPflichtzeiten[0].iWertmin, d.mPflichtzeiten[0].iWertmax),
            "0/0/20120000");
  for (const std::string line : {"WERTUNG zu Wettkampf 1", "PFLICHTZEIT zu Wettkampf 1"})
    EXPECT_NE(protocol().find("4|Ungültige Altersgrenze|" + line + ": Die Grenze \"" + huge +
                              "\" ist kein Jahrgang; sie bleibt offen."),
              std::string::npos)
        << protocol();

  // LENEX ages: the upper one open, the lower one still counted back from the age date.
  const WKVERIMP_DEFINITION l =
      read("gross.lef",
           lenexFile(event(1, "", "<AGEGROUP agegroupid=\"1\" agemin=\"8\" agemax=\"" + huge + "\"/>")));
  ASSERT_EQ(l.mWertungen.size(), 1u);
  // Ages turn into birth dates and swap sides. The lowest age, 8 on 31.12.2024, gives the latest
  // birth date 20161231 as the upper bound, while the unreadable highest age would have given the
  // earliest date and leaves the lower bound at 0.
  EXPECT_EQ(bounds(l.mWertungen[0].iTyp, l.mWertungen[0].iWertmin, l.mWertungen[0].iWertmax), "0/0/20161231");
  EXPECT_NE(protocol().find("AGEGROUP agemax: Die Grenze \"" + huge + "\" ist kein Alter; sie bleibt offen."),
            std::string::npos)
      << protocol();
}

// A Masters class or a relay's total age of 19 digits is no bound: it stays open with a warning
// naming its line, and every other ranking of the file is read as before. Such a bound was once
// kept as the largest number, and its class's oldest age (n + 4) overflowed.
TEST_F(WkverimpTest, MastersBoundsBeyondAnyAgeStayOpenWithAWarning) {
  const std::string huge = "9999999999999999999";
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // The unchanged sample serves as the reference, so the loop below can check that the rankings
  // without a bad bound come out exactly as before.
  const WKVERIMP_DEFINITION plain = read("pokal.dsv7", kDsv7);
  std::string dsv = replaced(kDsv7, "WERTUNG:5;E;5;AK;25;29;", "WERTUNG:5;E;5;AK;25;" + huge + ";");
  dsv = replaced(dsv, "WERTUNG:05;E;2;AK;80+;99+;", "WERTUNG:05;E;2;AK;" + huge + "+;99+;");
  const WKVERIMP_DEFINITION d = read("gross.dsv7", dsv);
  ASSERT_EQ(d.mWertungen.size(), plain.mWertungen.size());
  for (std::size_t i = 0; i < d.mWertungen.size(); ++i) {
    const auto& w = d.mWertungen[i];
    const auto& p = plain.mWertungen[i];
    const std::string got = bounds(w.iTyp, w.iWertmin, w.iWertmax);
    // Type 3 occurs twice in the sample, as 5/5 and as 25/29, so the lower bound is needed to pick
    // the damaged one. Its 25 stays and the upper bound becomes open.
    if (p.iTyp == 3 && p.iWertmin == 25)
      EXPECT_EQ(got, "3/25/0");
    else if (p.iTyp == 4)
      EXPECT_EQ(got, "4/0/99");
    else
      EXPECT_EQ(got, bounds(p.iTyp, p.iWertmin, p.iWertmax));
  }
  EXPECT_NE(protocol().find("4|Ungültige Altersgrenze|WERTUNG zu Wettkampf 5: Die Grenze \"" + huge +
                            "\" ist keine Altersklasse; sie bleibt offen."),
            std::string::npos)
      << protocol();
  // The warning quotes the file as written: the bound with its plus sign, and the competition as
  // "05" although the model holds 5. A user can then find the line by searching the file.
  EXPECT_NE(protocol().find("4|Ungültige Altersgrenze|WERTUNG zu Wettkampf 05: Die Grenze \"" + huge +
                            "+\" ist kein Gesamtalter; sie bleibt offen."),
            std::string::npos)
      << protocol();
}

TEST_F(WkverimpTest, UnreadableFilesLeaveAnEmptyModelAndAReason) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Four ways to fail: no content at all, a DSV list of another kind, XML that breaks off, and
  // well-formed LENEX without a MEET.
  const Case cases[] = {
      {"leer.dsv7", ""},
      {"falsch.dsv7", "FORMAT:Vereinsmeldeliste;7;\r\nDATEIENDE\r\n"},
      {"kaputt.lef", "<LENEX version=\"3.0\"><MEETS><MEET"},
      {"ohnemeet.lef", "<?xml version=\"1.0\"?><LENEX version=\"3.0\"><CONSTRUCTOR name=\"T\"/></LENEX>"},
  };
  for (const Case& c : cases) {
    // Uses the shared model and plants an old name in it. The check below then proves that a
    // failed read empties the model, so data of a file chosen earlier can't be taken for the new
    // one.
    WKVERIMP_DEFINITION& d = wkverimpDefinition();
    d.Veranstaltung.zName = "alt";
    EXPECT_EQ(wkverimpReadFile(d, write(c.name, c.text)), 0) << c.name;
    EXPECT_TRUE(d.Veranstaltung.zName.empty() && d.mAbschnitte.empty()) << c.name;
    // Kind 2 is an error entry. At least one is required for each file, so a failure leaves a
    // reason the user can read.
    EXPECT_GE(logCount(kWkverimpProtocol, 2), 1) << c.name;
  }
  EXPECT_NE(protocol().find("2|Datenkonvertierung fehlgeschlagen|Die Daten aus der LENEX-Datei konnten nicht in das "
                            "interne Datenformat umgewandelt werden."),
            std::string::npos)
      << protocol();
  // Another extension or no path reads nothing.
  WKVERIMP_DEFINITION d;
  // The result separates the cases: 0 means the file was tried and failed, -1 means nothing was
  // tried. The content here is a valid definition, so the extension alone causes the refusal.
  EXPECT_EQ(wkverimpReadFile(d, write("pokal.txt", kDsv7)), -1);
  EXPECT_EQ(wkverimpReadFile(d, ""), -1);
}

// ---------------------------------------------------------------------------------------------
// LENEX

TEST_F(WkverimpTest, LenexDefinitionFillsTheModel) {
  // Two lists share the number 7 and differ in the swim style they hold. A reader that stopped at
  // the first list with that number would see just the 200 m time and miss the 100 m time in list
  // "B".
  const std::string lists =
      "<TIMESTANDARDLISTS>"
      "<TIMESTANDARDLIST timestandardlistid=\"7\" name=\"A\" course=\"SCM\" gender=\"F\">"
      "<TIMESTANDARDS><TIMESTANDARD swimtime=\"00:01:30.00\"><SWIMSTYLE distance=\"200\" relaycount=\"1\" "
      "stroke=\"FREE\"/></TIMESTANDARD></TIMESTANDARDS></TIMESTANDARDLIST>"
      "<TIMESTANDARDLIST timestandardlistid=\"7\" name=\"B\" course=\"SCM\" gender=\"F\">"
      "<AGEGROUP agegroupid=\"1\" agemin=\"8\" agemax=\"10\"/>"
      "<TIMESTANDARDS><TIMESTANDARD swimtime=\"00:01:20.50\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" "
      "stroke=\"FREE\"/></TIMESTANDARD></TIMESTANDARDS></TIMESTANDARDLIST>"
      "<TIMESTANDARDLIST timestandardlistid=\"8\" name=\"C\" course=\"SCM\" gender=\"F\">"
      "<TIMESTANDARDS><TIMESTANDARD swimtime=\"00:01:10.00\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" "
      "stroke=\"BACK\"/></TIMESTANDARD></TIMESTANDARDS></TIMESTANDARDLIST>"
      "</TIMESTANDARDLISTS>";
  const std::string refs =
      "<TIMESTANDARDREFS><TIMESTANDARDREF timestandardlistid=\"7\"/><TIMESTANDARDREF timestandardlistid=\"8\"/>"
      "</TIMESTANDARDREFS>";
  // Event 1 has an age group closed on both sides, one open upwards and one fully open, where -1
  // means no limit. Event 2 covers the Masters forms, with ages per swimmer (SINGLE) and summed
  // over the relay (TOTAL), and has a stroke the program doesn't know.
  const std::string events =
      event(1, "",
            "<AGEGROUP agegroupid=\"1\" agemin=\"8\" agemax=\"10\"/>"
            "<AGEGROUP agegroupid=\"2\" agemin=\"11\" agemax=\"-1\"/>"
            "<AGEGROUP agegroupid=\"3\" agemin=\"-1\" agemax=\"-1\"/>",
            refs) +
      event(2, "MASTERS",
            "<AGEGROUP agegroupid=\"4\" agemin=\"25\" agemax=\"29\" calculate=\"SINGLE\"/>"
            "<AGEGROUP agegroupid=\"5\" agemin=\"100\" agemax=\"119\" calculate=\"TOTAL\"/>"
            "<AGEGROUP agegroupid=\"6\" agemin=\"80\" agemax=\"-1\" calculate=\"SINGLE\"/>",
            "", "distance=\"50\" relaycount=\"4\" stroke=\"UNKNOWN\"");
  const WKVERIMP_DEFINITION d = read("pokal.lef", lenexFile(events, lists));
  const WKVERIMP_VERANSTALTUNG& v = d.Veranstaltung;
  EXPECT_EQ(v.zName, "Pokal");  // the first MEET only
  EXPECT_EQ(v.Meldeadresse.zName, "Meier");
  EXPECT_EQ(v.Meldeadresse.zVorname, "Anna");
  EXPECT_EQ(v.zWebsite, "https://example.org");
  EXPECT_EQ(v.iMeldeschlussdatum, 20240520);
  EXPECT_EQ(v.iMaxstarts, 3);
  EXPECT_EQ(v.zAusrichter, "SV Nord Ausrichter");

  ASSERT_EQ(d.mAbschnitte.size(), 2u);
  const WKVERIMP_ABSCHNITT& s1 = d.mAbschnitte[0];
  EXPECT_EQ(s1.iBeginn, 90000);
  EXPECT_EQ(s1.iEinlass, 0);  // the format has no doors-open time
  EXPECT_EQ(s1.iEinschwimmen, 80000);
  EXPECT_EQ(s1.Anlage.zName, "Hallenbad Nord");
  EXPECT_EQ(s1.Anlage.zOrt, "Kiel");
  // The session's pool, else the meet's; the session's timing, else the meet's.
  EXPECT_EQ(s1.Anlage.iLetztebahn, 7);
  EXPECT_EQ(d.mAbschnitte[1].Anlage.iErstebahn, 1);
  EXPECT_EQ(d.mAbschnitte[1].Anlage.iLetztebahn, 6);
  EXPECT_EQ(d.mAbschnitte[1].Anlage.zTemperatur, "27");
  // Compared with session 1 instead of a literal: session 2's own MANUAL3 must win over the meet's
  // AUTOMATIC, which session 1 takes over.
  EXPECT_NE(d.mAbschnitte[1].iZeitmessung, s1.iZeitmessung);

  ASSERT_EQ(d.mWettkaempfe.size(), 2u);
  EXPECT_EQ(d.mWettkaempfe[0].iSortpos, 2);  // EVENT order, not the position
  EXPECT_EQ(d.mWettkaempfe[0].iMeldegeld, 350);
  EXPECT_EQ(d.mWettkaempfe[0].iAbschnitt, 1);
  // A stroke that can't be assigned gets a negative code; the other values of the event, such as
  // the four swimmers, are still read.
  EXPECT_LT(d.mWettkaempfe[1].iSchwimmart, 0);  // unknown stroke
  EXPECT_EQ(d.mWettkaempfe[1].iAnz, 4);

  ASSERT_EQ(d.mWertungen.size(), 6u);
  // Traced for ages 8 to 10 on 31.12.2024: 2024 - 10 gives 20141231 as earliest and 2024 - 8 gives
  // 20161231 as latest birth date. From 11 upwards gives just a latest date, 20131231. For
  // Masters, 25 to 29 is the one class 25, so both bounds are 25, and 100 to 119 stays a total
  // age.
  const std::vector<std::string> expected = {
      "0/20141231/20161231", "0/0/20131231", "0/0/0",  // birth dates from the age date
      "3/25/25",   "4/100/119", "3/80/0",              // Masters: classes that hold the ages, total ages
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(bounds(d.mWertungen[i].iTyp, d.mWertungen[i].iWertmin, d.mWertungen[i].iWertmax), expected[i]) << i;
  // Index 3 is the first age group of event 2. In LENEX the position starts at 1 again for each
  // event, while the DSV sample numbers its rankings through the whole file.
  EXPECT_EQ(d.mWertungen[3].iSortpos, 1);

  // List 7 "A" has no equal swim style, list 7 "B" has; list 8 has none at all.
  ASSERT_EQ(d.mPflichtzeiten.size(), 1u);
  EXPECT_EQ(d.mPflichtzeiten[0].iWettkampf, 1);
  EXPECT_EQ(d.mPflichtzeiten[0].iZeit, 8050);
  // The bounds come from the AGEGROUP inside list "B", ages 8 to 10, counted back from the age
  // date as for the rankings.
  EXPECT_EQ(bounds(d.mPflichtzeiten[0].iTyp, d.mPflichtzeiten[0].iWertmin, d.mPflichtzeiten[0].iWertmax),
            "0/20141231/20161231");
}

TEST_F(WkverimpTest, LenexWithoutFacilityReadsInAZippedFile) {
  // Passes an empty facility and an event without age groups, so one file covers both fallbacks
  // checked below.
  write("quelle.lef", lenexFile(event(3, "", ""), "", ""));
  LENEX_DOCUMENT* doc = lenexReadFile(dir + "quelle.lef");
  ASSERT_NE(doc, nullptr);
  // The program's own LENEX writer makes the compressed file, because the fixture's write() can
  // store plain text only. The upper-case ".LXF" has to be recognised as well.
  ASSERT_EQ(lenexSaveFile(doc, dir + "pokal.LXF"), 1);
  // lenexReadFile() gives the document to the caller, who has to free it. The import below opens
  // the saved file and no longer needs it.
  dataFreeDocument(doc);
  WKVERIMP_DEFINITION d;
  ASSERT_EQ(wkverimpReadFile(d, dir + "pokal.LXF"), 1) << protocol();
  ASSERT_EQ(d.mAbschnitte.size(), 2u);
  EXPECT_EQ(d.mAbschnitte[0].Anlage.zName, "");
  EXPECT_EQ(d.mAbschnitte[0].Anlage.zOrt, "Kieler Stadt");  // the meet's city stands in
  ASSERT_EQ(d.mWettkaempfe.size(), 1u);
  // The event has no AGEGROUP: one open ranking, so entries find it.
  ASSERT_EQ(d.mWertungen.size(), 1u);
  EXPECT_EQ(d.mWertungen[0].iWertmin, 0);
  EXPECT_EQ(d.mWertungen[0].iWertmax, 0);
}

TEST_F(WkverimpTest, LenexReaderNeedsAMeet) {
  LENEX_DOCUMENT* doc = dataCreateDocument("3.0");
  WKVERIMP_DEFINITION d;
  d.Veranstaltung.zName = "bleibt";
  EXPECT_EQ(wkverimpReadLenex(d, doc), 0);
  // On this level a failure leaves the model as it was. The emptying that
  // UnreadableFilesLeaveAnEmptyModelAndAReason checks belongs to wkverimpReadFile().
  EXPECT_EQ(d.Veranstaltung.zName, "bleibt");
  dataFreeDocument(doc);
}

// ---------------------------------------------------------------------------------------------
// Links

TEST_F(WkverimpTest, LinksOpenOnlyWebAndMailAddresses) {
  struct Case {
    const char* text;
    const char* web;
    const char* mail;
  };
  // Each row holds the text from the file, the expected web link and the expected mail link, where
  // empty means no link. The refused rows cover other schemes, an address with nothing after the
  // scheme, a blank inside, a second @ and a mail domain without a dot. The "?bcc=" row matters
  // because a mailto link reads what follows the question mark as further mail fields.
  const Case cases[] = {
      {"https://example.org/a?b=1", "https://example.org/a?b=1", ""},
      {"HTTP://example.org", "HTTP://example.org", ""},
      {"anna@example.org", "", "mailto:anna@example.org"},
      {"file:///etc/passwd", "", ""},
      {"javascript:alert(1)", "", ""},
      {"-", "", ""},
      {"", "", ""},
      {"http://", "", ""},
      {"https://a b", "", ""},
      {"anna@example.org?bcc=x@y.de", "", ""},
      {"a@b@example.org", "", ""},
      {"anna@localhost", "", ""},
  };
  // Every text goes through both functions, so a web address must also give no mail link and the
  // other way round.
  for (const Case& c : cases) {
    EXPECT_EQ(wkverimpWebLink(c.text), c.web) << c.text;
    EXPECT_EQ(wkverimpMailLink(c.text), c.mail) << c.text;
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

WKVERIMP_DEFINITION smallDefinition() {
  // The smallest definition that reaches all seven tables counts() looks at. Several tests rely on
  // its details: the shared pool, the event outside every session, the two rankings of event 1 and
  // the distinct fees. Changing one of them changes the expected counts further down.
  WKVERIMP_DEFINITION d;
  d.Veranstaltung.zName = "O'Brien Pokal";
  d.Veranstaltung.Meldeadresse.zName = "Meier";
  d.Veranstaltung.Verantwortlicher.zName = "Berg";
  d.Veranstaltung.iMaxstarts = 4;
  // Both sessions describe the same pool, so an import has to store it once and point both
  // sessions to it.
  for (int nr : {1, 2}) {
    WKVERIMP_ABSCHNITT& s = d.mAbschnitte.emplace_back();
    s.iNr = nr;
    s.iDatum = 20240600 + nr;
    s.Anlage.zName = "Hallenbad Nord";
    s.Anlage.zOrt = "Kiel";
    s.Anlage.iErstebahn = 1;
    s.Anlage.iLetztebahn = 6;
    s.Anlage.zTemperatur = "27";
  }
  const int events[][2] = {{1, 1}, {2, 1}, {3, 2}, {4, 9}};  // competition 4 in no session
  for (const auto& e : events) {
    WKVERIMP_WETTKAMPF& w = d.mWettkaempfe.emplace_back();
    w.iNr = e[0];
    w.iAbschnitt = e[1];
    w.iSortpos = e[0];
    w.iAnz = 1;
    w.iDistanz = 100;
    // Gives 250, 500, 750 and 1000. No two events share a fee, which lets another test provoke a
    // conflict on that column by making two of them equal.
    w.iMeldegeld = 250 * e[0];
  }
  // Out of order on purpose, with two rankings for event 1, so each ranking must be linked through
  // its event number and not through its position. The one for event 4 goes with that event.
  for (int nr : {1, 1, 3, 2, 4}) {
    WKVERIMP_STANDARDWERTUNG& g = d.mWertungen.emplace_back();
    g.iWettkampf = nr;
    g.iWertmin = 20100000;
  }
  // Filled by position: the second value is the event number and the last one the time, 6000
  // hundredths or one minute. A new field in the struct would shift these values.
  for (int nr : {2, 3, 4}) d.mPflichtzeiten.push_back({0, nr, 0, 0, 0, 6000});
  return d;
}

TEST_F(WkverimpTest, ImportWritesOneNewMeetOnce) {
  const WKVERIMP_DEFINITION d = smallDefinition();
  // The second argument is the number of events without a known stroke, where 0 asks no question.
  // The third is the pool to use: -1 creates it from the file, a real id takes that stored pool.
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  // Two persons are the entry address and the person in charge. Event 4 lies in session 9, which
  // doesn't exist, so it is left out together with its ranking and its time: 4 events become 3, 5
  // rankings become 4 and 3 times become 2.
  EXPECT_EQ(counts(),
            "person=2 anlage=1 veranstaltung=1 abschnitt=2 wettkampf=3 standardwertung=4 pflichtzeit=2 ");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "16|Die Definition wurde erfolgreich importiert.");
  // The apostrophe in the name would end an SQL text early if it weren't escaped; it has to arrive
  // unchanged.
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name, maxstarts FROM veranstaltung"), "O'Brien Pokal|4");
  EXPECT_EQ(value(DB_COMPETITION, "SELECT erstebahn, letztebahn, temperatur FROM anlage"), "1|6|27");
  EXPECT_EQ(value(DB_COMPETITION, "SELECT COUNT(*) FROM abschnitt JOIN anlage ON anlage.id = abschnitt.anlage"), "2");
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT nr, meldegeld FROM wettkampf ORDER BY nr"),
            (std::vector<std::string>{"1|250", "2|500", "3|750"}));

  // Again, also in other letter case: refused, nothing changes.
  for (const std::string& name : {std::string("O'Brien Pokal"), std::string("o'BRIEN pokal")}) {
    WKVERIMP_DEFINITION again = d;
    again.Veranstaltung.zName = name;
    // The comparison below is against the whole list, so the messages of the run before must be
    // gone.
    messages.clear();
    EXPECT_EQ(wkverimpImport(again, 0, -1), 0) << name;
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "2|Es wurde auf Basis des Namens mindestens eine gleiche Veranstaltung gefunden."}));
    EXPECT_EQ(counts(),
              "person=2 anlage=1 veranstaltung=1 abschnitt=2 wettkampf=3 standardwertung=4 pflichtzeit=2 ");
  }
}

// The organiser's contact keeps the country the file gives, and the definition written again
// names it.
TEST_F(WkverimpTest, OrganisersCountryIsStoredAndWrittenAgain) {
  std::string text = kDsv7;
  // "Kiel;GER;" occurs in several lines of the sample. The phone number 0431 3 belongs to the
  // AUSRICHTER line alone, so just the organiser's country changes.
  const std::string from = "Kiel;GER;0431 3;", to = "Kiel;AUT;0431 3;";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), to);
  const WKVERIMP_DEFINITION d = read("land.dsv7", text);
  EXPECT_EQ(d.Veranstaltung.Verantwortlicher.zLand, "AUT");
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT p.land FROM person p JOIN veranstaltung v ON p.id = v.verantwortlicher"),
            "AUT");
  const std::int64_t meet = std::stoll(value(DB_COMPETITION, "SELECT id FROM veranstaltung"));
  std::vector<WKVEREXP_ITEM> items;
  ASSERT_EQ(wkverexpQueryTree(meet, items), 1);
  WKVEREXP_IDS ids;
  // Sorts the export tree into its three id lists: level 0 is a session, level 1 an event,
  // anything deeper a ranking. Taking every item matches an export with everything marked.
  for (const WKVEREXP_ITEM& it : items)
    (it.iLevel == 0 ? ids.mAbschnitte : it.iLevel == 1 ? ids.mWettkaempfe : ids.mWertungen).push_back(it.iValue);
  XM_MEETDEF again;
  ASSERT_EQ(wkverexpQueryDefinition(meet, ids, again), 1);
  // Contact is optional. Without this stop the next line would read through an empty optional.
  ASSERT_TRUE(again.Contact.has_value());
  EXPECT_EQ(again.Contact->zLand, "AUT");
}

TEST_F(WkverimpTest, ImportedEventsGetTheEditorsNameWhenTheFileGivesNone) {
  struct Case {
    std::int64_t anz, distanz, schwimmart, gens;
    std::string given, stored;
  };
  // The name is put together from count, distance, stroke and gender. Four swimmers give the
  // prefix "4 x ", while 1 and an unread 0 give none. Gender 3 has no word, so the blank before it
  // stays at the end of "200m Rücken ". A name given in the file is stored as it is.
  const Case cases[] = {
      {1, 100, 0, 1, "", "100m Freistil männlich"},
      {4, 50, 4, 2, "", "4 x 50m Lagen mixed"},
      {1, 50, 6, 0, "", "50m Brust-Beine weiblich"},
      {0, 200, 2, 3, "", "200m Rücken "},  // no swimmers count read, gender "alle": as the editor shows it
      {1, 100, 3, 0, "Pokalrennen", "Pokalrennen"},
  };
  WKVERIMP_DEFINITION d = smallDefinition();
  d.mWettkaempfe.clear();
  int nr = 0;
  for (const Case& c : cases) {
    WKVERIMP_WETTKAMPF& w = d.mWettkaempfe.emplace_back();
    // Numbers follow the order of the table, so the query sorted by nr gives names that match the
    // cases by index.
    w.iNr = ++nr;
    w.iAbschnitt = 1;
    w.iAnz = c.anz;
    w.iDistanz = c.distanz;
    w.iSchwimmart = c.schwimmart;
    w.iGens = c.gens;
    w.zName = c.given;
  }
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  const std::vector<std::string> names = rows(DB_COMPETITION, "SELECT name FROM wettkampf ORDER BY nr");
  ASSERT_EQ(names.size(), std::size(cases));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], cases[i].stored) << i;
}

// A DSV definition names no lanes: the reading says so, the pool choice too, and seeding refuses
// the pool made from the file with a message naming the event and the pool.
// A lane of 19 digits would overflow the lane count of the pool test and of the seeding (and
// exhaust its memory): a lane outside 0-99 is not taken, with one warning per pool and attribute.
TEST_F(WkverimpTest, LanesThatAreNoLaneStayOpenWithAWarning) {
  std::string text = lenexFile(event(1, "", "<AGEGROUP agegroupid=\"1\" agemin=\"-1\" agemax=\"-1\"/>"));
  // Session 1's own POOL; the meet's POOL has other attributes, so this text is found once. The
  // new upper value is the largest signed 64-bit number. It can still be read as a number, which
  // means the range 0 to 99 has to refuse it.
  const std::string pool = "<POOL lanemin=\"0\" lanemax=\"7\"/>";
  text.replace(text.find(pool), pool.size(), "<POOL lanemin=\"-3\" lanemax=\"9223372036854775807\"/>");
  const WKVERIMP_DEFINITION d = read("bahnen.lef", text);
  ASSERT_EQ(d.mAbschnitte.size(), 2u);
  EXPECT_EQ(d.mAbschnitte[0].Anlage.iErstebahn, 0);
  // Session 1 doesn't switch to the meet's lanes 1 to 6 when its own values are refused; it stays
  // at 0 and 0, and that is why the pool text below says "ohne Bahnen".
  EXPECT_EQ(d.mAbschnitte[0].Anlage.iLetztebahn, 0);
  EXPECT_EQ(d.mAbschnitte[1].Anlage.iErstebahn, 1);  // the meet's pool
  EXPECT_EQ(d.mAbschnitte[1].Anlage.iLetztebahn, 6);
  EXPECT_EQ(wkverimpPoolFromFileText(d), "< aus Datei anlegen: ohne Bahnen >");
  const std::string p = protocol();
  for (const std::string line : {"POOL lanemin: Die Bahn \"-3\"", "POOL lanemax: Die Bahn \"9223372036854775807\""}) {
    const std::string warning = "4|Ungültige Bahn|" + line + " ist keine Bahnnummer und wurde nicht übernommen.";
    ASSERT_NE(p.find(warning), std::string::npos) << p;
    // A second search starting just behind the first hit must find nothing, which proves one
    // warning per attribute.
    EXPECT_EQ(p.find(warning, p.find(warning) + 1), std::string::npos) << p;
  }
}

TEST_F(WkverimpTest, ADsvDefinitionWithoutLanesIsNamedUpToTheSeeding) {
  const WKVERIMP_DEFINITION d = read("def.dsv7", kDsv7);
  EXPECT_NE(protocol().find("4|Keine Bahnen angegeben|Die Datei gibt keine Bahnen der Anlage an."), std::string::npos)
      << protocol();
  // It says where the lanes are entered, as the seeding's refusal does.
  EXPECT_NE(protocol().find("unter Grunddaten > Wettkampfanlagen eintragen."), std::string::npos) << protocol();
  EXPECT_EQ(wkverimpPoolFromFileText(d), "< aus Datei anlegen: ohne Bahnen >");
  WKVERIMP_DEFINITION six = d;
  // The first lane stays 0 from the file, so a last lane of 5 gives six lanes and the remark
  // disappears.
  for (WKVERIMP_ABSCHNITT& s : six.mAbschnitte) s.Anlage.iLetztebahn = 5;
  EXPECT_EQ(wkverimpPoolFromFileText(six), "< aus Datei anlegen >");
  // Two lanes are the fewest that seed; a definition without sessions names no lanes to miss.
  WKVERIMP_DEFINITION two = d;
  for (WKVERIMP_ABSCHNITT& s : two.mAbschnitte) s.Anlage.iLetztebahn = s.Anlage.iErstebahn + 1;
  EXPECT_EQ(wkverimpPoolFromFileText(two), "< aus Datei anlegen >");
  WKVERIMP_DEFINITION none = d;
  none.mAbschnitte.clear();
  EXPECT_EQ(wkverimpPoolFromFileText(none), "< aus Datei anlegen >");

  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  // Sorted by position, since two events carry number 5. The file gives no event names; these are
  // the ones the import makes.
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT nr, name FROM wettkampf ORDER BY sortpos"),
            (std::vector<std::string>{"1|100m Freistil weiblich", "5|50m Brust männlich", "5|4 x 50m Freistil mixed"}));
  // Seeding needs an entry to work on. This one belongs to event 1 and names no real swimmer or
  // relay (-1), because the refusal depends on the pool and not on who is entered.
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " SELECT 1, -1, -1, id, -1, -1, 6000, 0 FROM wettkampf WHERE nr = 1"});
  std::vector<std::string> told;
  // Replaces the fixture's handlers for the rest of the test, so messages stays as it is. Plain
  // notices, whose text is the second argument, are collected in told, and questions get their
  // first answer.
  sysSetMessageHandlers([&](const std::string&, const std::string& text, std::int64_t) { told.push_back(text); },
                        [](const std::string&, const std::string&, std::int64_t, std::int64_t, std::int64_t v1,
                           const std::string&, std::int64_t, const std::string&, std::int64_t,
                           const std::string&) -> std::int64_t { return v1; });
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = std::stoll(value(DB_COMPETITION, "SELECT id FROM veranstaltung"));
  // No heat may be stored. The first notice names event and pool and the last one sums up, so the
  // user learns both the cause and the result.
  EXPECT_EQ(wksetzenSeed(a), 0);
  EXPECT_EQ(count(DB_COMPETITION, "lauf"), 0);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told[0],
            "Wettkampf Nr. 1 (100m Freistil weiblich): Die Anlage Hallenbad Nord hat die Bahnen 0 bis 0, mit "
            "denen keine Läufe gesetzt werden können; der Wettkampf wurde nicht gesetzt. Bitte die Bahnen "
            "der Anlage unter Grunddaten > Wettkampfanlagen eintragen.");
  EXPECT_EQ(told.back(), "Es wurden keine Läufe gesetzt.");
}

TEST_F(WkverimpTest, ImportWithAnExistingPoolOrNoVenueWritesNoPool) {
  wk({"INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (5, 'Alt', 1, 8)"});
  WKVERIMP_DEFINITION d = smallDefinition();
  // With a real pool id the pool in the file is ignored: the table keeps its one row and both
  // sessions point to id 5.
  ASSERT_EQ(wkverimpImport(d, 0, 5), 1);
  EXPECT_EQ(count(DB_COMPETITION, "anlage"), 1);
  EXPECT_EQ(count(DB_COMPETITION, "abschnitt", "anlage = 5"), 2);
  // A new name is needed, because a second meet of the same name would be refused before any pool
  // is considered.
  d.Veranstaltung.zName = "Ohne Bad";
  for (WKVERIMP_ABSCHNITT& s : d.mAbschnitte) {
    s.Anlage.zName.clear();
    // Now neither a name nor lanes are left. The town "Kiel" is still set, but alone it isn't
    // enough to create a pool, so the sessions get -1.
    s.Anlage.iErstebahn = s.Anlage.iLetztebahn = 0;
  }
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  EXPECT_EQ(count(DB_COMPETITION, "anlage"), 1);
  EXPECT_EQ(count(DB_COMPETITION, "abschnitt", "anlage = -1"), 2);  // never a pool that was not written
}

// A LENEX MEET/POOL without FACILITY: the lanes make a pool (named after the town), so seeding can
// use the sessions.
TEST_F(WkverimpTest, LanesWithoutAVenueGiveAPoolNamedAfterTheTown) {
  WKVERIMP_DEFINITION d = smallDefinition();
  d.Veranstaltung.zName = "Ohne Bad mit Bahnen";
  for (WKVERIMP_ABSCHNITT& s : d.mAbschnitte) {
    // The name is empty but the lanes are there, which is the difference from the test before. The
    // lanes are enough to store a pool, and the town takes the place of its name.
    s.Anlage.zName.clear();
    s.Anlage.zOrt = "Kiel";
    s.Anlage.iErstebahn = 1;
    s.Anlage.iLetztebahn = 6;
  }
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name, ort, erstebahn, letztebahn FROM anlage"), "Kiel|Kiel|1|6");
  EXPECT_EQ(count(DB_COMPETITION, "abschnitt", "anlage = -1"), 0);
}

TEST_F(WkverimpTest, DecliningUnassignedStrokesWritesNothing) {
  answerFirst = false;
  // The second argument reports one event without a known stroke, which brings up the question.
  // Declining isn't treated as an error: the result is 1 as after a stored import, so the table
  // has to be checked to see that nothing was written.
  EXPECT_EQ(wkverimpImport(smallDefinition(), 1, -1), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "4|Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?");
  EXPECT_EQ(count(DB_COMPETITION, "veranstaltung"), 0);
  answerFirst = true;
  EXPECT_EQ(wkverimpImport(smallDefinition(), 1, -1), 1);
  EXPECT_EQ(count(DB_COMPETITION, "veranstaltung"), 1);
}

// A record a rule of a table refuses (a unique index here: a data conflict as the engine reports
// it) is named in German; the definition stays whole or out, and no box shows the engine's text.
TEST_F(WkverimpTest, ARecordTheDatabaseRefusesIsNamedAndNothingIsWritten) {
  struct Case {
    const char* index;
    std::function<void(WKVERIMP_DEFINITION&)> change;
    const char* named;
  };
  // A unique index provokes each conflict. In the first case event 2 gets the fee 250 of event 1
  // and is refused. In the others event 1's second ranking breaks the rule of one ranking per
  // event; it is named by its own name if it has one, otherwise just by its event.
  const Case cases[] = {
      {"CREATE UNIQUE INDEX conflict ON wettkampf (meldegeld)",
       [](WKVERIMP_DEFINITION& d) { d.mWettkaempfe[1].iMeldegeld = 250; }, "Der Wettkampf 2"},
      {"CREATE UNIQUE INDEX conflict ON standardwertung (wettkampf)", [](WKVERIMP_DEFINITION&) {},
       "Eine Wertung des Wettkampfs 1"},
      {"CREATE UNIQUE INDEX conflict ON standardwertung (wettkampf)",
       [](WKVERIMP_DEFINITION& d) { d.mWertungen[1].zName = "Jugend"; }, "Die Wertung \"Jugend\" des Wettkampfs 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    wk({c.index});
    WKVERIMP_DEFINITION d = smallDefinition();
    c.change(d);
    messages.clear();
    EXPECT_EQ(wkverimpImport(d, 0, -1), 0);
    // Meet, persons, pool and sessions are all absent too, although the conflict lies in a later
    // table. The import has to be undone as a whole.
    EXPECT_EQ(counts(), "person=0 anlage=0 veranstaltung=0 abschnitt=0 wettkampf=0 standardwertung=0 pflichtzeit=0 ");
    EXPECT_EQ(messages, std::vector<std::string>{std::string("2|Die Definition konnte nicht importiert werden: ") +
                                                 c.named +
                                                 " wird von der Datenbank nicht angenommen (Datenkonflikt). Es "
                                                 "wurden keine Daten übernommen."});
    // The cases use the same index name, so the next CREATE would fail if this one stayed.
    wk({"DROP INDEX conflict"});
  }
}

TEST_F(WkverimpTest, AFailedWriteLeavesTheDatabaseAsItWas) {
  // Failing statements, and a pool the writer refuses (last lane below the first).
  for (const char* table : {"pflichtzeit", "standardwertung", "abschnitt", "person", "anlage"}) {
    // The trigger makes every insert into this one table fail. Going through five tables stops the
    // import at different stages, and each time the earlier steps must be taken back.
    wk({meetFailTrigger("INSERT", table)});
    messages.clear();
    EXPECT_EQ(wkverimpImport(smallDefinition(), 0, -1), 0) << table;
    EXPECT_EQ(counts(), "person=0 anlage=0 veranstaltung=0 abschnitt=0 wettkampf=0 standardwertung=0 pflichtzeit=0 ")
        << table;
    // No box may announce success, whatever other messages the failure brought.
    EXPECT_TRUE(std::none_of(messages.begin(), messages.end(),
                             [](const std::string& m) { return m.find("erfolgreich") != std::string::npos; }))
        << table;
    // Removes the trigger under the name meetFailTrigger() gave it. If it stayed, the next round
    // could fail at the old table and would no longer test its own.
    wk({std::string("DROP TRIGGER fail_INSERT_") + table});
  }
  WKVERIMP_DEFINITION refused = smallDefinition();
  // First lane 8 with last lane 6. No trigger is involved here: the refusal comes from the
  // writer's own check and must undo the import in the same way.
  refused.mAbschnitte[0].Anlage.iErstebahn = 8;
  EXPECT_EQ(wkverimpImport(refused, 0, -1), 0);
  EXPECT_EQ(count(DB_COMPETITION, "veranstaltung"), 0);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "2|Die Definition konnte nicht importiert werden. Es wurden keine Daten übernommen.");
}


// ---------------------------------------------------------------------------------------------
// Definitions of other programs, from the file to the stored meet

// A LENEX file without FACILITY whose MEET/POOL gives the lanes: the pool made from the file has
// them and is named after the town, and the reading warns of no missing lanes.
TEST_F(WkverimpTest, LenexMeetPoolWithoutFacilityGivesAPoolWithItsLanes) {
  // Written out because lenexFile() gives session 1 a POOL of its own. Here the meet's lanes must
  // be passed down to a session that has none.
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LENEX version=\"3.0\"><MEETS><MEET name=\"Ohne Bad\" city=\"Kiel\" nation=\"GER\" course=\"SCM\">"
      "<POOL lanemin=\"1\" lanemax=\"6\"/><SESSIONS><SESSION number=\"1\" date=\"2024-06-01\"><EVENTS>"
      "<EVENT eventid=\"1\" number=\"1\" gender=\"F\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/>"
      "</EVENT></EVENTS></SESSION></SESSIONS></MEET></MEETS></LENEX>\n";
  const WKVERIMP_DEFINITION d = read("ohnebad.lef", file);
  EXPECT_EQ(protocol().find("Keine Bahnen"), std::string::npos) << protocol();
  EXPECT_EQ(wkverimpPoolFromFileText(d), "< aus Datei anlegen >");
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name, ort, erstebahn, letztebahn FROM anlage"), "Kiel|Kiel|1|6");
  EXPECT_EQ(count(DB_COMPETITION, "abschnitt", "anlage = -1"), 0);
}

// A LENEX warm-up time is the warm-up time, not the doors-open time.
TEST_F(WkverimpTest, LenexWarmUpIsStoredAsWarmUp) {
  // The session in lenexFile() has warmupfrom 08:00 and daytime 09:00. The doors-open column has
  // to stay 0 instead of taking over the 08:00.
  const WKVERIMP_DEFINITION d = read("pokal.lef", lenexFile(event(1, "", "")));
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT einlass, einschwimmen, beginn FROM abschnitt WHERE nr = 1"),
            "0|80000|90000");
}

// A DSV file that gives only the meet-wide fees: each event without its own fee gets the one for
// single or for relay entries.
TEST_F(WkverimpTest, MeetWideDsvFeesApplyWhereAnEventHasNone) {
  std::string text = kDsv7;
  const std::string own = "MELDEGELD:Wkmeldegeld;4,50;5;\r\nMELDEGELD:Meldegeld;9,00;;\r\n"
                          "MELDEGELD:Wkmeldegeld;3,00;1;\r\n";
  ASSERT_NE(text.find(own), std::string::npos);
  text.replace(text.find(own), own.size(),
               "MELDEGELD:Einzelmeldegeld;2,50;;\r\nMELDEGELD:Staffelmeldegeld;8,00;;\r\n"
               "MELDEGELD:Wkmeldegeld;3,00;1;\r\n");
  const WKVERIMP_DEFINITION d = read("gebuehr.dsv7", text);
  std::vector<std::string> fees;
  for (const WKVERIMP_WETTKAMPF& w : d.mWettkaempfe)
    fees.push_back(std::to_string(w.iNr) + "|" + std::to_string(w.iAnz) + "|" + std::to_string(w.iMeldegeld));
  // Event 1 keeps its own 3,00. The two events numbered 5 have none and are told apart by the
  // number of swimmers: one swimmer gets the single fee 250, four get the relay fee 800.
  EXPECT_EQ(fees, (std::vector<std::string>{"1|1|300", "5|1|250", "5|4|800"}));
}

// Time standards: only MAXIMUM lists and lists without type are qualifying times; any other list
// gets one protocol line, however many events refer to it.
TEST_F(WkverimpTest, OnlyMaximumTimeStandardsAreQualifyingTimes) {
  // All lists hold the same swim style and differ in type and time, so whether a time is taken
  // over depends on the type alone.
  auto list = [](int id, const std::string& type, const char* time) {
    return "<TIMESTANDARDLIST timestandardlistid=\"" + std::to_string(id) + "\" name=\"L" + std::to_string(id) +
           "\" course=\"SCM\" gender=\"F\"" + (type.empty() ? "" : " type=\"" + type + "\"") +
           "><TIMESTANDARDS><TIMESTANDARD swimtime=\"" + time +
           "\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/></TIMESTANDARD></TIMESTANDARDS>"
           "</TIMESTANDARDLIST>";
  };
  const std::string lists = "<TIMESTANDARDLISTS>" + list(1, "MAXIMUM", "00:01:30.00") + list(2, "", "00:01:20.00") +
                            list(3, "MINIMUM", "00:01:50.00") + list(4, "DEFAULT", "00:01:00.00") +
                            "</TIMESTANDARDLISTS>";
  std::string refs = "<TIMESTANDARDREFS>";
  for (int id : {1, 2, 3, 4}) refs += "<TIMESTANDARDREF timestandardlistid=\"" + std::to_string(id) + "\"/>";
  refs += "</TIMESTANDARDREFS>";
  // Both events refer to all four lists, so each unsuitable list is met twice while the protocol
  // may mention it once.
  const WKVERIMP_DEFINITION d = read("zeiten.lef", lenexFile(event(1, "", "", refs) + event(2, "", "", refs), lists));
  std::vector<std::string> times;
  for (const WKVERIMP_PFLICHTZEIT& p : d.mPflichtzeiten)
    times.push_back(std::to_string(p.iWettkampf) + "|" + std::to_string(p.iZeit));
  // Per event the times follow the order of the references: 1:30 is 9000 and 1:20 is 8000.
  EXPECT_EQ(times, (std::vector<std::string>{"1|9000", "1|8000", "2|9000", "2|8000"}));
  const std::string lines = protocol();
  EXPECT_NE(lines.find("1|Zeitstandardliste MINIMUM|Die Zeitstandardliste \"L3\" (Nr. 3) hat den Typ MINIMUM und "
                       "gibt keine Pflichtzeiten an; ihre Zeiten werden nicht übernommen.\n"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("1|Zeitstandardliste DEFAULT|"), std::string::npos) << lines;
  // First and last occurrence being the same position means the title stands in the protocol once.
  // The description writes the list's name after "Zeitstandardliste", so it doesn't match this
  // search.
  EXPECT_EQ(lines.find("Zeitstandardliste MINIMUM"), lines.rfind("Zeitstandardliste MINIMUM")) << lines;
}

// Events without AGEGROUP (open to everyone) and without gender (all) take the host's entries: an
// individual entry and a relay of a LENEX entry file that carries its own definition.
TEST_F(WkverimpTest, OpenEventsOfALenexDefinitionTakeEntries) {
  // One file serves twice: first as the definition to import, then as the entry file for the
  // stored meet. Event 1 has no gender and neither event has age groups, the two gaps that could
  // keep an entry from finding its event.
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LENEX version=\"3.0\"><MEETS><MEET name=\"Offen\" city=\"Kiel\" nation=\"GER\" course=\"SCM\">"
      "<POOL lanemin=\"1\" lanemax=\"6\"/><SESSIONS><SESSION number=\"1\" date=\"2024-06-01\"><EVENTS>"
      "<EVENT eventid=\"11\" number=\"1\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/></EVENT>"
      "<EVENT eventid=\"12\" number=\"2\" gender=\"F\"><SWIMSTYLE distance=\"50\" relaycount=\"4\" stroke=\"FREE\"/>"
      "</EVENT></EVENTS></SESSION></SESSIONS><CLUBS><CLUB name=\"SV Nord\" code=\"1234\" nation=\"GER\">"
      "<ATHLETES><ATHLETE athleteid=\"1\" lastname=\"Meier\" firstname=\"Ute\" gender=\"F\" birthdate=\"2010-03-04\">"
      "<ENTRIES><ENTRY eventid=\"11\" entrytime=\"00:01:10.00\"/></ENTRIES></ATHLETE>"
      "<ATHLETE athleteid=\"2\" lastname=\"Berg\" firstname=\"Tom\" gender=\"M\" birthdate=\"2009-03-04\">"
      "<ENTRIES><ENTRY eventid=\"11\" entrytime=\"00:01:05.00\"/></ENTRIES></ATHLETE></ATHLETES>"
      "<RELAYS><RELAY number=\"1\" gender=\"F\" agemin=\"-1\" agemax=\"-1\" agetotalmin=\"-1\" agetotalmax=\"-1\">"
      "<ENTRIES><ENTRY eventid=\"12\" entrytime=\"00:02:10.00\"/></ENTRIES></RELAY></RELAYS>"
      "</CLUB></CLUBS></MEET></MEETS></LENEX>\n";
  const WKVERIMP_DEFINITION d = read("offen.lef", file);
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  // The inner join would drop an event without a ranking, so two rows prove that each got one.
  // Gender 2 for event 1 is the value for all, and 0|0|0 is a ranking without any bound.
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT w.nr, w.gens, s.typ, s.wertmin, s.wertmax FROM wettkampf w"
                                 " JOIN standardwertung s ON s.wettkampf = w.id ORDER BY w.nr"),
            (std::vector<std::string>{"1|2|0|0|0", "2|0|0|0|0"}));
  const std::int64_t meet = std::stoll(value(DB_COMPETITION, "SELECT id FROM veranstaltung"));
  WKMELDIMP_VEREINE clubs;
  ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + "offen.lef", 1, meet), 1);
  ASSERT_EQ(clubs.size(), 1u);
  std::vector<std::string> rated;
  for (const WKMELDIMP_SPORTLER& a : clubs[0].mSportler)
    for (const auto& e : a.mStarts) rated.push_back(a.zName + "|" + std::to_string(e.iStatus) + "|" + e.zBemerkung);
  for (const WKMELDIMP_STAFFEL& r : clubs[0].mStaffeln)
    for (const auto& e : r.mStarts) rated.push_back("Staffel|" + std::to_string(e.iStatus) + "|" + e.zBemerkung);
  // Sorted, so the expectation doesn't depend on the order of athletes and relays in the file.
  std::sort(rated.begin(), rated.end());
  // Status 0 with an empty remark means the entry was accepted without objection. A woman and a
  // man in the same event show that it is open to both.
  EXPECT_EQ(rated, (std::vector<std::string>{"Berg|0|", "Meier|0|", "Staffel|0|"}));
}


// Heats and final under one number keep their own age groups and qualifying times, from DSV and
// LENEX alike; entries then find the round their file names.
TEST_F(WkverimpTest, HeatsAndFinalOfOneNumberKeepTheirOwnRankings) {
  // Keeps everything up to the first event line, so meet and sessions match the sample while
  // events, rankings and times are new.
  const std::string dsvHead = std::string(kDsv7).substr(0, std::string(kDsv7).find("WETTKAMPF:"));
  const std::string dsv = dsvHead +
                          "WETTKAMPF:1;V;1;;100;F;GL;W;SW;;;\r\n"
                          "WETTKAMPF:1;F;1;;100;F;GL;W;SW;;;\r\n"
                          "WERTUNG:1;V;1;JG;2012;2014;;Jahrgang 2012-2014;\r\n"
                          "WERTUNG:1;F;2;JG;0;0;;offen;\r\n"
                          "PFLICHTZEIT:1;V;JG;2012;2014;00:01:30,00;;\r\n"
                          "DATEIENDE\r\n";
  const std::string style = "<SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/>";
  // The events are written out because event() can't give a round. Both have number 1 and differ
  // in PRE and FIN, and the qualifying time is referred to by the heats alone.
  const std::string lenex = lenexFile(
      "<EVENT eventid=\"101\" number=\"1\" order=\"1\" gender=\"F\" round=\"PRE\">" + style +
          "<AGEGROUPS><AGEGROUP agegroupid=\"1\" agemin=\"10\" agemax=\"12\"/></AGEGROUPS><TIMESTANDARDREFS>"
          "<TIMESTANDARDREF timestandardlistid=\"1\"/></TIMESTANDARDREFS></EVENT>"
          "<EVENT eventid=\"102\" number=\"1\" order=\"2\" gender=\"F\" round=\"FIN\">" + style +
          "<AGEGROUPS><AGEGROUP agegroupid=\"2\" agemin=\"-1\" agemax=\"-1\"/></AGEGROUPS></EVENT>",
      "<TIMESTANDARDLISTS><TIMESTANDARDLIST timestandardlistid=\"1\" name=\"Pflicht\" course=\"SCM\" gender=\"F\""
      " type=\"MAXIMUM\"><TIMESTANDARDS><TIMESTANDARD swimtime=\"00:01:30.00\">" + style +
          "</TIMESTANDARD></TIMESTANDARDS></TIMESTANDARDLIST></TIMESTANDARDLISTS>");
  struct Case {
    std::string file, text, heatsRanking;
  };
  // The expected bounds differ by format. DSV gives the years themselves, 20120000 to 20140000;
  // LENEX gives ages 10 to 12, counted back from 31.12.2024 to 20121231 and 20141231.
  const std::vector<Case> cases = {{"runden.dsv7", dsv, "1|0|20120000|20140000"},
                                    {"runden.lef", lenex, "1|0|20121231|20141231"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Empties the tables before each case. The queries below don't filter by meet, so rows of the
    // DSV case would turn up in the LENEX results.
    wk({"DELETE FROM start", "DELETE FROM sportler", "DELETE FROM verein", "DELETE FROM person",
        "DELETE FROM pflichtzeit", "DELETE FROM standardwertung", "DELETE FROM wettkampf", "DELETE FROM abschnitt",
        "DELETE FROM anlage", "DELETE FROM veranstaltung"});
    const WKVERIMP_DEFINITION d = read(c.file, c.text);
    ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
    // Column art is 1 for the heats and 5 for the final. The final's open ranking must not take
    // over the heats' years, nor the other way round.
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT w.art, s.typ, s.wertmin, s.wertmax FROM wettkampf w"
                                   " JOIN standardwertung s ON s.wettkampf = w.id ORDER BY w.art, s.sortpos"),
              (std::vector<std::string>{c.heatsRanking, "5|0|0|0"}));
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT w.art, p.zeit FROM wettkampf w JOIN pflichtzeit p ON p.wettkampf = w.id"),
              std::vector<std::string>{"1|9000"});

    // A club's LENEX entries for the heats and for the final of number 1.
    const std::string entries =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<LENEX version=\"3.0\"><MEETS><MEET name=\"Pokal\" city=\"Kiel\" nation=\"GER\" course=\"SCM\"><SESSIONS>"
        "<SESSION number=\"1\" date=\"2024-06-01\"><EVENTS>"
        "<EVENT eventid=\"7\" number=\"1\" gender=\"F\" round=\"PRE\">" + style + "</EVENT>"
        "<EVENT eventid=\"8\" number=\"1\" gender=\"F\" round=\"FIN\">" + style + "</EVENT>"
        "</EVENTS></SESSION></SESSIONS><CLUBS><CLUB name=\"SV Nord\" code=\"1234\" nation=\"GER\"><ATHLETES>"
        "<ATHLETE athleteid=\"1\" lastname=\"Vor\" firstname=\"Ute\" gender=\"F\" birthdate=\"2013-03-04\">"
        "<ENTRIES><ENTRY eventid=\"7\" entrytime=\"00:01:10.00\"/></ENTRIES></ATHLETE>"
        "<ATHLETE athleteid=\"2\" lastname=\"Fin\" firstname=\"Eva\" gender=\"F\" birthdate=\"2013-03-04\">"
        "<ENTRIES><ENTRY eventid=\"8\" entrytime=\"00:01:05.00\"/></ENTRIES></ATHLETE></ATHLETES>"
        "</CLUB></CLUBS></MEET></MEETS></LENEX>\n";
    const std::int64_t meet = std::stoll(value(DB_COMPETITION, "SELECT id FROM veranstaltung"));
    WKMELDIMP_VEREINE clubs;
    // The entry file numbers its events 7 and 8, unlike the definitions. Entries therefore have to
    // find their event through number and round, and the id can't help.
    ASSERT_EQ(wkmeldimpReadFiles(clubs, write("meldung.lef", entries), 1, meet), 1);
    ASSERT_EQ(clubs.size(), 1u);
    std::vector<std::string> rated;
    for (const WKMELDIMP_SPORTLER& a : clubs[0].mSportler)
      for (const auto& e : a.mStarts) rated.push_back(a.zName + "|" + std::to_string(e.iStatus) + "|" + e.zBemerkung);
    // Both swimmers were born in 2013 and fit the heats' ranking, so age doesn't explain the
    // difference. The entry for the final is marked with status 2 and a remark, because its round
    // was recognised and not mixed up with the heats.
    EXPECT_EQ(rated, (std::vector<std::string>{"Fin|2|Meldung für Zwischen- oder Finallauf", "Vor|0|"}));
    ASSERT_EQ(wkmeldimpImportClub(clubs, meet, 0, {}), 1);
    // After the import one start exists, the heats entry on the event with art 1. The entry marked
    // with status 2 isn't stored.
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT sportler.name, wettkampf.art FROM start, sportler, wettkampf"
                                   " WHERE start.sportler = sportler.id AND start.wettkampf = wettkampf.id"),
              std::vector<std::string>{"Vor|1"});
  }
}

}  // namespace
