// Background work and the screen: every timer the program runs (the heat-file watch, the live
// pages, the backups, the status line's clock) fires while the user types into a field of another
// page and into a field of the protocol page itself. Nothing the timers do moves the keyboard focus,
// turns the page, changes the text or the caret of the field typed into, or the chosen row of a
// list; a page not shown shows what the watch stored when it is shown again. The cloud copy and the
// portal check only at the start, at the end and at the user's command: they run no timer.
// A box background work asks for opens no window while the user types: its message is in the status
// line, and the box waits for the user's next command.
#include <QLineEdit>
#include <QTest>
#include <random>
#include <QTest>

#include "all_pages.h"
#include "db/backup.h"
#include "db/dbconfig.h"
#include "meet/wklive_page.h"
#include "meet/wkpick_page.h"
#include "meet/wkzeitnahme_page.h"
#include "ui/uiWindow.h"
#include "rt/fs.h"

namespace backgroundfocustest {

using namespace allpages;
using namespace uitest;

class BackgroundFocus : public AllPages {
 protected:
  void SetUp() override { startMode(1); }

  static long long id(const std::string& name) { return sysLookup(name); }
  static std::vector<std::string> wk(const std::string& sql) {
    return testdb::rows(*dbConnection(dbDatabaseWk().iHandle), sql);
  }
  static std::string one(const std::string& sql) {
    const std::vector<std::string> r = wk(sql);
    return r.empty() ? std::string() : r.front();
  }

  // Every timer running now fires once a round, as the window's timers fire.
  static void fireAll(int rounds) {
    for (int r = 0; r < rounds; ++r) {
      for (std::int64_t t : uiTimersRunning()) rt::guiPostEvent(rt::kGuiEventTimer, kUiWinMain, t);
      rt::guiPostEvent(rt::kGuiEventTimer, kUiWinMain, kUiStatusTimer);
      userkeys::settle();
    }
  }

  // What the user sees of where he types.
  struct Screen {
    long long page = -1;
    long long focus = -1;
    std::string text;
    int caret = -1, selectionStart = -1;
    long long panel = -1;
  };
  static Screen screen() {
    Screen s;
    s.page = uiContainerStack(3);
    s.focus = rt::guiGetFocus();
    if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
      s.text = line->text().toStdString();
      s.caret = line->cursorPosition();
      s.selectionStart = line->selectionStart();
    }
    s.panel = rt::guiGetState(id("#PAN_WKPROT"));
    return s;
  }
  static std::string describe(const Screen& s) {
    return "page " + std::to_string(s.page) + ", focus " + std::to_string(s.focus) + " \"" + s.text + "\" caret " +
           std::to_string(s.caret) + " selection " + std::to_string(s.selectionStart) + ", panel " +
           std::to_string(s.panel);
  }

  // The heat-file watch, the live pages and the backups on, set on the protocol page's tabs as the
  // user sets them.
  void startBackgroundWork(const std::string& folder, const std::string& live) {
    ASSERT_TRUE(rt::fsMakeDirs(folder));
    ASSERT_TRUE(rt::fsMakeDirs(live));
    ASSERT_TRUE(userkeys::clickTab(id("#PAN_WKPROT"), 3));
    ASSERT_TRUE(userkeys::retype(id("#STR_WKZEITNAHME_ORDNER"), folder));
    ASSERT_TRUE(userkeys::clickControl(id("#CHE_WKZEITNAHME_BEOBACHTEN")));
    ASSERT_TRUE(wkzeitnahmePageWatching());
    ASSERT_TRUE(userkeys::clickTab(id("#PAN_WKPROT"), 4));
    ASSERT_TRUE(userkeys::retype(id("#STR_WKLIVE_ORDNER"), live));
    ASSERT_TRUE(userkeys::clickControl(id("#CHE_WKLIVE_AKTIV")));
    ASSERT_EQ(rt::guiGetState(id("#CHE_WKLIVE_AKTIV")), 1);
    dbconfigBackup().zPath = dataDir() + "sicherung/";
    dbconfigBackup().iDbInterval = 5;
    backupAtStart();
    boxes->take();
    const std::vector<std::int64_t> timers = uiTimersRunning();
    for (std::int64_t t : {0, 7, 8})  // the backup, the watch, the live pages
      EXPECT_NE(std::find(timers.begin(), timers.end(), t), timers.end()) << "timer " << t << " runs";
  }

  // The routing after a command until the boxes it brought are answered and gone (a few rounds at
  // least; a loaded machine takes longer).
  static void settleBoxes() {
    for (int i = 0; i < 3; ++i) userkeys::settle();
    realinput::waitUntil(
        [] {
          userkeys::settle();
          return !rt::guiWindowExists(kUiWinMessage);
        },
        20000);
  }

  // A click behind the field's text.
  static void clickInto(long long field) {
    userkeys::reactivate();
    QWidget* w = rt::guiGadgetWidget(field);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << field;
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 3, w->height() / 2));
    userkeys::settle();
    ASSERT_EQ(rt::guiGetFocus(), field);
  }
};

TEST_F(BackgroundFocus, NoTimerMovesTheFocusTheTextOrThePageTheUserTypesOn) {
  const long long protocol = id("#CON_WKPROT");
  uiContainerShow(protocol, 0, -1);
  userkeys::settle();
  pickFirst("WKPROT", protocol);
  const std::int64_t heat = wkpickChosen(id("#COM_WKPROT_NAVLAUF"));
  ASSERT_GE(heat, 0) << "the protocol shows a heat";
  const std::string h = std::to_string(heat);
  const std::vector<std::string> open = wk("SELECT bahn, id FROM start WHERE lauf = " + h +
                                           " AND endzeit = 0 AND status = 0 ORDER BY bahn");
  const std::vector<std::string> timed =
      wk("SELECT bahn, id FROM start WHERE lauf = " + h + " AND endzeit > 0 ORDER BY bahn");
  ASSERT_GE(open.size(), 2u) << "two lanes of the heat without time";
  ASSERT_GE(timed.size(), 1u) << "a lane of the heat with a time";
  auto lane = [](const std::string& row) { return row.substr(0, row.find('|')); };
  auto start = [](const std::string& row) { return row.substr(row.find('|') + 1); };
  const std::string file =
      "Abschnitt_W" + one("SELECT wettkampf.nr FROM wettkampf, lauf WHERE lauf.wettkampf = wettkampf.id AND lauf.id = " + h) +
      "-L" + one("SELECT nr FROM lauf WHERE id = " + h) + ".txt";

  // The watch, the live pages and the backups on.
  const std::string folder = dataDir() + "zeitmessung/", live = dataDir() + "live/";
  startBackgroundWork(folder, live);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(userkeys::clickTab(id("#PAN_WKPROT"), 0));

  // Another page: a pool's name typed half on "Wettkampfanlagen" while a heat file arrives.
  const long long pools = id("#CON_WKANLAGE");
  uiContainerShow(pools, 0, -1);
  userkeys::settle();
  pickFirst("WKANLAGE", pools);
  const long long name = id("#STR_WKANLAGE_NAME");
  clickInto(name);
  userkeys::key(Qt::Key_A, Qt::ControlModifier);
  userkeys::type("Hallenb");
  const Screen typing = screen();
  const long long focusCalls = rt::guiBackgroundFocusCalls();
  ASSERT_TRUE(rt::fsWriteFileAtomic(folder + file, "Bahn;Zeit\n" + lane(open[0]) + ";1:11,11\n"));
  fireAll(3);
  EXPECT_EQ(one("SELECT endzeit FROM start WHERE id = " + start(open[0])), "7111") << "the watch stored the file";
  EXPECT_EQ(describe(screen()), describe(typing)) << "typed on the other page";
  EXPECT_EQ(rt::guiBackgroundFocusCalls(), focusCalls) << "the hidden protocol page asked for no focus";
  EXPECT_TRUE(uiContainerRefreshWaits(protocol)) << "the protocol page reloads when it is shown";
  userkeys::type("ad");
  EXPECT_EQ(rt::guiGetText(name), "Hallenbad") << "the next keys land where the user types";
  const std::string laneField = "#STR_WKPROT_BAHN" + lane(open[0]);
  EXPECT_EQ(rt::guiGetText(id(laneField)), "") << "nothing typed reached the hidden lane";

  // Shown again, the protocol page shows what the watch stored.
  uiContainerShow(protocol, 0, -1);  // the pool's name let go ("Nein")
  userkeys::settle();
  boxes->take();
  ASSERT_EQ(uiContainerStack(3), protocol);
  EXPECT_FALSE(uiContainerRefreshWaits(protocol));
  EXPECT_EQ(rt::guiGetText(id(laneField)), "1:11,11");

  // The same page: an entry time typed half on "Bahndetails" while the next file arrives.
  ASSERT_TRUE(userkeys::clickControl(id("#BIM_WKPROT_BAHN" + lane(timed[0]))));
  ASSERT_EQ(rt::guiGetState(id("#PAN_WKPROT")), 2) << "Bahndetails";
  const long long entry = id("#STR_WKPROT_BNMELDEZEIT");
  clickInto(entry);
  userkeys::type("2:5");
  const Screen details = screen();
  ASSERT_EQ(details.text, "2:5");
  ASSERT_TRUE(rt::fsWriteFileAtomic(folder + file, "Bahn;Zeit\n" + lane(open[0]) + ";1:11,11\n" + lane(open[1]) +
                                                       ";1:13,33\n"));
  fireAll(3);
  EXPECT_EQ(one("SELECT endzeit FROM start WHERE id = " + start(open[1])), "7333") << "the watch stored the file";
  EXPECT_EQ(describe(screen()), describe(details)) << "typed on the same page";
  EXPECT_EQ(rt::guiGetText(id("#STR_WKPROT_BAHN" + lane(open[1]))), "1:13,33") << "the page shown reloaded its lanes";
  userkeys::type("0,00");
  EXPECT_EQ(rt::guiGetText(entry), "2:50,00");
  userkeys::key(Qt::Key_Tab);
  uiContainerShow(kUiStartPage, 0, -1);  // the page left: what was typed is written
  userkeys::settle();
  EXPECT_EQ(one("SELECT meldezeit FROM start WHERE id = " + start(timed[0])), "17000")
      << "the entry time stored as typed";
  for (const std::string& s : boxes->take()) ADD_FAILURE() << "said: " << s;
}

// The chosen row of a list on the page shown stays chosen when background work fills the list anew.
TEST_F(BackgroundFocus, AListFilledAnewInTheBackgroundKeepsItsChosenRow) {
  const long long pools = id("#CON_WKANLAGE");
  uiContainerShow(pools, 0, -1);
  userkeys::settle();
  const long long list = id("#LII_WKANLAGEN");
  ASSERT_GE(rt::guiCountItems(list), 1);
  const int last = rt::guiCountItems(list) - 1;
  userkeys::reactivate();
  ASSERT_TRUE(userkeys::clickRow(list, last));
  ASSERT_EQ(rt::guiGetState(list), last) << "the user chose the row";
  std::vector<std::string> rows;
  for (int r = 0; r < rt::guiCountItems(list); ++r) {
    std::string row;
    for (int c = 0; c < rt::guiCountColumns(list); ++c) row += (c ? "\n" : "") + rt::guiGetItemText(list, r, c);
    rows.push_back(row);
  }
  std::vector<long long> data;
  for (int r = 0; r < rt::guiCountItems(list); ++r) data.push_back(rt::guiGetItemData(list, r));
  const auto refill = [&] {
    rt::guiClearItems(list);
    for (std::size_t r = 0; r < rows.size(); ++r) rt::guiSetItemData(list, rt::guiAddItem(list, -1, rows[r]), data[r]);
  };
  {
    UiBackgroundWork work;
    refill();
  }
  EXPECT_EQ(rt::guiGetState(list), last) << "background work";
  // The user's own refill (a reload button) is the page's to choose.
  refill();
  EXPECT_EQ(rt::guiGetState(list), -1) << "a refill at the user's action";
}

// A list where one record stands on several rows (a swimmer's starts, a relay's legs): another desk
// changed the chosen row's texts and the refill puts the choice back where it was. The changed row
// cannot be told from the record's other rows, so the choice stays where the refill left it and
// does not jump to another row of the record.
TEST_F(BackgroundFocus, AListWithOneRecordOnSeveralRowsKeepsTheChosenRowWhenFilledAnew) {
  const long long pools = id("#CON_WKANLAGE");
  uiContainerShow(pools, 0, -1);
  userkeys::settle();
  const long long list = id("#LII_WKANLAGEN");
  const auto fill = [&](const std::vector<std::pair<std::string, long long>>& rows, int chosen) {
    rt::guiClearItems(list);
    for (const auto& [text, data] : rows) rt::guiSetItemData(list, rt::guiAddItem(list, -1, text), data);
    if (chosen >= 0) rt::guiSetState(list, chosen);
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, long long>> before, after;
    int chosen, expected;
  } const cases[] = {
      {"the chosen row of a record on two rows changed", {{"A", 7}, {"B", 7}, {"C", 8}},
       {{"A neu", 7}, {"B neu", 7}, {"C", 8}}, 0, 0},
      {"a record on one row changed: still its row", {{"A", 7}, {"C", 8}}, {{"C", 8}, {"A neu", 7}}, 0, 1},
      {"the other row of the record changed", {{"A", 7}, {"B", 7}, {"C", 8}}, {{"A", 7}, {"B neu", 7}, {"C", 8}},
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill(c.before, c.chosen);
    ASSERT_EQ(rt::guiGetState(list), c.chosen);
    {
      UiBackgroundWork work;
      fill(c.after, c.chosen);
    }
    EXPECT_EQ(rt::guiGetState(list), c.expected);
  }
}

// The backups fail (their folder cannot be made) while the user types a pool's name: the start's
// backups run by their timer and the periodic one. No box opens, the typed text stays whole, the
// status line says what failed, also after the status line's clock would clear it; the boxes are
// shown at the user's next command: a button, a menu item. Asked for at no background work, the box opens
// at once.
TEST_F(BackgroundFocus, ABoxOfBackgroundWorkWaitsForTheUsersNextCommand) {
  const std::string blocker = dataDir() + "kein-ordner";
  ASSERT_TRUE(rt::fsWriteFileAtomic(blocker, "x"));
  dbconfigBackup().zPath = blocker + "/sicherung/";
  dbconfigBackup().iFileStart = 0;
  dbconfigBackup().iDbStart = 1;
  dbconfigBackup().iDbInterval = 5;
  const std::string failed = "Erzeugen des Sicherungs-Archivs nicht möglich.";
  backupAtStart();
  const std::vector<std::string> direct = boxes->take();
  ASSERT_EQ(direct.size(), 1u) << "not background work: the box opens at once";
  EXPECT_EQ(direct[0], "Sicherungskopie – Fehler / " + failed);
  sysTimerStop(0);

  const long long pools = id("#CON_WKANLAGE");
  uiContainerShow(pools, 0, -1);
  userkeys::settle();
  pickFirst("WKANLAGE", pools);
  const long long name = id("#STR_WKANLAGE_NAME");
  clickInto(name);
  userkeys::key(Qt::Key_A, Qt::ControlModifier);
  userkeys::type("Hallenb");

  std::int64_t now = 1000000;
  uiStatusClock([&now] { return now; });
  struct Path {
    const char* what;
    std::function<void()> start;
    const char* typed;
  } const paths[] = {
      {"the backups after the start", [] { backupHookStartFinished(); }, "a"},
      {"the periodic backup", [] {}, "d"},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.what);
    path.start();
    const Screen typing = screen();
    fireAll(1);
    EXPECT_EQ(describe(screen()), describe(typing)) << "the box took nothing from the field";
    EXPECT_FALSE(rt::guiWindowExists(kUiWinMessage));
    EXPECT_TRUE(boxes->take().empty());
    // The same failure again waits once.
    EXPECT_EQ(uiWindowLaterBoxes(), std::vector<std::string>{"Sicherungskopie – Fehler"});
    EXPECT_NE(uiStatusText().find("Sicherungskopie – Fehler: " + failed), std::string::npos) << uiStatusText();
    // The status line's clock clears old texts; the waiting box is said again.
    now += 11000;
    rt::guiPostEvent(rt::kGuiEventTimer, kUiWinMain, kUiStatusTimer);
    userkeys::settle();
    EXPECT_NE(uiStatusText().find(failed), std::string::npos) << uiStatusText();
    userkeys::type(path.typed);  // keys typed meanwhile land in the field and answer nothing
  }
  uiStatusClock({});
  EXPECT_EQ(rt::guiGetText(name), "Hallenbad");
  EXPECT_EQ(uiWindowLaterBoxes().size(), 1u) << "no key answered the box";

  // The user's commands. A button: the pool's save refuses (the pool has no lanes), then the waiting
  // box is shown.
  ASSERT_TRUE(userkeys::clickControl(id("#BUT_WKANLAGE_SPEICHERN")));
  settleBoxes();
  std::vector<std::string> seen = boxes->take();
  ASSERT_EQ(seen.size(), 2u) << testing::PrintToString(seen);
  EXPECT_EQ(seen[0], "Die erste und die letzte Startbahn der Anlage müssen definiert sein.");
  EXPECT_EQ(seen[1], "Sicherungskopie – Fehler / " + failed);
  EXPECT_TRUE(uiWindowLaterBoxes().empty());
  EXPECT_EQ(uiStatusText().find(failed), std::string::npos) << "the status line no longer points to them";

  // The periodic backup fails again; another page from the menu: the typed name asks as leaving the
  // page asks (let go here), the page is shown, then the waiting box.
  clickInto(name);
  fireAll(1);
  EXPECT_EQ(uiWindowLaterBoxes().size(), 1u);
  EXPECT_TRUE(boxes->take().empty());
  rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 55);
  settleBoxes();
  seen = boxes->take();
  ASSERT_EQ(seen.size(), 2u) << testing::PrintToString(seen);
  EXPECT_EQ(seen[0], "Die Änderungen wurden noch nicht gespeichert. Sollen sie jetzt gespeichert werden?");
  EXPECT_EQ(seen[1], "Sicherungskopie – Fehler / " + failed);
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
  EXPECT_TRUE(uiWindowLaterBoxes().empty());
  sysTimerStop(0);
}

// Random keys typed into the text fields of the pools page, the certificates page and the protocol
// page while a heat file arrives after every second key: each field ends with the text the same keys
// give with nothing in the background, and keeps the focus; the watch takes the files meanwhile.
TEST_F(BackgroundFocus, RandomKeysGiveTheSameTextWhileHeatFilesArrive) {
  const long long protocol = id("#CON_WKPROT");
  uiContainerShow(protocol, 0, -1);
  userkeys::settle();
  pickFirst("WKPROT", protocol);
  const std::int64_t heat = wkpickChosen(id("#COM_WKPROT_NAVLAUF"));
  ASSERT_GE(heat, 0);
  const std::string h = std::to_string(heat);
  const std::string lane =
      one("SELECT bahn FROM start WHERE lauf = " + h + " AND endzeit = 0 AND status = 0 ORDER BY bahn");
  const std::string start = one("SELECT id FROM start WHERE lauf = " + h + " AND bahn = " + lane);
  ASSERT_FALSE(start.empty());
  const std::string file =
      "Abschnitt_W" + one("SELECT wettkampf.nr FROM wettkampf, lauf WHERE lauf.wettkampf = wettkampf.id AND lauf.id = " + h) +
      "-L" + one("SELECT nr FROM lauf WHERE id = " + h) + ".txt";
  const std::string folder = dataDir() + "zeitmessung/";
  startBackgroundWork(folder, dataDir() + "live/");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(userkeys::clickTab(id("#PAN_WKPROT"), 0));

  int arrivals = 0;
  auto arrive = [&] {
    ++arrivals;
    const std::string seconds = std::to_string(10 + arrivals % 50);
    ASSERT_TRUE(rt::fsWriteFileAtomic(folder + file, "Bahn;Zeit\n" + lane + ";1:" + seconds + ",00\n"));
    fireAll(2);  // the watch takes a file it found unchanged at its next look
  };
  std::mt19937 random(124);
  const std::string alphabet = "0123456789,:.a ";
  auto keys = [&] {
    std::string typed;
    for (int i = 0; i < 7; ++i) typed += alphabet[random() % alphabet.size()];
    return typed;
  };
  int fields = 0;
  const auto fileTime = [&] { return std::to_string(6000 + (10 + arrivals % 50) * 100); };
  for (const char* name : {"WKANLAGE", "WKUKDEXP", "WKPROT"}) {
    // Typed on other pages only so far: the watch stored every file.
    if (std::string(name) == "WKPROT") {
      EXPECT_EQ(one("SELECT endzeit FROM start WHERE id = " + start), fileTime()) << "the watch stored the last file";
    }
    const long long page = id(std::string("#CON_") + name);
    uiContainerShow(page, 0, -1);
    userkeys::settle();
    boxes->take();
    pickFirst(name, page);
    std::vector<long long> strings;
    for (QLineEdit* e : rt::guiGadgetWidget(page)->findChildren<QLineEdit*>()) {
      const QVariant g = e->property("quvGadget");
      if (g.isValid() && e->isVisible() && e->isEnabled() && !e->isReadOnly() && e->echoMode() == QLineEdit::Normal)
        strings.push_back(g.toLongLong());
    }
    ASSERT_FALSE(strings.empty()) << name;
    for (long long field : strings) {
      if (uiContainerStack(3) != page || !rt::guiGadgetWidget(field)->isVisible()) continue;
      const std::string typed = keys();
      SCOPED_TRACE(std::string(name) + " field " + std::to_string(field) + " <- \"" + typed + "\"");
      // Into the field; a box of the field left (its check) is answered first.
      QWidget* w = rt::guiGadgetWidget(field);
      for (int attempt = 0; attempt < 3 && rt::guiGetFocus() != field; ++attempt) {
        userkeys::reactivate();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 3, w->height() / 2));
        settleBoxes();
      }
      ASSERT_EQ(rt::guiGetFocus(), field);
      const std::string original = rt::guiGetText(field);
      userkeys::key(Qt::Key_A, Qt::ControlModifier);
      userkeys::type(typed);
      const std::string quiet = rt::guiGetText(field);
      userkeys::key(Qt::Key_A, Qt::ControlModifier);
      for (std::size_t i = 0; i < typed.size(); ++i) {
        userkeys::type(typed.substr(i, 1));
        if (i % 2 == 1) arrive();
      }
      EXPECT_EQ(rt::guiGetText(field), quiet);
      EXPECT_EQ(rt::guiGetFocus(), field);
      ++fields;
      // What the field held typed back, so that leaving it changes nothing.
      userkeys::key(Qt::Key_A, Qt::ControlModifier);
      if (original.empty())
        userkeys::key(Qt::Key_Backspace);
      else
        userkeys::type(original);
    }
  }
  EXPECT_GE(fields, 10);
  boxes->take();
  EXPECT_GT(arrivals, 20);
  // The desk typed in the lane's own field while files came: from then on a file's other time waits
  // as a conflict for the desk. What is stored is a file's time, never keys typed elsewhere.
  const std::int64_t stored = std::stoll(one("SELECT endzeit FROM start WHERE id = " + start));
  EXPECT_TRUE(stored % 100 == 0 && stored >= 7000 && stored <= 10900) << stored;
}

}  // namespace backgroundfocustest
