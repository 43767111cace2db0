// Meet definition page: opening from either menu, the meet list, creating and editing a meet with its
// general data and timing, sessions with their checks in both databases, duplicating and deleting, the
// form rules, a failed creation, leaving an edit through the menu, and the events, rankings and
// qualifying times of both databases; the events list under a user's hands.
#include <functional>
#include <memory>

#include "../ui/quitting.h"
#include "../ui/user_keys.h"

#include "app/misc.h"
#include "app/prefs.h"
#include "club/verdef.h"
#include "club/verdef_page.h"
#include "rt/date.h"
#include "ui/uiForm.h"
#include "ui/uiTypeAhead.h"
#include "ui/uiWindow.h"
#include "../swim/page_test.h"
#include "../common/db_rows.h"

namespace {

// Fixture for the page's own tests: a pinned day, SQL access to both databases and helpers that
// address gadgets by their resource names. The helpers are static, so captureless lambdas inside
// the tests and the derived fixtures can call them without an object.
class VerdefPageTest : public TablePageTest {
 protected:
  // The day is pinned before the base class sets up, so whatever the set-up reads already sees 5
  // June 2025. That day lies between the meets of clubMeets(): "Pfingsten" on 1 June is past and
  // "Juni" on 10 June is still ahead.
  void SetUp() override {
    rt::dateSetToday(20250605);
    TablePageTest::SetUp();
  }
  // Ends the pinned day with 0, so that it does not leak into tests that run later in the same
  // process.
  void TearDown() override {
    rt::dateSetToday(0);
    TablePageTest::TearDown();
  }
  // The page's module is named here for the base fixture, which builds the window from what its
  // tests ask for.
  void addPageModules() override { addModule("verdef"); }

  // Goes from the enum to the database entry and from its handle to the open connection. Both
  // pointers are dereferenced without a check, so a database must be open before a test uses it.
  static rt::DbConnection& conn(DB_CONNECTION which) { return *dbConnection(dbDatabase(which)->iHandle); }
  // Runs the statements one after another without a transaction. ASSERT_TRUE returns from this
  // helper alone: after a failing statement the remaining ones are skipped and the test is marked
  // failed, but the calling test goes on with the rows written so far.
  static void exec(DB_CONNECTION which, std::initializer_list<std::string> statements) {
    for (const std::string& s : statements) {
      std::string error;
      ASSERT_TRUE(rt::dbExec(conn(which), s, {}, &error)) << s << ": " << error;
    }
  }
  // Rows of a query, columns joined by "|".
  static std::vector<std::string> q(DB_CONNECTION which, const std::string& sql) {
    // Expected strings follow the column order of the SELECT. An empty column leaves nothing
    // between two separators, and a value that contains "|" itself looks like several columns,
    // which matters for bankverbindung.
    return testdb::rows(conn(which), sql);
  }

  // Three club meets around the pinned day. The chooser lists them with the latest first below the
  // row for a new meet, so "Juni" (id 1) is row 1, "Pfingsten" (id 2) row 2 and "Mai" (id 0) row
  // 3; row numbers and ids must not be mixed up.
  static void clubMeets() {
    exec(DB_CLUB, {"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt, bahnlaenge, zeitnahme)"
                   " VALUES (0, 'Mai', 20250520, 20250520, -1, 25, 0)",
                   "INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt, bahnlaenge, zeitnahme)"
                   " VALUES (1, 'Juni', 20250610, 20250612, -1, 50, 0)",
                   "INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt, bahnlaenge, zeitnahme)"
                   " VALUES (2, 'Pfingsten', 20250601, 20250601, -1, 25, 0)"});
  }
  // Menu items 9 and 45 both lead to this page. The queued events have to be pumped before the
  // page stands on the container stack; the assertion then stops a test helper early when another
  // page is shown.
  static void open(std::int64_t item = 9) {
    uiContainerMenuOpen(item);
    pump();
    ASSERT_EQ(uiContainerStack(3), id("#CON_VERDEF"));
  }
  // A user's click on an option or a check box: its new state, then the event.
  static void pick(const std::string& gadget, int on = 1) {
    // The state is set first because the page's handler reads it when the click event arrives.
    rt::guiSetState(id(gadget), on);
    click(gadget);
  }
  static bool panelShown() { return !rt::guiHidden(id("#PAN_VERDEF_MAIN")); }
  static void tab(int index) { choose("#PAN_VERDEF_MAIN", index); }
  // Gives the field a day together with the time, as a field without a date counts as cleared.
  // Times are hhmmss integers without a leading zero, so 93000 is 09:30:00. No change event is
  // sent; a test that needs the page to notice the change posts one itself.
  static void setTime(const std::string& gadget, std::int64_t hhmmss) {
    rt::guiDateSet(id(gadget), 20250605);
    rt::guiTimeSet(id(gadget), hhmmss);
  }
  // Presses a button while a script answers the boxes it shows.
  static std::vector<std::string> press(const std::string& button, std::vector<int> answers) {
    // Collects just the headings, in the order the boxes appear. The answers are button numbers, 1
    // the first ("Ja" or the single button) and 2 the second ("Nein"); an empty script stands for
    // a press that must show no box.
    std::vector<std::string> texts;
    for (const uitest::BoxInfo& b : answering([&] { click(button); }, std::move(answers)))
      texts.push_back(b.heading);
    return texts;
  }
};

TEST_F(VerdefPageTest, EitherMenuOpensTheClubMeetsWithTheNextMeetChosen) {
  clubMeets();
  // Each menu item has to give the same first view of the page, so the checks run once for either
  // of them, with the page closed in between.
  for (std::int64_t item : {9, 45}) {
    open(item);
    EXPECT_EQ(state("#OPT_VERDEF_DBVEREIN"), 1);
    EXPECT_EQ(items("#COM_VERDEF_VERANSTALTUNG"),
              (std::vector<std::string>{"< neue Veranstaltung >", "10.06.2025 - Juni", "01.06.2025 - Pfingsten",
                                        "20.05.2025 - Mai"}));
    // With 5 June as today the next meet is "Juni" on 10 June. It is row 1, since row 0 offers a
    // new meet.
    EXPECT_EQ(state("#COM_VERDEF_VERANSTALTUNG"), 1);
    EXPECT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "bearbeiten");
    EXPECT_TRUE(enabled("#BUT_VERDEF_LOESCHEN"));
    EXPECT_FALSE(panelShown());
    // Leaves the page, so that the next round opens it anew instead of finding it already shown.
    uiContainerShow(-1, 0, -1);
    pump();
  }
  // On 15 June all three meets are over, "Juni" having ended on the 12th. With no meet ahead the
  // row for a new one is chosen, and there is nothing to duplicate or delete.
  rt::dateSetToday(20250615);
  open();
  EXPECT_EQ(state("#COM_VERDEF_VERANSTALTUNG"), 0);
  EXPECT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "neu anlegen");
  EXPECT_FALSE(enabled("#BUT_VERDEF_DUPLIZIEREN"));
  EXPECT_FALSE(enabled("#BUT_VERDEF_LOESCHEN"));
}

TEST_F(VerdefPageTest, ANewMeetIsCreatedAndItsGeneralDataSavedAndReloaded) {
  open();
  choose("#COM_VERDEF_VERANSTALTUNG", 0);
  click("#BUT_VERDEF_BEARBEITEN");
  // The row exists as soon as the button is clicked, before anything is typed: the first id is 0
  // and both dates are the pinned day. Later saves update this row.
  EXPECT_EQ(q(DB_CLUB, "SELECT id, name, datumvon, datumbis FROM veranstaltung"),
            (std::vector<std::string>{"0|Neue Veranstaltung|20250605|20250605"}));
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(state("#PAN_VERDEF_MAIN"), 0);
  EXPECT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "beenden");
  EXPECT_FALSE(enabled("#COM_VERDEF_VERANSTALTUNG"));
  EXPECT_FALSE(enabled("#OPT_VERDEF_DBWK"));
  // Called with two zeros the function is used as a query here: it gives 1 while a meet is being
  // edited and 0 once the editor is left.
  EXPECT_EQ(uiContainerControlLock(0, 0), 1);
  EXPECT_EQ(text("#STR_VERDEF_VERNAME"), "Neue Veranstaltung");

  type("#STR_VERDEF_VERNAME", "Sprintpokal");
  // The two dates differ on purpose. A single-day meet could not show whether reloading replaces
  // "Datum bis" by "Datum von".
  uiDateSet(id("#DAT_VERDEF_DATUMVON"), 20250705);
  uiDateSet(id("#DAT_VERDEF_DATUMBIS"), 20250706);
  type("#STR_VERDEF_ORT", "Kiel");
  type("#STR_VERDEF_BAHNLAENGE", "50");
  type("#STR_VERDEF_MELDENAME", "Meier");
  type("#STR_VERDEF_MELDEVORNAME", "Anna");
  type("#STR_VERDEF_MELDEMAIL", "anna@example.org");
  rt::guiDateSet(id("#DAT_VERDEF_MELDESCHLUSS"), 20250620);
  rt::guiTimeSet(id("#DAT_VERDEF_MELDESCHLUSS"), 93000);
  // An emptied number field is valid input and is stored as 0, as the sixth column of the query
  // below shows.
  type("#STR_VERDEF_MAXSTARTS", "");
  type("#STR_VERDEF_BANKKONTO", "SV Nord");
  type("#STR_VERDEF_IBAN", "DE02");
  type("#STR_VERDEF_KONTOBIC", "NOLADE21");
  click("#BUT_VERDEF_VERAENDERN");
  EXPECT_FALSE(panelShown());
  EXPECT_TRUE(enabled("#COM_VERDEF_VERANSTALTUNG"));
  EXPECT_EQ(uiContainerControlLock(0, 0), 0);
  // bankverbindung is one column holding four parts joined by "|", which q() cannot tell from its
  // own separators. "SV Nord||DE02|NOLADE21" has an empty second part, because no bank name was
  // typed; the empty part keeps its place so that the later ones do not shift.
  EXPECT_EQ(q(DB_CLUB, "SELECT name, datumvon, datumbis, ortname, bahnlaenge, maxstarts, meldeschlussdatum,"
                       " meldeschlusszeit, bankverbindung FROM veranstaltung"),
            (std::vector<std::string>{"Sprintpokal|20250705|20250706|Kiel|50|0|20250620|93000|SV Nord||DE02|NOLADE21"}));
  EXPECT_EQ(items("#COM_VERDEF_VERANSTALTUNG")[1], "05.07.2025 - Sprintpokal");

  // Reloaded unchanged; the differing "Datum bis" is kept (loading sends no change).
  for (const char* f : {"#STR_VERDEF_VERNAME", "#STR_VERDEF_MELDENAME", "#STR_VERDEF_BANKKONTO"}) type(f, "x");
  // Three fields were overwritten with "x" just before. They can show the stored texts again only
  // if opening the meet fills the form from the database.
  choose("#COM_VERDEF_VERANSTALTUNG", 1);
  click("#BUT_VERDEF_BEARBEITEN");
  EXPECT_EQ(text("#STR_VERDEF_VERNAME"), "Sprintpokal");
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMVON")), 20250705);
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMBIS")), 20250706);
  EXPECT_EQ(text("#STR_VERDEF_MELDENAME"), "Meier");
  EXPECT_EQ(text("#STR_VERDEF_MELDEMAIL"), "anna@example.org");
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_MELDESCHLUSS")), 20250620);
  EXPECT_EQ(rt::guiTimeGet(id("#DAT_VERDEF_MELDESCHLUSS")), 93000);
  EXPECT_EQ(text("#STR_VERDEF_BANKKONTO"), "SV Nord");
  EXPECT_EQ(text("#STR_VERDEF_BANKNAME"), "");
  EXPECT_EQ(text("#STR_VERDEF_KONTOBIC"), "NOLADE21");

  // A user's change of "Datum von" moves "Datum bis" and the deadline.
  rt::guiDateSet(id("#DAT_VERDEF_DATUMVON"), 20250801);
  // guiDateSet does not tell the page anything, so the event of a user's change is posted by hand.
  // The end goes from 6 July and the deadline from 20 June to exactly the new first day, 1 August.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#DAT_VERDEF_DATUMVON"), rt::kGuiTypeChange);
  pump();
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMBIS")), 20250801);
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_MELDESCHLUSS")), 20250801);
  // "beenden" with changes asks whether to save them; "Nein" leaves without saving.
  const auto boxes = answering([] { click("#BUT_VERDEF_BEARBEITEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_FALSE(panelShown());
  // The stored end is still 6 July, although the form showed 1 August when the question was
  // answered with "Nein".
  EXPECT_EQ(q(DB_CLUB, "SELECT datumbis FROM veranstaltung"), (std::vector<std::string>{"20250706"}));
}

// "Datum bis" typed over after Ctrl+A is the date "Ändern" stores; an impossible date is refused with
// a message and "Ändern" stores the date the field kept. Changes left by "beenden" are saved on "Ja".
TEST_F(VerdefPageTest, ADateTypedOverWholeIsStoredAndAnImpossibleOneRefused) {
  clubMeets();
  open();  // "Juni", 10.06. to 12.06.2025
  // Real key events follow from here on, and Qt hands those to the focused widget of the active
  // window.
  userkeys::activate();
  click("#BUT_VERDEF_BEARBEITEN");
  // Replaces the whole content of a date field by keys and then leaves it with Tab, the moment at
  // which the typed text is judged. The assertion returns from the lambda alone, so a failed
  // retype also skips the Tab.
  auto typeDate = [](const char* field, const char* keys) {
    ASSERT_TRUE(userkeys::retype(id(field), keys));
    userkeys::key(Qt::Key_Tab);
  };
  // The empty script expects no box: the new end lies after the beginning, and a single date typed
  // as a whole is accepted without a question.
  EXPECT_TRUE(answering([&] { typeDate("#DAT_VERDEF_DATUMBIS", "17.01.2027"); }, {}).empty());
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMBIS")), 20270117);
  // 31 February does not exist, so leaving the field shows one message and puts back 10 June 2025.
  // The checks below make sure that neither the form nor the save takes a neighbouring date such
  // as 3 March.
  const auto refused = answering([&] { typeDate("#DAT_VERDEF_DATUMVON", "31.02.2026"); }, {1});
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].heading + refused[0].list,
            "Das eingegebene Datum ist ungültig. Der bisherige Wert bleibt erhalten.");
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMVON")), 20250610);
  click("#BUT_VERDEF_VERAENDERN");
  EXPECT_EQ(q(DB_CLUB, "SELECT datumvon, datumbis FROM veranstaltung WHERE id = 1"),
            (std::vector<std::string>{"20250610|20270117"}));
  // Changed and closed with "beenden": "Ja" saves.
  const std::int64_t meets = id("#COM_VERDEF_VERANSTALTUNG");
  // Finds the row by its item data, the meet's id 1, instead of trusting a row number, since the
  // chooser is filled again after a save. Ids are unique, so one row at most matches.
  for (int i = 0; i < rt::guiCountItems(meets); ++i)
    if (rt::guiGetItemData(meets, i) == 1) choose("#COM_VERDEF_VERANSTALTUNG", i);  // "Juni" again
  click("#BUT_VERDEF_BEARBEITEN");
  ASSERT_TRUE(userkeys::retype(id("#STR_VERDEF_ORT"), "Kiel"));
  const auto asked = answering([] { click("#BUT_VERDEF_BEARBEITEN"); }, {1});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(q(DB_CLUB, "SELECT ortname FROM veranstaltung WHERE id = 1"), (std::vector<std::string>{"Kiel"}));
}

TEST_F(VerdefPageTest, ASeparatorTypedIntoABankFieldIsTakenBackAndNothingShifts) {
  clubMeets();
  // Five parts, while the form is checked for four fields. The fifth, "Meldegeld TSV", has no
  // entry in the table below and still has to come through each save unchanged.
  const std::string stored = "SV Nord|Förde Sparkasse|DE02 1234|NOLADE21|Meldegeld TSV";
  exec(DB_CLUB, {"UPDATE veranstaltung SET bankverbindung = '" + stored + "' WHERE id = 1"});
  open();  // "Juni"
  click("#BUT_VERDEF_BEARBEITEN");
  showTabOf("#STR_VERDEF_BANKKONTO");
  // Each bank field with the caption its message uses and the part of the stored text it must
  // show. If a typed "|" were stored, the parts behind it would all move on by one field.
  const struct {
    const char* field;
    const char* caption;
    const char* shown;
  } fields[] = {{"#STR_VERDEF_BANKKONTO", "Kontoinhaber", "SV Nord"},
                {"#STR_VERDEF_BANKNAME", "Kreditinstitut", "Förde Sparkasse"},
                {"#STR_VERDEF_IBAN", "IBAN", "DE02 1234"},
                {"#STR_VERDEF_KONTOBIC", "BIC", "NOLADE21"}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.field);
    EXPECT_EQ(text(f.field), f.shown);
    // Typed faster than the page answers: the whole typing goes back with the separator.
    const std::vector<uitest::BoxInfo> boxes = keys(f.field, " | Filiale", {1});
    // One box for the whole burst of keys, not one for each key after the separator.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, "Das Zeichen \"|\" ist im Feld \"" + std::string(f.caption) +
                            "\" nicht möglich: es trennt die Teile der gespeicherten Bankverbindung. Die Eingabe "
                            "wurde zurückgenommen.");
    EXPECT_EQ(text(f.field), f.shown);
  }
  click("#BUT_VERDEF_VERAENDERN");
  // Four refused entries later the column is exactly what it was, which also proves that taking
  // the typing back did not cut or trim a field.
  EXPECT_EQ(q(DB_CLUB, "SELECT bankverbindung FROM veranstaltung WHERE id = 1"), (std::vector<std::string>{stored}));
  // Reopened, every field shows its own text.
  click("#BUT_VERDEF_BEARBEITEN");
  for (const auto& f : fields) EXPECT_EQ(text(f.field), f.shown) << f.field;

  // Key by key, as a user types: what came before the separator stays, and so is saved.
  showTabOf("#STR_VERDEF_BANKNAME");
  keys("#STR_VERDEF_BANKNAME", " Kiel ");
  // Here the separator arrives on its own, after " Kiel " has already been accepted. The refusal
  // therefore takes back one character and leaves the text before it.
  EXPECT_EQ(keys("#STR_VERDEF_BANKNAME", "|", {1}).size(), 1u);
  keys("#STR_VERDEF_BANKNAME", " Filiale");
  // The two blanks are right: one ends " Kiel " and the other begins " Filiale", with the refused
  // separator gone from between them.
  EXPECT_EQ(text("#STR_VERDEF_BANKNAME"), "Förde Sparkasse Kiel  Filiale");
  click("#BUT_VERDEF_VERAENDERN");
  EXPECT_EQ(q(DB_CLUB, "SELECT bankverbindung FROM veranstaltung WHERE id = 1"),
            (std::vector<std::string>{"SV Nord|Förde Sparkasse Kiel  Filiale|DE02 1234|NOLADE21|Meldegeld TSV"}));
}

TEST_F(VerdefPageTest, ClubTimingSurvivesOpeningAndSaving) {
  clubMeets();
  // A timing the chooser does not list (a database of another program) is shown as stored and kept.
  exec(DB_CLUB, {"UPDATE veranstaltung SET zeitnahme = 5 WHERE id = 1"});
  open();
  click("#BUT_VERDEF_BEARBEITEN");
  // The value has no item in the list, so the combo shows the number as text. Saving without
  // touching it must write 5 back and not the number of some chosen row.
  EXPECT_EQ(text("#COM_VERDEF_ABSZEITMESSUNG"), "5");
  click("#BUT_VERDEF_VERAENDERN");
  EXPECT_EQ(q(DB_CLUB, "SELECT zeitnahme FROM veranstaltung WHERE id = 1"), (std::vector<std::string>{"5"}));
  exec(DB_CLUB, {"UPDATE veranstaltung SET zeitnahme = 2 WHERE id = 1"});
  // The column was changed behind the page's back, so the page is opened again to read it.
  open();
  click("#BUT_VERDEF_BEARBEITEN");
  EXPECT_EQ(state("#COM_VERDEF_ABSZEITMESSUNG"), 2);
  // The timing chooser sits on the sessions tab, but for a club meet its value is a column of the
  // meet. Showing that tab must not reset it.
  tab(1);
  EXPECT_EQ(state("#COM_VERDEF_ABSZEITMESSUNG"), 2);
  tab(0);
  click("#BUT_VERDEF_VERAENDERN");
  EXPECT_EQ(q(DB_CLUB, "SELECT zeitnahme FROM veranstaltung WHERE id = 1"), (std::vector<std::string>{"2"}));
  // A timing chosen by the user stays through the form resets until it is saved.
  click("#BUT_VERDEF_BEARBEITEN");
  tab(1);
  choose("#COM_VERDEF_ABSZEITMESSUNG", 1);
  type("#STR_VERDEF_ABSNUMMER", "1");
  // Adding a session clears the session form, and the timing chooser is part of that form. The
  // user's choice has to outlive the clearing because it is saved with the meet, in zeitnahme, and
  // not with the session.
  click("#BUT_VERDEF_ABSNEU");
  EXPECT_EQ(state("#COM_VERDEF_ABSZEITMESSUNG"), 1);
  tab(0);
  click("#BUT_VERDEF_VERAENDERN");
  // The save also writes the number of sessions: one was added, so anzabschnitt is 1.
  EXPECT_EQ(q(DB_CLUB, "SELECT zeitnahme, anzabschnitt FROM veranstaltung WHERE id = 1"),
            (std::vector<std::string>{"1|1"}));
}

TEST_F(VerdefPageTest, ClubSessionsAreAddedChangedCheckedAndDeleted) {
  clubMeets();
  open();
  click("#BUT_VERDEF_BEARBEITEN");
  tab(1);
  // No row is chosen yet, so there is nothing to change. Name and pool stay off for another
  // reason: the club's sessions have neither, as they belong to the competition database.
  EXPECT_FALSE(enabled("#BUT_VERDEF_ABSAENDERN"));
  EXPECT_FALSE(enabled("#STR_VERDEF_ABSNAME"));
  EXPECT_FALSE(enabled("#COM_VERDEF_ABSANLAGE"));
  // A reset form starts on the meet's first day.
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_ABSDATUM")), 20250610);
  // Session 2 is entered before session 1 to show that the list is ordered by number and not by
  // the order of entry.
  type("#STR_VERDEF_ABSNUMMER", "2");
  setTime("#DAT_VERDEF_ABSBEGINN", 140000);
  setTime("#DAT_VERDEF_ABSEINLASS", 130000);
  click("#BUT_VERDEF_ABSNEU");
  type("#STR_VERDEF_ABSNUMMER", "1");
  setTime("#DAT_VERDEF_ABSBEGINN", 90000);
  click("#BUT_VERDEF_ABSNEU");
  EXPECT_EQ(column("#LII_VERDEF_ABSCHNITTE", 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(column("#LII_VERDEF_ABSCHNITTE", 1), (std::vector<std::string>{"10.06.2025", "10.06.2025"}));
  EXPECT_EQ(column("#LII_VERDEF_ABSCHNITTE", 2), (std::vector<std::string>{"09:00", "14:00"}));
  // The form was cleared after session 2, so its admission time of 13:00 did not carry over to
  // session 1, which shows 00:00.
  EXPECT_EQ(column("#LII_VERDEF_ABSCHNITTE", 3), (std::vector<std::string>{"00:00", "13:00"}));

  // Number 1 is taken. The refusal names the number, and the count below shows that no third row
  // was written.
  type("#STR_VERDEF_ABSNUMMER", "1");
  EXPECT_EQ(press("#BUT_VERDEF_ABSNEU", {1}),
            (std::vector<std::string>{"Die Abschnitts-Nr. 1 kann nur einmal vergeben werden."}));
  EXPECT_EQ(q(DB_CLUB, "SELECT COUNT(*) FROM abschnitt"), (std::vector<std::string>{"2"}));

  // Choosing a row shows it; admission without a value shows a cleared tick box.
  choose("#LII_VERDEF_ABSCHNITTE", 1);
  EXPECT_EQ(text("#STR_VERDEF_ABSNUMMER"), "2");
  EXPECT_EQ(rt::guiTimeGet(id("#DAT_VERDEF_ABSBEGINN")), 140000);
  // A cleared date field reads as day 0. That is how a value the session does not have is told
  // from a real midnight.
  EXPECT_EQ(rt::guiDateGet(id("#DAT_VERDEF_ABSEINSCHWIMMEN")), 0);
  EXPECT_TRUE(enabled("#BUT_VERDEF_ABSAENDERN"));
  // Changing the number of the chosen row must update that session. A second row or an untouched 2
  // would show in the query.
  type("#STR_VERDEF_ABSNUMMER", "3");
  click("#BUT_VERDEF_ABSAENDERN");
  EXPECT_EQ(q(DB_CLUB, "SELECT nr FROM abschnitt ORDER BY nr"), (std::vector<std::string>{"1", "3"}));

  // The events tab's session combo follows the sessions.
  tab(2);
  // The combo was filled from the changed numbers, 1 and 3, without the meet being opened again.
  EXPECT_EQ(items("#COM_VERDEF_WKABSCHNITT"), (std::vector<std::string>{"1 - 10.06.2025", "3 - 10.06.2025"}));
  tab(1);
  choose("#LII_VERDEF_ABSCHNITTE", 0);
  EXPECT_EQ(press("#BUT_VERDEF_ABSLOESCHEN", {2}),
            (std::vector<std::string>{"Soll der gewählte Abschnitt wirklich gelöscht werden?"}));
  EXPECT_EQ(q(DB_CLUB, "SELECT COUNT(*) FROM abschnitt"), (std::vector<std::string>{"2"}));
  // The row is chosen again after the declined question, so the second attempt does not depend on
  // whether "Nein" kept the selection.
  choose("#LII_VERDEF_ABSCHNITTE", 0);
  press("#BUT_VERDEF_ABSLOESCHEN", {1});
  EXPECT_EQ(q(DB_CLUB, "SELECT nr FROM abschnitt"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(column("#LII_VERDEF_ABSCHNITTE", 0), (std::vector<std::string>{"3"}));
  // After the deletion no row is chosen, so the button waits for the next choice although a
  // session is left.
  EXPECT_FALSE(enabled("#BUT_VERDEF_ABSLOESCHEN"));
}

TEST_F(VerdefPageTest, AMeetEndingBeforeItBeginsAndSessionsOutsideItsDaysAreRefused) {
  clubMeets();
  open();  // "Juni", 10 to 12 June 2025
  click("#BUT_VERDEF_BEARBEITEN");
  // One day before the beginning, the smallest step that makes the range impossible.
  uiDateSet(id("#DAT_VERDEF_DATUMBIS"), 20250609);
  std::vector<std::string> boxes = press("#BUT_VERDEF_VERAENDERN", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Das Enddatum der Veranstaltung (09.06.2025) liegt vor ihrem Beginn (10.06.2025)"),
            std::string::npos)
      << boxes[0];
  EXPECT_EQ(q(DB_CLUB, "SELECT datumvon, datumbis FROM veranstaltung WHERE id = 1"),
            (std::vector<std::string>{"20250610|20250612"}));
  // The refused save leaves the editor open with the typed date, for the user to correct.
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMBIS")), 20250609);
  // The end is put back to 12 June first, because the session checks that follow compare against
  // the range of 10 to 12 June.
  uiDateSet(id("#DAT_VERDEF_DATUMBIS"), 20250612);

  tab(1);
  // The days just outside the range on both sides, then both of its ends. The first and the last
  // day belong to the meet.
  struct Case {
    std::int64_t day;
    bool stored;
  } cases[] = {{20250609, false}, {20250613, false}, {20250610, true}, {20250612, true}};
  // Counts up only when a session was stored, since a refused one leaves its number free. The four
  // cases use the numbers 1, 1, 1 and 2.
  int number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    type("#STR_VERDEF_ABSNUMMER", std::to_string(number));
    uiDateSet(id("#DAT_VERDEF_ABSDATUM"), c.day);
    // A refused day needs its message acknowledged with 1; for an accepted day the script is
    // empty, so a box there would show up in the check below.
    boxes = press("#BUT_VERDEF_ABSNEU", c.stored ? std::vector<int>{} : std::vector<int>{1});
    if (!c.stored) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find("außerhalb der Veranstaltung (10.06.2025 bis 12.06.2025)"), std::string::npos)
          << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty());
      ++number;
    }
    EXPECT_EQ(q(DB_CLUB, "SELECT COUNT(*) FROM abschnitt WHERE datum = " + std::to_string(c.day)),
              std::vector<std::string>{c.stored ? "1" : "0"});
  }
}

// A value that contradicts another stored one is asked about, "Nein" the default: an entry deadline
// after the meet's first day, a door opening after its session's start. "Nein" stores nothing and
// keeps what was typed, "Ja" stores it; the same day or minute asks nothing.
TEST_F(VerdefPageTest, ADeadlineAfterTheMeetAndDoorsAfterTheStartAreAskedAbout) {
  clubMeets();
  open();  // "Juni", 10 to 12 June 2025
  click("#BUT_VERDEF_BEARBEITEN");
  // The right day and month in the wrong year, the slip such a question is meant to catch. It is
  // still the user's decision, so the page asks instead of refusing.
  rt::guiDateSet(id("#DAT_VERDEF_MELDESCHLUSS"), 20260610);
  std::vector<std::string> boxes = press("#BUT_VERDEF_VERAENDERN", {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Der Meldeschluss 10.06.2026 liegt nach dem Beginn der Veranstaltung am 10.06.2025. Soll trotzdem "
            "gespeichert werden?");
  const std::string deadline = "SELECT meldeschlussdatum FROM veranstaltung WHERE id = 1";
  // Compared with "not equal" because clubMeets() gives the meets no deadline and the test does
  // not rely on how an unset one is stored.
  EXPECT_NE(q(DB_CLUB, deadline), std::vector<std::string>{"20260610"});
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_MELDESCHLUSS")), 20260610);
  // Nothing is typed again between "Nein" and this press, so the date stored on "Ja" is the one
  // the form kept.
  EXPECT_EQ(press("#BUT_VERDEF_VERAENDERN", {1}).size(), 1u);
  EXPECT_EQ(q(DB_CLUB, deadline), std::vector<std::string>{"20260610"});
  // A successful save leaves the editor, so it is opened again where needed. The condition lets
  // the test run on in either state, as clicking the button while editing would close the meet
  // instead.
  if (!panelShown()) click("#BUT_VERDEF_BEARBEITEN");
  rt::guiDateSet(id("#DAT_VERDEF_MELDESCHLUSS"), 20250610);
  EXPECT_TRUE(press("#BUT_VERDEF_VERAENDERN", {}).empty());
  EXPECT_EQ(q(DB_CLUB, deadline), std::vector<std::string>{"20250610"});

  if (!panelShown()) click("#BUT_VERDEF_BEARBEITEN");
  tab(1);
  type("#STR_VERDEF_ABSNUMMER", "1");
  uiDateSet(id("#DAT_VERDEF_ABSDATUM"), 20250610);
  setTime("#DAT_VERDEF_ABSBEGINN", 90000);
  // Doors at 09:15 for a start at 09:00. As with the deadline, the first press is declined and the
  // second, with nothing entered again, stores 91500.
  setTime("#DAT_VERDEF_ABSEINLASS", 91500);
  boxes = press("#BUT_VERDEF_ABSNEU", {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Der Einlass um 09:15 Uhr liegt nach dem Beginn des Abschnitts um 09:00 Uhr. Soll trotzdem gespeichert "
            "werden?");
  EXPECT_EQ(q(DB_CLUB, "SELECT COUNT(*) FROM abschnitt"), std::vector<std::string>{"0"});
  EXPECT_EQ(press("#BUT_VERDEF_ABSNEU", {1}).size(), 1u);
  EXPECT_EQ(q(DB_CLUB, "SELECT einlass FROM abschnitt"), std::vector<std::string>{"91500"});
  type("#STR_VERDEF_ABSNUMMER", "2");
  // Just the admission is set here. The start is still 09:00, because a cleared session form keeps
  // the start of the session before, so both times are the same minute and no question is due.
  setTime("#DAT_VERDEF_ABSEINLASS", 90000);
  EXPECT_TRUE(press("#BUT_VERDEF_ABSNEU", {}).empty());
  EXPECT_EQ(q(DB_CLUB, "SELECT COUNT(*) FROM abschnitt"), std::vector<std::string>{"2"});
}

// A save the editor refuses keeps the editor open with everything typed on the general tab; the
// corrected save stores it all and only then leaves the editor.
TEST_F(VerdefPageTest, ARefusedSaveKeepsTheEditorOpenWithWhatWasTyped) {
  clubMeets();
  open();  // "Juni", 10 to 12 June 2025
  click("#BUT_VERDEF_BEARBEITEN");
  // keys() adds to what the field holds, so "Juni" becomes "Juni der Stadt"; type() would replace
  // it.
  keys("#STR_VERDEF_VERNAME", " der Stadt");
  keys("#STR_VERDEF_ORT", "Kiel");
  uiDateSet(id("#DAT_VERDEF_DATUMBIS"), 20250609);
  // Brings the part of the form with this field to the front before keys are sent to it, as a user
  // would have to.
  showTabOf("#STR_VERDEF_MELDENAME");
  keys("#STR_VERDEF_MELDENAME", "Meier");
  showTabOf("#STR_VERDEF_BANKKONTO");
  keys("#STR_VERDEF_BANKKONTO", "SV Nord");
  const std::vector<std::string> boxes = press("#BUT_VERDEF_VERAENDERN", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Die Veranstaltung wurde nicht gespeichert."), std::string::npos) << boxes[0];
  // The whole save is dropped and not just the date: the typed name and town are missing, the bank
  // details are empty, and kontakt is still -1, so no contact was linked for "Meier" either.
  EXPECT_EQ(q(DB_CLUB, "SELECT name, ortname, datumbis, kontakt, bankverbindung FROM veranstaltung WHERE id = 1"),
            (std::vector<std::string>{"Juni||20250612|-1|"}));
  // Still editing, every typed value in place.
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "beenden");
  EXPECT_FALSE(enabled("#COM_VERDEF_VERANSTALTUNG"));
  EXPECT_EQ(uiContainerControlLock(0, 0), 1);
  EXPECT_EQ(text("#STR_VERDEF_VERNAME"), "Juni der Stadt");
  EXPECT_EQ(text("#STR_VERDEF_ORT"), "Kiel");
  EXPECT_EQ(text("#STR_VERDEF_MELDENAME"), "Meier");
  EXPECT_EQ(text("#STR_VERDEF_BANKKONTO"), "SV Nord");
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMBIS")), 20250609);

  // The one field corrected, the save stores everything and leaves the editor.
  uiDateSet(id("#DAT_VERDEF_DATUMBIS"), 20250611);
  EXPECT_TRUE(press("#BUT_VERDEF_VERAENDERN", {}).empty());
  EXPECT_FALSE(panelShown());
  EXPECT_TRUE(enabled("#COM_VERDEF_VERANSTALTUNG"));
  EXPECT_EQ(uiContainerControlLock(0, 0), 0);
  // The contact's name is not a column of the meet. The join proves that the save created a row in
  // adresse and put its id into kontakt. The bank text ends in three separators, because just the
  // first of its four parts was typed.
  EXPECT_EQ(q(DB_CLUB, "SELECT veranstaltung.name, ortname, datumbis, adresse.name, bankverbindung FROM veranstaltung,"
                       " adresse WHERE veranstaltung.kontakt = adresse.id AND veranstaltung.id = 1"),
            (std::vector<std::string>{"Juni der Stadt|Kiel|20250611|Meier|SV Nord|||"}));
}

TEST_F(VerdefPageTest, ANewSessionBeginsWhenTheLastOneDid) {
  clubMeets();
  open();
  click("#BUT_VERDEF_BEARBEITEN");
  tab(1);
  type("#STR_VERDEF_ABSNUMMER", "1");
  setTime("#DAT_VERDEF_ABSBEGINN", 91500);
  click("#BUT_VERDEF_ABSNEU");
  // The form is cleared for the next session, yet the start stays at 09:15 instead of going back
  // to a default.
  EXPECT_EQ(rt::guiTimeGet(id("#DAT_VERDEF_ABSBEGINN")), 91500);
  type("#STR_VERDEF_ABSNUMMER", "2");
  setTime("#DAT_VERDEF_ABSBEGINN", 143000);
  click("#BUT_VERDEF_ABSNEU");
  // The value kept is that of the latest session stored: 14:30, not the 09:15 of the first one.
  EXPECT_EQ(rt::guiTimeGet(id("#DAT_VERDEF_ABSBEGINN")), 143000);
  EXPECT_EQ(q(DB_CLUB, "SELECT nr, zeit FROM abschnitt ORDER BY nr"), (std::vector<std::string>{"1|91500", "2|143000"}));
}

TEST_F(VerdefPageTest, TheHostModeOpensTheCompetitionDatabase) {
  clubMeets();
  // The mode decides which database the page starts with. Set to 1 it selects the competition
  // option, although club meets exist and the page would otherwise start with them.
  uiModeSet(1);
  open(45);
  EXPECT_EQ(state("#OPT_VERDEF_DBWK"), 1);
  EXPECT_EQ(state("#OPT_VERDEF_DBVEREIN"), 0);
  uiContainerShow(-1, 0, -1);
  pump();
  // Back to mode 0 before the page is opened again: the choice of the database is made anew at
  // each opening and does not stick to the last one.
  uiModeSet(0);
  open(9);
  EXPECT_EQ(state("#OPT_VERDEF_DBVEREIN"), 1);
  EXPECT_EQ(state("#OPT_VERDEF_DBWK"), 0);
}

// The host's editor opens on the meet the host keeps, whether its days lie ahead, today or behind;
// its greyed dates show the days of the meet's sessions, not today's or the last club meet's; on
// "Kombinationswertungen" change and delete wait for a chosen row.
TEST_F(VerdefPageTest, TheHostEditorOpensOnItsMeetWithTheDaysOfItsSessions) {
  clubMeets();
  open();  // the club meet "Juni" fills the form first
  click("#BUT_VERDEF_BEARBEITEN");
  ASSERT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMVON")), 20250610);
  // Closes the club meet without a change. Its date, 10 June 2025, is left in the fields as a
  // trap: if the host's editor did not fill them, this date would show instead of a day in 2011.
  click("#BUT_VERDEF_BEARBEITEN");
  // The host's meet is stored without dates of its own. Its first and last day follow from its
  // sessions, 5 and 6 November 2011.
  exec(DB_COMPETITION, {"INSERT INTO veranstaltung (id, name, verantwortlicher, meldeadresse) VALUES (0, 'Potsdam', -1,"
                        " -1)",
                        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 0, 1, 20111105, -1),"
                        " (1, 0, 2, 20111106, -1)"});
  uiModeSet(1);
  // Today after, on and before the meet's first day. The club's rule, which chooses the next meet
  // ahead, would miss it in the first case; here row 1 is expected in all three.
  for (std::int64_t today : {20250605, 20111105, 20110101}) {
    SCOPED_TRACE(today);
    rt::dateSetToday(today);
    // Leaves the page before each opening, so that the choice of the meet is made again for the
    // new date.
    uiContainerShow(-1, 0, -1);
    pump();
    open(45);
    EXPECT_EQ(state("#COM_VERDEF_VERANSTALTUNG"), 1);
    EXPECT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "bearbeiten");
    click("#BUT_VERDEF_BEARBEITEN");
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(text("#STR_VERDEF_VERNAME"), "Potsdam");
    EXPECT_FALSE(enabled("#DAT_VERDEF_DATUMVON"));
    EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMVON")), 20111105);
    EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMBIS")), 20111106);
    // The tab has no rows, so change and delete have nothing to act on.
    tab(4);
    EXPECT_EQ(rt::guiCountItems(id("#LII_VERDEF_KOMBIWERTUNGEN")), 0);
    EXPECT_FALSE(enabled("#BUT_VERDEF_KWAENDERN"));
    EXPECT_FALSE(enabled("#BUT_VERDEF_KWLOESCHEN"));
    EXPECT_FALSE(enabled("#BUT_VERDEF_KWNEU"));  // stores nothing, so it offers nothing
    EXPECT_TRUE(enabled("#STR_VERDEF_KWNAME"));
    // Ends the edit without a question, since nothing was changed; the next round starts from
    // browsing.
    click("#BUT_VERDEF_BEARBEITEN");
  }
  // A further session moves the last day; a new session starts on the meet's first day.
  open(45);
  click("#BUT_VERDEF_BEARBEITEN");
  tab(1);
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_ABSDATUM")), 20111105);
  // A session for 7 November is written behind the open editor. The two clicks that follow close
  // and reopen the meet, which reads the sessions again and moves the last day from the 6th to the
  // 7th.
  exec(DB_COMPETITION, {"INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (2, 0, 3, 20111107, -1)"});
  click("#BUT_VERDEF_BEARBEITEN");
  click("#BUT_VERDEF_BEARBEITEN");
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_DATUMBIS")), 20111107);
  uiModeSet(0);
}

TEST_F(VerdefPageTest, CompetitionSessionsNeedAPoolAndAnEndAfterTheBeginning) {
  // One pool and a meet without sessions. The pool's id, 4, differs from its row in the chooser,
  // 1, so the two cannot be confused unnoticed.
  exec(DB_COMPETITION, {"INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) VALUES (4, 'Halle', 25, 1, 8)",
                        "INSERT INTO veranstaltung (id, name, verantwortlicher, meldeadresse) VALUES (0, 'LM', -1, -1)"});
  open();
  pick("#OPT_VERDEF_DBWK");
  // The entry is " - LM" because the date in front comes from the sessions and there are none yet.
  EXPECT_EQ(items("#COM_VERDEF_VERANSTALTUNG"), (std::vector<std::string>{"< neue Veranstaltung >", " - LM"}));
  // Place and dates are fields of the club's meets and are switched off here, while the organiser
  // is a field this database does have.
  EXPECT_FALSE(enabled("#STR_VERDEF_ORT"));
  EXPECT_FALSE(enabled("#DAT_VERDEF_DATUMVON"));
  EXPECT_TRUE(enabled("#STR_VERDEF_VERANSTALTER"));
  EXPECT_TRUE(enabled("#STR_VERDEF_MELDEVORNAME"));
  choose("#COM_VERDEF_VERANSTALTUNG", 1);
  click("#BUT_VERDEF_BEARBEITEN");
  tab(1);
  EXPECT_EQ(items("#COM_VERDEF_ABSANLAGE"),
            (std::vector<std::string>{"< keine Anlage ausgewählt >", "Halle (Bahn 1 bis 8)"}));
  type("#STR_VERDEF_ABSNUMMER", "1");
  type("#STR_VERDEF_ABSNAME", "Vormittag");
  setTime("#DAT_VERDEF_ABSBEGINN", 140000);
  // Row 0 of the pool chooser means no pool. A competition session cannot do without one, so the
  // attempt ends with this message.
  EXPECT_EQ(press("#BUT_VERDEF_ABSNEU", {1}),
            (std::vector<std::string>{"Es muss eine Wettkampfanlage ausgewählt werden."}));
  // Each attempt enters its values again, so the result does not hang on what the refusal before
  // left in the form.
  type("#STR_VERDEF_ABSNUMMER", "1");
  setTime("#DAT_VERDEF_ABSBEGINN", 140000);
  choose("#COM_VERDEF_ABSANLAGE", 1);
  // An end at 10:00 for a start at 14:00. The pool is now chosen, so this is the one rule the
  // attempt breaks.
  setTime("#DAT_VERDEF_ABSENDE", 100000);
  EXPECT_EQ(press("#BUT_VERDEF_ABSNEU", {1}),
            (std::vector<std::string>{"Das Uhrzeit des Abschnittsendes darf nicht vor der des Beginns liegen."}));
  EXPECT_EQ(q(DB_COMPETITION, "SELECT COUNT(*) FROM abschnitt"), (std::vector<std::string>{"0"}));
  type("#STR_VERDEF_ABSNUMMER", "1");
  type("#STR_VERDEF_ABSNAME", "Vormittag");
  setTime("#DAT_VERDEF_ABSBEGINN", 140000);
  choose("#COM_VERDEF_ABSANLAGE", 1);
  setTime("#DAT_VERDEF_ABSENDE", 180000);
  choose("#COM_VERDEF_ABSZEITMESSUNG", 2);
  click("#BUT_VERDEF_ABSNEU");
  // The pool is stored by its id 4 and the timing in the session's own row, unlike a club meet,
  // whose timing is a column of the meet.
  EXPECT_EQ(q(DB_COMPETITION, "SELECT nr, name, beginn, ende, anlage, zeitmessung FROM abschnitt"),
            (std::vector<std::string>{"1|Vormittag|140000|180000|4|2"}));
  choose("#LII_VERDEF_ABSCHNITTE", 0);
  EXPECT_EQ(state("#COM_VERDEF_ABSANLAGE"), 1);
  EXPECT_EQ(state("#COM_VERDEF_ABSZEITMESSUNG"), 2);
  EXPECT_EQ(text("#STR_VERDEF_ABSNAME"), "Vormittag");
}

// A meet just created stays in the chooser's first row; its first session is stored at once, in
// either database.
TEST_F(VerdefPageTest, TheFirstSessionOfANewMeetIsStoredInEitherDatabase) {
  exec(DB_COMPETITION, {"INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) VALUES (4, 'Halle', 25, 1, 8)"});
  struct Case {
    DB_CONNECTION db;
    const char* option;
  };
  // The same steps run in both databases. The pool and the end time are filled in for the
  // competition alone, where a session is refused without them.
  for (const Case& c : {Case{DB_CLUB, "#OPT_VERDEF_DBVEREIN"}, Case{DB_COMPETITION, "#OPT_VERDEF_DBWK"}}) {
    SCOPED_TRACE(c.option);
    open();
    pick(c.option);
    choose("#COM_VERDEF_VERANSTALTUNG", 0);
    ASSERT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "neu anlegen");
    click("#BUT_VERDEF_BEARBEITEN");
    // The chooser still stands on the row for a new meet, whose item data held no id before the
    // creation. The session must therefore take the id from the meet being edited and not from the
    // chooser's starting state.
    ASSERT_EQ(state("#COM_VERDEF_VERANSTALTUNG"), 0);
    tab(1);
    type("#STR_VERDEF_ABSNUMMER", "1");
    setTime("#DAT_VERDEF_ABSBEGINN", 90000);
    if (c.db == DB_COMPETITION) {
      choose("#COM_VERDEF_ABSANLAGE", 1);
      setTime("#DAT_VERDEF_ABSENDE", 120000);
    }
    click("#BUT_VERDEF_ABSNEU");
    // The join finds a row only if the session carries the id of the meet just created. A session
    // stored under another id would give an empty result.
    EXPECT_EQ(q(c.db, "SELECT v.name, a.nr FROM abschnitt a JOIN veranstaltung v ON v.id = a.veranstaltung"),
              (std::vector<std::string>{"Neue Veranstaltung|1"}));
    EXPECT_EQ(column("#LII_VERDEF_ABSCHNITTE", 0), (std::vector<std::string>{"1"}));
    click("#BUT_VERDEF_BEARBEITEN");
    uiContainerShow(-1, 0, -1);
    pump();
  }
}

TEST_F(VerdefPageTest, DuplicatingAndDeletingActWhileBrowsing) {
  clubMeets();
  // One session and one event hang on "Juni", so the copy and the deletion can be checked beyond
  // the meet's own row.
  exec(DB_CLUB, {"INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 1, 1, 20250610)",
                 "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, gens, laenge, schwimmart) VALUES (0, 1, 0, 1, 1, 100, 0)"});
  open();
  // No meet is chosen by hand: with the pinned day, opening the page has already chosen "Juni".
  click("#BUT_VERDEF_DUPLIZIEREN");
  EXPECT_FALSE(panelShown());
  // The ids 0 to 2 are taken, so the copy gets 3. The event count below goes from 1 to 2 because
  // the copy has its own event.
  EXPECT_EQ(q(DB_CLUB, "SELECT name FROM veranstaltung WHERE id = 3"), (std::vector<std::string>{"Juni (dupliziert)"}));
  EXPECT_EQ(q(DB_CLUB, "SELECT COUNT(*) FROM wettkampf"), (std::vector<std::string>{"2"}));

  // Declined: nothing goes; "Ja": the meet goes with its sessions and events.
  choose("#COM_VERDEF_VERANSTALTUNG", 1);
  EXPECT_EQ(press("#BUT_VERDEF_LOESCHEN", {2}),
            (std::vector<std::string>{"Soll die ausgewählte Veranstaltung wirklich samt der gespeicherten Daten gelöscht werden?"}));
  // Three meets and the copy: the declined question removed nothing.
  EXPECT_EQ(q(DB_CLUB, "SELECT COUNT(*) FROM veranstaltung"), (std::vector<std::string>{"4"}));
  // The original and its copy share the same dates, so the test does not assume which of them is
  // row 1. It reads the id from the row before deleting and then checks that very meet.
  const std::int64_t meet = rt::guiGetItemData(id("#COM_VERDEF_VERANSTALTUNG"), 1);
  choose("#COM_VERDEF_VERANSTALTUNG", 1);
  press("#BUT_VERDEF_LOESCHEN", {1});
  EXPECT_EQ(q(DB_CLUB, "SELECT COUNT(*) FROM veranstaltung WHERE id = " + std::to_string(meet)),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(q(DB_CLUB, "SELECT COUNT(*) FROM wettkampf WHERE veranstaltung = " + std::to_string(meet)),
            (std::vector<std::string>{"0"}));
  EXPECT_FALSE(panelShown());
}

TEST_F(VerdefPageTest, OpeningAnotherMeetRefillsTheSessionComboOfTheEventsTab) {
  clubMeets();
  // The two meets have sessions with different numbers, 1 and 5, so a combo left over from the
  // first meet is recognised at once.
  exec(DB_CLUB, {"INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 1, 1, 20250610)",
                 "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (1, 2, 5, 20250601)"});
  open();
  click("#BUT_VERDEF_BEARBEITEN");
  // Both watchers of the combo have looked: no key tells of the next meet.
  for (int i = 0; i < 2; ++i) {
    tab(2);
    tab(0);
  }
  tab(2);
  // The combo was shown before, so this is the state a stale list would keep after the change of
  // the meet.
  EXPECT_EQ(items("#COM_VERDEF_WKABSCHNITT"), (std::vector<std::string>{"1 - 10.06.2025"}));
  click("#BUT_VERDEF_BEARBEITEN");
  // Row 2 is "Pfingsten", id 2, whose single session is number 5.
  choose("#COM_VERDEF_VERANSTALTUNG", 2);
  click("#BUT_VERDEF_BEARBEITEN");
  tab(2);
  EXPECT_EQ(items("#COM_VERDEF_WKABSCHNITT"), (std::vector<std::string>{"5 - 01.06.2025"}));
}

TEST_F(VerdefPageTest, DeletingACompetitionMeetLeavesNoneOfItsEvents) {
  // The host's events belong to a meet through their session and carry no meet id. The second
  // event is marked as unassigned (unzugeordnet = 1) although its session column names session 0;
  // a deletion that goes by the assigned events alone would leave it behind.
  exec(DB_COMPETITION, {"INSERT INTO veranstaltung (id, name, verantwortlicher, meldeadresse) VALUES (0, 'LM', -1, -1)",
                        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 0, 1, 20250610, -1)",
                        "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens)"
                        " VALUES (0, 0, 0, 1, 100, 0, 1), (1, 0, 1, 2, 100, 0, 1)"});
  open();
  pick("#OPT_VERDEF_DBWK");
  choose("#COM_VERDEF_VERANSTALTUNG", 1);
  // The competition database has no copy of a meet.
  click("#BUT_VERDEF_DUPLIZIEREN");
  // The click changes nothing: the count stays 1.
  EXPECT_EQ(q(DB_COMPETITION, "SELECT COUNT(*) FROM veranstaltung"), (std::vector<std::string>{"1"}));
  choose("#COM_VERDEF_VERANSTALTUNG", 1);
  press("#BUT_VERDEF_LOESCHEN", {1});
  EXPECT_EQ(q(DB_COMPETITION, "SELECT COUNT(*) FROM wettkampf"), (std::vector<std::string>{"0"}));
  // With its single meet gone the chooser is back to the row for a new one.
  EXPECT_EQ(items("#COM_VERDEF_VERANSTALTUNG"), (std::vector<std::string>{"< neue Veranstaltung >"}));
}

TEST_F(VerdefPageTest, AFailedCreationStaysBrowsing) {
  // The trigger makes each insert of a meet fail inside the database, so the page meets a real
  // database error while creating.
  exec(DB_CLUB, {"CREATE TRIGGER refuse BEFORE INSERT ON veranstaltung BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  // Without any meet the row for a new one is chosen on opening, so the button below creates at
  // once.
  open();
  // The script acknowledges the error message; without an answer the box would keep the test
  // waiting.
  answering([] { click("#BUT_VERDEF_BEARBEITEN"); }, {1});
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "neu anlegen");
  EXPECT_TRUE(enabled("#COM_VERDEF_VERANSTALTUNG"));
  // The row still carries -1, so no id of a meet that does not exist is left for a later click to
  // use.
  EXPECT_EQ(rt::guiGetItemData(id("#COM_VERDEF_VERANSTALTUNG"), 0), -1);
  EXPECT_EQ(uiContainerControlLock(0, 0), 0);
  // The page's session list must be empty as well, otherwise sessions could be shown for a meet
  // that was not created.
  EXPECT_TRUE(verdefSessionList().empty());
}

TEST_F(VerdefPageTest, TheMenuLeavesAnEditCompletely) {
  clubMeets();
  open();
  click("#BUT_VERDEF_BEARBEITEN");
  ASSERT_TRUE(panelShown());
  ASSERT_EQ(uiContainerControlLock(0, 0), 1);
  // The main menu stays usable while editing.
  open(45);
  // Leaving through the menu has to undo everything the edit switched: the lock, the panel, the
  // chooser with its options and the button's caption. A lock left at 1 would outlast the edit it
  // belongs to.
  EXPECT_EQ(uiContainerControlLock(0, 0), 0);
  EXPECT_FALSE(panelShown());
  for (const char* c : {"#COM_VERDEF_VERANSTALTUNG", "#OPT_VERDEF_DBVEREIN", "#OPT_VERDEF_DBWK",
                        "#BUT_VERDEF_DUPLIZIEREN", "#BUT_VERDEF_LOESCHEN"})
    EXPECT_TRUE(enabled(c)) << c;
  EXPECT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "bearbeiten");
}

TEST_F(VerdefPageTest, FormRules) {
  open();
  verdefUpdateFormState(-1);
  // Tab 3: both age boxes ticked mean the open class.
  pick("#CHE_VERDEF_SWWERTUA");
  EXPECT_FALSE(enabled("#COM_VERDEF_SWWERTVON"));
  pick("#OPT_VERDEF_SWNACHAL");
  EXPECT_TRUE(enabled("#COM_VERDEF_SWWERTVON"));
  // Ticks the second age box on top of the first. No lower and no upper bound means everybody, so
  // the form clears both ticks and selects the open class instead, with the bounds switched off.
  pick("#CHE_VERDEF_SWWERTUJ");
  EXPECT_EQ(state("#CHE_VERDEF_SWWERTUA"), 0);
  EXPECT_EQ(state("#CHE_VERDEF_SWWERTUJ"), 0);
  EXPECT_EQ(state("#OPT_VERDEF_SWNACHOFFEN"), 1);
  for (const char* c : {"#COM_VERDEF_SWWERTVON", "#COM_VERDEF_SWWERTBIS", "#CHE_VERDEF_SWWERTUA", "#CHE_VERDEF_SWWERTUJ"})
    EXPECT_FALSE(enabled(c)) << c;
  // Tab 4 only disables the two fields (in the competition database, where tab 4 is usable).
  pick("#OPT_VERDEF_DBWK");
  pick("#CHE_VERDEF_KWWERTUA");
  pick("#CHE_VERDEF_KWWERTUJ");
  // Unlike tab 3, both ticks stay and no other option is selected.
  EXPECT_EQ(state("#CHE_VERDEF_KWWERTUA"), 1);
  EXPECT_EQ(state("#CHE_VERDEF_KWWERTUJ"), 1);
  EXPECT_FALSE(enabled("#STR_VERDEF_KWWERTVON"));
  EXPECT_FALSE(enabled("#STR_VERDEF_KWWERTBIS"));
  EXPECT_TRUE(enabled("#CHE_VERDEF_KWWERTUA"));
  // "Punktbeste Leistung" disables the calculation; the database switch follows tab 4 as a whole.
  choose("#COM_VERDEF_KWTYP", 0);
  // Row 0 is the kind that needs no calculation, so its chooser is off while this kind is
  // selected.
  EXPECT_FALSE(enabled("#COM_VERDEF_KWBERECHNUNG"));
  pick("#OPT_VERDEF_DBVEREIN");
  pick("#OPT_VERDEF_DBWK");
  EXPECT_TRUE(enabled("#COM_VERDEF_KWBERECHNUNG"));
  // "relativ zu:" enables its text.
  EXPECT_FALSE(enabled("#STR_VERDEF_ABSRELATIV"));
  pick("#CHE_VERDEF_RELATIV");
  EXPECT_TRUE(enabled("#STR_VERDEF_ABSRELATIV"));
  // Pause fields take two characters and are padded when left; a qualifying time is normalised.
  EXPECT_EQ(rt::guiGetAttribute(id("#STR_VERDEF_WKPAUSEMIN"), rt::kGuiAttrMaximum), 2);
  // "5" becomes "05" and an empty field "00" on leaving, so both pause fields hold two digits
  // afterwards.
  type("#STR_VERDEF_WKPAUSEMIN", "5");
  leave("#STR_VERDEF_WKPAUSEMIN");
  EXPECT_EQ(text("#STR_VERDEF_WKPAUSEMIN"), "05");
  type("#STR_VERDEF_WKPAUSESEC", "");
  leave("#STR_VERDEF_WKPAUSESEC");
  EXPECT_EQ(text("#STR_VERDEF_WKPAUSESEC"), "00");
  type("#STR_VERDEF_PZZEIT", "1234");
  leave("#STR_VERDEF_PZZEIT");
  // The digits are read from the right: 34 hundredths, then 12 seconds, and the missing minutes
  // are shown as 0.
  EXPECT_EQ(text("#STR_VERDEF_PZZEIT"), "0:12,34");
}

TEST_F(VerdefPageTest, MoveButtonsFollowTheSelectedRow) {
  open();
  // The rows go straight into the gadget and not into the page's data. That is enough here, as the
  // test checks just the button states that follow from the selection and the number of rows.
  const std::int64_t list = id("#LII_VERDEF_WETTKAEMPFE");
  rt::guiAddItem(list, -1, "1");
  // Setting the row sends no event, so the update is called by hand after each change.
  rt::guiSetState(list, 0);
  verdefUpdateFormState(list);
  // A single row counts as the first one.
  EXPECT_FALSE(enabled("#BIM_VERDEF_WKSORTAUF"));
  EXPECT_TRUE(enabled("#BIM_VERDEF_WKSORTAB"));
  for (int i = 0; i < 2; ++i) rt::guiAddItem(list, -1, "x");
  // Three rows by now. For each selected row the expected state of "up" and "down": nothing
  // without a selection, no "up" on the first row, no "down" on the last, both in the middle.
  const std::pair<int, std::pair<bool, bool>> cases[] = {{-1, {false, false}}, {0, {false, true}},
                                                         {1, {true, true}},    {2, {true, false}}};
  for (const auto& [row, upDown] : cases) {
    rt::guiSetState(list, row);
    verdefUpdateFormState(list);
    EXPECT_EQ(enabled("#BIM_VERDEF_WKSORTAUF"), upDown.first) << row;
    EXPECT_EQ(enabled("#BIM_VERDEF_WKSORTAB"), upDown.second) << row;
    EXPECT_EQ(enabled("#BUT_VERDEF_WKLOESCHEN"), row >= 0) << row;
  }
  // The rankings' arrows have no action: a chosen ranking enables change and delete, not them.
  const std::int64_t rankings = id("#LII_VERDEF_STANDARDWERTUNGEN");
  for (int i = 0; i < 3; ++i) rt::guiAddItem(rankings, -1, "x");
  for (int row : {0, 1, 2}) {
    rt::guiSetState(rankings, row);
    verdefUpdateFormState(rankings);
    EXPECT_TRUE(enabled("#BUT_VERDEF_SWLOESCHEN")) << row;
    EXPECT_FALSE(enabled("#BIM_VERDEF_SWSORTAUF")) << row;
    EXPECT_FALSE(enabled("#BIM_VERDEF_SWSORTAB")) << row;
  }
}

// ---------------------------------------------------------------------------------------------
// Events, rankings and qualifying times

class VerdefEventsPageTest : public VerdefPageTest {
 protected:
  // What typing into a field sends.
  static void edit(const std::string& gadget, const std::string& t) {
    // type() alone leaves the page unaware. The change event is what makes it rebuild the
    // automatic name or mark the form as changed, so tests of those effects use edit().
    type(gadget, t);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeChange);
    pump();
  }
  // Hides the base class's conn() within this class and those derived from it: here conn(db) gives
  // the enum that q() and exec() take and not the connection. exec() and q() themselves still use
  // the base version.
  static DB_CONNECTION conn(int database) { return database == VERDEF_DB_CLUB ? DB_CLUB : DB_COMPETITION; }
  // Meet "Juni" with sessions 1 (id 0) and 2 (id 1) in the database, opened for editing.
  static void openMeet(int database) {
    // The two databases describe the same meet differently: the club's row has dates, the host's
    // takes them from its sessions. The fixed ids 0 and 1 allow one call for each database, unless
    // the rows are deleted in between.
    if (database == VERDEF_DB_CLUB) {
      exec(DB_CLUB, {"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt) VALUES (0, 'Juni', 20250610,"
                     " 20250610, -1)",
                     "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 0, 1, 20250610),"
                     " (1, 0, 2, 20250611)"});
    } else {
      exec(DB_COMPETITION, {"INSERT INTO veranstaltung (id, name, verantwortlicher, meldeadresse) VALUES (0, 'Juni', -1, -1)",
                            "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 0, 1, 20250610, 0),"
                            " (1, 0, 2, 20250611, 0)"});
    }
    open();
    // The page starts with the club's database in the normal mode, so the host's has to be picked
    // before its meet can be chosen. Row 1 is then the only meet.
    if (database == VERDEF_DB_COMPETITION) pick("#OPT_VERDEF_DBWK");
    choose("#COM_VERDEF_VERANSTALTUNG", 1);
    click("#BUT_VERDEF_BEARBEITEN");
  }
  // Events: number, session, swimmers, distance, stroke, gender, kind, ranking category.
  static void events(int database, std::initializer_list<std::string> values) {
    // A string gives the columns in the order id, number, session, swimmers, distance, stroke,
    // gender, kind, ranking category, position. "0, 1, 0, 1, 100, 0, 1, 0, 0, 1" is event 1 in
    // session 0, 100 m Freistil männlich, at position 1. The 0 appended is the meet's id in the
    // club's table and "not unassigned" in the host's, where the distance column has another name
    // too.
    for (const std::string& v : values) {
      if (database == VERDEF_DB_CLUB)
        exec(DB_CLUB, {"INSERT INTO wettkampf (id, nr, abschnitt, anz, laenge, schwimmart, gens, art, bestenliste,"
                       " sortpos, veranstaltung) VALUES (" + v + ", 0)"});
      else
        exec(DB_COMPETITION, {"INSERT INTO wettkampf (id, nr, abschnitt, anz, distanz, schwimmart, gens, art, bestenliste,"
                              " sortpos, unzugeordnet) VALUES (" + v + ", 0)"});
    }
  }
  // Takes the form as it stands and sets the number alone. The script can acknowledge a refusal,
  // so an empty result means that the event was stored without a message and a non-empty one holds
  // the reason.
  static std::vector<std::string> newEvent(const std::string& nr) {
    type("#STR_VERDEF_WKNUMMER", nr);
    return press("#BUT_VERDEF_WKNEU", {1});
  }
  // Runs the same steps for either database and closes the page after each, so the second round
  // opens it fresh. An ASSERT or a return inside f leaves that round only; the other database is
  // still tested.
  static void both(const std::function<void(int)>& f) {
    for (int database : {VERDEF_DB_CLUB, VERDEF_DB_COMPETITION}) {
      SCOPED_TRACE(database == VERDEF_DB_CLUB ? "club" : "competition");
      f(database);
      uiContainerShow(-1, 0, -1);
      pump();
    }
  }
};

TEST_F(VerdefEventsPageTest, EventNumbersAndFeesAreChecked) {
  both([&](int db) {
    openMeet(db);
    tab(2);
    choose("#COM_VERDEF_WKABSCHNITT", 0);
    EXPECT_TRUE(newEvent("7").empty());
    EXPECT_EQ(newEvent("7"), (std::vector<std::string>{"Die Wettkampf-Nr. 7 kann nur einmal vergeben werden."}));
    // An empty number counts as less than 1 and is refused with the message for the smallest
    // number.
    EXPECT_EQ(newEvent(""), (std::vector<std::string>{"Die kleinste Wettkampfnummer muss mindestens 1 sein."}));
    // A heat and its final share number 3.
    choose("#COM_VERDEF_WKART", 1);
    EXPECT_TRUE(newEvent("3").empty());
    choose("#COM_VERDEF_WKART", 5);
    EXPECT_TRUE(newEvent("3").empty());
    // Both rows numbered 3 exist, with the kinds 1 (Vorlauf) and 5 (Finale), while the second 7 of
    // the same kind 0 was refused. The kind therefore takes part in the check for duplicates.
    EXPECT_EQ(q(conn(db), "SELECT nr, art FROM wettkampf ORDER BY id"),
              (std::vector<std::string>{"7|0", "3|1", "3|5"}));
    EXPECT_EQ(column("#LII_VERDEF_WETTKAEMPFE", 3), (std::vector<std::string>{"Entscheidung", "Vorlauf", "Finale"}));
    // The refund is checked for the host only. 6,00 back from 5,00 paid is refused, the equal
    // amount is the limit and is stored; fees are kept in cents, so 5,00 becomes 500.
    if (db == VERDEF_DB_COMPETITION) {
      type("#STR_VERDEF_WKMGBETRAG", "5,00");
      type("#STR_VERDEF_WKMGRUECK", "6,00");
      EXPECT_EQ(newEvent("9"),
                (std::vector<std::string>{"Es darf nicht mehr Meldegeld zurückerstattet werden, als gezahlt wurde."}));
      type("#STR_VERDEF_WKMGBETRAG", "5,00");
      type("#STR_VERDEF_WKMGRUECK", "5,00");
      EXPECT_TRUE(newEvent("9").empty());
      EXPECT_EQ(q(conn(db), "SELECT meldegeld, meldegeldrueck FROM wettkampf WHERE nr = 9"),
                (std::vector<std::string>{"500|500"}));
    }
    // A typed comma ends the euros; an amount beyond the largest is refused with its message and
    // nothing is stored (it was stored as the largest integer).
    type("#STR_VERDEF_WKMGBETRAG", "5,5");
    // Empties the refund, so that the rule about refunds cannot interfere with the checks of the
    // fee itself.
    type("#STR_VERDEF_WKMGRUECK", "");
    EXPECT_TRUE(newEvent("11").empty());
    // One digit after the comma means tenths: "5,5" is 5,50 and is stored as 550 cents, not as
    // 505.
    EXPECT_EQ(q(conn(db), "SELECT meldegeld FROM wettkampf WHERE nr = 11"), (std::vector<std::string>{"550"}));
    // Three ways to be refused: too large for the column, three digits after the comma, and a
    // letter behind the number. The number 12 can be used for all of them, as none is stored.
    for (const char* fee : {"99999999999999999999", "5,555", "5x"}) {
      type("#STR_VERDEF_WKMGBETRAG", fee);
      EXPECT_EQ(newEvent("12"), (std::vector<std::string>{miscAmountMessage(fee, "Meldegeld")})) << fee;
      EXPECT_TRUE(q(conn(db), "SELECT meldegeld FROM wettkampf WHERE nr = 12").empty()) << fee;
    }
    type("#STR_VERDEF_WKMGBETRAG", "");
  });
}

// The event form names a final's qualifying event as the finals find it: the proposal for a final
// numbered apart from its heats, the host's confirmed one, none for the heats; the club's meets
// have no such link.
TEST_F(VerdefEventsPageTest, TheFormShowsTheQualifyingEventOfAFinal) {
  both([&](int db) {
    openMeet(db);
    tab(2);
    // The heats are number 3 and the final is number 103 with the same distance, stroke and
    // gender, so the link cannot come from equal numbers.
    for (const auto& [nr, art] : {std::pair{"3", 1}, std::pair{"103", 5}}) {
      choose("#COM_VERDEF_WKABSCHNITT", 0);
      choose("#COM_VERDEF_WKDISTANZ", 1);
      choose("#COM_VERDEF_WKSCHWIMMARTLAGE", 2);
      choose("#COM_VERDEF_WKSCHWIMMARTTEIL", 0);
      pick("#OPT_VERDEF_WKGENSW");
      choose("#COM_VERDEF_WKART", art);
      ASSERT_TRUE(newEvent(nr).empty());
    }
    const std::string heats = "Nr. 3 - 50m Rücken weiblich (Vorlauf)";
    const bool host = db == VERDEF_DB_COMPETITION;
    choose("#LII_VERDEF_WETTKAEMPFE", 1);
    // The host's form marks the event it found by itself as a proposal, since the column quali is
    // still empty. For the club the text stays empty.
    EXPECT_EQ(text("#TXT_VERDEF_WKQUALI"), host ? heats + " - Vorschlag" : "");
    choose("#LII_VERDEF_WETTKAEMPFE", 0);
    EXPECT_EQ(text("#TXT_VERDEF_WKQUALI"), "");
    // Leaves this round only; both() goes on with the host's database.
    if (!host) return;
    // Stores the link directly in the table. Choosing the row again must read it from there and
    // show the same event as confirmed.
    exec(DB_COMPETITION, {"UPDATE wettkampf SET quali = (SELECT id FROM wettkampf WHERE nr = 3) WHERE nr = 103"});
    choose("#LII_VERDEF_WETTKAEMPFE", 1);
    EXPECT_EQ(text("#TXT_VERDEF_WKQUALI"), heats + " - bestätigt");
    // Takes away both sources: the stored link, and the heats, which turn into an event of kind 0
    // and can no longer be proposed.
    exec(DB_COMPETITION, {"UPDATE wettkampf SET quali = NULL WHERE nr = 103", "UPDATE wettkampf SET art = 0 WHERE nr = 3"});
    // Goes to the other row first, because the final is already chosen and the form is filled when
    // a row is chosen.
    choose("#LII_VERDEF_WETTKAEMPFE", 0);
    choose("#LII_VERDEF_WETTKAEMPFE", 1);
    EXPECT_EQ(text("#TXT_VERDEF_WKQUALI"), "kein Qualifikationswettkampf bekannt");
  });
}

TEST_F(VerdefEventsPageTest, AutomaticNamesAndTheFormForTheNextEvent) {
  openMeet(VERDEF_DB_COMPETITION);
  tab(2);
  EXPECT_EQ(text("#STR_VERDEF_WKNAME"), "");
  // The colour marks a name the editor makes itself, even while there is too little in the form to
  // make one.
  EXPECT_EQ(rt::guiGetColor(id("#STR_VERDEF_WKNAME"), rt::kGuiColorFront), 0x007FFF);
  edit("#STR_VERDEF_WKANZ", "4");
  choose("#COM_VERDEF_WKDISTANZ", 2);
  choose("#COM_VERDEF_WKSCHWIMMARTLAGE", 0);
  choose("#COM_VERDEF_WKSCHWIMMARTTEIL", 0);
  pick("#OPT_VERDEF_WKGENSX");
  // The name is put together from the form: number of swimmers, distance, stroke and gender. Row 2
  // of the distances is 100 m.
  EXPECT_EQ(text("#STR_VERDEF_WKNAME"), "4 x 100m Freistil mixed");
  edit("#STR_VERDEF_WKANZ", "1");
  choose("#COM_VERDEF_WKDISTANZ", 1);
  choose("#COM_VERDEF_WKSCHWIMMARTLAGE", 1);
  choose("#COM_VERDEF_WKSCHWIMMARTTEIL", 1);
  pick("#OPT_VERDEF_WKGENSW");
  // With one swimmer the "1 x" is left out, and the part of the stroke is joined to it with a
  // hyphen.
  EXPECT_EQ(text("#STR_VERDEF_WKNAME"), "50m Brust-Beine weiblich");
  // A typed name stays.
  edit("#STR_VERDEF_WKNAME", "Brustbeine");
  // The distance changes again, which would rebuild an automatic name. Nothing may happen here,
  // because the user's own text has replaced it.
  choose("#COM_VERDEF_WKDISTANZ", 3);
  EXPECT_EQ(text("#STR_VERDEF_WKNAME"), "Brustbeine");

  // "als neuer Wettkampf" for männlich no. 5 over 100 m Brust in session 2, on a fresh form: the
  // typed name is let go ("Nein") when the meet is closed, and the meet opened again.
  ASSERT_EQ(answering([] { click("#BUT_VERDEF_BEARBEITEN"); }, {2}).size(), 1u);
  choose("#COM_VERDEF_VERANSTALTUNG", 1);
  click("#BUT_VERDEF_BEARBEITEN");
  tab(2);
  choose("#COM_VERDEF_WKABSCHNITT", 1);
  choose("#COM_VERDEF_WKDISTANZ", 2);
  choose("#COM_VERDEF_WKSCHWIMMARTLAGE", 1);
  choose("#COM_VERDEF_WKSCHWIMMARTTEIL", 0);
  pick("#OPT_VERDEF_WKGENSM");
  EXPECT_TRUE(newEvent("5").empty());
  // Columns two and five are stored codes and not row numbers or captions: 1 is the id of session
  // number 2, and gender 1 is männlich. The name was made by the editor and is stored as plain
  // text.
  EXPECT_EQ(q(DB_COMPETITION, "SELECT nr, abschnitt, distanz, schwimmart, gens, name FROM wettkampf"),
            (std::vector<std::string>{"5|1|100|1|1|100m Brust männlich"}));
  // The form prepares the event that usually comes next: the number goes up from 5 to 6 and the
  // gender changes from männlich to weiblich, while distance, stroke and session stay. The name is
  // empty again, so it is made anew.
  EXPECT_EQ(text("#STR_VERDEF_WKNUMMER"), "6");
  EXPECT_EQ(state("#OPT_VERDEF_WKGENSW"), 1);
  EXPECT_EQ(state("#OPT_VERDEF_WKGENSM"), 0);
  EXPECT_EQ(items("#COM_VERDEF_WKDISTANZ")[state("#COM_VERDEF_WKDISTANZ")], "100");
  EXPECT_EQ(items("#COM_VERDEF_WKSCHWIMMARTLAGE")[state("#COM_VERDEF_WKSCHWIMMARTLAGE")], "Brust");
  EXPECT_EQ(items("#COM_VERDEF_WKSCHWIMMARTTEIL")[state("#COM_VERDEF_WKSCHWIMMARTTEIL")], "Gesamt");
  EXPECT_EQ(state("#COM_VERDEF_WKABSCHNITT"), 1);
  EXPECT_EQ(text("#STR_VERDEF_WKNAME"), "");
  // The list row: session 2's colour in column 1.
  EXPECT_EQ(column("#LII_VERDEF_WETTKAEMPFE", 2), (std::vector<std::string>{"100m Brust männlich"}));
  EXPECT_EQ(rt::guiGetItemColor(id("#LII_VERDEF_WETTKAEMPFE"), 0, rt::kGuiColorBack, 1), 0x8080FF);
}

TEST_F(VerdefEventsPageTest, AStoredNameTheEditorMadeFollowsTheEventATypedOneStays) {
  // Two events alike in everything but the name. The first name is exactly what the editor would
  // make for 100 m Freistil männlich; the second is somebody's own.
  exec(DB_COMPETITION, {"INSERT INTO wettkampf (id, nr, abschnitt, anz, distanz, schwimmart, gens, sortpos, name)"
                        " VALUES (0, 1, 0, 1, 100, 0, 1, 1, '100m Freistil männlich'),"
                        " (1, 2, 0, 1, 100, 0, 1, 2, 'Sprint der Herren')"});
  openMeet(VERDEF_DB_COMPETITION);
  tab(2);
  struct Case {
    int row;
    const char* shown;
    int colour;
    const char* after;
  };
  // Nothing in the table says where a name came from. The form shows it by the colour: the first
  // name has that of an automatic one and follows the new distance and gender, the second has
  // colour 0 and stays.
  for (const Case& c : {Case{0, "100m Freistil männlich", 0x007FFF, "50m Freistil weiblich"},
                        Case{1, "Sprint der Herren", 0, "Sprint der Herren"}}) {
    SCOPED_TRACE(c.shown);
    choose("#LII_VERDEF_WETTKAEMPFE", c.row);
    EXPECT_EQ(text("#STR_VERDEF_WKNAME"), c.shown);
    EXPECT_EQ(rt::guiGetColor(id("#STR_VERDEF_WKNAME"), rt::kGuiColorFront), c.colour);
    choose("#COM_VERDEF_WKDISTANZ", 1);
    pick("#OPT_VERDEF_WKGENSW");
    EXPECT_EQ(text("#STR_VERDEF_WKNAME"), c.after);
    // Saved before the next row is chosen, so no question about unsaved changes comes between the
    // two cases.
    click("#BUT_VERDEF_WKAENDERN");
  }
  EXPECT_EQ(q(DB_COMPETITION, "SELECT name, distanz, gens FROM wettkampf ORDER BY nr"),
            (std::vector<std::string>{"50m Freistil weiblich|50|0", "Sprint der Herren|50|0"}));
}

TEST_F(VerdefEventsPageTest, AfterAMixedEventTheNextNewEventIsMixedAndStoredSo) {
  both([&](int db) {
    openMeet(db);
    tab(2);
    choose("#COM_VERDEF_WKABSCHNITT", 0);
    pick("#OPT_VERDEF_WKGENSX");
    EXPECT_TRUE(newEvent("1").empty());
    // After an event for men the form proposes women; after a mixed one it stays at mixed, and
    // neither of the other options may be set beside it.
    EXPECT_EQ(state("#OPT_VERDEF_WKGENSX"), 1);
    EXPECT_EQ(state("#OPT_VERDEF_WKGENSM"), 0);
    EXPECT_EQ(state("#OPT_VERDEF_WKGENSW"), 0);
    // The gender is not touched before the second event, so the stored 2 proves that the form
    // saves what it shows.
    EXPECT_TRUE(newEvent("2").empty());
    EXPECT_EQ(q(conn(db), "SELECT nr, gens FROM wettkampf ORDER BY nr"), (std::vector<std::string>{"1|2", "2|2"}));
  });
}

TEST_F(VerdefEventsPageTest, ListOrderMovesAndStoredValuesWithoutFormItem) {
  both([&](int db) {
    // Session 1: no. 2 and no. 1 without positions; session 2: no. 3; no. 4 without session.
    events(db, {"0, 2, 0, 1, 100, 0, 1, 0, 0, 0", "1, 1, 0, 1, 1000, 1, 3, 9, 2, 0", "2, 3, 1, 1, 50, 0, 0, 0, 0, 1"});
    // The event without a session is stored in two ways: the club writes session -1, the host
    // keeps a valid session id and sets unzugeordnet to 1. Both have to appear the same on the
    // page.
    if (db == VERDEF_DB_CLUB)
      exec(DB_CLUB, {"INSERT INTO wettkampf (id, nr, abschnitt, anz, laenge, schwimmart, gens, sortpos, veranstaltung)"
                     " VALUES (3, 4, -1, 1, 100, 0, 1, -1, 0)"});
    else
      exec(DB_COMPETITION, {"INSERT INTO wettkampf (id, nr, abschnitt, anz, distanz, schwimmart, gens, sortpos,"
                            " unzugeordnet) VALUES (3, 4, 0, 1, 100, 0, 1, -1, 1)"});
    openMeet(db);
    tab(2);
    // The event without a session comes first, shown with session 0. Within session 1 both
    // positions are 0, so the number decides and 1 stands before 2, although 2 was inserted first.
    EXPECT_EQ(column("#LII_VERDEF_WETTKAEMPFE", 0), (std::vector<std::string>{"4", "1", "2", "3"}));
    EXPECT_EQ(column("#LII_VERDEF_WETTKAEMPFE", 1), (std::vector<std::string>{"0", "1", "1", "2"}));
    // The first event of session 2 stays where it is.
    choose("#LII_VERDEF_WETTKAEMPFE", 3);
    // Moving up would carry number 3 over the border into session 1. Moves stay within a session,
    // so the order does not change.
    click("#BIM_VERDEF_WKSORTAUF");
    EXPECT_EQ(column("#LII_VERDEF_WETTKAEMPFE", 0), (std::vector<std::string>{"4", "1", "2", "3"}));
    choose("#LII_VERDEF_WETTKAEMPFE", 2);
    // Number 2 is the second event of session 1 and changes places with number 1 above it.
    click("#BIM_VERDEF_WKSORTAUF");
    EXPECT_EQ(column("#LII_VERDEF_WETTKAEMPFE", 0), (std::vector<std::string>{"4", "2", "1", "3"}));

    // Distance 1000, category 2, gender 3 and kind 9 have no item of the form: shown and kept.
    choose("#LII_VERDEF_WETTKAEMPFE", 2);
    // After the move number 1 stands in row 2. For a value without an item the form adds one, so
    // that saving does not quietly replace it by something from the list.
    EXPECT_EQ(items("#COM_VERDEF_WKDISTANZ")[state("#COM_VERDEF_WKDISTANZ")], "1000");
    EXPECT_EQ(rt::guiGetItemData(id("#COM_VERDEF_WKBESTENLISTE"), state("#COM_VERDEF_WKBESTENLISTE")), 2);
    EXPECT_EQ(items("#COM_VERDEF_WKART")[state("#COM_VERDEF_WKART")], "9");
    // For the gender there are three fixed options and none fits 3, so all three stay off. Saving
    // must then keep the stored value.
    for (const char* o : {"#OPT_VERDEF_WKGENSM", "#OPT_VERDEF_WKGENSW", "#OPT_VERDEF_WKGENSX"}) EXPECT_EQ(state(o), 0) << o;
    click("#BUT_VERDEF_WKAENDERN");
    const std::string distance = db == VERDEF_DB_CLUB ? "laenge" : "distanz";
    // Distance 1000, category 2, gender 3, stroke 1 and kind 9 are all as they were inserted.
    EXPECT_EQ(q(conn(db), "SELECT " + distance + ", bestenliste, gens, schwimmart, art FROM wettkampf WHERE id = 1"),
              (std::vector<std::string>{"1000|2|3|1|9"}));
    // The lists have their usual length again after the save: the items added for the odd values
    // do not pile up.
    EXPECT_EQ(items("#COM_VERDEF_WKART").size(), 6u);
    EXPECT_EQ(items("#COM_VERDEF_WKDISTANZ").size(), 7u);
    EXPECT_EQ(items("#COM_VERDEF_WKBESTENLISTE").size(), 6u);
    // The event without session (the host's is stored in the first, as unassigned) shows none, and a
    // change of another field keeps it without session.
    const std::string session =
        db == VERDEF_DB_CLUB ? "SELECT abschnitt FROM wettkampf WHERE id = 3"
                             : "SELECT abschnitt || '|' || unzugeordnet FROM wettkampf WHERE id = 3";
    // Read before the save and compared after it, so one check serves both ways of storing "no
    // session".
    const std::vector<std::string> stored = q(conn(db), session);
    choose("#LII_VERDEF_WETTKAEMPFE", 0);
    EXPECT_EQ(items("#COM_VERDEF_WKABSCHNITT")[state("#COM_VERDEF_WKABSCHNITT")], "< keine >");
    edit("#STR_VERDEF_WKMGBETRAG", "3,50");
    click("#BUT_VERDEF_WKAENDERN");
    EXPECT_EQ(q(conn(db), session), stored);
    EXPECT_EQ(q(conn(db), "SELECT meldegeld FROM wettkampf WHERE id = 3"), (std::vector<std::string>{"350"}));
    // Another event does not offer it.
    choose("#LII_VERDEF_WETTKAEMPFE", 1);
    // "< keine >" was offered because the event before had no session. For an event that has one
    // it must be gone, or the user could take the session away by accident.
    EXPECT_EQ(items("#COM_VERDEF_WKABSCHNITT"), (std::vector<std::string>{"1 - 10.06.2025", "2 - 11.06.2025"}));
  });
}

TEST_F(VerdefEventsPageTest, RankingForms) {
  both([&](int db) {
    // 1 youth, 2 Masters, 3 Masters relay of four, 4 "andere".
    events(db, {"0, 1, 0, 1, 100, 0, 1, 0, 0, 1", "1, 2, 0, 1, 100, 0, 1, 0, 1, 2", "2, 3, 0, 4, 100, 0, 1, 0, 1, 3",
                "3, 4, 0, 1, 100, 0, 1, 0, 4, 4"});
    openMeet(db);
    tab(3);
    EXPECT_EQ(items("#COM_VERDEF_SWWETTKAMPF"),
              (std::vector<std::string>{"1 - 100m Freistil männlich", "2 - 100m Freistil männlich",
                                        "3 - 4 x 100m Freistil männlich", "4 - 100m Freistil männlich"}));
    // Same content under different names: the club keeps rankings in wertung with jgvon and jgbis,
    // the host in standardwertung with wertmin and wertmax. The lambda below hides that from the
    // checks.
    const std::string table = db == VERDEF_DB_CLUB ? "wertung" : "standardwertung";
    const std::string bounds = db == VERDEF_DB_CLUB ? "jgvon, jgbis" : "wertmin, wertmax";
    auto stored = [&](std::int64_t event) {
      return q(conn(db), "SELECT typ, " + bounds + " FROM " + table + " WHERE wettkampf = " + std::to_string(event) +
                             " ORDER BY id");
    };
    choose("#COM_VERDEF_SWWETTKAMPF", 0);
    EXPECT_TRUE(enabled("#OPT_VERDEF_SWNACHAK"));
    // The second bound is left empty. A single year is stored as a group of that year, so 2010
    // gives 20100000 for both bounds.
    type("#COM_VERDEF_SWWERTVON", "2010");
    click("#BUT_VERDEF_SWNEU");
    pick("#OPT_VERDEF_SWNACHAK");
    EXPECT_EQ(items("#COM_VERDEF_SWWERTVON").size(), 6u);
    type("#COM_VERDEF_SWWERTVON", "D-Jugend");
    type("#COM_VERDEF_SWWERTBIS", "B-Jugend");
    click("#BUT_VERDEF_SWNEU");
    pick("#CHE_VERDEF_SWWERTUA");
    // The second tick turns the ranking into one for the open class, which is stored as type 0
    // with both bounds 0.
    pick("#CHE_VERDEF_SWWERTUJ");
    EXPECT_EQ(state("#OPT_VERDEF_SWNACHOFFEN"), 1);
    click("#BUT_VERDEF_SWNEU");
    // Three rankings, each with its type and bounds: the year 2010 (type 0), the youth classes by
    // their codes 4 for D-Jugend and 2 for B-Jugend (type 2), and the open class with zeros.
    EXPECT_EQ(stored(0), (std::vector<std::string>{"0|20100000|20100000", "2|4|2", "0|0|0"}));
    EXPECT_EQ(column("#LII_VERDEF_STANDARDWERTUNGEN", 0),
              (std::vector<std::string>{"Jahrgang", "Altersklasse normal", "offene Klasse"}));
    EXPECT_EQ(column("#LII_VERDEF_STANDARDWERTUNGEN", 1), (std::vector<std::string>{"2010", "D-Jugend", "< offen >"}));
    EXPECT_EQ(column("#LII_VERDEF_STANDARDWERTUNGEN", 2), (std::vector<std::string>{"2010", "B-Jugend", "< offen >"}));
    // A youth ranking opens with its class list.
    choose("#LII_VERDEF_STANDARDWERTUNGEN", 1);
    EXPECT_EQ(state("#OPT_VERDEF_SWNACHAK"), 1);
    EXPECT_EQ(text("#COM_VERDEF_SWWERTVON"), "D-Jugend");
    EXPECT_EQ(items("#COM_VERDEF_SWWERTBIS").size(), 6u);

    choose("#COM_VERDEF_SWWETTKAMPF", 1);
    pick("#OPT_VERDEF_SWNACHAK");
    // The form writes the class with a blank, "20 (-24)", the list below without it, "20(-24)".
    // What is stored is the lower age of each class, 20 and 30, with type 3.
    type("#COM_VERDEF_SWWERTVON", "20 (-24)");
    type("#COM_VERDEF_SWWERTBIS", "30 (-34)");
    click("#BUT_VERDEF_SWNEU");
    EXPECT_EQ(stored(1), (std::vector<std::string>{"3|20|30"}));
    EXPECT_EQ(column("#LII_VERDEF_STANDARDWERTUNGEN", 1), (std::vector<std::string>{"20(-24)"}));
    EXPECT_EQ(column("#LII_VERDEF_STANDARDWERTUNGEN", 2), (std::vector<std::string>{"30(-34)"}));
    choose("#LII_VERDEF_STANDARDWERTUNGEN", 0);
    EXPECT_EQ(text("#COM_VERDEF_SWWERTBIS"), "30 (-34)");

    // Relay of four: 320+ to 3200+ in steps of 80, the second field off.
    choose("#COM_VERDEF_SWWETTKAMPF", 2);
    pick("#OPT_VERDEF_SWNACHAK");
    std::vector<std::string> ranked = items("#COM_VERDEF_SWWERTVON");
    // From 320 to 3200 in steps of 80 there are (3200 - 320) / 80 + 1 = 37 classes. They are total
    // ages of a team of four, hence the step.
    ASSERT_EQ(ranked.size(), 37u);
    EXPECT_EQ(ranked.front(), "320+");
    EXPECT_EQ(ranked[1], "400+");
    EXPECT_EQ(ranked.back(), "3200+");
    EXPECT_FALSE(enabled("#COM_VERDEF_SWWERTBIS"));
    type("#COM_VERDEF_SWWERTVON", "400+");
    click("#BUT_VERDEF_SWNEU");
    // A relay class is a single total age, so the first bound holds 400 and the second, whose
    // field is off, stays 0. Type 4 tells it from the classes of single swimmers.
    EXPECT_EQ(stored(2), (std::vector<std::string>{"4|400|0"}));

    // "andere": no class list, so "Altersklasse" is off.
    choose("#COM_VERDEF_SWWETTKAMPF", 3);
    EXPECT_FALSE(enabled("#OPT_VERDEF_SWNACHAK"));

    // The qualifying-time form offers the short relay list, 80+ to 400+, in both fields.
    tab(5);
    choose("#COM_VERDEF_PZWETTKAMPF", 2);
    pick("#OPT_VERDEF_PZNACHAK");
    std::vector<std::string> relay = items("#COM_VERDEF_PZWERTVON");
    // 80+ to 400+ in 17 entries means steps of 20. This list is not the one of the rankings tab
    // for the same event, so the two tabs must not share it.
    ASSERT_EQ(relay.size(), 17u);
    EXPECT_EQ(relay.front(), "80+");
    EXPECT_EQ(relay.back(), "400+");
    EXPECT_EQ(items("#COM_VERDEF_PZWERTBIS"), relay);
    EXPECT_TRUE(enabled("#COM_VERDEF_PZWERTBIS"));
    // The kind picked and not saved is asked about on another event; "Nein" lets it go.
    ASSERT_EQ(answering([] { choose("#COM_VERDEF_PZWETTKAMPF", 3); }, {2}).size(), 1u);
    EXPECT_FALSE(enabled("#OPT_VERDEF_PZNACHAK"));
  });
}

TEST_F(VerdefEventsPageTest, QualifyingTimesAndCopies) {
  both([&](int db) {
    events(db, {"0, 1, 0, 1, 100, 0, 1, 0, 0, 1", "1, 2, 0, 1, 100, 0, 1, 0, 0, 2", "2, 3, 0, 1, 100, 0, 1, 0, 0, 3"});
    const std::string table = db == VERDEF_DB_CLUB ? "wertung" : "standardwertung";
    const std::string bounds = db == VERDEF_DB_CLUB ? "jgvon, jgbis" : "wertmin, wertmax";
    // Two rankings with the equal position 0 and one with 5. Their order on the page is therefore
    // not given by the stored positions alone.
    if (db == VERDEF_DB_CLUB)
      exec(DB_CLUB, {"INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (0, 0, 0, 0, 20120000, 0),"
                     " (1, 0, 0, 0, 20100000, 0), (2, 0, 5, 0, 20110000, 0)"});
    else
      exec(DB_COMPETITION, {"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, tabelle) VALUES"
                            " (0, 0, 0, 0, 20120000, 0, -1), (1, 0, 0, 0, 20100000, 0, -1), (2, 0, 5, 0, 20110000, 0, -1)"});
    openMeet(db);
    tab(5);
    choose("#COM_VERDEF_PZWETTKAMPF", 0);
    type("#COM_VERDEF_PZWERTVON", "2010");
    type("#STR_VERDEF_PZZEIT", "1:05,30");
    click("#BUT_VERDEF_PZNEU");
    // 1:05,30 is 65 seconds and 30 hundredths, stored as 6530 hundredths. As with the rankings,
    // the single year 2010 fills both bounds.
    EXPECT_EQ(q(conn(db), "SELECT wettkampf, typ, wertmin, wertmax, zeit FROM pflichtzeit"),
              (std::vector<std::string>{"0|0|20100000|20100000|6530"}));
    EXPECT_EQ(column("#LII_VERDEF_PFLICHTZEITEN", 3), (std::vector<std::string>{"1:05,30"}));
    // "Altersklasse" with no class list read writes nothing.
    rt::guiSetState(id("#OPT_VERDEF_PZNACHJG"), 0);
    // Sets the option without a click, so the page does not get the event on which it would read
    // the classes. The click that follows then finds no class for the bounds and must store
    // nothing.
    rt::guiSetState(id("#OPT_VERDEF_PZNACHAK"), 1);
    click("#BUT_VERDEF_PZNEU");
    EXPECT_EQ(q(conn(db), "SELECT COUNT(*) FROM pflichtzeit"), (std::vector<std::string>{"1"}));

    // Rankings loaded with positions 3, 1, 5 list as 2010, 2012, 2011.
    tab(3);
    choose("#COM_VERDEF_SWWETTKAMPF", 0);
    EXPECT_EQ(column("#LII_VERDEF_STANDARDWERTUNGEN", 1), (std::vector<std::string>{"2010", "2012", "2011"}));
    EXPECT_FALSE(enabled("#BUT_VERDEF_SWKOPIERENNACH"));
    // The list for copying has a tick box per event. Rows 1 and 2 are the events 2 and 3; row 0 is
    // the event whose rankings are shown.
    const std::int64_t view = id("#LIV_VERDEF_SWKOPIEREN");
    for (int i : {1, 2}) rt::guiSetItemState(view, i, rt::kGuiItemSelected);
    click("#LIV_VERDEF_SWKOPIEREN");
    EXPECT_TRUE(enabled("#BUT_VERDEF_SWKOPIERENNACH"));
    // With two events ticked there is no single source to copy from, so copying from the ticked
    // events is off while copying to them is on.
    EXPECT_FALSE(enabled("#BUT_VERDEF_SWKOPIERENVON"));
    EXPECT_EQ(press("#BUT_VERDEF_SWKOPIERENNACH", {1}),
              (std::vector<std::string>{
                  "Sollen die Wertungen des aktuellen Wettkampfes wirklich für alle ausgewählten Wettkämpfe übernommen werden?"}));
    EXPECT_EQ(q(conn(db), "SELECT wettkampf, COUNT(*) FROM " + table + " GROUP BY wettkampf"),
              (std::vector<std::string>{"0|3", "1|3", "2|3"}));
    // The copies carry the numbered positions 1, 3 and 5 and keep the order 2010, 2012, 2011,
    // although the source rows were stored with 0, 0 and 5.
    EXPECT_EQ(q(conn(db), "SELECT " + bounds + ", sortpos FROM " + table + " WHERE wettkampf = 2 ORDER BY sortpos"),
              (std::vector<std::string>{"20100000|0|1", "20120000|0|3", "20110000|0|5"}));
    // The ticks are cleared after the copy, so a second press cannot repeat it by accident.
    EXPECT_EQ(rt::guiGetItemState(view, 1), 0u);
    // The copied rankings are in the working copy.
    choose("#COM_VERDEF_SWWETTKAMPF", 2);
    EXPECT_EQ(column("#LII_VERDEF_STANDARDWERTUNGEN", 1), (std::vector<std::string>{"2010", "2012", "2011"}));
  });
}

TEST_F(VerdefEventsPageTest, OpeningAMeetRefillsTheEventChoosersEveryTime) {
  clubMeets();
  // events() files the row under the meet with id 0, so the last statement below moves it to
  // "Juni", id 1.
  events(VERDEF_DB_CLUB, {"0, 1, 0, 1, 100, 0, 1, 0, 0, 1"});
  exec(DB_CLUB, {"INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 1, 1, 20250610),"
                 " (1, 2, 1, 20250601)",
                 "INSERT INTO wettkampf (id, nr, abschnitt, anz, laenge, schwimmart, gens, sortpos, veranstaltung)"
                 " VALUES (1, 8, 1, 1, 50, 2, 0, 1, 2)",
                 "UPDATE wettkampf SET veranstaltung = 1 WHERE id = 0"});
  open();
  click("#BUT_VERDEF_BEARBEITEN");
  // Shows both tabs twice, so that anything noticing a change of the data has already done so
  // before the other meet is opened.
  for (int i = 0; i < 2; ++i) {
    tab(3);
    tab(5);
  }
  EXPECT_EQ(items("#COM_VERDEF_SWWETTKAMPF"), (std::vector<std::string>{"1 - 100m Freistil männlich"}));
  click("#BUT_VERDEF_BEARBEITEN");
  choose("#COM_VERDEF_VERANSTALTUNG", 2);
  click("#BUT_VERDEF_BEARBEITEN");
  tab(3);
  EXPECT_EQ(items("#COM_VERDEF_SWWETTKAMPF"), (std::vector<std::string>{"8 - 50m Rücken weiblich"}));
  // The list for copying is filled along with the chooser above it and must not keep the event of
  // the meet before.
  EXPECT_EQ(items("#LIV_VERDEF_SWKOPIEREN"), (std::vector<std::string>{"8 - 50m Rücken weiblich"}));
  tab(5);
  EXPECT_EQ(items("#COM_VERDEF_PZWETTKAMPF"), (std::vector<std::string>{"8 - 50m Rücken weiblich"}));
  // A saved event refills both the next time they are shown.
  tab(2);
  choose("#LII_VERDEF_WETTKAEMPFE", 0);
  type("#STR_VERDEF_WKNUMMER", "9");
  // The number changes from 8 to 9 in the events tab. Each of the other two tabs has to take this
  // over when it is shown next, independently of the other.
  click("#BUT_VERDEF_WKAENDERN");
  tab(3);
  EXPECT_EQ(items("#COM_VERDEF_SWWETTKAMPF"), (std::vector<std::string>{"9 - 50m Rücken weiblich"}));
  tab(5);
  EXPECT_EQ(items("#COM_VERDEF_PZWETTKAMPF"), (std::vector<std::string>{"9 - 50m Rücken weiblich"}));
}

// Clicks on the rows, keys typed into the events list (its type-ahead filter) and into the number
// field, clicks on "ändern" and "neu": the events stored after each script.
TEST_F(VerdefEventsPageTest, UnderTheKeysTheEventsStoredAreTheOnesShown) {
  const std::int64_t list = id("#LII_VERDEF_WETTKAEMPFE");
  // Both lambdas work through real keys and mouse clicks, and their assertions return from the
  // lambda alone.
  auto number = [](const std::string& text) { ASSERT_TRUE(userkeys::retype(id("#STR_VERDEF_WKNUMMER"), text)); };
  auto button = [](const char* name) { ASSERT_TRUE(userkeys::clickAnswering(id(name))); };
  // In each script the filter changes which rows the list shows. With "200" typed one event is
  // left and stands in row 0, though it is the third of the meet. A save that went by the visible
  // row would change number 1, and a new event would be placed after the first; the stored rows
  // tell the two apart.
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> stored;  // id|number|position
  } scripts[] = {
      {"no. 3 chosen, the list filtered to it (200 m), number 5, changed: no. 3 becomes 5",
       [&] {
         // The click chooses the event and also gives the list the focus, so the digits typed next
         // go into its filter.
         ASSERT_TRUE(userkeys::clickRow(list, 2));
         ASSERT_TRUE(userkeys::type("200"));
         number("5");
         button("#BUT_VERDEF_WKAENDERN");
       },
       {"0|1|1", "1|2|2", "2|5|3"}},
      {"the list filtered to one event, a new no. 4: it comes after all three, not after the one shown",
       [&] {
         ASSERT_TRUE(userkeys::clickRow(list, 2));
         ASSERT_TRUE(userkeys::type("200"));
         number("4");
         button("#BUT_VERDEF_WKNEU");
       },
       {"0|1|1", "1|2|2", "2|3|3", "3|4|4"}},
      {"no. 1 chosen, the list filtered so that no. 1 is out of sight: the form lets go of it",
       [&] {
         ASSERT_TRUE(userkeys::clickRow(list, 0));
         ASSERT_TRUE(userkeys::type("200"));
         number("5");
         // Number 1 has been filtered away, so the button is expected to be off. If it is on, the
         // script presses it as a user could, and the stored rows show whether an event out of
         // sight was changed.
         if (enabled("#BUT_VERDEF_WKAENDERN")) button("#BUT_VERDEF_WKAENDERN");
       },
       {"0|1|1", "1|2|2", "2|3|3"}},
  };
  exec(DB_CLUB, {"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt) VALUES (0, 'Juni', 20250610,"
                 " 20250610, -1)",
                 "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 0, 1, 20250610)"});
  userkeys::activate();
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    // The meet and its session stay for all scripts; the events alone are written anew, so each
    // script starts from the same three rows.
    exec(DB_CLUB, {"DELETE FROM wettkampf"});
    events(VERDEF_DB_CLUB, {"0, 1, 0, 1, 100, 0, 1, 0, 0, 1", "1, 2, 0, 1, 50, 0, 1, 0, 0, 2",
                            "2, 3, 0, 1, 200, 0, 1, 0, 0, 3"});
    open();
    choose("#COM_VERDEF_VERANSTALTUNG", 1);
    click("#BUT_VERDEF_BEARBEITEN");
    tab(2);
    // Makes sure that the list starts complete and in order, since the scripts click on rows by
    // their index.
    ASSERT_EQ(column("#LII_VERDEF_WETTKAEMPFE", 0), (std::vector<std::string>{"1", "2", "3"}));
    s.keys();
    EXPECT_EQ(q(DB_CLUB, "SELECT id || '|' || nr || '|' || sortpos FROM wettkampf ORDER BY sortpos"), s.stored);
    uiTypeAheadList(0, 0, 1);
    // A number typed and not stored is asked about when the page is left; "Nein" lets it go.
    const bool typed = uiFormChanged(id("#BUT_VERDEF_WKAENDERN"));
    // The box is expected exactly when the form reports a change, and the script gets an answer in
    // that case alone. So a missing question fails here, and so does a needless one.
    EXPECT_EQ(answering(
                  [] {
                    uiContainerShow(-1, 0, -1);
                    pump();
                  },
                  typed ? std::vector<int>{2} : std::vector<int>{})
                  .size(),
              typed ? 1u : 0u);
  }
}

// Every typed whole number of the meet editor, in either database, as a user types it: sixteen
// digits and one over the bound are refused with a box naming the field and its range, the field
// keeps the text and nothing is stored; the bound itself is stored. The bounds of rankings and
// qualifying times take the rule of the kind chosen: a year, an age, a relay's total age ("n+").
TEST_F(VerdefEventsPageTest, WholeNumberFieldsTakeTheirRangeOnly) {
  // One row describes one number field: where it is, the name used in its message, its upper
  // bound, the button that saves it, and the query that finds the stored bound. Two flags say in
  // which database the field is usable.
  struct Field {
    int tab;
    const char* gadget;
    const char* label;
    std::int64_t hi;
    const char* button;
    const char* table;
    const char* column;  // the stored value of the bound
    const char* stored;
    bool club, competition;
    std::function<void()> prepare = {};  // the rest of the form, before the field is typed
    const char* suffix = "";             // typed after the number, as the class list shows it
    const char* tableWk = nullptr;       // the competition database's table and column, when other
    const char* columnWk = nullptr;
  };
  // The event of a number in a ranking or qualifying-time tab's event chooser.
  auto event = [](const char* combo, const std::string& nr) {
    const std::vector<std::string> shown = items(combo);
    // Searches by the number followed by " - ", as the row depends on the other events. The
    // separator keeps number 50 from matching "500 - ...".
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i].rfind(nr + " - ", 0) == 0) return choose(combo, static_cast<int>(i));
    ADD_FAILURE() << "no event " << nr << " in " << combo;
  };
  auto ranking = [&](const char* kind, const char* nr, const char* first) {
    // Gives back a function instead of filling the form at once, because the table is built before
    // the meet is open. It captures by value; the parameters of this call are gone by the time it
    // runs.
    return [=] {
      event("#COM_VERDEF_SWWETTKAMPF", nr);
      pick(kind);
      type("#COM_VERDEF_SWWERTVON", first);
      type("#COM_VERDEF_SWWERTBIS", "");
    };
  };
  // The same for a qualifying time, which needs a time as well before it can be stored.
  auto qualifying = [&](const char* kind, const char* first) {
    return [=] {
      event("#COM_VERDEF_PZWETTKAMPF", "500");
      pick(kind);
      type("#COM_VERDEF_PZWERTVON", first);
      type("#COM_VERDEF_PZWERTBIS", "");
      type("#STR_VERDEF_PZZEIT", "1:00,00");
    };
  };
  // The last digits of a year are filled with zeros in the table, so the bound 2100 is stored as
  // 21000000, while ages and relay ages are stored as they are. Where a column text contains its
  // own FROM, it replaces the plain table and narrows the search to the kind being tested.
  const Field fields[] = {
      {0, "#STR_VERDEF_BAHNLAENGE", "Bahnlänge", 100, "#BUT_VERDEF_VERAENDERN", "veranstaltung", "bahnlaenge", "100",
       true, false},
      {0, "#STR_VERDEF_MAXSTARTS", "Starts pro Sportler", 999, "#BUT_VERDEF_VERAENDERN", "veranstaltung", "maxstarts",
       "999", true, true},
      {1, "#STR_VERDEF_ABSNUMMER", "Abschnittsnummer", 999, "#BUT_VERDEF_ABSNEU", "abschnitt", "MAX(nr)", "999", true,
       false},
      {2, "#STR_VERDEF_WKNUMMER", "Wettkampfnummer", 999, "#BUT_VERDEF_WKNEU", "wettkampf", "MAX(nr)", "999", true,
       true},
      {2, "#STR_VERDEF_WKANZ", "Strecke", 99, "#BUT_VERDEF_WKNEU", "wettkampf", "MAX(anz)", "99", true, true},
      {2, "#STR_VERDEF_WKMAXLAEUFE", "maximale Laufanzahl", 999, "#BUT_VERDEF_WKNEU", "wettkampf", "MAX(maxlaeufe)",
       "999", false, true},
      {2, "#STR_VERDEF_WKPAUSESEC", "Pause danach", 59, "#BUT_VERDEF_WKNEU", "wettkampf", "MAX(pausenach)", "59", false,
       true},
      // A single year is a group of that year: the second bound takes the first.
      {3, "#COM_VERDEF_SWWERTVON", "ältester JG/Alter", 2100, "#BUT_VERDEF_SWNEU", "wertung",
       "MAX(jgbis) FROM wertung WHERE typ = 0", "21000000", true, true,
       ranking("#OPT_VERDEF_SWNACHJG", "500", ""), "", "standardwertung",
       "MAX(wertmax) FROM standardwertung WHERE typ = 0"},
      {3, "#COM_VERDEF_SWWERTBIS", "jüngster JG/Alter", 150, "#BUT_VERDEF_SWNEU", "wertung",
       "MAX(jgbis) FROM wertung WHERE typ = 1", "150", true, true,
       ranking("#OPT_VERDEF_SWNACHAL", "500", "10"), "", "standardwertung",
       "MAX(wertmax) FROM standardwertung WHERE typ = 1"},
      {3, "#COM_VERDEF_SWWERTVON", "ältester JG/Alter", 9999, "#BUT_VERDEF_SWNEU", "wertung",
       "MAX(jgvon) FROM wertung WHERE typ = 4", "9999", true, true,
       ranking("#OPT_VERDEF_SWNACHAK", "501", ""), "+", "standardwertung",
       "MAX(wertmin) FROM standardwertung WHERE typ = 4"},
      {5, "#COM_VERDEF_PZWERTVON", "ältester JG/Alter", 150, "#BUT_VERDEF_PZNEU", "pflichtzeit",
       "MAX(wertmin) FROM pflichtzeit WHERE typ = 1", "150", true, true,
       qualifying("#OPT_VERDEF_PZNACHAL", "")},
      {5, "#COM_VERDEF_PZWERTBIS", "jüngster JG/Alter", 2100, "#BUT_VERDEF_PZNEU", "pflichtzeit",
       "MAX(wertmax) FROM pflichtzeit WHERE typ = 0", "21000000", true, true,
       qualifying("#OPT_VERDEF_PZNACHJG", "2000")},
  };
  both([&](int db) {
    // A single event and a Masters relay of four, with numbers the event rows above do not take.
    events(db, {"100, 500, 0, 1, 100, 0, 1, 0, 0, 500", "101, 501, 0, 4, 100, 0, 1, 0, 1, 501"});
    openMeet(db);
    // Event numbers for the attempts, counted up from 11. They stay well below 500 and 501, the
    // two events inserted above.
    int nr = 10;
    for (const Field& f : fields) {
      // Skips the fields that the database at hand does not use.
      if (!(db == VERDEF_DB_CLUB ? f.club : f.competition)) continue;
      SCOPED_TRACE(f.gadget);
      const bool wk = db == VERDEF_DB_COMPETITION && f.tableWk;
      const std::string table = wk ? f.tableWk : f.table;
      const std::string column = wk ? f.columnWk : f.column;
      const std::string all = "SELECT * FROM " + table;
      const std::string bound = std::to_string(f.hi) + f.suffix;
      // A pause field holds two characters: sixteen digits become their first two.
      const bool twoDigits = f.hi == 59;
      // For the bound 999 this types 1234567890123456, 1000 and 999. The accepted value comes
      // last: storing it changes the table and, on the general tab, closes the editor, while the
      // two refusals leave both alone.
      for (const std::string& typed : {std::string(twoDigits ? "99" : "1234567890123456") + f.suffix,
                                       std::to_string(f.hi + 1) + f.suffix, bound}) {
        // Saving the general tab leaves the editor, so the next field has to open the meet again.
        if (!panelShown()) {
          choose("#COM_VERDEF_VERANSTALTUNG", 1);  // the meet "Juni", not a new one
          click("#BUT_VERDEF_BEARBEITEN");
        }
        tab(f.tab);
        // An event needs a session and a number not yet used. When the number itself is the field
        // under test, it is typed over a few lines further down.
        if (f.tab == 2) {
          choose("#COM_VERDEF_WKABSCHNITT", 0);
          type("#STR_VERDEF_WKNUMMER", std::to_string(++nr));
        }
        if (f.prepare) f.prepare();
        // Taken after the form was prepared and just before the typing, so a difference can come
        // from the save alone.
        const std::vector<std::string> before = q(conn(db), all);
        type(f.gadget, "");
        // No box may appear during the typing; the range is checked when the button is pressed.
        EXPECT_TRUE(keys(f.gadget, typed).empty()) << typed;
        const bool taken = typed == bound;
        const std::vector<std::string> boxes = press(f.button, taken ? std::vector<int>{} : std::vector<int>{1});
        if (taken) {
          EXPECT_TRUE(boxes.empty()) << typed << ": " << (boxes.empty() ? "" : boxes[0]);
          // A column text such as "MAX(jgbis) FROM wertung WHERE typ = 0" brings its own FROM
          // clause; the plain ones get the table appended.
          const std::string from = column.find(" FROM ") == std::string::npos ? " FROM " + table : "";
          EXPECT_EQ(q(conn(db), "SELECT " + column + from), (std::vector<std::string>{f.stored}));
          continue;
        }
        // Compares all rows and columns, so a value cut down to the bound or stored in part would
        // be noticed as well.
        EXPECT_EQ(q(conn(db), all), before) << typed;
        EXPECT_EQ(text(f.gadget), typed);
        ASSERT_EQ(boxes.size(), 1u) << typed;
        // rfind() with position 0 tests whether the message begins with this text. The lower bound
        // follows it and is left out of the check, the upper one is looked for below.
        EXPECT_EQ(boxes[0].rfind("Der Wert „" + typed + "“ für „" + f.label + "“ wird nicht übernommen: erlaubt ist ", 0),
                  0u)
            << boxes[0];
        EXPECT_NE(boxes[0].find(" bis " + std::to_string(f.hi) + " oder ein leeres Feld."), std::string::npos)
            << boxes[0];
      }
    }
  });
}

}  // namespace

namespace {

// The fee typed into an event and the start time set for a session, in either database, left by
// each way a user leaves a form: another row, another page, closing the meet ("beenden") and ending
// QUV. "Ja" stores the value for its own row, "Nein" lets it go, Escape keeps the user on the form
// with the value. A tab switch within the meet asks nothing and keeps the value.
class VerdefLeavingTest : public VerdefEventsPageTest {
 protected:
  // One form a user can leave with unsaved input: its tab, its list, the change to make, and how
  // to find the stored value of the first row.
  struct Form {
    const char* name;
    int tab;
    const char* list;
    std::function<void()> change;
    const char* stored;  // the changed value as stored for the first row
    const char* query;   // the club database names a session's start "zeit"
    std::string in(int db) const {
      std::string sql = query;
      // Turns "SELECT beginn FROM" into "SELECT zeit FROM" for the club. The 8 characters replaced
      // are the name with its two blanks, so a longer name that merely contains it is not touched.
      if (db == VERDEF_DB_CLUB && sql.find(" beginn ") != std::string::npos) sql.replace(sql.find(" beginn "), 8, " zeit ");
      return sql;
    }
  };
  // The order matters: tests take the event's form as forms()[0] and the session's as forms()[1].
  // The fee "7,5" is stored as 750 cents, the start 10:15 as 101500.
  static std::vector<Form> forms() {
    return {
        {"event fee", 2, "#LII_VERDEF_WETTKAEMPFE", [] { edit("#STR_VERDEF_WKMGBETRAG", "7,5"); }, "750",
         "SELECT meldegeld FROM wettkampf WHERE id = 0"},
        {"session start", 1, "#LII_VERDEF_ABSCHNITTE",
         [] {
           // Setting the time gives no notice to the page, so the change event is posted after it;
           // it is what marks the form as changed.
           setTime("#DAT_VERDEF_ABSBEGINN", 101500);
           rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#DAT_VERDEF_ABSBEGINN"), rt::kGuiTypeChange);
           pump();
         },
         "101500", "SELECT beginn FROM abschnitt WHERE id = 0"},
    };
  }
  enum class Way { Row, Page, CloseMeet, Quit };
  static const char* wayName(Way w) {
    switch (w) {
      case Way::Row: return "another row";
      case Way::Page: return "another page";
      case Way::CloseMeet: return "beenden";
      case Way::Quit: return "ending QUV";
    }
    return "?";
  }
  // Leaves the form the way while the question is answered (1 "Ja", 2 "Nein", kEscapeBox); the boxes.
  static std::vector<uitest::BoxInfo> leaveBy(Way way, const Form& f, int answer) {
    // Ending the program needs its own helper; the other three ways are ordinary clicks and page
    // changes answered by one script.
    if (way == Way::Quit) return uitest::quitAnswering({answer});
    return uitest::answeringOne(
        [&] {
          // Needs a second row to go to, which is why openOn() creates two events and two
          // sessions.
          if (way == Way::Row) choose(f.list, 1);
          if (way == Way::Page) {
            uiContainerShow(-1, 0, -1);
            pump();
          }
          if (way == Way::CloseMeet) click("#BUT_VERDEF_BEARBEITEN");
        },
        answer);
  }
  // The meet of either database with two sessions and two events, opened on the form's tab with its
  // first row chosen.
  static void openOn(int db, const Form& f) {
    // Leaves the page before the rows under it are deleted, so no editor of the round before is
    // open on a meet that is gone.
    uiContainerShow(-1, 0, -1);
    pump();
    // Events go first, then sessions, then meets, from the dependent rows to the ones they refer
    // to. This also frees the fixed ids that openMeet() uses again.
    exec(conn(db), {"DELETE FROM wettkampf", "DELETE FROM abschnitt", "DELETE FROM veranstaltung"});
    if (db == VERDEF_DB_COMPETITION)
      exec(DB_COMPETITION, {"DELETE FROM anlage", "INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) "
                                                  "VALUES (0, 'Halle', 25, 1, 8)"});
    // Event 1 belongs to session 0 and event 2 to session 1, both of which openMeet() creates
    // right after.
    events(db, {"0, 1, 0, 1, 100, 0, 1, 0, 0, 1", "1, 2, 1, 1, 200, 0, 1, 0, 0, 2"});
    openMeet(db);
    tab(f.tab);
    choose(f.list, 0);
  }
};

TEST_F(VerdefLeavingTest, ATypedFeeOrStartTimeIsStoredOrAskedAboutHoweverTheFormIsLeft) {
  prefsInt("Exit-Frage", 1, 0);
  // Two databases, two forms, four ways and three answers make 48 rounds. Each one builds its meet
  // anew, so a value stored by one round cannot satisfy the next.
  for (int db : {VERDEF_DB_CLUB, VERDEF_DB_COMPETITION})
    for (const Form& f : forms())
      for (Way way : {Way::Row, Way::Page, Way::CloseMeet, Way::Quit})
        for (int answer : {1, 2, uitest::kEscapeBox}) {
          const std::string what = std::string(db == VERDEF_DB_CLUB ? "club " : "host ") + f.name + ", " +
                                   wayName(way) + ", answer " + std::to_string(answer);
          SCOPED_TRACE(what);
          openOn(db, f);
          const std::vector<std::string> before = q(conn(db), f.in(db));
          f.change();
          const std::vector<uitest::BoxInfo> boxes = leaveBy(way, f, answer);
          ASSERT_EQ(boxes.size(), 1u);
          // The wording must be the same for each way of leaving, as one rule is behind all of
          // them.
          EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos)
              << boxes[0].heading;
          if (answer == 1) {
            // The value must reach the first row even when the user is on the way to another: the
            // query asks for id 0, not for the row chosen afterwards.
            EXPECT_EQ(q(conn(db), f.in(db)), (std::vector<std::string>{f.stored}));
          } else {
            EXPECT_EQ(q(conn(db), f.in(db)), before);
          }
          if (way == Way::Quit) {
            // Called with -1 the function is used as a query. Escape keeps the program running
            // (0); "Ja" and "Nein" both let it end (1).
            EXPECT_EQ(sysExit(-1), answer == uitest::kEscapeBox ? 0 : 1);
          }
          // Takes the request to end back, so that the next round does not start in a program that
          // is about to close.
          sysExitReset();
          if (answer != uitest::kEscapeBox) continue;
          // Kept: the same page, the same row, the value as typed; a save now stores it.
          EXPECT_EQ(uiContainerStack(3), id("#CON_VERDEF"));
          EXPECT_EQ(state(f.list), 0);
          EXPECT_EQ(state("#PAN_VERDEF_MAIN"), f.tab);
          EXPECT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "beenden");
          const char* save = f.tab == 2 ? "#BUT_VERDEF_WKAENDERN" : "#BUT_VERDEF_ABSAENDERN";
          // The form still counts as changed after Escape. If that mark were lost, the value would
          // stay visible but leaving a second time would drop it without a question.
          EXPECT_TRUE(uiFormChanged(id(save)));
          click(save);
          EXPECT_EQ(q(conn(db), f.in(db)), (std::vector<std::string>{f.stored}));
        }
}

TEST_F(VerdefLeavingTest, ATabSwitchWithinTheMeetAsksNothingAndKeepsWhatWasTyped) {
  for (int db : {VERDEF_DB_CLUB, VERDEF_DB_COMPETITION})
    for (const Form& f : forms()) {
      SCOPED_TRACE(std::string(db == VERDEF_DB_CLUB ? "club " : "host ") + f.name);
      openOn(db, f);
      const std::vector<std::string> before = q(conn(db), f.in(db));
      f.change();
      const std::string fee = text("#STR_VERDEF_WKMGBETRAG");
      const std::int64_t start = rt::guiTimeGet(id("#DAT_VERDEF_ABSBEGINN"));
      // Declared inside the loop, so each round has its own guard, set before the first tab switch
      // and in place until the save.
      uitest::Script stray;
      refuseBoxes(stray);
      // Goes to the other form's tab, then to the general one and back, so both kinds of neighbour
      // are shown in between.
      tab(f.tab == 2 ? 1 : 2);
      tab(0);
      tab(f.tab);
      EXPECT_EQ(text("#STR_VERDEF_WKMGBETRAG"), fee);
      // On the events' form no session is chosen: the sessions' form shows a new one, which begins
      // at the time of day when shown (a second later under load).
      if (f.tab == 1) {
        EXPECT_EQ(rt::guiTimeGet(id("#DAT_VERDEF_ABSBEGINN")), start);
      }
      EXPECT_EQ(state(f.list), 0);
      EXPECT_EQ(q(conn(db), f.in(db)), before);
      // "Ändern" stores what was kept.
      click(f.tab == 2 ? "#BUT_VERDEF_WKAENDERN" : "#BUT_VERDEF_ABSAENDERN");
      EXPECT_EQ(q(conn(db), f.in(db)), (std::vector<std::string>{f.stored}));
    }
}

// A session moved to a day outside the meet is refused with its reason; the date and the start
// typed stay on the form with the session chosen, and a day within the meet then stores both.
TEST_F(VerdefLeavingTest, ARefusedSessionDateKeepsEveryTypedValue) {
  // The session form, the second entry of forms().
  const Form session = forms()[1];
  openOn(VERDEF_DB_CLUB, session);
  const std::vector<std::string> before = q(DB_CLUB, "SELECT datum, zeit FROM abschnitt WHERE id = 0");
  // openMeet() gives the club's meet the single day 10 June, so the 20th lies outside. The date is
  // set before the start, whose change event then reports the form as changed.
  uiDateSet(id("#DAT_VERDEF_ABSDATUM"), 20250620);
  session.change();
  const std::vector<std::string> boxes = press("#BUT_VERDEF_ABSAENDERN", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("außerhalb der Veranstaltung"), std::string::npos) << boxes[0];
  EXPECT_EQ(q(DB_CLUB, "SELECT datum, zeit FROM abschnitt WHERE id = 0"), before);
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_ABSDATUM")), 20250620);
  EXPECT_EQ(rt::guiTimeGet(id("#DAT_VERDEF_ABSBEGINN")), 101500);
  EXPECT_EQ(state("#LII_VERDEF_ABSCHNITTE"), 0);
  // Just the date is corrected. The stored 101500 must therefore be the start typed before the
  // refusal.
  uiDateSet(id("#DAT_VERDEF_ABSDATUM"), 20250610);
  EXPECT_TRUE(press("#BUT_VERDEF_ABSAENDERN", {}).empty());
  EXPECT_EQ(q(DB_CLUB, "SELECT datum, zeit FROM abschnitt WHERE id = 0"),
            (std::vector<std::string>{"20250610|101500"}));
}

// A refused "Ändern" says why and keeps every typed value: nothing is reloaded.
TEST_F(VerdefLeavingTest, ARefusedEventSaveKeepsEveryTypedValue) {
  both([&](int db) {
    // Clears what other rows may exist, since the fixed ids of events() and openMeet() would
    // collide with them.
    exec(conn(db), {"DELETE FROM wettkampf", "DELETE FROM abschnitt", "DELETE FROM veranstaltung"});
    events(db, {"0, 1, 0, 1, 100, 0, 1, 0, 0, 1", "1, 2, 1, 1, 200, 0, 1, 0, 0, 2"});
    openMeet(db);
    tab(2);
    choose("#LII_VERDEF_WETTKAEMPFE", 0);
    edit("#STR_VERDEF_WKNAMEZUS", "Pokal");
    edit("#STR_VERDEF_WKMGBETRAG", "7,5");
    // The clash comes last, after a text and an amount that are both valid. They have to stay
    // although the number beside them is the cause of the refusal.
    edit("#STR_VERDEF_WKNUMMER", "2");  // the other event's number
    const std::vector<std::string> before = q(conn(db), "SELECT nr, meldegeld FROM wettkampf ORDER BY id");
    const std::vector<std::string> boxes = press("#BUT_VERDEF_WKAENDERN", {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Die Wettkampf-Nr. 2 kann nur einmal vergeben werden.");
    EXPECT_EQ(q(conn(db), "SELECT nr, meldegeld FROM wettkampf ORDER BY id"), before);
    EXPECT_EQ(text("#STR_VERDEF_WKNUMMER"), "2");
    EXPECT_EQ(text("#STR_VERDEF_WKNAMEZUS"), "Pokal");
    EXPECT_EQ(text("#STR_VERDEF_WKMGBETRAG"), "7,5");
    // The first row is still chosen, so the corrected save goes to the same event and does not
    // need the row to be picked again.
    EXPECT_EQ(state("#LII_VERDEF_WETTKAEMPFE"), 0);
    edit("#STR_VERDEF_WKNUMMER", "5");
    EXPECT_TRUE(press("#BUT_VERDEF_WKAENDERN", {}).empty());
    EXPECT_EQ(q(conn(db), "SELECT nr, meldegeld FROM wettkampf WHERE id = 0"), (std::vector<std::string>{"5|750"}));
  });
}

}  // namespace

namespace {

// The event's "Beginn" and "Ende" (host, "Zeitplan") are stored with the rest of the form, by
// "Ändern" and by "Ja" to the question on leaving the row.
TEST_F(VerdefLeavingTest, AnEventsBeginAndEndAreStoredByTheButtonAndByJa) {
  const Form fee = forms()[0];
  // The second round starts with openOn(), which writes the events anew; the times stored by the
  // button cannot make the round with "Ja" pass.
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "Ändern" : "Ja to the question");
    openOn(VERDEF_DB_COMPETITION, fee);
    setTime("#DAT_VERDEF_WKBEGINN", 93000);
    setTime("#DAT_VERDEF_WKENDE", 104500);
    edit("#STR_VERDEF_WKPAUSEBEM", "Siegerehrung");
    // The two times were set without an event. The pause text has already sent its own, and this
    // one reports the change of "Beginn" as a user's input would.
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#DAT_VERDEF_WKBEGINN"), rt::kGuiTypeChange);
    pump();
    if (byButton)
      EXPECT_TRUE(press("#BUT_VERDEF_WKAENDERN", {}).empty());
    else
      ASSERT_EQ(leaveBy(Way::Row, fee, 1).size(), 1u);
    EXPECT_EQ(q(DB_COMPETITION, "SELECT beginn, ende, pausetext FROM wettkampf WHERE id = 0"),
              (std::vector<std::string>{"93000|104500|Siegerehrung"}));
    // Goes to the other event and back, so the times checked below are read from the stored row
    // and are not what was left in the fields.
    choose("#LII_VERDEF_WETTKAEMPFE", 1);
    choose("#LII_VERDEF_WETTKAEMPFE", 0);
    EXPECT_EQ(rt::guiTimeGet(id("#DAT_VERDEF_WKBEGINN")), 93000);
    EXPECT_EQ(rt::guiTimeGet(id("#DAT_VERDEF_WKENDE")), 104500);
  }
}

}  // namespace
