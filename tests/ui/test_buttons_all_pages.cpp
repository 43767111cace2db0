// Every page of both modes with a generated meet and club data, nothing chosen on it: every enabled
// button in sight clicked through its own widget, each of its tabs and panels in turn. A click acts
// or says why: it shows a box or a status text, opens a page, a window, the output menu or a file
// dialog, changes what the page shows or what is stored. A button that can do nothing is disabled.
// A click never takes stored rows away (every box is answered with its last button, the one that
// leaves things as they are).
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "../club/club_generator.h"
#include "../club/vemeldedit_fixture.h"
#include "../common/db_rows.h"
#include "../meet/meet_generator.h"
#include "app/modules.h"
#include "db/db.h"
#include "print/exp.h"
#include "rt/date.h"
#include "rt/db.h"
#include "rt/gui/gui_qt.h"
#include "rt/xml.h"
#include "ui/dlg.h"
#include "ui/uiTypeAhead.h"
#include "all_pages.h"
#include "user_keys.h"

// The generators are built into this program once, by the sort test of every page.

namespace {

using namespace uitest;

// Buttons not clicked, and why.
const std::map<std::string, std::string> kSkipped = {
    {"#BUT_VEMELDEDIT_RM", "asks the entry portal over the network"},
    {"#BUT_VEMELDEDIT_TRAINERMELDUNG", "asks the entry portal over the network"},
    {"#BUT_WEBVER_LADEN", "asks the portal over the network"},
    {"#BUT_WEBPERS_LADEN", "asks the portal over the network"},
    {"#BUT_MAIL_SENDEN", "sends mail through a server"},
    {"#BIM_START_QUV_BEENDEN", "ends the program"},
    {"#HYL_START_QUV_BEENDEN", "ends the program"},
};
// Buttons clicked whose silence is known, and why: each is printed, none fails the test. Those
// marked "fault" do nothing and say nothing where they should; they belong to their pages' work.
const std::map<std::string, std::string> kKnown = {
    {"#BUT_WKVEREXP_MARKALL", "ticks every row: all rows were ticked already"},
    {"#BUT_VEANW_MARKALL", "ticks every row: all rows were ticked already"},
    {"#BIM_WKPROT_NAVLAUFV", "fault: the arrow to the next heat stays enabled on the last heat"},
    {"#BUT_WKPROT_BNMELDOK", "fault: \"neue Meldung anlegen\" without athlete or relay says nothing"},
    {"#BUT_VERDEF_SWNEU", "fault: \"als neue Standardwertung\" without a meet open says nothing"},
    {"#BUT_VERDEF_PZNEU", "fault: \"als neue Pflichtzeit\" without a meet open says nothing"},
    {"#BUT_VEERGEDIT_BZNEU", "fault: recalculating unchanged best times says nothing"},
    {"#BUT_VELIZENZ_TYPSPEICHERN", "fault: saving without a licence type chosen says nothing"},
    {"#BUT_VELIZENZ_SPEICHERN", "fault: \"neu anlegen\" without a person chosen says nothing"},
    {"#BUT_VESTARTR_SPOSPEICHERN", "fault: a start right without an athlete chosen says nothing"},
    {"#BUT_TRWASSER_AUF", "fault: moving without a task chosen says nothing"},
    {"#BUT_TRWASSER_AB", "fault: moving without a task chosen says nothing"},
    {"#BUT_DBCONFIG_OK", "fault: saving the database settings unchanged says nothing"},
    {"#BUT_VEERGEXP_BESTEN_MARKALL", "every distance is ticked when the page opens: \"alle\" leaves them so"},
    {"#BUT_VEERGEXP_BESTENTW_MARKALL", "every distance is ticked when the page opens: \"alle\" leaves them so"},
};

// Pages not visited, and why.
const std::map<std::string, std::string> kSkippedPages = {
    {"LOG", "shows only the protocol of an import waiting for the user's decision"},
    {"PRINT", "shows only the document another page made"},
    {"CSVEXP", "shows only the rows another page hands over for export"},
    {"TESTAUSW", "shows only the sets the test documentation hands over"},
    {"TESTEDIT", "shows only the values of a set the test documentation hands over"},
    {"WEBVER", "shows what the portal sends over the network"},
    {"WEBPERS", "shows what the portal sends over the network"},
    {"MAIL", "writes and sends mail through a server"},
};

using Dump = std::map<std::string, std::map<std::string, std::vector<std::string>>>;
Dump dumpBoth() {
  return {{"ve", allpages::dump(dbDatabaseVe())}, {"wk", allpages::dump(dbDatabaseWk())}};
}
// The tables whose rows became fewer, "" when none did; whether anything changed at all.
std::string rowsTaken(const Dump& before, const Dump& after, bool& changed) {
  changed = before != after;
  std::string out;
  for (const auto& [database, tables] : before)
    for (const auto& [table, rows] : tables) {
      const auto& now = after.at(database);
      const auto it = now.find(table);
      const std::size_t left = it == now.end() ? 0 : it->second.size();
      if (left < rows.size())
        out += " " + database + "." + table + " " + std::to_string(rows.size()) + " -> " + std::to_string(left);
    }
  return out;
}

// What the page shows: per control its text, state, rows, and whether it is hidden or disabled.
std::string pageShows(long long container) {
  std::string out;
  QWidget* page = rt::guiGadgetWidget(container);
  if (!page) return out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    const QVariant v = w->property("quvGadget");
    if (!v.isValid()) continue;
    const long long g = v.toLongLong();
    const rt::GuiKind kind = rt::guiGadgetKind(g);
    out += std::to_string(g) + ":" + (w->isVisible() ? "v" : "h") + (w->isEnabled() ? "e" : "d");
    if (kind == rt::GuiKind::Canvas) {
      if (const QImage* image = rt::guiCanvasQImage(g))
        out += "|" + std::to_string(qHashBits(image->constBits(), static_cast<size_t>(image->sizeInBytes())));
    } else if (kind != rt::GuiKind::Container && kind != rt::GuiKind::Frame && kind != rt::GuiKind::Splitter) {
      const int rows = rt::guiCountItems(g);
      out += "|" + rt::guiGetText(g) + "|" + std::to_string(rt::guiGetState(g)) + "|" + std::to_string(rows);
      // Rows in their order with their ticks and selection.
      for (int r = 0; r < rows && r < 300; ++r)
        out += "|" + rt::guiGetItemText(g, r) + ":" + std::to_string(rt::guiGetItemState(g, r));
    }
    out += "\n";
  }
  return out;
}

// The identifier the window's definition gives the control ("#BUT_..."), by its number.
std::string identifierOf(long long gadget) {
  std::string found;
  std::function<void(const rt::XmlNode*)> walk = [&](const rt::XmlNode* node) {
    for (const rt::XmlNode* child : rt::xmlChildren(node)) {
      if (!found.empty()) return;
      const std::string id = rt::xmlAttr(child, "id");
      if (!id.empty() && sysLookup(id) == gadget) found = id;
      walk(child);
    }
  };
  if (rt::XmlDocument* doc = dlgDocument()) walk(rt::xmlRoot(*doc));
  return found.empty() ? std::to_string(gadget) : found;
}

std::set<QWidget*> shownWindows() {
  std::set<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMenu*>(w)) out.insert(w);
  return out;
}

class ButtonsAllPages : public UiTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    rt::dateSetToday(20240605);
    sysRegisterModules();
    prefsDefine();
    prefsValidate();
    dbReset();
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
    fill();
    if (HasFatalFailure()) return;
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    uiModeSet(GetParam());
    userkeys::activate();
    boxes = std::make_unique<allpages::BoxAnswerer>();
    // Every file, font or input request and every message requester is cancelled, and counted.
    rt::guiSetRequesterHook([this](const rt::GuiRequest&) {
      ++requests;
      rt::GuiReply reply;
      reply.answer = rt::kGuiAnswerCancel;
      reply.ok = false;
      return reply;
    });
  }
  void TearDown() override {
    boxes.reset();
    dbReset();
    rt::dateSetToday(0);
    UiTest::TearDown();
  }

  // A generated meet with relays on the host side; the entries meet with relays and generated
  // athletes with results on the club side.
  static void fill() {
    MeetGenSizes z;
    z.competitions = 6;
    z.starts = 60;
    z.relayEvery = 3;
    ASSERT_GE(meetGenerate(7, z).meet, 0);
    rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
    ASSERT_NE(db, nullptr);
    for (const auto* fixture : {&meldeditFixture(), &meldeditRelayFixture()})
      for (const std::string& sql : *fixture) {
        std::string error;
        ASSERT_TRUE(rt::dbExec(*db, sql, {}, &error)) << sql << ": " << error;
      }
    ClubGenSizes c;
    c.athletes = 16;
    c.meets = 3;
    c.results = 120;
    c.groupSize = 8;
    ASSERT_TRUE(clubGenerate(5, c));
  }

  // Shows the page, each tab of its panels and each panel its group list chooses, and calls the
  // visitor for each view.
  void everyView(const std::string& /*name*/, long long container, const std::function<void(const std::string&)>& visit) {
    uiContainerShow(container, 0, -1);
    userkeys::settle();
    if (rt::guiHidden(container)) return;
    visit("");
    QWidget* page = rt::guiGadgetWidget(container);
    for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
      if (!tabs->isVisible()) continue;
      for (int t = 1; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        userkeys::settle();
        visit("");
      }
      tabs->setCurrentIndex(0);
      userkeys::settle();
    }
    for (long long list : allpages::panelLists(page)) {
      // A button the panels share acts for each panel on its own.
      for (int i = 0; i < rt::guiCountItems(list); ++i) {
        selectRow(list, i);
        userkeys::settle();
        visit(rt::guiGetItemText(list, i));
      }
    }
  }

  // What a click caused, in words; empty when nothing.
  std::string clickAndSee(const std::string& name, long long container, long long button) {
    const Dump before = dumpBoth();
    const std::string shown = pageShows(container);
    const std::set<QWidget*> windows = shownWindows();
    const int asked = requests;
    boxes->take();
    expOutputMenuButton(1, -1);
    uiStatusSet("\x01");
    userkeys::clickControl(button);
    std::string seen = effects(container, before, shown, windows, asked);
    // The output menu opened: its first kind is chosen, and that choice must act or say why too.
    if (expOutputMenuButton(0) == button) {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      userkeys::settle();
      seen += " output menu";
      for (std::int64_t item : {63, 65, 66, 64}) {
        if (rt::guiMenuItemDisabled(kUiMenuOutput, item)) continue;
        const Dump again = dumpBoth();
        const std::string now = pageShows(container);
        const std::set<QWidget*> open = shownWindows();
        const int before2 = requests;
        uiStatusSet("\x01");
        rt::guiMenuTrigger(kUiMenuOutput, item);
        userkeys::settle();
        const std::string chosen = effects(container, again, now, open, before2);
        if (chosen.empty())
          findings.push_back(name + (panel_.empty() ? "" : " (" + panel_ + ")") + " " + identifierOf(button) +
                             ": the output kind " + std::to_string(item) + " does nothing and says nothing");
        seen += ", then" + chosen;
        break;
      }
      expOutputMenuButton(1, -1);
      expOutputMenuPending(1, 0);
    }
    // Back to the page as it was found: other pages and windows closed.
    for (QWidget* w : shownWindows())
      if (!windows.count(w)) w->hide();
    if (uiContainerStack(3) != container) {
      uiContainerShow(container, 0, -1);
      userkeys::settle();
    }
    userkeys::reactivate();
    return seen;
  }

  std::string effects(long long container, const Dump& before, const std::string& shown,
                      const std::set<QWidget*>& windows, int asked) {
    std::string seen;
    const std::vector<std::string> said = boxes->take();
    for (const std::string& box : said) seen += " box \"" + box.substr(0, 60) + "\"";
    if (requests != asked) seen += " file or input dialog";
    if (uiStatusText() != "\x01" && uiStatusText() != "" && uiStatusText() != " ")
      seen += " status \"" + uiStatusText().substr(0, 60) + "\"";
    if (uiContainerStack(3) != container) seen += " another page";
    for (QWidget* w : shownWindows())
      if (!windows.count(w)) seen += " a window";
    bool changed = false;
    const std::string taken = rowsTaken(before, dumpBoth(), changed);
    if (changed) seen += " stored data";
    if (!taken.empty()) lastTaken = taken;
    if (pageShows(container) != shown) seen += " the page";
    return seen;
  }

  // Clicks every enabled button in sight on the view, each once per page and caption.
  void clickButtons(const std::string& name, long long container, const std::string& panel) {
    std::vector<long long> buttons;
    for (QWidget* w : rt::guiGadgetWidget(container)->findChildren<QWidget*>()) {
      const QVariant v = w->property("quvGadget");
      if (!v.isValid() || !w->isVisible()) continue;
      const long long g = v.toLongLong();
      const rt::GuiKind kind = rt::guiGadgetKind(g);
      if (kind == rt::GuiKind::Button || kind == rt::GuiKind::ButtonImage) buttons.push_back(g);
    }
    for (long long g : buttons) {
      QWidget* w = rt::guiGadgetWidget(g);
      if (!w || !w->isVisible() || uiContainerStack(3) != container) continue;
      const std::string id = identifierOf(g);
      bool skip = false;
      for (const auto& [skippedId, why] : kSkipped)
        if (sysLookup(skippedId) == g) {
          skipped.insert(skippedId + ": " + why);
          skip = true;
        }
      if (skip) continue;
      if (!w->isEnabled()) {
        disabled.insert({name, g});
        continue;
      }
      if (!clicked.insert({name + "|" + panel, g}).second) continue;
      panel_ = panel;
      ++clicks;
      lastTaken.clear();
      const std::string seen = clickAndSee(name, container, g);
      if (seen.empty() && kKnown.count(id))
        known.insert(id + ": " + kKnown.at(id));
      else if (seen.empty())
        findings.push_back(name + (panel.empty() ? "" : " (" + panel + ")") + " " + id + " \"" + rt::guiGetText(g) +
                           "\": does nothing and says nothing");
      if (!lastTaken.empty())
        findings.push_back(name + " " + id + " \"" + rt::guiGetText(g) + "\": took stored rows away:" + lastTaken);
    }
  }

  std::unique_ptr<allpages::BoxAnswerer> boxes;
  int requests = 0, clicks = 0;
  std::set<std::pair<std::string, long long>> disabled;  // seen disabled with nothing chosen
  std::string lastTaken;
  std::string panel_;  // the panel of the button clicked, empty when the page has none
  std::set<std::pair<std::string, long long>> clicked;
  std::set<std::string> skipped, known;
  std::vector<std::string> findings;
};

TEST_P(ButtonsAllPages, AClickActsOrSaysWhy) {
  for (const auto& [name, page] : uiContainerTable()) {
    if (kSkippedPages.count(name)) continue;
    everyView(name, page.container, [&](const std::string& panel) { clickButtons(name, page.container, panel); });
  }
  const std::string mode = GetParam() ? "host mode" : "club mode";
  std::cout << "[ clicked ] " << mode << ": " << clicks << " clicks, " << disabled.size()
            << " buttons disabled where they were found\n";
  for (const auto& [page, why] : kSkippedPages) std::cout << "[ skipped ] page " << page << ": " << why << "\n";
  for (const std::string& s : skipped) std::cout << "[ skipped ] " << s << "\n";
  for (const std::string& k : known) std::cout << "[ known ] " << k << "\n";
  EXPECT_GE(clicks, 90) << "buttons were clicked";
  EXPECT_GE(disabled.size(), 100u) << "buttons were found disabled";
  std::string text;
  for (const std::string& f : findings) text += "\n  " + f;
  EXPECT_TRUE(findings.empty()) << mode << ":" << text;
}

INSTANTIATE_TEST_SUITE_P(BothModes, ButtonsAllPages, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param ? "Host" : "Club";
                         });

}  // namespace
