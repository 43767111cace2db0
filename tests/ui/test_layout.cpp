// Every page of the main window at the size the window opens with: no control smaller than its
// content, no two controls on top of each other, list columns that show their titles, a group
// list that keeps its width; and pictures of three pages for the eye.
#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <map>

#include "app/modules.h"
#include "db/db.h"
#include "online/mail.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"
#include "rt/sys.h"
#include "ui/uiList.h"
#include "ui/uiTypeAhead.h"
#include "all_pages.h"
#include "ui_test.h"

namespace {

using namespace uitest;

// Posted events, queued resizes and layout requests all done.
void settle() {
  for (int i = 0; i < 3; ++i) {
    pump();
    rt::guiWaitEvent(20);
    pump();
  }
}

bool showsText(rt::GuiKind k) {
  return k == rt::GuiKind::Text || k == rt::GuiKind::Button || k == rt::GuiKind::CheckBox ||
         k == rt::GuiKind::Option || k == rt::GuiKind::Hyperlink;
}

bool holdsControls(rt::GuiKind k) {
  return k == rt::GuiKind::Container || k == rt::GuiKind::Frame || k == rt::GuiKind::Panel ||
         k == rt::GuiKind::ScrollArea || k == rt::GuiKind::Splitter;
}

std::string describe(long long g) {
  std::string id = std::to_string(g);
  std::string text = rt::guiGetText(g);
  return text.empty() ? id : id + " \"" + text + "\"";
}

// The visible controls of a page with their rectangles in the window's client area.
struct Shown {
  long long gadget;
  QRect rect;
};
std::vector<Shown> visibleControls(long long page) {
  std::vector<Shown> out;
  QWidget* client = rt::guiWindowClient(kUiWinMain);
  for (QWidget* w : rt::guiGadgetWidget(page)->findChildren<QWidget*>()) {
    QVariant v = w->property("quvGadget");
    if (!v.isValid() || !w->isVisible()) continue;
    long long g = v.toLongLong();
    if (rt::guiGadgetWidget(g) != w) continue;
    out.push_back({g, QRect(w->mapTo(client, QPoint(0, 0)), w->size())});
  }
  return out;
}

// The most common laptop screen, 1,366 x 768, less a window title bar of 30 pixels: the most the
// main window (menu bar, page and status bar) may ask for.
const QSize kLaptop(1366, 768 - 30);

class LayoutTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sysRegisterModules();
    prefsDefine();
    prefsValidate();
    prefsInt("Portal-Login", 1, 1);  // the portal pages stay open only while logged in
    dbReset();
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    // No portal runs here: the portal pages say so in a box, which is answered.
    boxes = std::make_unique<allpages::BoxAnswerer>();
    settle();
    opened = QSize(rt::guiWindowWidth(kUiWinMain), rt::guiWindowHeight(kUiWinMain));
  }
  void TearDown() override {
    boxes.reset();
    dbReset();
    UiTest::TearDown();
  }

  std::unique_ptr<allpages::BoxAnswerer> boxes;

  // Shows the page at the size the window opened with (the window grows where the page needs).
  void showPage(long long container) {
    uiContainerShow(container, 0, -1);
    rt::guiWindowResize(kUiWinMain, -1, -1, opened.width(), opened.height());
    settle();
  }

  // Everything the acceptance asks of what is on screen now.
  void check(const std::string& where, long long page) {
    std::vector<Shown> shown = visibleControls(page);
    for (const Shown& s : shown) {
      rt::GuiKind kind = rt::guiGadgetKind(s.gadget);
      if (!showsText(kind)) continue;
      QSize need = rt::guiGadgetWidget(s.gadget)->minimumSizeHint();
      EXPECT_GE(s.rect.width(), need.width()) << where << ": " << describe(s.gadget) << " is cut";
      EXPECT_GE(s.rect.height(), need.height()) << where << ": " << describe(s.gadget) << " is cut";
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      if (holdsControls(rt::guiGadgetKind(shown[i].gadget))) continue;
      for (size_t j = i + 1; j < shown.size(); ++j) {
        if (holdsControls(rt::guiGadgetKind(shown[j].gadget))) continue;
        EXPECT_FALSE(shown[i].rect.intersects(shown[j].rect))
            << where << ": " << describe(shown[i].gadget) << " and " << describe(shown[j].gadget) << " overlap";
      }
    }
    // Registered list columns show their whole titles, and dates and times whole.
    if (const UI_CONTAINER* rec = uiContainerRecord(uiContainerNameOf(page))) {
      for (const UI_LIST& list : rec->lists) {
        if (rt::guiHidden(list.control) || !rt::guiGadgetWidget(list.control)->isVisible()) continue;
        for (const auto& [index, column] : list.columns) {
          if (column.width <= 0) continue;
          std::string sample = column.pattern == R"(\d{1,2}\.\d{1,2}\.\d{4})" ? "00.00.0000" : "";
          EXPECT_GE(rt::guiGetColumnWidth(list.control, static_cast<int>(index)),
                    rt::guiColumnMinWidth(list.control, static_cast<int>(index), sample))
              << where << ": column \"" << column.title << "\" of list " << list.control;
        }
      }
    }
  }

  // A list of the page that chooses its panels: its items' data are containers.
  static std::vector<long long> panelLists(long long page) {
    std::vector<long long> out;
    for (const Shown& s : visibleControls(page)) {
      if (rt::guiGadgetKind(s.gadget) != rt::GuiKind::ListView || rt::guiCountItems(s.gadget) == 0) continue;
      bool panels = true;
      for (int i = 0; i < rt::guiCountItems(s.gadget) && panels; ++i)
        panels = rt::guiGadgetKind(rt::guiGetItemData(s.gadget, i)) == rt::GuiKind::Container;
      if (panels) out.push_back(s.gadget);
    }
    return out;
  }
  static std::vector<long long> tabPanels(long long page) {
    std::vector<long long> out;
    for (const Shown& s : visibleControls(page))
      if (rt::guiGadgetKind(s.gadget) == rt::GuiKind::Panel) out.push_back(s.gadget);
    return out;
  }

  // Shows every page, each of its tabs and each panel its group list chooses, and calls the visitor
  // with where it is, the page and the group list (-1 for a page or tab).
  void everyView(const std::function<void(const std::string&, long long, long long)>& visit) {
    for (const auto& [name, page] : uiContainerTable()) {
      showPage(page.container);
      ASSERT_FALSE(rt::guiHidden(page.container)) << name;
      visit(name, page.container, -1);
      for (long long tabs : tabPanels(page.container)) {
        for (int t = 0; t < rt::guiCountItems(tabs); ++t) {
          rt::guiSetState(tabs, t);
          settle();
          visit(name + " tab " + rt::guiGetItemText(tabs, t), page.container, -1);
        }
        rt::guiSetState(tabs, 0);
      }
      for (long long list : panelLists(page.container)) {
        for (int i = 0; i < rt::guiCountItems(list); ++i) {
          rt::guiSetState(list, i);
          rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, list, rt::kGuiTypeChange);
          rt::guiWindowResize(kUiWinMain, -1, -1, opened.width(), opened.height());
          settle();
          const std::string where = name + " panel " + rt::guiGetItemText(list, i);
          ASSERT_FALSE(rt::guiHidden(rt::guiGetItemData(list, i))) << where;
          visit(where, page.container, list);
        }
      }
    }
  }

  QSize opened;
};

TEST_F(LayoutTest, EveryPageAndPanelFitsItsControlsAtTheOpeningSize) {
  ASSERT_GE(uiContainerTable().size(), 10u);
  std::map<long long, int> listWidth;
  everyView([&](const std::string& where, long long page, long long list) {
    check(where, page);
    if (list < 0) return;
    // The group list keeps one width whatever panel is shown.
    auto [it, first] = listWidth.emplace(list, rt::guiGadgetWidth(list));
    if (!first) {
      EXPECT_EQ(rt::guiGadgetWidth(list), it->second) << where;
    }
  });
}

// The window grows to the minimum size of the page shown, so every page, tab and panel of both
// modes must fit the most common laptop screen, less the window's title bar.
TEST_F(LayoutTest, EveryPageFitsALaptopScreenInBothModes) {
  QWidget* win = rt::guiWindowClient(kUiWinMain)->window();
  for (int mode : {0, 1}) {
    uiModeSet(mode);
    settle();
    everyView([&](const std::string& where, long long, long long) {
      const QSize need = win->minimumSizeHint();
      EXPECT_LE(need.width(), kLaptop.width()) << (mode ? "host " : "club ") << where << " is too wide";
      EXPECT_LE(need.height(), kLaptop.height()) << (mode ? "host " : "club ") << where << " is too high";
    });
  }
}

// A laptop screen of 1,366 x 768 simulated for the test's length.
struct LaptopScreen {
  LaptopScreen() { rt::guiDesktopSimulate(0, 0, 1366, 768); }
  ~LaptopScreen() { rt::guiDesktopSimulate(0, 0, 0, 0); }
  const QRect area{0, 0, 1366, 768};
};

// The window opened where the screen's middle put it grows page by page, tab by tab, to what each
// needs: its frame stays inside the screen's available area. A position stored partly or wholly
// off the screen is brought back at the start.
TEST_F(LayoutTest, TheWindowStaysOnALaptopScreenAsItGrowsAndWhenRestored) {
  const LaptopScreen screen;
  QWidget* win = rt::guiWindowClient(kUiWinMain)->window();
  rt::guiWindowResize(kUiWinMain, -1, -1, opened.width(), opened.height());
  rt::guiWindowCenter(kUiWinMain);
  settle();
  ASSERT_TRUE(screen.area.contains(win->frameGeometry()));
  const QSize first = win->size();
  auto onScreen = [&](const std::string& where) {
    const QRect frame = win->frameGeometry();
    EXPECT_TRUE(screen.area.contains(frame))
        << where << ": the window at " << frame.x() << "," << frame.y() << " " << frame.width() << " x "
        << frame.height() << " leaves the screen";
  };
  for (int mode : {0, 1}) {
    uiModeSet(mode);
    for (const auto& [name, page] : uiContainerTable()) {
      uiContainerShow(page.container, 0, -1);
      settle();
      onScreen((mode ? "host " : "club ") + name);
      for (long long tabs : tabPanels(page.container)) {
        for (int t = 0; t < rt::guiCountItems(tabs); ++t) {
          rt::guiSetState(tabs, t);
          settle();
          onScreen((mode ? "host " : "club ") + name + " tab " + rt::guiGetItemText(tabs, t));
        }
        rt::guiSetState(tabs, 0);
      }
    }
  }
  EXPECT_GT(win->width(), first.width()) << "the window grew on the way";

  // Stored positions: near the right edge, below the screen, left of it, far away.
  prefsInt("Fenster-Merken", 1, 1);
  const QPoint stored[] = {{1200, 100}, {200, 700}, {-900, 50}, {5000, 3000}};
  for (const QPoint& p : stored) {
    prefsInt("Fenster-X", 1, p.x());
    prefsInt("Fenster-Y", 1, p.y());
    prefsInt("Fenster-W", 1, 1000);
    prefsInt("Fenster-H", 1, 700);
    prefsInt("Fenster-Wi", 1, 1000);
    prefsInt("Fenster-Hi", 1, 650);
    uiWindowPosition();
    settle();
    onScreen("stored at " + std::to_string(p.x()) + "," + std::to_string(p.y()));
  }
}

// On a laptop screen the window's client area is 1,366 x 738 at most; there the licence list and
// the persons list take the page's spare height and show at least ten rows each.
TEST_F(LayoutTest, ListsTakeThePagesSpareHeightOnALaptopScreen) {
  QWidget* win = rt::guiWindowClient(kUiWinMain)->window();
  uiModeSet(0);
  const struct {
    const char* page;
    const char* list;
  } lists[] = {{"#CON_VELIZENZ", "#LII_VELIZENZ_PERSONEN"}, {"#CON_VEPERSON", "#LII_VEPERSON"}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.list);
    uiContainerShow(sysLookup(l.page), 0, -1);
    win->resize(kLaptop);
    settle();
    const long long list = sysLookup(l.list);
    auto* tree = dynamic_cast<QTreeWidget*>(rt::guiGadgetWidget(list));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    const bool added = rt::guiCountItems(list) == 0;
    if (added) rt::guiAddItem(list, -1, "Öztürk, Ümit");
    settle();
    const int rowHeight = tree->visualItemRect(tree->topLevelItem(0)).height();
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(tree->viewport()->height() / rowHeight, 10)
        << "the list is " << tree->height() << " high in a window of " << win->width() << " x "
        << win->height();
    if (added) rt::guiRemoveItem(list, 0);
  }
}

// Four meets that ended leave a long hint in the status line; the entries page still fits the
// laptop screen with every button inside the window, and a still longer status text changes nothing.
TEST_F(LayoutTest, EntriesPageWithFourEndedMeetsFitsALaptopScreen) {
  dbSelect(DB_CLUB);
  for (const char* row : {
           "INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum) VALUES (1, 'Internationale "
           "Deutsche Meisterschaften der Masters im Schwimmen auf der Langbahn', 20990115, 20990116, 20981220)",
           "INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (2, 'Bezirksmeisterschaften der "
           "Jahrgänge auf der Kurzbahn im Hallenbad', 20240301, 20240302)",
           "INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (3, 'Landesmeisterschaften der "
           "Jahrgänge auf der Langbahn im Freibad', 20240401, 20240402)",
           "INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (4, 'Internationales "
           "Pfingstschwimmfest der Schwimmgemeinschaft', 20240501, 20240502)",
           "INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (5, 'Herbstpokal des Schwimmvereins "
           "Musterstadt von 1896 e.V.', 20240601, 20240602)",
       })
    ASSERT_EQ(dbExecute(row, "test", 1), 1) << row;
  QWidget* win = rt::guiWindowClient(kUiWinMain)->window();
  uiContainerMenuOpen(26);  // "Meldungen bearbeiten"
  pumpPages();
  settle();
  // The status line counts them; the meet chooser's hint names them.
  ASSERT_EQ(uiStatusText().rfind("Nicht angeboten: 4 Veranstaltungen", 0), 0u) << uiStatusText();
  const std::string named = rt::guiGadgetWidget(sysLookup("#COM_VEMELDEDIT_VERANSTALTUNG"))->toolTip().toStdString();
  ASSERT_NE(named.find("\"Herbstpokal des Schwimmvereins Musterstadt von 1896 e.V.\""), std::string::npos) << named;
  ASSERT_NE(named.find("werden nicht angeboten"), std::string::npos);
  EXPECT_LE(win->minimumSizeHint().width(), kLaptop.width());
  EXPECT_LE(win->minimumSizeHint().height(), kLaptop.height());
  EXPECT_LE(win->width(), kLaptop.width());
  // A status text of 5,000 characters leaves the window as wide as it is.
  const QSize size = win->size();
  const std::string hint = uiStatusText();
  uiStatusSet(std::string(5000, 'x'));
  rt::guiWindowRelayout(kUiWinMain);
  settle();
  EXPECT_EQ(win->size(), size);
  uiStatusSet(hint);

  // On the laptop screen: every button of every tab, and the title bar's, inside the window.
  win->resize(kLaptop);
  settle();
  const QRect inside = win->rect();
  int seen = 0;
  auto reachable = [&](const std::string& where) {
    for (QAbstractButton* b : win->findChildren<QAbstractButton*>()) {
      if (!b->isVisible()) continue;
      ++seen;
      const QRect r(b->mapTo(win, QPoint(0, 0)), b->size());
      EXPECT_TRUE(inside.contains(r)) << where << ": button \"" << b->text().toStdString() << "\" at "
                                      << r.x() << "," << r.y() << " lies outside the window";
    }
  };
  const long long tabs = sysLookup("#PAN_VEMELDEDIT");
  for (int t = 0; t < rt::guiCountItems(tabs); ++t) {
    rt::guiSetState(tabs, t);
    settle();
    reachable(rt::guiGetItemText(tabs, t));
  }
  EXPECT_GE(seen, 15) << "the tabs' buttons were looked at";
  rt::guiSetState(tabs, 0);
  settle();
  const std::string folder = rt::sysProgramDir() + "output/layout/";
  ASSERT_TRUE(rt::fsMakeDirs(folder));
  EXPECT_TRUE(rt::guiWindowScreenshot(kUiWinMain, folder + "entries-four-ended-meets.png"));
  EXPECT_TRUE(inside.contains(QRect(rt::guiGadgetWidget(sysLookup("#CNV_MAIN_TITLE"))->mapTo(win, QPoint(0, 0)),
                                    rt::guiGadgetWidget(sysLookup("#CNV_MAIN_TITLE"))->size())));
}

// "Meldeergebnis ausgeben" opened for the first time, before a document is chosen: the meet row at
// the top, the document list taking the page's height below it.
TEST_F(LayoutTest, MeldeergebnisAusgebenIsLaidOutOnFirstOpen) {
  const long long page = sysLookup("#CON_WKMEERGEXP");
  showPage(page);
  QWidget* client = rt::guiWindowClient(kUiWinMain);
  auto rect = [&](const std::string& name) {
    QWidget* w = rt::guiGadgetWidget(sysLookup(name));
    return QRect(w->mapTo(client, QPoint(0, 0)), w->size());
  };
  const QRect whole = rect("#CON_WKMEERGEXP"), meet = rect("#COM_WKMEERGEXP_VERANSTALTUNG"),
              list = rect("#LIV_WKMEERGEXP_AUSWAHL"), button = rect("#BUT_WKMEERGEXP_OK");
  EXPECT_LT(meet.top() - whole.top(), 80) << "the meet row stands at the top";
  EXPECT_LT(meet.bottom(), list.top());
  EXPECT_LT(list.bottom(), button.top());
  EXPECT_GT(list.height(), whole.height() / 2) << "the list is squeezed";
  check("WKMEERGEXP", page);
  const std::string folder = rt::sysProgramDir() + "output/layout/";
  ASSERT_TRUE(rt::fsMakeDirs(folder));
  EXPECT_TRUE(rt::guiWindowScreenshot(kUiWinMain, folder + "meldeergebnis-ausgeben.png"));
}

// Pictures of the start page, the settings page's E-Mail panel and the CSV import page, for a
// person to look at; written into the test program's folder "output/layout/".
TEST_F(LayoutTest, PicturesOfThreePages) {
  std::string folder = rt::sysProgramDir() + "output/layout/";
  ASSERT_TRUE(rt::fsMakeDirs(folder));
  auto grab = [&](const std::string& file) {
    std::string error;
    EXPECT_TRUE(rt::guiWindowScreenshot(kUiWinMain, folder + file, &error)) << error;
    EXPECT_TRUE(rt::fsExists(folder + file));
  };
  // A date in the list and an account in the account list, so the columns show something.
  dbSelect(DB_CLUB);
  ASSERT_EQ(dbExecute("INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum) VALUES (1, "
                      "'Bezirksmeisterschaften der Jahrgänge', 20990115, 20990116, 20981220)",
                      "test", 1),
            1);
  PG_MAIL_ACCOUNT account;
  account.zName = "SV Musterstadt Meldungen";
  account.zAdresse = "meldungen@sv-musterstadt.de";
  account.zBenutzer = "meldungen";
  mailAccounts() = {account};
  showPage(kUiStartPage);
  grab("start.png");

  long long prefs = sysLookup("#CON_PREFS");
  showPage(prefs);
  long long groups = sysLookup("#LIV_PREFS_AUSWAHL");
  for (int i = 0; i < rt::guiCountItems(groups); ++i) {
    if (rt::guiGetItemText(groups, i) != "E-Mail") continue;
    rt::guiSetState(groups, i);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, groups, rt::kGuiTypeChange);
  }
  settle();
  ASSERT_FALSE(rt::guiHidden(sysLookup("#CON_PREFS_EMAIL")));
  grab("settings-email.png");

  showPage(sysLookup("#CON_CSVIMP"));
  grab("csv-import.png");
  mailAccounts().clear();
}

}  // namespace
