// XML dialog layout engine: control tree, geometry rules, ids, errors and a PNG grab.
#include <QImage>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rt/gui/gui_qt.h"
#include "rt/xml.h"
#include "test_gui_util.h"

using namespace rt;
using namespace guitest;

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(QUV_TEST_DATA) + "/rt/gui/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GuiDialog : public GuiTest {
 protected:
  long long openSample(int calls = 0) {
    (void)calls;
    std::string error;
    long long w = guiDialogOpenText(fixture("sample.xml"), "win_test", -1, -1, &error);
    EXPECT_EQ(w, 10) << error;
    if (w >= 0) track(w);
    return w;
  }
  void show(long long w) {
    guiWindowHide(w, false);
    QTest::qWait(20);
  }
};

TEST_F(GuiDialog, EveryElementKindBecomesItsControl) {
  long long w = openSample();
  ASSERT_EQ(w, 10);
  EXPECT_EQ(guiWindowTitle(w), "Testfenster");
  EXPECT_TRUE(guiWindowHidden(w)) << "the invisible flag creates the window hidden";
  struct Expect {
    long long number;
    GuiKind kind;
  };
  const Expect expected[] = {
      {100, GuiKind::Canvas},   {101, GuiKind::Text},     {102, GuiKind::ButtonImage}, {103, GuiKind::Container},
      {104, GuiKind::String},   {105, GuiKind::CheckBox}, {106, GuiKind::Option},      {107, GuiKind::Option},
      {108, GuiKind::ComboBox}, {109, GuiKind::Date},     {110, GuiKind::Hyperlink},   {111, GuiKind::Splitter},
      {112, GuiKind::ListIcon}, {113, GuiKind::Panel},    {114, GuiKind::Tree},        {115, GuiKind::ListView},
      {116, GuiKind::Editor},   {117, GuiKind::Frame},    {118, GuiKind::Image},       {119, GuiKind::ProgressBar},
      {120, GuiKind::Button},   {121, GuiKind::Button},   {122, GuiKind::Container},   {123, GuiKind::ScrollArea},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(guiGadgetKind(e.number), e.kind) << e.number;
    EXPECT_EQ(guiGadgetWindow(e.number), w) << e.number;
  }
  EXPECT_EQ(guiGetText(120), "Übernehmen");
  EXPECT_EQ(guiGetText(117), "Bild");
  EXPECT_TRUE(guiDisabled(121));
  EXPECT_TRUE(guiHidden(122));
  EXPECT_FALSE(guiHidden(103));
  EXPECT_EQ(guiCountItems(113), 3);
  EXPECT_EQ(guiGetItemText(113, 1), "Zwei");
  EXPECT_EQ(guiGetAttribute(119, kGuiAttrMaximum), 200);
  EXPECT_EQ(guiGetColumnTitle(112, 0), "Spalte");
  // flags: both spellings of a flag name select it
  EXPECT_TRUE(guiGadgetFlags(112) & kGuiListIconCheckBoxes);
  EXPECT_TRUE(guiGadgetFlags(116) & kGuiEditorReadOnly);
  EXPECT_TRUE(guiGadgetFlags(105) & kGuiCheckBoxRight);
  // options of one group exclude each other
  guiSetState(106, 1);
  guiSetState(107, 1);
  EXPECT_EQ(guiGetState(106), 0);
  EXPECT_EQ(guiGetState(107), 1);
  // the date mask is the display format
  guiDateSet(109, 20240229);
  EXPECT_EQ(guiGetText(109), "29.02.2024");
}

TEST_F(GuiDialog, GeometryFollowsExpandColspanAndAlign) {
  long long w = openSample();
  ASSERT_EQ(w, 10);
  show(w);
  // minimum size of the definition
  EXPECT_GE(guiWindowWidth(w), 520);
  EXPECT_GE(guiWindowHeight(w), 380);

  // title bar: the canvas keeps its width, the second item takes the rest
  EXPECT_EQ(guiGadgetWidth(100), 50);
  EXPECT_GT(guiGadgetWidth(101), 300);
  EXPECT_GT(guiGadgetWindowX(102), guiGadgetWindowX(101));

  // colspan: the string spans the cells of both options below it
  EXPECT_EQ(guiGadgetWindowX(104), guiGadgetWindowX(106));
  EXPECT_EQ(guiGadgetWindowX(104) + guiGadgetWidth(104), guiGadgetWindowX(107) + guiGadgetWidth(107));
  // colexpand item:2: the second column is the widest
  EXPECT_GT(guiGadgetWidth(106), guiGadgetWidth(107));

  // expand "no" with align right: the buttons sit at the right edge (window margin 10)
  int right = guiGadgetWindowX(121) + guiGadgetWidth(121);
  EXPECT_EQ(right, guiWindowWidth(w) - 10);
  EXPECT_GT(guiGadgetWindowX(117), 100);

  // expand item:3 of the outer vbox: extra height goes to the page area only
  int titleY = guiGadgetWindowY(100), pageH = guiGadgetHeight(103), titleH = guiGadgetHeight(100);
  guiWindowResize(w, -1, -1, guiWindowWidth(w), guiWindowHeight(w) + 100);
  QTest::qWait(20);
  EXPECT_EQ(guiGadgetWindowY(100), titleY);
  EXPECT_EQ(guiGadgetHeight(100), titleH);
  EXPECT_EQ(guiGadgetHeight(103), pageH + 100);
  // the hidden container shares the multibox area
  EXPECT_EQ(guiGadgetWindowY(122), guiGadgetWindowY(103));

  // splitter minimum of its first part
  EXPECT_GE(guiGadgetWidth(112), 120);
}

TEST_F(GuiDialog, PngGrabShowsTheLaidOutControls) {
  long long w = openSample();
  ASSERT_EQ(w, 10);
  guiAddItem(112, -1, "Zeile 1");
  guiSetText(101, "Seitentitel");
  show(w);
  guiCanvasFill(100, guiRgb(0, 127, 255));  // after showing: a resize gives the canvas a fresh image
  std::string path = (std::filesystem::temp_directory_path() / "quv-gui-sample.png").string();
  std::string error;
  ASSERT_TRUE(guiWindowScreenshot(w, path, &error)) << error;
  QImage img(QString::fromStdString(path));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), guiWindowWidth(w, false));
  // the blue canvas is where the layout put it
  QColor c = img.pixelColor(guiGadgetWindowX(100) + 25, guiGadgetWindowY(100) + 15);
  EXPECT_EQ(c, QColor(0, 127, 255));
  // and the picture is not one flat colour
  QColor first = img.pixelColor(0, 0);
  bool varied = false;
  for (int y = 0; y < img.height() && !varied; y += 7)
    for (int x = 0; x < img.width() && !varied; x += 7) varied = img.pixelColor(x, y) != first;
  EXPECT_TRUE(varied);
  std::filesystem::remove(path);
}

TEST_F(GuiDialog, OneventBindsTheProcedureToTheControl) {
  int calls = 0;
  long long seenType = -1;
  guiSetProcResolver([&](const std::string& name) -> GuiProc {
    if (name != "testCanvasCall()") return {};
    return [&]() {
      ++calls;
      seenType = guiCurrentEvent().type;
    };
  });
  long long w = openSample();
  ASSERT_EQ(w, 10);
  show(w);
  guiPostEvent(kGuiEventGadget, w, 100, 6);
  GuiEvent e = waitFor(kGuiEventGadget, 100, 2000, 6);
  EXPECT_EQ(e.kind, kGuiEventGadget);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenType, 6);
}

// Escape in a dialog presses the cancelling button of its button row: the last rejecting one, else
// the "no", else the only button; a window without one, or with its own Escape shortcut, is left
// to that.
TEST_F(GuiDialog, EscapePressesTheCancellingButtonOfTheButtonRow) {
  struct Case {
    const char* buttons;  // the button elements, numbered 301, 302, 303
    long long pressed;    // -1: none
    bool shortcut = false;
  } cases[] = {
      {"<button id='301' text='OK'/>", 301},
      {"<button id='301' text='Ja' role='yes'/><button id='302' text='Nein' role='no'/>", 302},
      {"<button id='301' text='Ja' role='yes'/><button id='302' text='Nein' role='no'/>"
       "<button id='303' text='Abbrechen' role='reject'/>",
       303},
      {"<button id='301' text='Fortfahren'/><button id='302' text='Abbrechen'/>", 302},
      {"<button id='301' text='Speichern' role='accept'/><button id='302' text='Übernehmen' role='accept'/>",
       -1},
      {"<button id='301' text='Fortfahren'/><button id='302' text='Abbrechen'/>", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    const std::string xml = std::string(
                                "<dialogs><window name='box' text='Box' flags='#KX_Window_TitleBar'><vbox>"
                                "<text text='Weiter?'/><buttonbox>") +
                            c.buttons + "</buttonbox></vbox></window></dialogs>";
    std::string error;
    ASSERT_EQ(guiDialogOpenText(xml, "box", 30, -1, &error), 30) << error;
    track(30);
    if (c.shortcut) guiShortcutAdd(30, kGuiKeyEscape, 77);
    guiWindowActivate(30);
    guiSetFocus(301);
    drain(10);
    QTest::keyClick(guiGadgetWidget(301), Qt::Key_Escape);
    const std::vector<GuiEvent> events = drain(10);
    for (long long b : {301, 302, 303})
      EXPECT_EQ(contains(events, kGuiEventGadget, b, kGuiTypeLeftClick), b == c.pressed) << b;
    EXPECT_EQ(contains(events, kGuiEventMenu, 77), c.shortcut);
    guiWindowClose(30);
  }
}

TEST_F(GuiDialog, WindowIsFoundByNameIgnoringCaseAndNumberedByItsId) {
  std::string error;
  long long w = guiDialogOpenText(fixture("sample.xml"), "Win_Other", -1, -1, &error);
  EXPECT_EQ(w, 11) << error;
  track(11);
  EXPECT_EQ(guiWindowTitle(11), "Anderes Fenster");
  EXPECT_FALSE(guiWindowHidden(11));
  // a number given by the caller wins over the id
  long long w2 = guiDialogOpenText(fixture("sample.xml"), "WIN_OTHER", 42, -1, &error);
  EXPECT_EQ(w2, 42);
  track(42);
}

TEST_F(GuiDialog, BrokenDefinitionsFailWithAGermanMessage) {
  struct Case {
    const char* xml;
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"<dialogs><window id='#WIN_TEST' name='A'><text/></window></dialogs>", "B", "ist in der Definition nicht vorhanden"},
      {"<fenster><window id='#WIN_TEST' name='A'/></fenster>", "A", "kein Wurzelelement"},
      {"<dialogs><window name='A'><text/></window></dialogs>", "A", "keine gültige Kennung"},
      {"<dialogs><window id='#WIN_TEST' name='A'><vbox><knopf/></vbox></window></dialogs>", "A", "Unbekanntes Element \"knopf\""},
      {"<dialogs><window id='#WIN_TEST' name='A'><vbox><button id='#BUT_OK'/><button id='#but_ok'/></vbox></window></dialogs>",
       "A", "doppelt vergeben"},
      {"<dialogs><window id='#WIN_TEST' name='A'><panel><vbox/></panel></window></dialogs>", "A", "nur Elemente \"tab\""},
      {"<dialogs><window", "A", "XML-Fehler"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(guiDialogOpenText(c.xml, c.name, -1, -1, &error), -1) << c.xml;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.xml << " -> " << error;
    EXPECT_FALSE(guiWindowExists(10)) << "a failed window is not left behind: " << c.xml;
  }
}

TEST_F(GuiDialog, OpensFromABuiltDocument) {
  XmlDocument doc = xmlCreate("dialogs");
  XmlNode* win = xmlAddChild(xmlRoot(doc), "window");
  xmlSetAttr(win, "id", "#WIN_TEST");
  xmlSetAttr(win, "name", "WIN_MAIN");
  xmlSetAttr(win, "width", "400");
  xmlSetAttr(win, "height", "300");
  XmlNode* box = xmlAddChild(win, "vbox");
  xmlSetAttr(box, "expand", "item:2");
  XmlNode* t = xmlAddChild(box, "text");
  xmlSetAttr(t, "text", "Die Aktualisierung für QUV wird angewendet...");
  xmlSetAttr(t, "flags", "#KX_Text_Center");
  xmlSetAttr(xmlAddChild(box, "listicon"), "id", "#LII_LISTE");
  XmlNode* p = xmlAddChild(box, "progressbar");
  xmlSetAttr(p, "id", "#PRG_STAND");
  xmlSetAttr(p, "height", "10");
  XmlNode* single = xmlAddChild(box, "singlebox");
  xmlSetAttr(single, "expand", "no");
  xmlSetAttr(single, "margin", "0");
  xmlSetAttr(single, "align", "top,center");
  XmlNode* b = xmlAddChild(single, "button");
  xmlSetAttr(b, "id", "#BUT_OK");
  xmlSetAttr(b, "text", "Fertigstellen");
  xmlSetAttr(b, "height", "30");
  std::string error;
  long long w = guiDialogOpen(doc, "win_main", -1, -1, &error);
  ASSERT_EQ(w, 10) << error;
  track(w);
  QTest::qWait(20);
  EXPECT_GE(guiWindowWidth(w), 400);
  EXPECT_GE(guiWindowHeight(w), 300);
  EXPECT_GE(guiGadgetHeight(120), 30);
  // singlebox align top,center: the button is centred, not stretched
  int centre = guiGadgetWindowX(120) + guiGadgetWidth(120) / 2;
  EXPECT_NEAR(centre, guiWindowWidth(w) / 2, 2);
  EXPECT_LT(guiGadgetWidth(120), guiWindowWidth(w) / 2);
  // the list takes the spare height
  EXPECT_GT(guiGadgetHeight(112), 150);
}

// A deferred container is made empty; its content is built by the first use of one of its controls
// or when asked, once, and the caller hears of it; errors inside it still stop the opening.
TEST_F(GuiDialog, DeferredContainersAreBuiltOnFirstUse) {
  const std::string xml =
      "<dialogs><window id='#WIN_TEST' name='A' width='300' height='200'><vbox>"
      "<container id='#CON_A' later='yes'><vbox><string id='#STR_NAME' text='Anna'/><button id='#BUT_OK'/></vbox>"
      "</container>"
      "<container id='#CON_B' later='yes'><listicon id='#LII_LISTE'/></container>"
      "<text id='#TXT_TITLE' text='Titel'/></vbox></window></dialogs>";
  XmlDocument doc;
  ASSERT_TRUE(xmlParse(xml, doc));
  std::vector<long long> built;
  GuiDeferral deferral;
  deferral.deferred = [](const XmlNode* el) { return xmlAttr(el, "later") == "yes"; };
  deferral.built = [&built](long long container) { built.push_back(container); };
  std::string error;
  long long w = guiDialogOpen(doc, "A", -1, -1, &error, deferral);
  ASSERT_EQ(w, 10) << error;
  track(w);
  EXPECT_TRUE(guiDialogDeferred(103));
  EXPECT_TRUE(guiDialogDeferred(122));
  EXPECT_FALSE(guiDialogDeferred(101)) << "a control outside stays as it is";
  EXPECT_EQ(guiGetText(101), "Titel");
  EXPECT_TRUE(built.empty());

  EXPECT_EQ(guiGetText(104), "Anna") << "the first use builds the content";
  EXPECT_EQ(built, std::vector<long long>{103});
  EXPECT_FALSE(guiDialogDeferred(103));
  EXPECT_EQ(guiGadgetKind(120), GuiKind::Button);
  EXPECT_FALSE(guiDialogBuildDeferred(103)) << "built once";
  EXPECT_TRUE(guiDialogDeferred(122));

  EXPECT_TRUE(guiDialogBuildDeferred(122));
  EXPECT_EQ(built, (std::vector<long long>{103, 122}));
  EXPECT_EQ(guiGadgetKind(112), GuiKind::ListIcon);

  guiWindowClose(w);
  EXPECT_FALSE(guiGadgetExists(104));

  const std::string broken[] = {
      "<dialogs><window id='#WIN_TEST' name='A'><vbox><container id='#CON_A' later='yes'><knopf/></container>"
      "</vbox></window></dialogs>",
      "<dialogs><window id='#WIN_TEST' name='A'><vbox><button id='#BUT_OK'/><container id='#CON_A' later='yes'>"
      "<button id='#but_ok'/></container></vbox></window></dialogs>"};
  for (const std::string& b : broken) {
    XmlDocument bad;
    ASSERT_TRUE(xmlParse(b, bad));
    EXPECT_EQ(guiDialogOpen(bad, "A", -1, -1, &error, deferral), -1) << b;
    EXPECT_FALSE(guiWindowExists(10)) << b;
  }
}

}  // namespace
