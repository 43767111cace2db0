// Definition builders, the class registry, the page stack and table, event routing and helpers.
#include "rt/xml.h"
#include "ui_test.h"

namespace {

using namespace uitest;

std::vector<std::int64_t> gClassCalls;
void classA(std::int64_t g) {
  gClassCalls.push_back(g);
}
void classB(std::int64_t g) {
  gClassCalls.push_back(-g);
}

std::vector<std::string> attrs(const rt::XmlNode* el) {
  std::vector<std::string> out;
  for (const rt::XmlAttr& a : el->attrs) out.push_back(a.name + "=" + a.value);
  return out;
}

class DlgTest : public UiTest {};

TEST_F(DlgTest, ArgumentsOfMinusOneOrEmptyWriteNoAttribute) {
  dlgNew();
  DlgElement v = dlgVBox("item:3", -1, -1, "", 0);
  EXPECT_EQ(attrs(v), (std::vector<std::string>{"expand=item:3", "spacing=0"}));
  DlgElement g = dlgGadget("string", "-1", "", "", 50, -1, -1, -1, "min='0' max=\"100\"");
  EXPECT_EQ(attrs(g), (std::vector<std::string>{"width=50", "min=0", "max=100"}));
  DlgElement s1 = dlgSplitter("#SPL_X", -1, 200);
  EXPECT_EQ(attrs(s1), (std::vector<std::string>{"id=#SPL_X", "firstmin=auto", "secondmin=200"}));
  dlgClose();
  // Only lower-case names are read from the extra text ("Width" is not width); -1 can be set
  // through it.
  DlgElement e = dlgEmpty(-1, -1, -1, -10, "Width='5' height='-1'");
  EXPECT_EQ(attrs(e), (std::vector<std::string>{"height=-1", "idth=5"}));
  // An extra attribute of a builder's name replaces it in place.
  DlgElement t = dlgGadget("text", "#TXT_A", "alt", "", -1, -1, -1, -1, "text='neu'");
  EXPECT_EQ(attrs(t), (std::vector<std::string>{"id=#TXT_A", "text=neu"}));
  // Leaf builders do not open: the next element is a sibling.
  DlgElement next = dlgGadget("button", "#BUT_B");
  EXPECT_EQ(rt::xmlParent(next), v);
}

TEST_F(DlgTest, StackClosesAndIgnoresEmptyPops) {
  dlgNew();
  dlgWindow("#WIN_MAIN", "WIN_MAIN", "QUV");
  dlgClose();
  dlgClose();                                       // root
  dlgClose();                                       // empty: nothing
  EXPECT_EQ(dlgGadget("text", "#TXT_X"), nullptr);  // no open element
  EXPECT_EQ(rt::xmlSerializeNode(rt::xmlRoot(*dlgDocument()), {false, 2, "\n", false}),
            "<dialogs><window id=\"#WIN_MAIN\" name=\"WIN_MAIN\" text=\"QUV\"/></dialogs>");
}

TEST_F(DlgTest, ClassesRecordIdsAndRunTheirHandlersForTheEvent) {
  gClassCalls.clear();
  sysRegisterProc("testClassA()", &classA);
  sysRegisterProc("testClassB()", &classB);
  sysRegister("#STR_T1", 601);
  sysRegister("#STR_T2", 602);
  EXPECT_EQ(dlgClassRegister("pattern-time", "UiLoaded", "testClassA()"), 1);
  EXPECT_EQ(dlgClassRegister("pattern-time", "UiLoaded", "testClassB()"), 1);
  EXPECT_EQ(dlgClassRegister("style-bold", "UiLoaded", "testClassA()"), 1);
  EXPECT_EQ(dlgClassRegister("style-big", "UiLoaded", "nichtDa()"), 0);
  dlgNew();
  dlgGadget("string", "#STR_T1", "", "", -1, -1, -1, -1, "class='pattern-time style-bold'");
  dlgGadget("string", "#STR_T2", "", "", -1, -1, -1, -1, "class='style-big container-base'");
  dlgClassApply("UiResized");
  EXPECT_TRUE(gClassCalls.empty());
  dlgClassApply("UiLoaded");
  std::sort(gClassCalls.begin(), gClassCalls.end());
  // pattern-time: A and B on 601; style-bold: A on 601; style-big was never registered.
  EXPECT_EQ(gClassCalls, (std::vector<std::int64_t>{-601, 601, 601}));
}

TEST_F(DlgTest, PageBeginAndEndWriteThePageContainer) {
  sysRegister("#CON_PRINT", 200);
  dlgNew();
  dlgMultiBox();
  uiContainerBegin("PRINT", "Dokument auf Drucker ausgeben", 2);
  dlgGadget("canvas", "#CNV_PRINT");
  uiContainerEnd();
  dlgGadget("text", "#TXT_OUTSIDE");
  dlgClose();
  rt::XmlNode* con = rt::xmlFindByAttr(dlgDocument()->node.get(), "id", "#CON_PRINT");
  ASSERT_NE(con, nullptr);
  EXPECT_EQ(attrs(con), (std::vector<std::string>{"id=#CON_PRINT", "class=container-base"}));
  EXPECT_EQ(attrs(rt::xmlFirstChild(con)), (std::vector<std::string>{"expand=item:2"}));
  UI_CONTAINER* rec = uiContainerRecord("PRINT");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->container, 200);
  EXPECT_EQ(rec->title, "Dokument auf Drucker ausgeben");
  // The page binds the procedure registered under its module name; a page without one gets none.
  EXPECT_EQ(rec->handler, sysLookupProcAs<void(UI_EVENT*)>("printUiEvents()"));
  uiContainerBegin("ZZLEER", "Ohne Ereignisprozedur", 0);
  uiContainerEnd();
  ASSERT_NE(uiContainerRecord("ZZLEER"), nullptr);
  EXPECT_EQ(uiContainerRecord("ZZLEER")->handler, nullptr);
  EXPECT_EQ(uiContainerOfGadget("#CNV_PRINT", 1), "#CON_PRINT");
  EXPECT_EQ(uiContainerOfGadget("#CNV_PRINT", 0), "#CON_PRINT");
  EXPECT_EQ(uiContainerOfGadget("#TXT_OUTSIDE", 1), "");
  EXPECT_EQ(uiContainerOfGadget("#GIBTS_NICHT", 0), "-1");
}

TEST_F(DlgTest, PageStackOperations) {
  EXPECT_EQ(uiContainerStack(3), kUiStartPage);
  EXPECT_EQ(uiContainerStack(2), -1);
  uiContainerStack(1, 10);
  uiContainerStack(1, 10);  // equal to the top: ignored
  uiContainerStack(1, 11);
  EXPECT_EQ(uiContainerStack(3), 11);
  EXPECT_EQ(uiContainerStack(2), 11);
  EXPECT_EQ(uiContainerStack(2), 10);
  EXPECT_EQ(uiContainerStack(2), -1);
  uiContainerStack(1, 12);
  uiContainerStack(1, -1);  // empties
  EXPECT_EQ(uiContainerStack(3), kUiStartPage);
  uiContainerStack(1, 13);
  uiContainerStack(0);
  EXPECT_EQ(uiContainerStack(3), kUiStartPage);
}

// Pages shown and events posted, without the event loop.
class PageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sysRegister("#CON_START", kUiStartPage);
    sysRegister("#CON_PA", 2600);
    sysRegister("#CON_PB", 2601);
    dlgNew();
    dlgWindow("#WIN_MAIN", "WIN_MAIN", "QUV", 400, 300);
    dlgMultiBox();
    for (const char* m : {"START", "PA", "PB"}) {
      uiContainerBegin(m, std::string("Seite ") + m);
      uiContainerEnd();
    }
    dlgClose();
    dlgClose();
    ASSERT_EQ(rt::guiDialogOpen(*dlgDocument(), "WIN_MAIN"), 0);
    uiContainerRecord("PB")->closesItself = 1;
    uiContainerAddShortcut("PA", rt::kGuiKeyInsert, 70);
    uiContainerAddShortcut("NOPAGE", rt::kGuiKeyDelete, 72);  // ignored
  }
  // The control events posted to pages since the last call: (container, type).
  std::vector<std::pair<std::int64_t, std::int64_t>> posted() {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (rt::GuiEvent e = rt::guiWaitEvent(0); e.kind != rt::kGuiEventNone; e = rt::guiWaitEvent(0))
      if (e.kind == rt::kGuiEventGadget && e.object != 313) out.emplace_back(e.object, e.type);
    return out;
  }
  using Posted = std::vector<std::pair<std::int64_t, std::int64_t>>;
};

TEST_F(PageTest, ShowBackAndCloseFollowTheStack) {
  uiContainerShow(-1, 0, -1);
  EXPECT_EQ(posted(), (Posted{{kUiStartPage, kUiTypePageOpened}}));
  uiContainerShow(2600, 0, -1);
  EXPECT_EQ(posted(), (Posted{{2600, kUiTypePageOpened}}));
  EXPECT_TRUE(rt::guiHidden(kUiStartPage));
  EXPECT_TRUE(rt::guiShortcutExists(kUiWinMain, rt::kGuiKeyInsert));
  EXPECT_EQ(rt::guiWindowTitle(kUiWinMain), "QUV – Seite PA");
  // Showing the page on top again posts the opened event again without a second push.
  uiContainerShow(2600, 0, -1);
  EXPECT_EQ(posted(), (Posted{{2600, kUiTypePageOpened}}));
  uiContainerShow(2601, 0, -1);
  posted();
  EXPECT_FALSE(rt::guiShortcutExists(kUiWinMain, rt::kGuiKeyInsert));
  // A page that closes itself gets a close request and stays.
  EXPECT_EQ(uiContainerClose(), 0);
  EXPECT_EQ(posted(), (Posted{{2601, kUiTypePageCloseRequest}}));
  EXPECT_EQ(uiContainerStack(3), 2601);
  // Going back with the returning flag posts type 0.
  uiContainerBack(1);
  EXPECT_EQ(posted(), (Posted{{2600, 0}}));
  EXPECT_TRUE(rt::guiHidden(2601));
  EXPECT_FALSE(rt::guiHidden(2600));
  // Back from the only page: the start page with an empty stack.
  EXPECT_EQ(uiContainerClose(), 1);
  EXPECT_EQ(posted(), (Posted{{kUiStartPage, kUiTypePageOpened}}));
  EXPECT_EQ(uiContainerStack(2), -1);
  EXPECT_EQ(rt::guiWindowTitle(kUiWinMain), "QUV");
  // Closing on an empty stack acts on the start page.
  EXPECT_EQ(uiContainerClose(), 1);
  EXPECT_EQ(posted(), (Posted{{kUiStartPage, kUiTypePageOpened}}));
}

TEST_F(PageTest, MenuItemsOpenTheirPageAndExitItemsEnd) {
  uiContainerAddMenu("PA", 20);
  uiContainerAddMenu("NOPAGE", 21);
  EXPECT_EQ(uiContainerMenuOpen(21), 0);
  UI_EVENT e{};
  e.ev = kUiEventMenu;
  e.wi = 0;
  e.me = 20;
  EXPECT_EQ(uiEventMenu(&e), 1);
  EXPECT_EQ(uiContainerStack(3), 2600);
  e.me = 4;  // "Hilfe": no page, no handler
  EXPECT_EQ(uiEventMenu(&e), 0);
  EXPECT_EQ(sysExit(-1), 0);
  e.me = 42;
  EXPECT_EQ(uiEventMenu(&e), 1);
  EXPECT_EQ(sysExit(-1), 1);
}

TEST_F(PageTest, WindowTitleCarriesTheVersionWhenSet) {
  prefsInt("Titelleiste-Version", 1, 1);
  uiContainerShow(-1, 0, -1);
  EXPECT_EQ(rt::guiWindowTitle(kUiWinMain), "QUV [v" + sysVersion() + "]");
  uiContainerShow(2600, 0, -1);
  EXPECT_EQ(rt::guiWindowTitle(kUiWinMain), "QUV – Seite PA [v" + sysVersion() + "]");
}

TEST_F(PageTest, EventTraceLineAndClosedWindows) {
  std::int64_t flags = 4;
  uiEventSetTraceFlags(&flags);
  while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
  }  // the shown window's size event
  rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 8);
  testing::internal::CaptureStdout();
  UI_EVENT* e = uiEventWait();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("\r\nEVENT: ev:13101 wi:0 ga:8 ty:0 me:8 ti:8 da:0 mx:", 0), 0u) << out;
  uiEventFree(e);
  uiEventSetTraceFlags(nullptr);
  // An event of a window that no longer exists is not dispatched.
  rt::guiPostEvent(rt::kGuiEventGadget, 7, 5);
  e = uiEventWait();
  EXPECT_EQ(uiEventGetWindow(e), -1);
  EXPECT_EQ(uiEventGetMouseX(e), 0);
  EXPECT_EQ(uiEventDispatch(e), 0);
  uiEventFree(e);
}

class HelperTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    rt::guiWindowOpen(20, 0, 0, 300, 200, "T", 0);
  }
  void TearDown() override {
    rt::guiWindowClose(20);
    UiTest::TearDown();
  }
};

TEST_F(HelperTest, SelectByTextAndData) {
  long long c = rt::guiGadgetCreate(rt::GuiKind::ComboBox, 700, 20, 0, 0, 100, 20);
  int i = 0;
  for (const char* t : {"Anna", "Max", "max", "Max"}) {
    rt::guiAddItem(c, -1, t);
    rt::guiSetItemData(c, i, i < 2 ? 5 : 7);
    ++i;
  }
  EXPECT_EQ(uiSelectByText(c, "max", 0), 1);
  EXPECT_EQ(rt::guiGetState(c), 2);
  // A text the combo does not list is shown as stored, for this record only; an empty one takes
  // the default.
  EXPECT_EQ(uiSelectByText(c, "MAX", 1), 0);
  EXPECT_EQ(rt::guiGetState(c), 4);
  EXPECT_EQ(rt::guiGetText(c), "MAX");
  EXPECT_EQ(uiSelectByText(c, "", 1), 0);
  EXPECT_EQ(rt::guiGetState(c), 1);
  EXPECT_EQ(rt::guiCountItems(c), 4);
  EXPECT_EQ(uiSelectByData(c, 7, -1), 1);
  EXPECT_EQ(rt::guiGetState(c), 2);  // the first of two equal values
  EXPECT_EQ(uiSelectByData(c, 9, -1), 0);
  EXPECT_EQ(rt::guiGetState(c), -1);
  EXPECT_EQ(uiGenderGet(c, -1, -1), -1);
}

// A form combo shows a stored value it does not list as an item of its own carrying the value, for
// that record only; a new record drops it.
TEST_F(HelperTest, SelectByDataShowsAStoredValueAsStored) {
  long long c = rt::guiGadgetCreate(rt::GuiKind::ComboBox, 701, 20, 0, 0, 100, 20);
  for (int v : {1, 2}) rt::guiSetItemData(c, rt::guiAddItem(c, -1, "Bahn " + std::to_string(v)), v);
  auto shown = [c] { return rt::guiGetState(c) < 0 ? std::string("-") : rt::guiGetText(c); };
  struct Case {
    std::int64_t value;
    std::string text, shown;
    int found;
    bool asStored;
  };
  for (const Case& k : {Case{9, "Bahn 9", "Bahn 9", 0, true}, Case{2, "", "Bahn 2", 1, false},
                        Case{-1, "", "< keine >", 0, true}, Case{57, "", "< unbekannt >", 0, true},
                        Case{1, "", "Bahn 1", 1, false}}) {
    SCOPED_TRACE(k.value);
    EXPECT_EQ(uiSelectByData(c, k.value, kUiSelectAsStored, k.text), k.found);
    EXPECT_EQ(shown(), k.shown);
    EXPECT_EQ(rt::guiGetItemData(c, static_cast<int>(rt::guiGetState(c))), k.value);  // a save reads it back
    EXPECT_EQ(uiSelectedAsStored(c), k.asStored);
    EXPECT_EQ(rt::guiCountItems(c), k.asStored ? 3 : 2);  // the one of the record before went with it
  }
  uiSelectByData(c, 9, kUiSelectAsStored);
  rt::guiSetState(c, 0);  // the user chose another lane
  EXPECT_FALSE(uiSelectedAsStored(c));
  uiSelectReset(c, -1);
  EXPECT_EQ(rt::guiCountItems(c), 2);
  EXPECT_EQ(rt::guiGetState(c), -1);
  // The combo filled anew meanwhile, now listing lane 9 itself: that item stays.
  uiSelectByData(c, 9, kUiSelectAsStored, "Bahn 9");
  rt::guiClearItems(c);
  for (int v : {9, 1}) rt::guiSetItemData(c, rt::guiAddItem(c, -1, "Bahn " + std::to_string(v)), v);
  EXPECT_EQ(uiSelectByData(c, 9, kUiSelectAsStored), 1);
  EXPECT_EQ(rt::guiCountItems(c), 2);
  EXPECT_FALSE(uiSelectedAsStored(c));
}

TEST_F(HelperTest, GenderFromOptions) {
  long long m = rt::guiGadgetCreate(rt::GuiKind::Option, 710, 20, 0, 0, 80, 20, "männlich");
  long long w = rt::guiGadgetCreate(rt::GuiKind::Option, 711, 20, 0, 20, 80, 20, "weiblich");
  long long x = rt::guiGadgetCreate(rt::GuiKind::Option, 712, 20, 0, 40, 80, 20, "mixed");
  EXPECT_EQ(uiGenderGet(m, w, x), 0);  // none set
  rt::guiSetState(w, 1);
  EXPECT_EQ(uiGenderGet(m, w, -1), 0);
  rt::guiSetState(x, 1);
  rt::guiSetState(w, 0);
  EXPECT_EQ(uiGenderGet(m, w, x), 2);
  rt::guiSetState(x, 0);
  rt::guiSetState(m, 1);
  EXPECT_EQ(uiGenderGet(m, w, x), 1);
  long long s = rt::guiGadgetCreate(rt::GuiKind::String, 713, 20, 0, 60, 80, 20);
  EXPECT_EQ(uiGenderGet(s, m, w), 0);
}

TEST_F(HelperTest, DatesAsNumbers) {
  long long d = rt::guiGadgetCreate(rt::GuiKind::Date, 720, 20, 0, 0, 100, 20, "", rt::kGuiDateCheckBox);
  EXPECT_EQ(uiDateSet(d, 20240229), 1);
  EXPECT_EQ(uiDateGet(d), 20240229);
  EXPECT_EQ(uiDateSet(d, 20240431), 1);  // rejected by the control, which keeps its value
  EXPECT_EQ(uiDateGet(d), 20240229);
  EXPECT_EQ(uiDateSet(d, 0), 0);
  EXPECT_EQ(uiDateGet(d), 0);
  long long s = rt::guiGadgetCreate(rt::GuiKind::String, 721, 20, 0, 30, 100, 20, "12.03.2024");
  EXPECT_EQ(uiDateSet(s, 20240101), 0);
  EXPECT_EQ(uiDateGet(s), 0);
  EXPECT_EQ(uiDateGet(9999), 0);
}

TEST_F(HelperTest, PicturesAreDecodedOncePerSize) {
  std::int64_t before = uiImageDecodeCount();
  std::int64_t a = uiIconCourse(50);
  EXPECT_GT(a, 0);
  EXPECT_EQ(uiIconCourse(33), a);
  EXPECT_NE(uiIconCourse(25), a);
  EXPECT_EQ(rt::guiImageWidth(a), 16);
  std::int64_t big = uiImageGet(&kUiPicPool50, 32, 32);
  EXPECT_NE(big, a);
  EXPECT_EQ(uiImageGet(&kUiPicPool50, 32, 32), big);
  EXPECT_LE(uiImageDecodeCount() - before, 3);
  EXPECT_EQ(uiIconGender(3), 0);
  EXPECT_GT(uiIconGender(2), 0);
  EXPECT_EQ(uiImageGet(nullptr, 16, 16), 0);
  EXPECT_EQ(rt::guiImageWidth(uiImageGet(&kUiPicBanner)), 500);
  // Every menu item of both bars has a picture.
  for (long long item : {0, 1, 3, 8, 35, 37, 42, 60, 62, 63, 66})
    EXPECT_NE(uiPictureOfMenuItem(item), nullptr);
  EXPECT_EQ(uiPictureOfMenuItem(67), nullptr);
}

}  // namespace
