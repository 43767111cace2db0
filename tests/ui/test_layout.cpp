// Every page of the main window at the size the window opens with: no control smaller than its
// content, no two controls on top of each other, list columns that show their titles, a group
// list that keeps its width; and pictures of three pages for the eye.
#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QWidget>

#include "app/modules.h"
#include "db/db.h"
#include "online/mail.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"
#include "rt/sys.h"
#include "ui/uiList.h"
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
    settle();
    opened = QSize(rt::guiWindowWidth(kUiWinMain), rt::guiWindowHeight(kUiWinMain));
  }
  void TearDown() override {
    dbReset();
    UiTest::TearDown();
  }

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

  QSize opened;
};

TEST_F(LayoutTest, EveryPageAndPanelFitsItsControlsAtTheOpeningSize) {
  ASSERT_GE(uiContainerTable().size(), 10u);
  for (const auto& [name, page] : uiContainerTable()) {
    showPage(page.container);
    ASSERT_FALSE(rt::guiHidden(page.container)) << name;
    check(name, page.container);
    for (long long tabs : tabPanels(page.container)) {
      for (int t = 0; t < rt::guiCountItems(tabs); ++t) {
        rt::guiSetState(tabs, t);
        settle();
        check(name + " tab " + rt::guiGetItemText(tabs, t), page.container);
      }
      rt::guiSetState(tabs, 0);
    }
    for (long long list : panelLists(page.container)) {
      int width = -1;
      for (int i = 0; i < rt::guiCountItems(list); ++i) {
        rt::guiSetState(list, i);
        rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, list, rt::kGuiTypeChange);
        rt::guiWindowResize(kUiWinMain, -1, -1, opened.width(), opened.height());
        settle();
        std::string where = name + " panel " + rt::guiGetItemText(list, i);
        ASSERT_FALSE(rt::guiHidden(rt::guiGetItemData(list, i))) << where;
        check(where, page.container);
        // The group list keeps one width whatever panel is shown.
        if (width < 0) width = rt::guiGadgetWidth(list);
        EXPECT_EQ(rt::guiGadgetWidth(list), width) << where;
      }
    }
  }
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
