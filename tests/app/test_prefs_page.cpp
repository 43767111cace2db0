// Settings page: binding of every control to its setting, saving, the mail-account editor, the
// template editor, requesters and the font dialog, offscreen in the real main window.
#include <QAbstractItemView>
#include <filesystem>

#include "../ui/ui_test.h"
#include "app/ids.h"
#include "app/prefs_page.h"
#include "online/mail.h"
#include "rt/regex.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"
#include "ui/uiList.h"

namespace {

using namespace uitest;

// Looks the name up on every call instead of keeping the number, so a lookup made after SetUp uses
// whatever the modules registered there.
std::int64_t g(const std::string& name) {
  return sysLookup(name);
}

// Posts the event a click would cause, then pumps so the page's handler has run when the call
// returns and the test can check the result on the next line. Tests that tick a box or an option
// set its state themselves before they click.
void click(const std::string& name) {
  rt::guiPostEvent(rt::kGuiEventGadget, 0, g(name), rt::kGuiTypeLeftClick);
  pump();
}

// The state is set first because the change handler reads the selection from the control; the
// change event is then posted by hand. Items count from 0, so item 4 is the fifth row.
void select(const std::string& name, int item) {
  rt::guiSetState(g(name), item);
  rt::guiPostEvent(rt::kGuiEventGadget, 0, g(name), rt::kGuiTypeChange);
  pump();
}

std::string text(const std::string& name) {
  return rt::guiGetText(g(name));
}

// Sets only the text and posts no event. The page sees the new value when a later click makes it
// read the field, which lets tests tell typed text from saved text.
void type(const std::string& name, const std::string& value) {
  rt::guiSetText(g(name), value);
}

// The folder is made on demand and returned with its closing slash, so callers append the file
// name directly.
std::string grabs() {
  std::string dir = rt::sysTempDir() + "quv-grabs/";
  rt::fsMakeDirs(dir);
  return dir;
}

// Clicks a button while a script answers the one box it shows; the box's heading ("" for none).
std::string clickAnswering(const std::string& name) {
  std::string seen;
  Script script;
  // A step that returns false is tried again later, so this one waits until a box is up. The
  // heading has to be read before the click, which closes the box.
  script.add([&] {
    if (!boxOpen()) return false;
    seen = readBox().heading;
    clickBox(1);
    return true;
  });
  // The script must be running before the click, since the box may appear while the click is still
  // being handled and nothing else would answer it.
  script.start();
  click(name);
  // Bounded at 100 rounds: when the click shows no box, the step never finishes, the loop runs out
  // and the empty string is returned.
  for (int i = 0; i < 100 && !script.finished(); ++i) rt::guiWaitEvent(10);
  return seen;
}

class PrefsPageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The accounts live in a list shared by the whole test process, so they are cleared here and
    // again in TearDown; otherwise a test that counts accounts would depend on the one before it.
    mailAccounts().clear();
    for (const char* m : {"dlg", "prefs"}) addModule(m);
    // Define sets up the settings and validate brings them to permitted values, as it does for the
    // emptied list folder further down. Tests then store their own values on top and only
    // afterwards open the page.
    prefsDefine();
    prefsValidate();
  }
  void TearDown() override {
    mailAccounts().clear();
    UiTest::TearDown();
  }
  // Settings and accounts a test wants to see on the page are stored before this call, because the
  // controls are filled when the page is shown. The asserts need a void function, and a failing
  // one leaves only this helper, not the calling test.
  void open() {
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1250, 720);
    pump();
    uiContainerShow(g("#CON_PREFS"), 0, -1);
    pump();
  }
  // Called before open, so that the templates are in memory when the page fills its list. The copy
  // goes into the test's own data folder, which keeps the shared test data unchanged.
  void loadTemplates() {
    ASSERT_TRUE(rt::fsCopy(std::string(QUV_TEST_DATA) + "/app/prefsdlg/quv-texts.xml", dataDir() + "quv-texts.xml"));
    prefsReadTexts();
  }
  std::vector<std::string> rows(const std::string& list) {
    std::vector<std::string> out;
    for (int i = 0; i < rt::guiCountItems(g(list)); ++i) {
      std::string row = rt::guiGetItemText(g(list), i, 0);
      for (int c = 1; c < rt::guiCountColumns(g(list)); ++c) row += "|" + rt::guiGetItemText(g(list), i, c);
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(PrefsPageTest, IdentifiersFillTheBlockAndBindEverySettingOfTheSchema) {
  EXPECT_EQ(g("#CON_PREFS"), idsBlockStart("prefs"));
  // The last name must land on the last number of the block: start plus count minus one. Together
  // with the line before, this notices a name added without enlarging the block.
  EXPECT_EQ(g("#TXT_PREFS_DATA"), idsBlockStart("prefs") + idsBlockCount("prefs") - 1);
  int bound = 0;
  for (const auto& [name, item] : prefsSchema()) {
    // A setting with n extra controls has n + 1 in all, hence the "<=". An empty control name ends
    // the loop, so a setting that has no control on the page adds nothing to the count.
    for (std::int64_t i = 0; i <= item.extraControls && !item.controlNames[static_cast<std::size_t>(i)].empty(); ++i) {
      EXPECT_GE(item.controls[static_cast<std::size_t>(i)], idsBlockStart("prefs")) << name;
      ++bound;
    }
  }
  // The option groups hold more than one control each: 34 first controls plus 4 extra ones make
  // 38. Export behaviour has three options and so brings 2 of the extras, the other two groups 1
  // each.
  EXPECT_EQ(bound, 38);  // 34 settings, three of them option groups
}

TEST_F(PrefsPageTest, GroupListChoosesThePanelAndOpeningShowsTheSettingsInMemory) {
  // With 1 as the second argument the call stores the value; with the name alone, as further down,
  // it reads it.
  prefsStr("Portal-Server", 1, "portal.example.org");
  prefsInt("Export-Verhalten", 1, 1);
  prefsInt("Font-Hoehe", 1, 11);
  open();
  // The start panel explains the placeholders.
  EXPECT_FALSE(rt::guiHidden(g("#CON_PREFS_START")));
  EXPECT_TRUE(rt::guiHidden(g("#CON_PREFS_GENERAL")));
  EXPECT_EQ(text("#STR_PREFS_STARTANWDATEN"), dataDir());
  EXPECT_EQ(rt::guiCountItems(g("#LIV_PREFS_AUSWAHL")), 7);
  EXPECT_EQ(rt::guiGetItemText(g("#LIV_PREFS_AUSWAHL"), 4), "DORoze");

  select("#LIV_PREFS_AUSWAHL", 4);
  EXPECT_FALSE(rt::guiHidden(g("#CON_PREFS_WEB")));
  EXPECT_TRUE(rt::guiHidden(g("#CON_PREFS_START")));
  EXPECT_EQ(text("#STR_PREFS_WEBSERVER"), "portal.example.org");
  select("#LIV_PREFS_AUSWAHL", 1);
  EXPECT_TRUE(rt::guiHidden(g("#CON_PREFS_WEB")));
  EXPECT_FALSE(rt::guiHidden(g("#CON_PREFS_GENERAL")));
  // An option group stores the position of its chosen option, counted from 0: the stored 1 selects
  // the second option and leaves the first one off.
  EXPECT_EQ(rt::guiGetState(g("#OPT_PREFS_GENERALEXPORTHINWEIS")), 1);
  EXPECT_EQ(rt::guiGetState(g("#OPT_PREFS_GENERALEXPORTOEFFNEN")), 0);
  EXPECT_EQ(text("#STR_PREFS_GENERALFONTSIZE"), "11");
  rt::guiWindowScreenshot(kUiWinMain, grabs() + "settings-general.png");

  // Typed but not saved: leaving and opening again shows the setting in memory.
  type("#STR_PREFS_WEBSERVER", "anders.example.org");
  // Leaves the page without OK, so the typed server name must reach neither the setting nor the
  // next opening.
  uiContainerBack(0);
  pump();
  EXPECT_EQ(prefsStr("Portal-Server"), "portal.example.org");
  rt::guiPostEvent(rt::kGuiEventMenu, 0, 37);  // "Einstellungen" of the competition menu
  pump();
  EXPECT_EQ(uiContainerStack(3), g("#CON_PREFS"));
  EXPECT_EQ(text("#STR_PREFS_WEBSERVER"), "portal.example.org");
  // The panel chosen last stays.
  EXPECT_FALSE(rt::guiHidden(g("#CON_PREFS_GENERAL")));
}

TEST_F(PrefsPageTest, SavingStoresTheControlsAsTypedAndGoesBack) {
  // 5 and 7 lie outside what the combo box and the option group offer, which makes it visible
  // below how each kind of control saves when nothing is selected.
  prefsInt("Namensformat", 1, 5);
  prefsInt("Start-Modus", 1, 7);
  open();
  // Values outside the choices select nothing.
  EXPECT_EQ(rt::guiGetState(g("#COM_PREFS_GENERALNAME")), -1);
  EXPECT_EQ(rt::guiGetState(g("#OPT_PREFS_GENERALSTARTMODEVE")), 0);
  EXPECT_EQ(rt::guiGetState(g("#OPT_PREFS_GENERALSTARTMODEWK")), 0);
  type("#STR_PREFS_PATHLISTEN", "");
  type("#STR_PREFS_DRUCKFUSSM", "Seite %PROGRAMM%");
  // A number field on this page is read by its leading digits, so "12pt" is stored as 12. The mail
  // port further down is stricter and refuses "25x".
  type("#STR_PREFS_GENERALFONTSIZE", "12pt");
  rt::guiSetState(g("#OPT_PREFS_GENERALEXPORTNICHTS"), 1);
  rt::guiSetState(g("#CHE_PREFS_WEBHTTP"), 1);
  click("#BUT_PREFS_OK");
  EXPECT_EQ(uiContainerStack(3), kUiStartPage);
  EXPECT_EQ(prefsStr("Listen-Pfad", 0, "", 1), "");
  EXPECT_EQ(prefsStr("Druck-Footer-Mitte", 0, "", 1), "Seite %PROGRAMM%");
  EXPECT_EQ(prefsInt("Font-Hoehe"), 12);
  EXPECT_EQ(prefsInt("Export-Verhalten"), 2);
  EXPECT_EQ(prefsInt("Portal-HTTP"), 1);
  // A combo box saves its state as it is, so "nothing selected" overwrites the stored 5 with -1.
  // An option group without a chosen option has no position to save and leaves its 7 alone.
  EXPECT_EQ(prefsInt("Namensformat"), -1);  // no item selected
  EXPECT_EQ(prefsInt("Start-Modus"), 7);    // no option selected: kept
  // The end of the run brings the emptied folder back to its default.
  prefsValidate();
  // With the last argument 1 the setting comes back with its placeholder still in it, so the
  // comparison does not depend on where the data folder is.
  EXPECT_EQ(prefsStr("Listen-Pfad", 0, "", 1), "%ANWENDUNGSDATEN%listen/");
}

// "OK" writes the settings file at once, but only the settings of the schema, validated: the
// run-time values stay in memory and out of the file, and a font size of 0 goes out as 9.
TEST_F(PrefsPageTest, OkWritesOnlyValidatedSettingsAndKeepsRunTimeValues) {
  const std::string archive = dataDir() + "update/quv-update.zip";
  // These three values are set in the running program and belong to no control. Saving must leave
  // them out of the file without dropping them from memory, which is why they are checked in both
  // places at the end.
  prefsInt("Portal-Login", 1, 1);
  prefsStr("Update-Pfad-Lokal", 1, archive);
  prefsStr("Update-Pfad", 1, "https://updates.example.org/quv.zip");
  open();
  type("#STR_PREFS_GENERALFONTSIZE", "0");
  type("#STR_PREFS_DRUCKKOPFM", "Schwimmverein Süd");
  click("#BUT_PREFS_OK");
  EXPECT_EQ(uiContainerStack(3), kUiStartPage);

  std::string data;
  ASSERT_TRUE(rt::fsReadFile(dataDir() + "quv-settings.xml", data));
  // The closing quote in the last name ends the key there; without it the search would also hit
  // any longer key that starts with "Update-Pfad".
  for (const char* name : {"Portal-Login", "Update-Pfad-Lokal", "Update-Pfad\""})
    EXPECT_EQ(data.find(name), std::string::npos) << name;
  EXPECT_NE(data.find("<element key=\"Font-Hoehe\">9</element>"), std::string::npos);
  EXPECT_NE(data.find("<element key=\"Druck-Header-Mitte\">Schwimmverein Süd</element>"), std::string::npos);
  EXPECT_EQ(prefsInt("Portal-Login"), 1);
  EXPECT_EQ(prefsStr("Update-Pfad-Lokal"), archive);
  EXPECT_EQ(prefsStr("Update-Pfad"), "https://updates.example.org/quv.zip");
}

TEST_F(PrefsPageTest, PasswordsAreMaskedOnThePage) {
  open();
  for (const char* field : {"#STR_PREFS_WEBPASSWORT", "#STR_PREFS_WEBFTPPASSWORT", "#STR_PREFS_EMAILACCOUNTPASS"})
    EXPECT_TRUE(rt::guiGadgetFlags(g(field)) & rt::kGuiStringPassword) << field;
  // The user name field is the counter-check: a flag set on every text field would pass the loop
  // above but fail here.
  EXPECT_FALSE(rt::guiGadgetFlags(g("#STR_PREFS_WEBBENUTZER")) & rt::kGuiStringPassword);
}

TEST_F(PrefsPageTest, MailAddressColumnUsesTheSharedExpressionWhichKnowsLongTopLevelDomains) {
  open();
  // Reads the list's own record instead of its rows: column 1 is the address column, between the
  // name and the user. Its pattern must be the shared expression 3, so the addresses tried below
  // speak for the list as well.
  const UI_LIST* list = uiListRecord("PREFS", g("#LII_PREFS_EMAILACCOUNTS"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->columns.at(1).pattern, resRegexPattern(3));
  for (const char* address : {"info@verein.berlin", "x@club.online", "a@b.de"})
    EXPECT_TRUE(rt::regexMatch(3, address)) << address;
  EXPECT_FALSE(rt::regexMatch(3, "a@b.c"));
}

TEST_F(PrefsPageTest, MailAccountsAreAddedChangedAndDeletedInTheList) {
  // The order of the values is name, address, server, user, password, port, SSL and a text. The
  // port 587 and the SSL mark 1 are looked for in the editor again below.
  mailAccounts().push_back({"Verein", "info@verein.de", "smtp.verein.de", "info", "geheim", 587, 1, "Gruß"});
  open();
  select("#LIV_PREFS_AUSWAHL", 3);
  EXPECT_EQ(rows("#LII_PREFS_EMAILACCOUNTS"), (std::vector<std::string>{"Verein|info@verein.de|info"}));
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_PREFS_EMAILACCOUNTDEL")));
  // This counter announces changes of the accounts to the rest of the program. It is read before
  // the refused attempt, so the later "before + 1" also proves that the refusal announced nothing.
  std::int64_t before = resDataKeys()["mail.account"];

  // No row selected: a new account.
  type("#STR_PREFS_EMAILACCOUNTNAME", "Kasse");
  type("#STR_PREFS_EMAILACCOUNTADR", "kasse@verein.de");
  type("#STR_PREFS_EMAILACCOUNTUSER", "kasse");
  // A port with a slip is refused with a word, not read as its leading digits.
  type("#STR_PREFS_EMAILACCOUNTPORT", "25x");
  {
    // The box may divide its message between heading and list, so the two are joined before
    // comparing and the place of the division does not matter.
    const std::vector<uitest::BoxInfo> refused = uitest::answeringEveryBox([] { click("#BUT_PREFS_EMAILACCOUNTADD"); });
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].heading + refused[0].list,
              "Der Port des Postausgangsservers muss eine Zahl von 1 bis 65535 sein (meist 25, 465 oder 587).");
  }
  ASSERT_EQ(mailAccounts().size(), 1u);
  type("#STR_PREFS_EMAILACCOUNTPORT", "25");
  click("#BUT_PREFS_EMAILACCOUNTADD");
  ASSERT_EQ(mailAccounts().size(), 2u);
  EXPECT_EQ(mailAccounts()[1].zName, "Kasse");
  EXPECT_EQ(mailAccounts()[1].iPort, 25);
  EXPECT_EQ(mailAccounts()[1].iSSL, 0);
  EXPECT_EQ(resDataKeys()["mail.account"], before + 1);

  // Selected: that account changes, no new one.
  select("#LII_PREFS_EMAILACCOUNTS", 0);
  // The same button adds or saves, depending on whether a row is selected; its caption is how the
  // user can tell which.
  EXPECT_EQ(text("#BUT_PREFS_EMAILACCOUNTADD"), "Speichern");
  EXPECT_EQ(text("#STR_PREFS_EMAILACCOUNTPASS"), "geheim");
  EXPECT_EQ(rt::guiGetState(g("#CHE_PREFS_EMAILSSL")), 1);
  EXPECT_FALSE(rt::guiDisabled(g("#BUT_PREFS_EMAILACCOUNTDEL")));
  type("#STR_PREFS_EMAILACCOUNTSERVER", "mail.verein.de");
  click("#BUT_PREFS_EMAILACCOUNTADD");
  ASSERT_EQ(mailAccounts().size(), 2u);
  EXPECT_EQ(mailAccounts()[0].zServer, "mail.verein.de");
  // The password was loaded into its field on selection and is written back from there, so
  // changing only the server must not lose it.
  EXPECT_EQ(mailAccounts()[0].zPasswort, "geheim");
  rt::guiWindowScreenshot(kUiWinMain, grabs() + "settings-email.png");

  // Sorted by name, the first row is "Kasse": the editor works on the account of the row.
  uiListSort("PREFS", g("#LII_PREFS_EMAILACCOUNTS"), 0);
  uiListSort("PREFS", g("#LII_PREFS_EMAILACCOUNTS"), 0);  // descending: Verein, Kasse
  uiListSort("PREFS", g("#LII_PREFS_EMAILACCOUNTS"), 0);  // ascending: Kasse, Verein
  pump();
  select("#LII_PREFS_EMAILACCOUNTS", 0);
  EXPECT_EQ(text("#STR_PREFS_EMAILACCOUNTNAME"), "Kasse");
  click("#BUT_PREFS_EMAILACCOUNTDEL");
  ASSERT_EQ(mailAccounts().size(), 1u);
  EXPECT_EQ(mailAccounts()[0].zName, "Verein");
  EXPECT_EQ(text("#STR_PREFS_EMAILACCOUNTNAME"), "");
  EXPECT_EQ(text("#BUT_PREFS_EMAILACCOUNTADD"), "Konto hinzufügen");
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_PREFS_EMAILACCOUNTDEL")));
  // The remaining row still names its account.
  select("#LII_PREFS_EMAILACCOUNTS", 0);
  EXPECT_EQ(text("#STR_PREFS_EMAILACCOUNTNAME"), "Verein");

  // Deleting without a selection changes nothing but still announces.
  rt::guiSetState(g("#LII_PREFS_EMAILACCOUNTS"), -1);
  std::int64_t count = resDataKeys()["mail.account"];
  click("#BUT_PREFS_EMAILACCOUNTDEL");
  EXPECT_EQ(mailAccounts().size(), 1u);
  EXPECT_EQ(resDataKeys()["mail.account"], count + 1);
}

TEST_F(PrefsPageTest, TemplateListHidesInfoShortensDisqAndSavesIntoTheTemplate) {
  loadTemplates();
  open();
  select("#LIV_PREFS_AUSWAHL", 6);
  std::int64_t list = g("#LIV_PREFS_TEXTSLIST");
  // Counts the visible rows only: one entry of the file is held back from the list, which matters
  // for the indexes checked at the end of this test.
  ASSERT_EQ(rt::guiCountItems(list), 3);
  EXPECT_EQ(rt::guiGetItemText(list, 0), "Vereinsmeldung-Mail-Betreff");
  EXPECT_EQ(rt::guiGetItemText(list, 1), "Disq Frühstart");
  EXPECT_TRUE(rt::guiDisabled(g("#EDT_PREFS_TEXTINH")));
  select("#LIV_PREFS_TEXTSLIST", 1);
  EXPECT_EQ(text("#STR_PREFS_TEXTBEZ"), "Disq-0102-000003 Frühstart");
  EXPECT_EQ(text("#EDT_PREFS_TEXTINH"), "Start vor dem Signal");
  EXPECT_FALSE(rt::guiDisabled(g("#EDT_PREFS_TEXTINH")));
  type("#EDT_PREFS_TEXTINH", "Start vor dem Startsignal");
  click("#BUT_PREFS_TEXTSPEICHERN");
  EXPECT_EQ(prefsText("Disq-0102-000003 Frühstart"), "Start vor dem Startsignal");
  // List row 1 is entry 2 of the templates, because the hidden entry sits in between. Saving
  // therefore has to find the template by more than its row number, and entry 0 must stay
  // unmarked.
  EXPECT_EQ(prefsTexts()[2].iCustom, 1);
  EXPECT_EQ(prefsTexts()[0].iCustom, 0);
}

// The program's own template names show whole in the template list.
TEST_F(PrefsPageTest, TemplateNamesShowWhole) {
  loadTemplates();
  prefsTexts().push_back({"Vereinsmeldung-Versicherung-Staffelteilnehmer", "Versicherung", "Text", 0});
  prefsTexts().push_back({"Vereinsmeldung-Versicherung-Sportgesundheit", "Versicherung", "Text", 0});
  open();
  select("#LIV_PREFS_AUSWAHL", 6);
  // The control's widget may be the item view itself or only contain one, so the child is looked
  // up when the cast fails.
  auto* view = qobject_cast<QAbstractItemView*>(rt::guiGadgetWidget(g("#LIV_PREFS_TEXTSLIST")));
  if (!view) view = rt::guiGadgetWidget(g("#LIV_PREFS_TEXTSLIST"))->findChild<QAbstractItemView*>();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(rt::guiCountItems(g("#LIV_PREFS_TEXTSLIST")), 5);
  // The width the column asks for must fit into the visible area; otherwise the longest name would
  // be cut off or need scrolling.
  EXPECT_LE(view->sizeHintForColumn(0), view->viewport()->width());
}

TEST_F(PrefsPageTest, AMailPortOutsideOneTo65535IsRefusedWhenTheAccountIsSaved) {
  open();
  select("#LIV_PREFS_AUSWAHL", 3);
  type("#STR_PREFS_EMAILACCOUNTNAME", "Kasse");
  type("#STR_PREFS_EMAILACCOUNTADR", "kasse@verein.de");
  // Covers both sides of the range: 65536 is the first value above it and 0 the first below, with
  // a far too large, an empty and a negative entry besides.
  for (const char* port : {"99999", "65536", "0", "", "-25"}) {
    SCOPED_TRACE(port);
    type("#STR_PREFS_EMAILACCOUNTPORT", port);
    EXPECT_NE(clickAnswering("#BUT_PREFS_EMAILACCOUNTADD").find("1 bis 65535"), std::string::npos);
    EXPECT_TRUE(mailAccounts().empty());
    EXPECT_EQ(text("#STR_PREFS_EMAILACCOUNTNAME"), "Kasse");  // the input stays for correcting
  }
  type("#STR_PREFS_EMAILACCOUNTPORT", "65535");
  // An empty answer means that no box appeared, so the highest permitted port went through without
  // a word.
  EXPECT_EQ(clickAnswering("#BUT_PREFS_EMAILACCOUNTADD"), "");
  ASSERT_EQ(mailAccounts().size(), 1u);
  EXPECT_EQ(mailAccounts()[0].iPort, 65535);
}

TEST_F(PrefsPageTest, ASavedTemplateIsWrittenAtOnce) {
  loadTemplates();
  open();
  select("#LIV_PREFS_AUSWAHL", 6);
  select("#LIV_PREFS_TEXTSLIST", 0);
  type("#EDT_PREFS_TEXTINH", "Meldung des SV Nord");
  click("#BUT_PREFS_TEXTSPEICHERN");
  // Written now, not at the end of the run: a crash or a kill keeps it.
  std::string written;
  // The path is taken from the setting rather than spelled out, so the test follows wherever the
  // custom templates are kept.
  ASSERT_TRUE(rt::fsReadFile(prefsStr("Textbaustein-Pfad-Eigen"), written));
  EXPECT_NE(written.find("Meldung des SV Nord"), std::string::npos);
  // Reading the templates again from disk replaces what is in memory, so the next check can only
  // pass if the file was written and its text wins over the standard one.
  prefsReadTexts();
  EXPECT_EQ(prefsText("Vereinsmeldung-Mail-Betreff"), "Meldung des SV Nord");
}

TEST_F(PrefsPageTest, TickingDorozeShowsThePortalMenuAtOnce) {
  open();
  EXPECT_FALSE(rt::guiMenuItemExists(kUiMenuClub, 33));
  select("#LIV_PREFS_AUSWAHL", 4);
  rt::guiSetState(g("#CHE_PREFS_WEBAKTIV"), 1);
  click("#BUT_PREFS_OK");
  EXPECT_EQ(prefsInt("Portal-Aktiv"), 1);
  EXPECT_TRUE(rt::guiMenuItemExists(kUiMenuClub, 33));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuClub, 34));  // not logged in yet
  // Saving rebuilds the menu to add or drop the portal entry, and the window must still carry it
  // afterwards.
  EXPECT_EQ(rt::guiMenuAttached(kUiWinMain), kUiMenuClub);
  // OK has left the page, so it is shown again before the box is unticked; the entry then has to
  // disappear just as promptly.
  uiContainerShow(g("#CON_PREFS"), 0, -1);
  pump();
  rt::guiSetState(g("#CHE_PREFS_WEBAKTIV"), 0);
  click("#BUT_PREFS_OK");
  EXPECT_FALSE(rt::guiMenuItemExists(kUiMenuClub, 33));
}

TEST_F(PrefsPageTest, ListNameOfTemplates) {
  // The part "-0102-000003" is cut out wherever it stands and the rest is joined: in the third
  // case both copies go and "Disq" and "x" remain.
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"Disq-0102-000003 Frühstart", "Disq Frühstart"},
      {"Disq-0102-000003", "Disq"},
      {"Disq-0102-000003-0102-000003x", "Disqx"},  // every occurrence goes
      {"Disq", "Disq"},
      {"Vereinsmeldung-Mail-Text", "Vereinsmeldung-Mail-Text"},
  };
  for (const Case& c : cases) EXPECT_EQ(prefsTextListName(c.name), c.shown) << c.name;
}

TEST_F(PrefsPageTest, RequestersFillTheirRowAndCancelKeepsIt) {
  open();
  prefsStr("Letzter Pfad", 1, "/srv/quv/");
  std::vector<rt::GuiRequest> asked;
  std::vector<std::string> answer = {"/srv/quv/unterschrift.png"};
  // The hook replaces the real dialogs. It records each request and answers from the variable
  // above, so changing that variable between clicks decides what the next dialog returns.
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    asked.push_back(r);
    rt::GuiReply reply;
    reply.files = answer;
    // An empty answer stands for a cancelled dialog. The font is filled in even then, so the
    // cancelled font request below shows that the page goes by ok and not by the contents of the
    // reply.
    reply.ok = !answer.empty();
    reply.font = {"DejaVu Sans", 14, 0};
    return reply;
  });
  click("#BUT_PREFS_DRUCKUNTERSCHR");
  EXPECT_EQ(text("#STR_PREFS_DRUCKUNTERSCHR"), "/srv/quv/unterschrift.png");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, rt::GuiRequestKind::OpenFile);
  EXPECT_EQ(asked[0].startPath, "/srv/quv/");
  EXPECT_FALSE(asked[0].multiple);

  answer = {"/srv/listen"};
  click("#BUT_PREFS_PATHLISTEN");
  EXPECT_EQ(asked.back().kind, rt::GuiRequestKind::Path);
  // The folder comes back without a closing slash and the page adds it, since file names are
  // appended to this path.
  EXPECT_EQ(text("#STR_PREFS_PATHLISTEN"), "/srv/listen/");

  answer.clear();  // cancelled
  type("#STR_PREFS_PATHMAIL", "/alt/konten.xml");
  click("#BUT_PREFS_PATHMAIL");
  EXPECT_EQ(text("#STR_PREFS_PATHMAIL"), "/alt/konten.xml");

  type("#STR_PREFS_GENERALFONTNAME", "Liberation Sans");
  type("#STR_PREFS_GENERALFONTSIZE", "10");
  click("#BUT_PREFS_GENERALFONT");
  EXPECT_EQ(asked.back().kind, rt::GuiRequestKind::Font);
  EXPECT_EQ(asked.back().font.face, "Liberation Sans");
  EXPECT_EQ(asked.back().font.points, 10);
  EXPECT_EQ(text("#STR_PREFS_GENERALFONTNAME"), "Liberation Sans");  // cancelled
  // The file name is of no interest to a font request; any entry simply turns the reply from
  // cancelled into accepted.
  answer = {"x"};
  click("#BUT_PREFS_GENERALFONT");
  EXPECT_EQ(text("#STR_PREFS_GENERALFONTNAME"), "DejaVu Sans");
  EXPECT_EQ(text("#STR_PREFS_GENERALFONTSIZE"), "14");

  // Tabbing onto a button opens nothing.
  std::size_t count = asked.size();
  // The focus event arrives with the same event kind and control as a click and differs only in
  // its type, so the handler has to look at the type before it opens a dialog.
  rt::guiPostEvent(rt::kGuiEventGadget, 0, g("#BUT_PREFS_PATHVL"), rt::kGuiTypeFocus);
  pump();
  EXPECT_EQ(asked.size(), count);
}

// The whole program: every bound setting changed on the page and saved reaches the settings file
// written at the end; a changed template reaches the custom file and the standard file stays as it
// was.
class PrefsProgramTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    mailAccounts().clear();
    // Puts stand-alone steps in place of the database ones, the first answering 1 and the second
    // doing nothing, so that the whole program can run without a database.
    mainSetDatabaseSteps([] { return 1; }, [] {});
  }
};

TEST_F(PrefsProgramTest, EveryBoundSettingRoundTripsThroughTheFileAndTemplatesGoToTheCustomFile) {
  std::string standard = std::string(QUV_TEST_DATA) + "/app/prefsdlg/quv-texts.xml";
  ASSERT_TRUE(rt::fsCopy(standard, dataDir() + "quv-texts.xml"));
  std::map<std::string, std::string> expectStr;
  std::map<std::string, std::int64_t> expectInt;
  Script script;
  bool saved = false;
  // The steps run one after the other inside the program's own event loop. They only post events
  // and return; the following step waits until the effect can be seen.
  script.add([&] {
    rt::guiPostEvent(rt::kGuiEventMenu, 0, 3);
    return true;
  });
  script.add([&] {
    if (uiContainerStack(3) != g("#CON_PREFS")) return false;
    int n = 0;
    for (const auto& [name, item] : prefsSchema()) {
      std::int64_t c = item.controls[0];
      // This value marks a setting without a control on the page; there is nothing to change for
      // it.
      if (c == -65535) continue;
      ++n;
      if (item.type == "str") {
        // The running number makes each text different, so two settings stored under each other's
        // names would be noticed. The paths lie in the data folder, so files written there stay
        // within the test.
        std::string value = dataDir() + "wert" + std::to_string(n) + ".txt";
        if (name == "Listen-Pfad") value = "";
        rt::guiSetText(c, value);
        expectStr[name] = name == "Listen-Pfad" ? "%ANWENDUNGSDATEN%listen/" : value;
      } else if (item.extraControls > 0) {
        // Chooses the last option of the group, whose position equals the number of extra
        // controls: with 2 extras, controls[2] is set and 2 is expected in the file.
        rt::guiSetState(item.controls[static_cast<std::size_t>(item.extraControls)], 1);
        expectInt[name] = item.extraControls;
      } else if (item.stateBound == 1) {
        bool combo = rt::guiGadgetKind(c) == rt::GuiKind::ComboBox;
        // A combo box gets its fifth item and a check box its tick; both are stored by state,
        // unlike the number fields below, which are stored by their text.
        rt::guiSetState(c, combo ? 4 : 1);
        expectInt[name] = combo ? 4 : 1;
      } else {
        rt::guiSetText(c, "12");
        expectInt[name] = 12;
      }
    }
    // A template changed on the page.
    rt::guiSetState(g("#LIV_PREFS_TEXTSLIST"), 0);
    rt::guiPostEvent(rt::kGuiEventGadget, 0, g("#LIV_PREFS_TEXTSLIST"), rt::kGuiTypeChange);
    return true;
  });
  script.add([&] {
    if (text("#STR_PREFS_TEXTBEZ") != "Vereinsmeldung-Mail-Betreff") return false;
    rt::guiSetText(g("#EDT_PREFS_TEXTINH"), "Unsere Meldung");
    // Both clicks are queued in this order, so the template is saved before OK leaves the page.
    rt::guiPostEvent(rt::kGuiEventGadget, 0, g("#BUT_PREFS_TEXTSPEICHERN"), 0);
    rt::guiPostEvent(rt::kGuiEventGadget, 0, g("#BUT_PREFS_OK"), 0);
    return true;
  });
  script.add([&] {
    if (uiContainerStack(3) != kUiStartPage) return false;
    saved = true;
    rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
    return true;
  });
  script.add([&] {
    // "Exit-Frage" is now on: the program asks before it ends.
    if (!boxOpen()) return false;
    clickBox(1);
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 1);
  ASSERT_TRUE(saved);
  // No bound setting was left out: each one has put exactly one entry into one of the two maps.
  EXPECT_EQ(expectStr.size() + expectInt.size(), 34u);

  // Read the file written at the end.
  prefsReset();
  prefsDefine();
  ASSERT_EQ(prefsReadFile(), 1);
  for (const auto& [name, value] : expectStr) EXPECT_EQ(prefsStr(name, 0, "", 1), value) << name;
  for (const auto& [name, value] : expectInt) EXPECT_EQ(prefsInt(name), value) << name;

  std::string standardNow, standardBefore, custom;
  rt::fsReadFile(dataDir() + "quv-texts.xml", standardNow);
  rt::fsReadFile(standard, standardBefore);
  EXPECT_EQ(standardNow, standardBefore);
  // The custom file's path was changed on the page too.
  rt::fsReadFile(expectStr["Textbaustein-Pfad-Eigen"], custom);
  EXPECT_NE(custom.find("<zContent>Unsere Meldung</zContent>"), std::string::npos) << custom;
  EXPECT_NE(custom.find("type=\"texts-custom\""), std::string::npos);
}

}  // namespace

namespace {

// A chosen account changed (SSL ticked) and "Einstellungen speichern" pressed: the account's change
// is not among the settings, so it is asked about first. "Ja" stores it, "Nein" lets it go; the
// settings are saved and the page left either way.
TEST_F(PrefsPageTest, SavingTheSettingsAsksAboutAChangedMailAccount) {
  open();
  // The numbers are the buttons of the box: 1 for "Ja", 2 for "Nein".
  for (int answer : {1, 2}) {
    SCOPED_TRACE(answer == 1 ? "Ja" : "Nein");
    // Each round starts again from an account without SSL, because the first round stores the tick
    // and the second would then have no change to ask about.
    mailAccounts().clear();
    mailAccounts().push_back({"Verein", "info@verein.de", "smtp.verein.de", "info", "geheim", 587, 0, ""});
    uiContainerShow(g("#CON_PREFS"), 0, -1);
    pump();
    select("#LIV_PREFS_AUSWAHL", 3);
    select("#LII_PREFS_EMAILACCOUNTS", 0);
    // The state alone would go unnoticed; the click event after it tells the page that the chosen
    // account has been edited.
    rt::guiSetState(g("#CHE_PREFS_EMAILSSL"), 1);
    click("#CHE_PREFS_EMAILSSL");
    std::vector<uitest::BoxInfo> boxes;
    Script script;
    script.add([&] {
      if (!boxOpen()) return false;
      boxes.push_back(readBox());
      clickBox(answer);
      return true;
    });
    script.start();
    click("#BUT_PREFS_OK");
    for (int i = 0; i < 100 && !script.finished(); ++i) rt::guiWaitEvent(10);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos)
        << boxes[0].heading;
    ASSERT_EQ(mailAccounts().size(), 1u);
    EXPECT_EQ(mailAccounts()[0].iSSL, answer == 1 ? 1 : 0);
    EXPECT_EQ(uiContainerStack(3), kUiStartPage);
  }
}

}  // namespace

// A mail account file that cannot be written: the save says so, nothing counts as saved, and the list
// shows what is stored; the same for a deletion.
TEST_F(PrefsPageTest, AnAccountFileThatCannotBeWrittenIsSaidAndNothingCountsAsSaved) {
  mailAccounts().push_back({"Verein", "info@verein.de", "smtp.verein.de", "info", "geheim", 587, 1, "Gruß"});
  // A file where the folder of the account file should be: the folder cannot be made.
  ASSERT_TRUE(rt::fsWriteFileAtomic(dataDir() + "kein-ordner", "x"));
  // The folder in this path is in fact a file, so writing the accounts fails whatever rights the
  // test runs with.
  prefsStr("Mailaccount-Pfad", 1, dataDir() + "kein-ordner/mailaccounts.xml");
  open();
  select("#LIV_PREFS_AUSWAHL", 3);
  const std::string refusal =
      "Die E-Mail-Konten konnten nicht gespeichert werden: Die Datei der E-Mail-Konten kann nicht geschrieben werden.";

  type("#STR_PREFS_EMAILACCOUNTNAME", "Kasse");
  type("#STR_PREFS_EMAILACCOUNTADR", "kasse@verein.de");
  type("#STR_PREFS_EMAILACCOUNTPORT", "25");
  std::vector<uitest::BoxInfo> said = uitest::answeringEveryBox([] { click("#BUT_PREFS_EMAILACCOUNTADD"); });
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].heading + said[0].list, refusal);
  // The new account must be gone from memory too; otherwise the list would show an account that
  // the next start does not find in the file.
  EXPECT_EQ(mailAccounts().size(), 1u);
  EXPECT_EQ(rows("#LII_PREFS_EMAILACCOUNTS"), (std::vector<std::string>{"Verein|info@verein.de|info"}));
  EXPECT_EQ(text("#STR_PREFS_EMAILACCOUNTNAME"), "Kasse");  // the typed values stay

  select("#LII_PREFS_EMAILACCOUNTS", 0);
  said = uitest::answeringEveryBox([] { click("#BUT_PREFS_EMAILACCOUNTDEL"); });
  // Unlike saving, the deletion may show other boxes before the refusal, so only the last one is
  // compared.
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().heading + said.back().list, refusal);
  EXPECT_EQ(mailAccounts().size(), 1u);
  EXPECT_EQ(rows("#LII_PREFS_EMAILACCOUNTS"), (std::vector<std::string>{"Verein|info@verein.de|info"}));
}
