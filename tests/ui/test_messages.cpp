// Gathered messages and the message box, status text, progress window and the kept events.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <gtest/gtest-spi.h>

#include "rt/gui/gui_qt.h"
#include "ui_test.h"

namespace {

using namespace uitest;

class MessageTest : public UiTest {};

// Runs uiMessageShow while a script answers the box; returns the box seen (empty title: none).
struct Shown {
  std::int64_t result = -99;
  std::vector<BoxInfo> boxes;
};

Shown showAnswering(const std::function<std::int64_t()>& show, std::vector<int> buttons) {
  Shown out;
  Script script;
  for (int b : buttons) {
    script.add([&out, b] {
      if (!boxOpen()) return false;
      out.boxes.push_back(readBox());
      clickBox(b);
      return true;
    });
    script.add([] { return !boxOpen(); });
  }
  script.start();
  out.result = show();
  return out;
}

TEST_F(MessageTest, WorstKindDecidesTitleAndHeading) {
  struct Case {
    std::vector<std::int64_t> kinds;
    const char* title;
    const char* suffix;
  } cases[] = {
      {{1, 4, 2}, "QUV – Fehler", " – Fehler"},
      {{2, 4}, "QUV – Fehler", " – Fehler"},
      {{4, 16, 1}, "QUV – Warnung", " – Warnung"},
      {{1, 16}, "QUV – Information", " – erfolgreich"},
  };
  for (const Case& c : cases) {
    int i = 0;
    for (std::int64_t k : c.kinds) uiMessageAdd("backup", "Meldung " + std::to_string(i++), k);
    Shown s = showAnswering([] { return uiMessageShow("Sicherungskopie", "backup", -1, 0, 1, "OK"); }, {1});
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].title, c.title);
    EXPECT_EQ(s.boxes[0].heading, std::string("Sicherungskopie") + c.suffix);
    EXPECT_TRUE(s.boxes[0].listShown);
    EXPECT_EQ(s.boxes[0].list.find("Meldung 0"), 0u);  // in the order added
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(uiMessageList("backup"), nullptr);  // shown messages are discarded
  }
}

TEST_F(MessageTest, OnlyIfProblemsWithoutProblemsShowsNothing) {
  uiMessageAdd("prefs", "Geladen.", 16);
  uiMessageAdd("prefs", "Hinweis.", 1);
  EXPECT_EQ(uiMessageShow("Einstellungen", "prefs", -1, 1, 7, "OK"), 7);
  EXPECT_FALSE(boxOpen());
  EXPECT_EQ(uiMessageList("prefs"), nullptr);
  // A key without messages and the flag clear returns 0 without a box.
  EXPECT_EQ(uiMessageShow("Einstellungen", "prefs", -1, 0, 7, "OK"), 0);
  // An empty key stores nothing.
  uiMessageAdd("", "nichts", 2);
  EXPECT_EQ(uiMessageList(""), nullptr);
}

TEST_F(MessageTest, SingleBoxWithoutKeyIsSmallAndReturnsTheButtonValue) {
  Shown s = showAnswering(
      [] { return uiMessageShow("Frage?", "", -1, 0, 9, "Ja", 0, "Nein", -1, "Abbrechen"); }, {2});
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0].title, "QUV – ");
  EXPECT_FALSE(s.boxes[0].listShown);
  // Fitted to its text: no empty list area, the buttons right below the heading.
  EXPECT_LT(s.boxes[0].height, 120);
  EXPECT_GE(s.boxes[0].buttonY, s.boxes[0].headingBottom);
  EXPECT_LE(s.boxes[0].buttonY - s.boxes[0].headingBottom, 24);
  EXPECT_LE(s.boxes[0].height - s.boxes[0].buttonBottom, 14);
  EXPECT_EQ(s.boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(s.result, 0);  // 0 is a valid value
}

// A box the test did not expect fails it at once, named by its text, instead of waiting for an
// answer until the test is ended from outside; its first button closes it.
TEST_F(MessageTest, ABoxNobodyAnswersFailsTheTestAtOnceNamingItsText) {
  const auto began = std::chrono::steady_clock::now();
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(uiMessageShow("Unerwartete Frage?", "", -1, 0, 9, "Ja", 0, "Nein"), 9),
                          "box nobody answered: Unerwartete Frage?");
  // Within the guard's bound (10 s, for a loaded machine), long before the test would be ended
  // from outside.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
  EXPECT_FALSE(boxOpen());
}

// The box is a dialog of the desktop: no maximise button, buttons in the desktop's button row,
// size fitted to its texts, which wrap at blanks and never break a path.
TEST_F(MessageTest, BoxIsADesktopDialogThatFitsItsTextAndKeepsPathsWhole) {
  const std::string path = "/home/benutzer/.local/share/QUV/sicherung/quv-db-241231235959-vereinsdatenbank.zip";
  struct Seen {
    Qt::WindowFlags flags;
    bool buttonRow = false;
    int headingWidth = 0, pathWidth = 0, listWidth = 0, width = 0, screen = 0;
    std::vector<int> buttonX;
  } seen;
  Script script;
  script.add([&] {
    if (!boxOpen()) return false;
    QMainWindow* box = rt::guiWindowWidget(kUiWinMessage);
    seen.flags = box->windowFlags();
    QWidget* yes = rt::guiGadgetWidget(327);
    seen.buttonRow = yes && qobject_cast<QDialogButtonBox*>(yes->parentWidget());
    QFontMetrics fm(rt::guiGadgetWidget(325)->font());
    seen.headingWidth = rt::guiGadgetWidth(325);
    seen.listWidth = rt::guiGadgetWidth(326);
    seen.pathWidth = fm.horizontalAdvance(QString::fromStdString(path));
    seen.width = rt::guiWindowWidth(kUiWinMessage);
    seen.screen = rt::guiDesktopWidth();
    for (long long g = 327; g <= 329; ++g) seen.buttonX.push_back(rt::guiHidden(g) ? -1 : rt::guiGadgetWindowX(g));
    EXPECT_EQ(rt::guiGetText(325),
              "Die Sicherung " + path + " konnte nicht geschrieben werden. Nochmals versuchen? – Fehler");
    clickBox(2);
    return true;
  });
  script.start();
  uiMessageAdd("backup", "Ordner: " + path, 2);
  EXPECT_EQ(uiMessageShow("Die Sicherung " + path + " konnte nicht geschrieben werden. Nochmals versuchen?", "backup",
                          2, 0, 9, "Ja", 8, "Nein", 7, "Abbrechen"),
            8);
  EXPECT_EQ(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_FALSE(seen.flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(seen.buttonRow);
  ASSERT_EQ(seen.buttonX.size(), 3u);
  for (int x : seen.buttonX) EXPECT_GE(x, 0);
  // The path stays on one line in the heading and in the list.
  EXPECT_GE(seen.headingWidth, seen.pathWidth);
  EXPECT_GE(seen.listWidth, seen.pathWidth);
  EXPECT_LE(seen.width, seen.screen);
}

// A path in a box is the path: the text the box holds (what is read or copied from it) is the text
// given, with no invisible character added; a path wider than the screen allows wraps onto further
// lines instead of running out of the box.
TEST_F(MessageTest, APathInABoxIsThePathAndALongOneWraps) {
  const std::string folder = "/home/benutzer/.local/share/QUV/sicherung/";
  std::string endless = folder;
  while (endless.size() < 600) endless += "unterordner-mit-einem-langen-namen/";
  endless += "quv.zip";
  const struct {
    const char* name;
    std::string path;
    bool wraps;
  } rows[] = {{"short", folder + "quv.zip", false}, {"wider than the screen", endless, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string heading = "Die Sicherung " + row.path + " fehlt.";
    struct {
      std::string text, listText;
      int width = 0, height = 0, line = 0, boxWidth = 0, screen = 0;
    } seen;
    Script script;
    script.add([&] {
      if (!boxOpen()) return false;
      auto* label = qobject_cast<QLabel*>(rt::guiGadgetWidget(325));
      auto* list = qobject_cast<QLabel*>(rt::guiGadgetWidget(326));
      if (label) {
        seen.text = label->text().toStdString();
        seen.width = label->width();
        seen.height = label->height();
        seen.line = QFontMetrics(label->font()).height();
      }
      if (list) seen.listText = list->text().toStdString();
      seen.boxWidth = rt::guiWindowWidth(kUiWinMessage);
      seen.screen = rt::guiDesktopWidth();
      clickBox(1);
      return true;
    });
    script.start();
    uiMessageAdd("pfad", row.path, 2);
    uiMessageShow(heading, "pfad", 2, 0, 1, "OK");
    EXPECT_EQ(seen.text, heading + " – Fehler");
    EXPECT_EQ(seen.listText, row.path);
    EXPECT_EQ(seen.text.find("\xe2\x81\xa0"), std::string::npos);
    EXPECT_LE(seen.boxWidth, seen.screen);
    if (row.wraps) {
      // The heading's path alone needs several lines of the box's width.
      EXPECT_GE(seen.height, 3 * seen.line) << seen.width;
    }
  }
}

// What a server or a file said goes into a box as it stands: a heading, a link and a picture naming
// a file on the disk are shown as their text, never rendered (nor the picture read); an endless
// line is cut.
TEST_F(MessageTest, BoxShowsOutsideTextPlainAndCutsEndlessLines) {
  const std::string page = "<h1>Fehler</h1><a href=\"http://x\">Link</a><img src=\"/etc/passwd.png\">";
  uiMessageAdd("k", page, 2);
  uiMessageAdd("k", std::string(5000, 'x'), 1);
  std::vector<Qt::TextFormat> formats;
  std::vector<std::string> shown;
  Script script;
  script.add([&] {
    if (!boxOpen()) return false;
    for (long long g : {325LL, 326LL}) {
      auto* label = qobject_cast<QLabel*>(rt::guiGadgetWidget(g));
      if (!label) continue;
      formats.push_back(label->textFormat());
      shown.push_back(label->text().toStdString());
    }
    clickBox(1);
    return true;
  });
  script.start();
  uiMessageShow("<b>Antwort</b>", "k", -1, 0, 1, "OK");
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0], Qt::PlainText);
  EXPECT_EQ(formats[1], Qt::PlainText);
  EXPECT_EQ(shown[0], "<b>Antwort</b> – Fehler");
  ASSERT_EQ(shown[1].rfind(page + "\n", 0), 0u) << shown[1];
  EXPECT_LT(shown[1].size(), page.size() + 2100);
  EXPECT_EQ(shown[1].substr(shown[1].size() - 3), "…");

  // The desktop's own question box shows its text plain too.
  rt::guiSetRequesterHook(nullptr);
  bool plain = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      plain = box->textFormat() == Qt::PlainText;
      box->reject();
      poll.stop();
      return;
    }
  });
  poll.start(20);
  rt::guiMessageRequester("QUV", "<h1>Frage</h1>", rt::kGuiRequesterYesNo, rt::kGuiIconQuestion);
  EXPECT_TRUE(plain);
}

TEST_F(MessageTest, ReturnPressesTheFocusedButtonAndACloseRequestDoesNothing) {
  std::int64_t result = -99;
  Script script;
  script.add([] {
    if (!boxOpen()) return false;
    rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMessage, 0);  // ignored
    rt::guiSetFocus(328);
    rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMessage, 69);  // Return
    return true;
  });
  script.start();
  result = uiMessageShow("Weiter?", "", 4, 0, 9, "Fortfahren", 8, "Abbrechen");
  EXPECT_EQ(result, 8);
}

// A question whose first answer deletes stored data has its keeping answer as the default button:
// drawn so, with the focus, and a Return pressed at once answers with it. Any other question keeps
// its first button as the default, and a box a timer shows meanwhile is an ordinary one.
TEST_F(MessageTest, ReturnKeepsTheDataInADeletingQuestion) {
  struct Case {
    const char* box;
    std::function<std::int64_t()> show;
    std::int64_t answer;
    const char* focused;
  } cases[] = {
      {"Ja, Nein",
       [] {
         return sysMessageAskDelete("Soll der Verein wirklich gelöscht werden?", "", 4, 9, "Ja", 8, "Nein");
       },
       8, "Nein"},
      {"Löschen, Abbrechen",
       [] {
         uiMessageAdd("wkstamm-delete", "Soll der ausgewählte Kampfrichter wirklich gelöscht werden?", 4);
         return sysMessageAskDelete("Kampfrichter löschen", "wkstamm-delete", 4, 1, "Löschen", 0,
                                    "Abbrechen");
       },
       0, "Abbrechen"},
      {"Ja 1, Nein 0", [] { return sysMessageAskDelete("Datei ersetzen?", "", 4, 1, "Ja", 0, "Nein"); }, 0,
       "Nein"},
      {"an ordinary question",
       [] { return uiMessageShow("Trotzdem fortfahren?", "", 4, 0, 9, "Ja", 8, "Nein"); }, 9, "Ja"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    std::string focused;
    bool drawnDefault = false;
    Script script;
    script.add([&] {
      if (!boxOpen()) return false;
      focused = rt::guiGetText(rt::guiGetFocus());
      auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
      drawnDefault = button && button->isDefault();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      return true;
    });
    // A box that stays open is answered with its first button, so the failure shows.
    bool stillOpen = false;
    script.add([&, waited = 0]() mutable {
      if (!boxOpen()) return true;
      if (++waited < 100) return false;
      stillOpen = true;
      clickBox(1);
      return true;
    });
    script.start();
    EXPECT_EQ(c.show(), c.answer);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(focused, c.focused);
    EXPECT_TRUE(drawnDefault);
    EXPECT_FALSE(boxOpen());
  }
  // A report a timer shows while the question waits is answered with its only button by Return.
  std::vector<std::string> seen;
  std::int64_t inner = -99;
  Script script;
  script.add([&] {
    if (!boxOpen()) return false;
    uiMessageAdd("backup", "Die Sicherung wurde gespeichert.", 16);
    inner = uiMessageShow("Sicherungskopie", "backup", -1, 0, 1, "OK");
    seen.push_back(rt::guiGetText(rt::guiGetFocus()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return true;
  });
  script.add([&] {
    if (!boxOpen() || rt::guiGetText(325) == "Gruppe löschen?") return false;
    seen.push_back(rt::guiGetText(rt::guiGetFocus()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return true;
  });
  script.start();
  EXPECT_EQ(sysMessageAskDelete("Gruppe löschen?", "", 4, 9, "Ja", 8, "Nein"), 8);
  EXPECT_EQ(seen, (std::vector<std::string>{"Nein", "OK"}));
  EXPECT_FALSE(sysMessageTakeAskDelete());
}

// The Escape key, pressed on the button that has the focus, gives every kind of box its cancelling
// answer: "Abbrechen", else "Nein", else the one button there is.
TEST_F(MessageTest, EscapeGivesEveryBoxItsCancellingAnswer) {
  struct Case {
    const char* box;
    std::function<std::int64_t()> show;
    std::int64_t answer;
  } cases[] = {
      {"OK", [] { return uiMessageShow("Die Datei wurde gespeichert.", "", 1, 0, 5, "OK"); }, 5},
      {"Ja, Nein", [] { return uiMessageShow("Verein löschen?", "", 4, 0, 9, "Ja", 8, "Nein"); }, 8},
      {"Ja, Nein, Abbrechen",
       [] { return uiMessageShow("Änderungen speichern?", "", 8, 0, 9, "Ja", 8, "Nein", 7, "Abbrechen"); },
       7},
      {"Löschen, Abbrechen",
       [] { return uiMessageShow("Start löschen?", "", 4, 0, 1, "Löschen", 0, "Abbrechen"); }, 0},
      {"Meldung versenden – Warnung",
       [] {
         uiMessageAdd("vemeldexp-mail", "Für 2 Sportler fehlt die Registriernummer.", 4);
         return uiMessageShow("Meldung versenden", "vemeldexp-mail", 4, 1, 9, "Fortfahren", 8, "Abbrechen");
       },
       8},
      {"Fehler mit Liste",
       [] {
         uiMessageAdd("backup", "Der Ordner fehlt.", 2);
         return uiMessageShow("Sicherungskopie", "backup", 2, 0, 1, "OK");
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    std::string heading;
    bool stillOpen = false;
    Script script;
    script.add([&] {
      if (!boxOpen()) return false;
      heading = rt::guiGetText(325);
      QTest::keyClick(rt::guiGadgetWidget(327), Qt::Key_Escape);
      return true;
    });
    // A box that stays open is answered with its first button, so the failure shows.
    script.add([&, waited = 0]() mutable {
      if (!boxOpen()) return true;
      if (++waited < 100) return false;
      stillOpen = true;
      clickBox(1);
      return true;
    });
    script.start();
    EXPECT_EQ(c.show(), c.answer);
    EXPECT_FALSE(stillOpen) << heading;
    EXPECT_FALSE(boxOpen());
  }
}

// Background work opens no box: the answer is the only button's value (a question gets none), the
// status line says the first box, and the boxes are shown with "OK" only when the user acts. The
// same box asked again waits once; a report of no problem asked only on problems waits for nothing.
TEST_F(MessageTest, ABoxOfBackgroundWorkWaitsForTheUsersCommand) {
  struct Case {
    const char* what;
    std::function<std::int64_t()> show;
    std::int64_t answer;
    const char* heading;  // nullptr: no new box waits
    const char* list;
    bool asked = true;  // a box was asked for
  } const cases[] = {
      {"a failure with its lines",
       [] {
         uiMessageAdd("backup", "Der Ordner fehlt.", 2);
         return uiMessageShow("Sicherungskopie", "backup", -1, 1, 1, "OK");
       },
       1, "Sicherungskopie – Fehler", "Der Ordner fehlt."},
      {"a report whose button answers 5", [] { return uiMessageShow("Die Datei wurde gespeichert.", "", 1, 0, 5, "OK"); },
       5, "Die Datei wurde gespeichert.", ""},
      {"a question", [] { return uiMessageShow("Verein löschen?", "", 4, 0, 9, "Ja", 8, "Nein"); }, -1,
       "Verein löschen?", ""},
      {"the same report again: it waits once",
       [] { return uiMessageShow("Die Datei wurde gespeichert.", "", 1, 0, 5, "OK"); }, 5, nullptr, ""},
      {"a success asked only on problems",
       [] {
         uiMessageAdd("backup", "Neue Sicherungskopie erzeugt.", 1);
         return uiMessageShow("Sicherungskopie", "backup", -1, 1, 1, "OK");
       },
       1, nullptr, "", false},
  };
  std::vector<std::string> waiting;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int64_t shown = uiWindowMessageBoxCount();
    std::int64_t answer = -99;
    {
      rt::GuiBackground work;
      answer = c.show();
      uiWindowShowLaterBoxes();  // never inside background work
      EXPECT_FALSE(boxOpen());
    }
    EXPECT_EQ(answer, c.answer);
    if (c.heading) waiting.push_back(c.heading);
    EXPECT_EQ(uiWindowLaterBoxes(), waiting);
    EXPECT_EQ(uiWindowMessageBoxCount(), shown + (c.asked ? 1 : 0)) << "asked for, so a step knows it said why";
    EXPECT_EQ(uiMessageList("backup"), nullptr) << "its lines kept by the waiting box only";
  }
  EXPECT_EQ(uiStatusText(),
            "Sicherungskopie – Fehler: Der Ordner fehlt. (Die Meldung erscheint beim nächsten Klick auf einen "
            "Menüpunkt oder eine Schaltfläche.)");
  EXPECT_EQ(uiWindowLaterNotice(), uiStatusText());

  // The user's command shows them in turn, each with its text and "OK".
  std::vector<BoxInfo> seen;
  Script script;
  for (int i = 0; i < 3; ++i)
    script.add([&seen] {
      if (!boxOpen()) return false;
      const BoxInfo box = readBox();
      if (!seen.empty() && box.heading == seen.back().heading) return false;  // the last one still closing
      seen.push_back(box);
      clickBox(1);
      return true;
    });
  script.start();
  uiWindowShowLaterBoxes();
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].heading, cases[i].heading);
    EXPECT_EQ(seen[i].list, cases[i].list);
    EXPECT_EQ(seen[i].labels, std::vector<std::string>{"OK"});
  }
  EXPECT_TRUE(uiWindowLaterBoxes().empty());
  EXPECT_EQ(uiWindowLaterNotice(), "");
  EXPECT_EQ(uiStatusText(), "") << "the status line no longer points to them";
}

// A box of background work waits for a real command: a menu item or a page's shortcut that is one
// (Escape, Insert, F5), never a key that moves between values (Tab between two lane times, Shift+Tab,
// Return, Up, Down), which would open it mid-typing for the next keys to answer.
TEST_F(MessageTest, AWaitingBoxComesAtACommandNeverAtAKeyThatMovesBetweenValues) {
  struct Case {
    const char* what;
    std::int64_t key;  // the menu event's data: the shortcut's key, 0 for a menu item
    bool command;
  } const cases[] = {
      {"Tab between two lane times", rt::kGuiKeyTab, false},
      {"Shift+Tab", rt::kGuiKeyTab | rt::kGuiKeyShift, false},
      {"Return in a lane", rt::kGuiKeyReturn, false},
      {"Shift+Return", rt::kGuiKeyReturn | rt::kGuiKeyShift, false},
      {"Up in an entry time", rt::kGuiKeyUp, false},
      {"Down in an entry time", rt::kGuiKeyDown, false},
      {"a menu item", 0, true},
      {"Escape", rt::kGuiKeyEscape, true},
      {"Insert", rt::kGuiKeyInsert, true},
      {"Ctrl+Tab", rt::kGuiKeyTab | rt::kGuiKeyControl, true},
      {"F5", rt::kGuiKeyF1 + 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      rt::GuiBackground work;
      uiMessageShow("Sicherungskopie", "", 2, 0, 1, "OK");
    }
    ASSERT_EQ(uiWindowLaterBoxes().size(), 1u);
    std::vector<BoxInfo> seen;
    Script script;
    script.add([&seen] {
      if (boxOpen() && seen.empty()) {
        seen.push_back(readBox());
        clickBox(1);
      }
      return false;
    });
    script.start();
    UI_EVENT menu{};
    menu.ev = kUiEventMenu;
    menu.wi = kUiWinMain;
    menu.me = menu.ga = 999;  // an item nobody handles
    menu.da = c.key;
    uiEventMenu(&menu);
    EXPECT_EQ(seen.size(), c.command ? 1u : 0u);
    EXPECT_EQ(uiWindowLaterBoxes().size(), c.command ? 0u : 1u);
    if (!c.command) {
      EXPECT_NE(uiWindowLaterNotice(), "") << "the status line still says a box waits";
    }
    uiWindowShowLaterBoxes();  // the next case begins without one
  }
}

TEST_F(MessageTest, BoxAskedForWhileABoxIsOpenIsShownAfterIt) {
  std::vector<BoxInfo> boxes;
  std::int64_t inner = -99;
  Script script;
  script.add([&] {
    if (!boxOpen()) return false;
    boxes.push_back(readBox());
    // A timer procedure reports while the first box waits.
    uiMessageAdd("backup", "Die Sicherung wurde gespeichert.", 16);
    inner = uiMessageShow("Sicherungskopie", "backup", -1, 0, 1, "OK");
    clickBox(1);
    return true;
  });
  script.add([&] {
    if (!boxOpen() || rt::guiGetText(325) == boxes[0].heading) return false;
    boxes.push_back(readBox());
    clickBox(1);
    return true;
  });
  script.start();
  EXPECT_EQ(uiMessageShow("Erste Meldung", "", 1, 0, 5, "OK"), 5);
  EXPECT_EQ(inner, -1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].heading, "Sicherungskopie – erfolgreich");
  EXPECT_EQ(boxes[1].list, "Die Sicherung wurde gespeichert.");
  EXPECT_FALSE(boxOpen());
}

TEST_F(MessageTest, PostedEventsDuringTheBoxAreDeliveredAfterwards) {
  rt::guiWindowOpen(kUiWinMain, 0, 0, 300, 200, "QUV", 0);
  Script script;
  script.add([] {
    if (!boxOpen()) return false;
    // The main window is disabled, the box itself is not.
    EXPECT_TRUE(rt::guiWindowDisabled(kUiWinMain));
    EXPECT_FALSE(rt::guiDisabled(327));
    rt::guiPostEvent(0x10000, kUiWinMain, 5, 7, 99);                   // a worker task reports
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, 1500, 0x40000);  // a page opened event
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, 1501, 0);        // a click: dropped
    clickBox(1);
    return true;
  });
  script.start();
  uiMessageShow("Hinweis", "", 1, 0, 1, "OK");
  UI_EVENT* a = uiEventWait();
  EXPECT_EQ(uiEventGetEvent(a), 0x10000);
  EXPECT_EQ(uiEventGetGadget(a), 5);
  EXPECT_EQ(uiEventGetType(a), 7);
  EXPECT_EQ(uiEventGetData(a), 99);
  EXPECT_EQ(uiEventGetWindow(a), 0);
  uiEventFree(a);
  UI_EVENT* b = uiEventWait();
  EXPECT_EQ(uiEventGetGadget(b), 1500);
  EXPECT_EQ(uiEventGetType(b), 0x40000);
  uiEventFree(b);
  EXPECT_FALSE(rt::guiWindowDisabled(kUiWinMain));
}

class StatusTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    uiStatusClock([this] { return now; });
    rt::guiWindowOpen(kUiWinMain, 0, 0, 400, 300, "QUV", 0);
    rt::guiStatusBarCreate(kUiStatusBar, kUiWinMain);
    for (int w : {-1, 100, 23, 120}) rt::guiStatusBarAddField(kUiStatusBar, w);
  }
  std::int64_t now = 1000;
};

TEST_F(StatusTest, TextIsClearedAtTheFirstTickWhenOlderThanTenSeconds) {
  uiStatusSet("Sportler gespeichert.", 40, 0);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 0), "Sportler gespeichert.");
  EXPECT_EQ(rt::guiStatusBarGetProgress(kUiStatusBar, 3), 40);
  now += 9900;
  uiStatusTimer();
  EXPECT_EQ(uiStatusText(), "Sportler gespeichert.");
  // Mode 1 leaves a set text alone.
  uiStatusSet("Anderer Text", -2, 1);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 0), "Sportler gespeichert.");
  now += 10000;
  uiStatusTimer();
  EXPECT_EQ(uiStatusText(), "");
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 0), " ");
  EXPECT_EQ(rt::guiStatusBarGetProgress(kUiStatusBar, 3), 0);
  uiStatusSet("Anderer Text", -2, 1);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 0), "Anderer Text");
}

TEST_F(StatusTest, ProgressWindowTakesTheStatusAndBlocksTheMainWindow) {
  uiProgressWindow(4, "DSV-Datei wird eingelesen", 0);
  EXPECT_EQ(uiProgressWindow(0), 1);
  ASSERT_TRUE(rt::guiWindowExists(kUiWinProgress));
  EXPECT_EQ(rt::guiWindowTitle(kUiWinProgress), "QUV – Verarbeitung");
  EXPECT_EQ(rt::guiGetText(320), "DSV-Datei wird eingelesen");
  EXPECT_TRUE(rt::guiDisabled(323));
  EXPECT_TRUE(rt::guiWindowDisabled(kUiWinMain));
  uiStatusSet("Zeiten werden abgeglichen...", -1, 0);
  EXPECT_EQ(rt::guiGetText(322), "Zeiten werden abgeglichen...");
  EXPECT_EQ(rt::guiGetState(321), -1);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 0), "");
  // A posted event while the operation runs waits for the main loop.
  rt::guiPostEvent(0x10001, kUiWinMain, 9, 0, 0);
  EXPECT_EQ(uiProgressCancelled(0), 0);
  uiProgressWindow(5);
  EXPECT_EQ(uiProgressWindow(0), 0);
  EXPECT_FALSE(rt::guiWindowExists(kUiWinProgress));
  EXPECT_FALSE(rt::guiWindowDisabled(kUiWinMain));
  UI_EVENT* e = uiEventWait();
  EXPECT_EQ(uiEventGetEvent(e), 0x10001);
  EXPECT_EQ(uiEventGetGadget(e), 9);
  uiEventFree(e);
  uiStatusSet("Fertig.", 100, 0);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 0), "Fertig.");
}

// The progress window disables the main window, which takes the keyboard from the field: it goes
// back there and to the main window when the progress window closes, also after one progress
// window took the place of another.
TEST_F(StatusTest, TheKeyboardGoesBackToTheFieldWhenTheProgressWindowCloses) {
  constexpr long long kField = 700, kOther = 701, kOtherWindow = 42;
  rt::guiGadgetCreate(rt::GuiKind::String, kField, kUiWinMain, 10, 10, 100, 22);
  rt::guiGadgetCreate(rt::GuiKind::String, kOther, kUiWinMain, 10, 40, 100, 22);
  rt::guiWindowActivate(kUiWinMain);
  auto until = [](const std::function<bool()>& c) { return QTest::qWaitFor(c, 5000); };
  ASSERT_TRUE(until([] { return rt::guiActiveWindow() == kUiWinMain; }));
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "once");
    rt::guiSetFocus(kField);
    ASSERT_TRUE(until([] { return rt::guiGetFocus() == kField; }));
    uiProgressWindow(4, "Warten auf den Datenbankserver", 1);
    ASSERT_TRUE(until([] { return rt::guiActiveWindow() == kUiWinProgress; }));
    EXPECT_NE(rt::guiGetFocus(), kField);
    if (replaced) uiProgressWindow(4, "Noch einmal", 1);
    uiProgressWindow(5);
    EXPECT_TRUE(until([] { return rt::guiActiveWindow() == kUiWinMain && rt::guiGetFocus() == kField; }))
        << uitest::focusReport();
  }
  // A window the user had not given the keyboard to gets none.
  rt::guiWindowOpen(kOtherWindow, 0, 0, 100, 100, "Andere", 0);
  rt::guiWindowActivate(kOtherWindow);
  ASSERT_TRUE(until([] { return rt::guiActiveWindow() == kOtherWindow; }));
  uiProgressWindow(4, "Warten", 0);
  uiProgressWindow(5);
  QTest::qWait(50);
  EXPECT_NE(rt::guiActiveWindow(), kUiWinMain);
  rt::guiWindowClose(kOtherWindow);
}

TEST_F(StatusTest, CancelIsAskedOnceAndThenStays) {
  int asked = 0;
  int answer = rt::kGuiAnswerNo;
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    ++asked;
    EXPECT_EQ(r.text, "Soll der laufende Vorgang wirklich abgebrochen werden?");
    rt::GuiReply reply;
    reply.answer = answer;
    return reply;
  });
  uiProgressWindow(4, "Staffelaufstellung wird gesucht", 1);
  EXPECT_FALSE(rt::guiDisabled(323));
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinProgress, 323, 0);
  EXPECT_EQ(uiProgressCancelled(0), 0);  // "Nein"
  answer = rt::kGuiAnswerYes;
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinProgress, 323, 0);
  EXPECT_EQ(uiProgressCancelled(0), 1);
  EXPECT_EQ(uiProgressCancelled(0), 1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(uiProgressCancelled(1), 0);  // reset
  uiProgressWindow(5);
  // Without cancel allowed the button is disabled and a click is never taken.
  uiProgressWindow(4, "Läufe werden gesetzt", 0);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinProgress, 323, 0);
  EXPECT_EQ(uiProgressCancelled(0), 0);
  EXPECT_EQ(asked, 2);
  uiProgressWindow(5);
}

TEST_F(StatusTest, DataChangeKeys) {
  EXPECT_EQ(uiDataChangeCheck(100, "db.ve.sportler"), 1);  // first question always answers 1
  EXPECT_EQ(uiDataChangeCheck(100, "db.ve.sportler"), 0);
  EXPECT_EQ(uiDataChangeAnnounce("db.ve.sportler"), 1);
  EXPECT_EQ(uiDataChangeAnnounce("db.ve.sportler"), 1);
  EXPECT_EQ(uiDataChangeCheck(100, "db.ve.sportler"), 1);  // twice announced, answered once
  EXPECT_EQ(uiDataChangeCheck(100, "db.ve.sportler"), 0);
  EXPECT_EQ(uiDataChangeCheck(200, "db.ve.sportler"), 1);
  EXPECT_EQ(uiDataChangeCheck(100, "db.ve.verein"), 1);  // separate per key
  std::size_t observers = uiDataChangeObserverCount();
  EXPECT_EQ(uiDataChangeCheck(300, "db.ve.unbekannt"), 255);
  EXPECT_EQ(uiDataChangeObserverCount(), observers);
  EXPECT_EQ(uiDataChangeAnnounce("db.ve.unbekannt"), 0);
}

}  // namespace
