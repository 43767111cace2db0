// The page contract: events decoded into actions by the kind of their control, focus that never acts on
// any registered page, the module table, and the start that fails loudly on an undeclared identifier or
// a page without handler.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "app/ids.h"
#include "app/modules.h"
#include "db/db.h"
#include "db/dbconfig.h"
#include "online/mail.h"
#include "rt/fs.h"
#include "rt/xml.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"
#include "ui_test.h"

namespace {

using namespace uitest;

// ---------------------------------------------------------------------------------------------
// Decoded actions

constexpr long long kWindow = 5;
// This page and the controls below belong to these tests alone. kTimeField and kPlainField are
// both string fields, kCanvas and kPlainCanvas both canvases: within each pair the only difference
// is the wish SetUp registers for the first one, so a different decoding can come only from that
// wish.
constexpr std::int64_t kPage = 1800;
constexpr std::int64_t kButton = 1801, kCheck = 1802, kTimeField = 1803, kList = 1804, kCanvas = 1805,
                       kPanel = 1806, kPlainField = 1807, kPlainCanvas = 1808, kCombo = 1809;

// The page handler is registered as a bare function pointer and has no fixture to write to, so
// what it receives is kept here at file level. SetUp empties it, or one test would see the actions
// of the one before.
std::vector<std::pair<std::int64_t, UiAction>> gSeenActions;
void contractUiEvents(UI_EVENT* event) {
  gSeenActions.emplace_back(uiEventGetGadget(event), uiEventAction(event));
}

// Builds a small page of its own, without any module of the program and without the main window:
// controls in an invisible window, a container that makes their numbers belong to a page, and a
// handler that only records.
class ActionTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gSeenActions.clear();
    // A fatal assertion in SetUp makes googletest skip the test body but still run TearDown, so a
    // body can rely on the window and its controls being there.
    ASSERT_TRUE(rt::guiWindowOpen(kWindow, 0, 0, 300, 200, "", rt::kGuiWindowInvisible));
    const std::pair<std::int64_t, rt::GuiKind> controls[] = {
        {kButton, rt::GuiKind::Button},     {kCheck, rt::GuiKind::CheckBox},
        {kTimeField, rt::GuiKind::String},  {kList, rt::GuiKind::ListIcon},
        {kCanvas, rt::GuiKind::Canvas},     {kPanel, rt::GuiKind::Container},
        {kPlainField, rt::GuiKind::String}, {kPlainCanvas, rt::GuiKind::Canvas},
        {kCombo, rt::GuiKind::ComboBox},
    };
    // Creating a control under a fixed number answers with that number, so any other answer means
    // it was not created.
    for (const auto& [number, kind] : controls)
      ASSERT_EQ(rt::guiGadgetCreate(kind, number, kWindow, 0, 0, 50, 20), number);
    // The names have to match: the page "ZZKONTRAKT" is found as #CON_ZZKONTRAKT, and its handler
    // as the page name in lower case followed by "UiEvents()". With another spelling the page
    // would be without its number or its handler.
    sysRegister("#CON_ZZKONTRAKT", kPage);
    sysRegisterProc("zzkontraktUiEvents()", &contractUiEvents);
    dlgNew();
    uiContainerBegin("ZZKONTRAKT", "Vertrag");
    uiContainerEnd();
    // Losing the focus and canvas input are handed on only for controls that asked. The wish is
    // kept per control number until uiEventReset(), which the second test uses to take both back.
    uiEventWantLostFocus(kTimeField);
    uiEventWantInput(kCanvas);
  }
  void TearDown() override {
    rt::guiWindowClose(kWindow);
    UiTest::TearDown();
  }
  // Decodes an event without posting it. The number goes into the gadget, menu and timer fields
  // alike, so one table column serves all three kinds of event; a row such as {kUiEventMenu, 70,
  // 0} then carries its 70 where a menu event is read.
  static UiAction action(std::int64_t kind, std::int64_t gadget, std::int64_t type) {
    UI_EVENT e;
    e.ev = kind;
    e.ga = e.me = e.ti = gadget;
    e.ty = type;
    return uiEventAction(&e);
  }
};

TEST_F(ActionTest, EventsDecodeByTheKindOfTheirControl) {
  constexpr std::int64_t G = kUiEventGadget;
  struct Case {
    std::int64_t kind, gadget, type;
    UiAction expected;
  };
  // The same type can mean different things by control: type 0 is Returned on the page's own
  // number but PanelShown on the panel, and a resize is Redraw on kCanvas but None on
  // kPlainCanvas. A new action needs a row for the control that gives it and, where a wish is
  // involved, one for a control without the wish.
  const Case cases[] = {
      {G, kPage, kUiTypePageOpened, UiAction::Opened},
      {G, kPage, 0, UiAction::Returned},
      {G, kPage, kUiTypePageCloseRequest, UiAction::CloseRequest},
      {G, kPage, kUiTypeFocus, UiAction::None},
      {G, kButton, rt::kGuiTypeLeftClick, UiAction::Click},
      {G, kButton, kUiTypeFocus, UiAction::None},
      {G, kButton, kUiTypeLostFocus, UiAction::None},
      {G, kButton, rt::kGuiTypeMouseEnter, UiAction::None},
      {G, kButton, rt::kGuiTypeKeyDown, UiAction::None},
      {G, kCheck, rt::kGuiTypeLeftClick, UiAction::Click},
      {G, kCheck, kUiTypeFocus, UiAction::None},
      {G, kTimeField, kUiTypeChange, UiAction::Change},
      {G, kTimeField, kUiTypeLostFocus, UiAction::LostFocus},  // the field asked for it
      {G, kTimeField, kUiTypeFocus, UiAction::None},
      {G, kPlainField, kUiTypeLostFocus, UiAction::None},  // this one did not
      {G, kList, kUiTypeChange, UiAction::Change},
      {G, kList, rt::kGuiTypeLeftClick, UiAction::Click},
      {G, kList, rt::kGuiTypeLeftDoubleClick, UiAction::DoubleClick},
      {G, kList, rt::kGuiTypeRightClick, UiAction::RightClick},
      {G, kList, rt::kGuiTypeColumnClick, UiAction::ColumnClick},
      {G, kList, rt::kGuiTypeDragStart, UiAction::DragStart},
      {G, kList, kUiTypeFocus, UiAction::None},
      {G, kCombo, kUiTypeChange, UiAction::Change},
      {G, kCombo, kUiTypeFocus, UiAction::None},
      {G, kCanvas, rt::kGuiTypeLeftButtonDown, UiAction::Input},
      {G, kCanvas, rt::kGuiTypeMouseWheel, UiAction::Input},
      {G, kCanvas, rt::kGuiTypeResize, UiAction::Redraw},
      {G, kCanvas, kUiTypeFocus, UiAction::None},
      {G, kPlainCanvas, rt::kGuiTypeLeftButtonDown, UiAction::None},
      {G, kPlainCanvas, rt::kGuiTypeResize, UiAction::None},
      {G, kPanel, 0, UiAction::PanelShown},
      {G, kButton, kUiTypePageOpened + 5, UiAction::Custom},
      {kUiEventMenu, 70, 0, UiAction::Menu},
      {kUiEventTimer, 1, 0, UiAction::Timer},
      {kUiEventSizeWindow, 0, 0, UiAction::Window},
      {kUiEventCloseWindow, 0, 0, UiAction::Window},
      {rt::kGuiEventGadgetDrop, kList, 0, UiAction::Drop},
      {kUiEventFirstCustom + 1, 9, 0, UiAction::Custom},
  };
  // The rows have no names, so a failure prints the three numbers that identify one.
  for (const Case& c : cases)
    EXPECT_EQ(action(c.kind, c.gadget, c.type), c.expected) << c.kind << " " << c.gadget << " " << c.type;
}

TEST_F(ActionTest, TheHandlerGetsActionsOnlyAndWishesEndWithAReset) {
  // The handler is reached through the page stack, so the page has to be on it before events are
  // dispatched.
  uiContainerStack(1, kPage);
  // The braces need one common type for the loop to deduce, hence the explicit conversions of the
  // two rt constants.
  for (std::int64_t type : {kUiTypeFocus, kUiTypeLostFocus, std::int64_t{rt::kGuiTypeMouseMove},
                            std::int64_t{rt::kGuiTypeKeyDown}})
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, kButton, type);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, kButton, rt::kGuiTypeLeftClick);
  // Unlike the same event on the button above, this one comes through, because SetUp asked for it
  // on this field.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, kTimeField, kUiTypeLostFocus);
  // Events of other windows never reach a page.
  rt::guiPostEvent(rt::kGuiEventGadget, kWindow, kButton, rt::kGuiTypeLeftClick);
  // An end mark, posted after the others: once it comes out of the queue, the events before it
  // have been taken. It ends the loop without being dispatched, so it never shows up in
  // gSeenActions.
  constexpr std::int64_t kDone = kUiEventFirstCustom + 99;
  rt::guiPostEvent(kDone, kUiWinMain, 0);
  // The main window does not exist here (its events read as window -1): they are routed to the
  // page as the loop does it.
  for (bool done = false; !done;) {
    UI_EVENT* e = uiEventWait();
    // Read before uiEventFree(), since the event must not be touched afterwards. The event is
    // freed in each round, the end mark included.
    done = e->ev == kDone;
    // 0 is the number events of the main window carry when that window is open.
    if (e->wi == -1) e->wi = 0;
    if (!done) uiEventDispatch(e);
    uiEventFree(e);
  }
  // Seven events were posted before the end mark and two may arrive. Comparing the whole list also
  // checks their order, and that an event decoded to None is held back rather than handed over as
  // None.
  EXPECT_EQ(gSeenActions, (std::vector<std::pair<std::int64_t, UiAction>>{
                              {kButton, UiAction::Click}, {kTimeField, UiAction::LostFocus}}));
  // The same two events gave LostFocus and Redraw in the table above; with the wishes gone they
  // decode to None.
  uiEventReset();
  EXPECT_EQ(action(kUiEventGadget, kTimeField, kUiTypeLostFocus), UiAction::None);
  EXPECT_EQ(action(kUiEventGadget, kCanvas, rt::kGuiTypeResize), UiAction::None);
}

// ---------------------------------------------------------------------------------------------
// Focus on every registered page

// What the program keeps and a page could change by mistake: files of the data folder, settings,
// templates, mail accounts, the database configuration, the tables, the page on top, the exit state.
std::string snapshot() {
  // The state is flattened to one line per item, so that changes() can name exactly the item that
  // differs.
  std::ostringstream out;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Sorted by path, because a directory walk promises no order and two snapshots of the same
  // folder have to give the same text.
  std::map<std::string, std::string> files;
  // The walk takes an error code, so a folder that is missing or cannot be read ends the loop
  // instead of throwing.
  for (fs::recursive_directory_iterator it(rt::sysDataDir(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    // Readers of a database touch its shared-memory index; that is no write.
    if (!it->is_regular_file() || path.ends_with("-shm")) continue;
    // Size and write time stand in for the content. A file written again with the same bytes
    // therefore counts as changed once its time moves, which is wanted here: the page was not to
    // write at all.
    files[path] = std::to_string(it->file_size()) + "@" +
                  std::to_string(it->last_write_time().time_since_epoch().count());
  }
  for (const auto& [path, stamp] : files) out << path << " " << stamp << "\n";
  // Whichever type a name is listed under, it is read as text, integer and floating-point number,
  // so a value stored through another type shows too.
  for (const char* type : {"str", "int", "dbl"})
    for (const std::string& name : prefsNames(type))
      out << type << " " << name << "=" << prefsStr(name, 0, "", 1) << "|" << prefsInt(name) << "|"
          << prefsDbl(name) << "\n";
  for (const PG_TEXT_ITEM& t : prefsTexts()) out << "text " << t.zName << "=" << t.zContent << "\n";
  for (const PG_MAIL_ACCOUNT& a : mailAccounts()) out << "mail " << a.zName << " " << a.zServer << "\n";
  const DB_DATABASE& ve = dbDatabaseVe();
  const DBCONFIG_BACKUP& b = dbconfigBackup();
  out << "config " << ve.zFile << "|" << dbDatabaseWk().zFile << "|" << ve.iCloudActive << "|"
      << ve.zCloudServer << "|" << ve.iCloudPort << "|" << b.zPath << "|" << b.iDbInterval << "|" << b.iMax
      << "|" << b.iFileStart << "|" << dbProtocolFile() << "\n";
  out << "tables " << normtabList().size() << " " << zpunkteList().size() << "\n";
  // Mode 3 reads the page on top of the stack without changing it.
  out << "page " << uiContainerStack(3) << " exit " << sysExit(-1) << "\n";
  return out.str();
}

// Lines of `after` that `before` does not have, and the other way round, marked "+" and "-".
std::string changes(const std::string& before, const std::string& after) {
  // Order within the text is given up here: only which lines occur matters to the comparison.
  auto lines = [](const std::string& text) {
    std::multiset<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
  };
  const std::multiset<std::string> a = lines(before), b = lines(after);
  std::string out;
  // A changed value gives two lines, the new one with "+" and the old one with "-"; equal
  // snapshots give the empty string the tests expect. Only a line the other side lacks altogether
  // is reported, not one that merely occurs a different number of times.
  for (const std::string& l : b)
    if (!a.count(l)) out += "+ " + l + "\n";
  for (const std::string& l : a)
    if (!b.count(l)) out += "- " + l + "\n";
  return out;
}

// Controls of a page that take the focus and act on a click or a choice.
std::vector<std::pair<std::string, std::int64_t>> focusableControls(const std::string& container) {
  // These are element names of the dialog document. Text fields are left out on purpose: they take
  // the focus as well, but act on typing rather than on a click or a choice.
  static const std::set<std::string> kinds = {"button",   "buttonimage", "checkbox", "option",   "listicon",
                                              "listview", "tree",        "combobox", "hyperlink"};
  std::vector<std::pair<std::string, std::int64_t>> out;
  // The controls are taken from the page's definition, not from a list kept here, so a control
  // added to a page is tested without touching this file. An unknown page gives an empty list.
  rt::XmlNode* page = rt::xmlFindByAttr(dlgDocument()->node.get(), "id", container);
  if (!page) return out;
  // Walks the tree with a stack of its own instead of recursion, so controls nested in panels or
  // frames are found at any depth. The order is not that of the document, which does not matter to
  // the caller.
  std::vector<rt::XmlNode*> open = {page};
  while (!open.empty()) {
    rt::XmlNode* node = open.back();
    open.pop_back();
    for (rt::XmlNode* child : rt::xmlChildren(node)) open.push_back(child);
    const std::string id = rt::xmlAttr(node, "id");
    // A node whose identifier is not registered has no number to set the focus to and is passed
    // over.
    if (kinds.count(rt::xmlName(node)) && sysIsRegistered(id)) out.emplace_back(id, sysLookup(id));
  }
  return out;
}

// Starts the program's real modules, settings, database and main window, so the tests meet the
// pages as they are. Boxes and requesters are answered automatically and recorded, because a test
// waiting for an answer would hang.
class FocusTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // These lists and the database state outlive a test, so they are emptied before and again in
    // TearDown.
    dbReset();
    dbconfigReset();
    normtabResetList();
    zpunkteResetList();
    // Has to come before the main window opens: the window builds its pages from what the modules
    // registered, and a page without a handler makes uiWindowMainOpen() return 0, as
    // BrokenModuleTest shows.
    sysRegisterModules();
    prefsDefine();
    prefsValidate();
    prefsStr("Listen-Pfad", 1, "%ANWENDUNGSDATEN%listen/");
    prefsInt("Portal-Login", 1, 1);  // the portal pages stay open only while logged in
    dbconfigDefaults();
    dbconfigBackup().iFileStart = 0;
    dbconfigBackup().iDbStart = 0;
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
    ASSERT_EQ(uiWindowMainOpen(), 1);
    // Qt gives a widget the keyboard only in an active window. Without showing and activating it,
    // guiSetFocus() in the tests would cause no real change of focus.
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowActivate(kUiWinMain);
    pumpPages();
    // Any box that shows up is counted and answered with its first button.
    rt::guiWindowOpen(kScriptWindow, 0, 0, 10, 10, "", rt::kGuiWindowInvisible);
    rt::guiTimerAdd(kScriptWindow, 1, 5);
    // A box returns to its caller only when answered, so the answer has to come from a callback
    // that runs while the box waits. The timer looks for a box at each tick and does nothing when
    // there is none.
    binding_ = rt::guiBind(rt::kGuiEventTimer, kScriptWindow, 1, -1, [this] {
      if (!boxOpen()) return;
      // A box without a list adds an empty string, so the tests ask whether anything was recorded,
      // not what it says.
      boxes.push_back(readBox().list);
      clickBox(1);
    });
    // The hook replaces the desktop's requesters. Each is noted by its title and answered as
    // cancelled, the answer least likely to let a page go on and change something.
    rt::guiSetRequesterHook([this](const rt::GuiRequest& request) {
      requesters.push_back(request.title);
      rt::GuiReply cancelled;
      cancelled.ok = false;
      cancelled.answer = rt::kGuiAnswerCancel;
      return cancelled;
    });
  }
  void TearDown() override {
    // The callback holds this fixture, so it has to be gone before the fixture is. The number is
    // still 0 when an assertion stopped SetUp before the binding was made; TearDown runs in that
    // case too.
    if (binding_) rt::guiUnbind(binding_);
    rt::guiWindowClose(kScriptWindow);
    UiTest::TearDown();
    dbReset();
    dbconfigReset();
    normtabResetList();
    zpunkteResetList();
  }
  std::vector<std::string> boxes, requesters;

 private:
  long long binding_ = 0;
};

// Goes through the pages one by one: show it, fill its fields, take a snapshot, move the focus
// over its controls, and compare.
TEST_F(FocusTest, FocusOnAnyButtonCheckBoxOrListOfAnyPageDoesNothing) {
  std::size_t pages = 0, controls = 0;
  for (const auto& [name, record] : uiContainerTable()) {
    SCOPED_TRACE(name);
    ++pages;
    uiContainerShow(record.container, 0, -1);
    pumpPages();
    // Stops at once if the page did not come up, since focus events meant for it would otherwise
    // go to another page and the test would pass without having tested anything.
    ASSERT_EQ(uiContainerStack(3), record.container);
    // Typed values that a wrongly applied page would store.
    const std::string container = "#CON_" + name;
    rt::XmlNode* page = rt::xmlFindByAttr(dlgDocument()->node.get(), "id", container);
    ASSERT_NE(page, nullptr);
    std::vector<rt::XmlNode*> open = {page};
    while (!open.empty()) {
      rt::XmlNode* node = open.back();
      open.pop_back();
      for (rt::XmlNode* child : rt::xmlChildren(node)) open.push_back(child);
      const std::string id = rt::xmlAttr(node, "id");
      // Both kinds hold free text, so the same recognisable value fits them and would stand out in
      // a difference reported below.
      if ((rt::xmlName(node) == "string" || rt::xmlName(node) == "editor") && sysIsRegistered(id))
        rt::guiSetText(sysLookup(id), "fokus-test");
    }
    // Taken only after the page is open and its fields are filled, with the two lists emptied next
    // to it, so whatever opening the page wrote or asked is not blamed on the focus.
    const std::string before = snapshot();
    boxes.clear();
    requesters.clear();
    for (const auto& [id, number] : focusableControls(container)) {
      SCOPED_TRACE(id);
      ++controls;
      // Real and posted events are both used: a hidden or disabled control does not take the
      // focus, but the posted pair still reaches the decoding under its number.
      rt::guiSetFocus(number);
      rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, number, kUiTypeFocus);
      rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, number, kUiTypeLostFocus);
      pumpPages();
    }
    // Compared once per page, as a snapshot walks the whole data folder. A failure names the page
    // and the changed item but not the control; to find that, move the comparison into the loop
    // above.
    EXPECT_EQ(changes(before, snapshot()), "");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(requesters.empty());
    uiContainerShow(-1, 0, -1);
    pumpPages();
  }
  // Every page of the module table took part, each with its controls.
  std::size_t withPage = 0;
  // An entry of the table may have no module, or a module without a handler; neither has a page to
  // show. The condition covers both parts, so 1 is added only when module and handler are there.
  for (const SysModuleEntry& e : sysModuleTable()) withPage += e.module && e.module->handler ? 1 : 0;
  EXPECT_EQ(pages, withPage);
  // The lower bounds keep the test from passing on an empty table or on pages whose controls were
  // not found.
  EXPECT_GE(pages, 10u);
  EXPECT_GT(controls, 100u);
}

// ---------------------------------------------------------------------------------------------
// The module table and the checks of the start

TEST(ModuleTable, IsSoundAndGivesTheDocumentedDispatchOrder) {
  sysRegistryReset();
  EXPECT_TRUE(sysModuleProblems(sysModuleTable()).empty());
  EXPECT_EQ(sysModuleTable().size(), 68u);
  sysRegisterModules();
  // The order is part of the contract, not only the set of names. The list has 68 names, as many
  // as the table has entries, so adding a module means changing both the number above and this
  // list at the right place.
  const std::vector<std::string> expected = {
      "wkzeitnahme", "csvimp", "trausw", "portalinfo", "log", "wkmeldab", "webpers",
      "web", "normtab", "wkstartk", "wkmeldimp", "testausw", "wkverimp", "start",
      "wkstamm", "zpunkte", "wkukdvl", "wkztplan", "wkmeergedit", "wkprot", "vemeldexp",
      "dbconfig", "wkergliste", "dbserver", "veverein", "dbcloud", "async", "wkergexp", "csvexp",
      "portalacc", "print", "prefs", "testtyp", "testneu", "wkverexp", "vespneu",
      "verdef", "wkanlage", "veergedit", "veanw", "testedit", "veergimp", "info",
      "trdoku", "dlg", "wkukdexp", "velizenz", "vegruppe", "mail", "vestaffel",
      "vestartr", "backup", "wkmeldrueck", "testdoku", "webver", "veverimp", "wklive",
      "veperson", "wkmeldbest", "vemeldedit", "update", "wksetzen", "trwasser", "dev",
      "vemeldimp", "wkmeldedit", "wkmeergexp", "veergexp"};
  EXPECT_EQ(sysModules(), expected);
  sysRegistryReset();
}

// Procedures and pages are found by names put together from the module name, so this checks that
// each composed name leads back to the very function or number in the table.
TEST_F(FocusTest, EveryPageOfTheTableIsRegisteredUnderItsNames) {
  for (const SysModuleEntry& e : sysModuleTable()) {
    if (!e.module) continue;
    const std::string name = e.name;
    for (const SysModuleHook& h : e.module->hooks)
      EXPECT_EQ(sysHookProcedure(name, sysEventName(h.event)), h.proc)
          << name << " " << sysEventName(h.event);
    if (e.module->handler) {
      EXPECT_EQ(sysLookupProcAs<void(UI_EVENT*)>(name + "UiEvents()"), e.module->handler) << name;
      std::string upper = name;
      // Holds for the letters a to z only, which is what module names consist of: 'v' is 118, and
      // 118 - 97 + 65 = 86 is 'V'. A digit or underscore in a name would be turned into another
      // character and the page would not be found.
      for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
      UI_CONTAINER* page = uiContainerRecord(upper);
      ASSERT_NE(page, nullptr) << name;
      EXPECT_EQ(page->handler, e.module->handler) << name;
      // The page's own number is the first of its module's block, so where a module lists
      // identifiers, the container has to come first among them.
      EXPECT_EQ(page->container, idsBlockStart(name)) << name;
    }
    if (!e.module->ids.empty()) {
      // Checking both ends catches an identifier added without enlarging the block, or the
      // reverse. A block of 3 numbers starting at 1850 has to end at 1850 + 3 - 1 = 1852.
      EXPECT_EQ(sysLookup(e.module->ids.front()), idsBlockStart(name)) << name;
      EXPECT_EQ(sysLookup(e.module->ids.back()), idsBlockStart(name) + idsBlockCount(name) - 1) << name;
    }
  }
  // These procedures are looked up by their full names, brackets included, and do not follow the
  // handler naming checked above.
  EXPECT_EQ(sysLookupProcAs<int(int)>("_backupSave()") != nullptr, true);
  EXPECT_NE(sysLookupProc("zpunkteCalcMethod0()"), nullptr);
  EXPECT_NE(sysLookupProc("dlgHookAll()"), nullptr);
}

// A module written against the contract wrongly, in the real start of the main window.
struct Broken {
  // Adds a button whose identifier was not registered to the page.
  bool undeclared = false;
};
// The definition hook takes no arguments, so the test tells it through this variable what to
// build. SetUp puts it back, as it outlives the test.
Broken gBroken;

void zzfehlerHookUiDefinition() {
  uiContainerBegin("ZZFEHLER", "Fehlerhaft", 0);
  dlgGadget("button", "#BUT_ZZFEHLER_OK", "OK");
  if (gBroken.undeclared) dlgGadget("button", "#BUT_ZZFEHLER_VERGESSEN", "vergessen");
  uiContainerEnd();
}
// Empty because only its being registered matters: no event is sent to this page.
void zzfehlerUiEvents(UI_EVENT*) {}

// Registers one small module of its own and leaves out its handler. The first test relies on that
// gap; the second fills it, so that the undeclared identifier is the one mistake left.
class BrokenModuleTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gBroken = Broken{};
    addModule("zzfehler");
    sysRegister("#CON_ZZFEHLER", 1850);
    sysRegister("#BUT_ZZFEHLER_OK", 1851);
    sysRegisterProc("zzfehlerHookUiDefinition()", &zzfehlerHookUiDefinition);
    prefsDefine();
    prefsValidate();
  }
  // Opens the main window while a script reads the box that says why it could not be opened.
  int open(BoxInfo& box) {
    // The box appears inside uiWindowMainOpen(), which does not return until it is answered, so
    // the script has to be running before the call.
    Script script;
    script.add([&] {
      if (!boxOpen()) return false;
      // Read before the click, because the click closes the box.
      box = readBox();
      clickBox(1);
      return true;
    });
    script.start();
    int result = uiWindowMainOpen();
    // Gives the script a bounded time to finish, since its step writes to the caller's box. If no
    // box ever comes, the loop still ends, box stays empty and the caller's checks of its text
    // fail.
    for (int i = 0; i < 100 && !script.finished(); ++i) rt::guiWaitEvent(10);
    return result;
  }
};

TEST_F(BrokenModuleTest, APageWithoutHandlerStopsTheStartNamingThePage) {
  BoxInfo box;
  EXPECT_EQ(open(box), 0);
  EXPECT_EQ(box.heading, "Oberfläche aus Definition erstellen – Fehler");
  // Searched for rather than compared, so that further lines in the list do not matter.
  EXPECT_NE(box.list.find("Seite ZZFEHLER: keine Seitenprozedur zzfehlerUiEvents() registriert."),
            std::string::npos)
      << box.list;
}

TEST_F(BrokenModuleTest, AnUndeclaredIdentifierStopsTheStartNamingThePage) {
  sysRegisterProc("zzfehlerUiEvents()", &zzfehlerUiEvents);
  gBroken.undeclared = true;
  BoxInfo box;
  EXPECT_EQ(open(box), 0);
  EXPECT_NE(box.list.find("Seite ZZFEHLER: der Bezeichner #BUT_ZZFEHLER_VERGESSEN ist nicht deklariert."),
            std::string::npos)
      << box.list;
  // Declared, the same page opens.
  uiWindowReset();
  // Clears what the failed start left of the window, pages and dialog, but not the registry:
  // module, handler and the other identifiers stay registered. The flag stays set as well, so the
  // second start builds the same button and only its declaration is new.
  uiContainerReset();
  dlgReset();
  sysRegister("#BUT_ZZFEHLER_VERGESSEN", 1852);
  EXPECT_EQ(uiWindowMainOpen(), 1);
}

// The start builds the start page only; a page is built when it is first shown or one of its
// controls is first used, and then has what its module's loaded hook gives it (list columns,
// texts, ticks). A menu item opens a page that was never built.
TEST_F(FocusTest, APageIsBuiltWhenFirstShownOrFirstUsed) {
  // Deferred means defined but not yet built. This has to be checked before anything below uses a
  // page, because using one builds it.
  for (const auto& [name, page] : uiContainerTable())
    EXPECT_EQ(rt::guiDialogDeferred(page.container), name != "START") << name;
  const UI_CONTAINER* persons = uiContainerRecord("VEPERSON");
  ASSERT_NE(persons, nullptr);
  // The record exists from the start and the same pointer is used after the page opens; only its
  // contents are filled later.
  EXPECT_TRUE(persons->lists.empty());
  ASSERT_EQ(uiContainerMenuOpen(21), 1);  // "Personen- und Kontaktdaten"
  pumpPages();
  EXPECT_FALSE(rt::guiDialogDeferred(persons->container));
  EXPECT_EQ(uiContainerStack(3), persons->container);
  EXPECT_EQ(rt::guiCountColumns(sysLookup("#LII_VEPERSON")), 10);
  EXPECT_EQ(rt::guiGetText(sysLookup("#BUT_VEPERSON_SPEICHERN")), "Neue Person anlegen");

  const UI_CONTAINER* athlete = uiContainerRecord("VESPNEU");
  ASSERT_NE(athlete, nullptr);
  EXPECT_TRUE(rt::guiDialogDeferred(athlete->container));
  // Reading the state is itself the first use that builds the page, so the check that it is still
  // deferred has to stand before this line.
  EXPECT_EQ(rt::guiGetState(sysLookup("#OPT_VESPNEU_GENSM")), 1) << "used first, built with its loaded state";
  EXPECT_FALSE(rt::guiDialogDeferred(athlete->container));
  EXPECT_TRUE(rt::guiHidden(athlete->container)) << "built, not shown";
}

}  // namespace
