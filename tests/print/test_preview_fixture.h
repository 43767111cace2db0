// Shared fixture of the export frame and preview tests: the real main window with the print page,
// a pump that routes events as the main loop does, sample documents and PDF inspection.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ids.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/draw/draw.h"
#include "rt/draw/drawqt.h"
#include "rt/fs.h"
#include "tests/ui/ui_test.h"

namespace previewtest {

// Control numbers of the print page, in the order of its identifier block.
inline std::int64_t printId(int index) {
  return idsBlockStart("print") + index;
}
inline std::int64_t kContainer() {
  return printId(0);
}
inline std::int64_t kPageBack() {
  return printId(1);
}
inline std::int64_t kPageCombo() {
  return printId(2);
}
inline std::int64_t kMaxPage() {
  return printId(3);
}
inline std::int64_t kPageOn() {
  return printId(4);
}
inline std::int64_t kZoomOut() {
  return printId(5);
}
inline std::int64_t kZoomText() {
  return printId(6);
}
inline std::int64_t kZoomIn() {
  return printId(7);
}
inline std::int64_t kZoomOriginal() {
  return printId(8);
}
inline std::int64_t kCanvas() {
  return printId(9);
}
inline std::int64_t kPrintButton() {
  return printId(10);
}
inline std::int64_t kPdfButton() {
  return printId(11);
}

inline std::string shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
  }
  return out;
}

inline bool havePoppler() {
  return !shell("command -v pdfinfo pdftotext").empty();
}
inline std::string pdfText(const std::string& path) {
  return shell("pdftotext -layout '" + path + "' -");
}
// A field of pdfinfo's report, such as "Pages" or "Page size".
inline std::string pdfInfo(const std::string& path, const std::string& key) {
  std::string report = "\n" + shell("pdfinfo '" + path + "'");
  size_t at = report.find("\n" + key + ":");
  if (at == std::string::npos) return "";
  size_t v = report.find_first_not_of(' ', at + key.size() + 2);
  size_t e = report.find('\n', v);
  return report.substr(v, e == std::string::npos ? std::string::npos : e - v);
}

inline std::string readFile(const std::string& path) {
  std::string data;
  rt::fsReadFile(path, data);
  return data;
}

// A sample list as an exporter builds it: standard header and footer, then one block per page
// (each too tall to share a page with the next). A logo on page 1 lets tests see whether the
// document was freed (its image copy goes with it).
struct Sample {
  VECVI_DOCUMENT* doc = nullptr;
  long long image = 0;  // the document's copy of the logo
};

inline Sample sampleDocument(int pages, const std::string& title = "Vereinsbestenliste") {
  Sample s;
  s.doc = vecviCreate("210,297", 1);
  EXP_HEADER header;
  header.zTitle = title;
  expHeaderAddLine(header, kExpLineHeading, "Bestenliste 2024", "");
  expHeaderAddLine(header, kExpLineSubHeading, expDateRange("01.06.2024", "02.06.2024") + ", 50 m, Köln", "");
  expHeaderAddLine(header, kExpLineLabel, "Verein", "SV Wasserfreunde Köln");
  expPageHeader(s.doc, header);
  expPageFooter(s.doc, header);
  vecviBeginSection(s.doc, "", 0, 0);
  for (int p = 1; p <= pages; ++p) {
    vecviBeginBlock(s.doc, 0);
    if (p == 1) {
      long long logo = rt::drawImageLoad(std::string(QUV_TEST_DATA) + "/print/logo.png");
      vecviImageCell(s.doc, 0, 22, 40, 20, logo, VECVI_LN_NEXTLINE, 0, VECVI_ALIGN_CENTER,
                     VECVI_VALIGN_CENTER, 0);
      rt::drawImageFree(logo);
      s.image = s.doc->Images.empty() ? 0 : s.doc->Images.back();
    }
    vecviSetFont(s.doc, "Arial", VECVI_FONT_BOLD, 3.5);
    vecviSetFillColor(s.doc, 0xFFE8E0D0);
    vecviTextCell(s.doc, 15, 7, "Platz", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER,
                  VECVI_VALIGN_CENTER, 1);
    vecviTextCell(s.doc, 80, 7, "Name", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT,
                  VECVI_VALIGN_CENTER, 1);
    vecviTextCell(s.doc, 40, 7, "Strecke", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT,
                  VECVI_VALIGN_CENTER, 1);
    vecviTextCell(s.doc, 0, 7, "Zeit", VECVI_LN_NEXTLINE, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT,
                  VECVI_VALIGN_CENTER, 1);
    vecviSetFont(s.doc, "Arial", VECVI_FONT_REGULAR, 3.5);
    static const char* const kNames[] = {"Müller, Jana",  "Özdemir, Can",  "Weiß, Lena",   "Schäfer, Tim",
                                         "Groß, Marie",   "Krämer, Jonas", "Böhm, Sophie", "Nguyen, Anh",
                                         "Fischer, Paul", "Jüngling, Ida"};
    for (int r = 0; r < 20; ++r) {
      vecviTextCell(s.doc, 15, 7, std::to_string((p - 1) * 20 + r + 1), VECVI_LN_RIGHT, VECVI_BORDER_ALL,
                    VECVI_ALIGN_CENTER, VECVI_VALIGN_CENTER, 0);
      vecviTextCell(s.doc, 80, 7, kNames[r % 10], VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT,
                    VECVI_VALIGN_CENTER, 0);
      vecviTextCell(s.doc, 40, 7, r % 2 ? "100m Freistil" : "50m Brust", VECVI_LN_RIGHT, VECVI_BORDER_ALL,
                    VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
      vecviTextCell(s.doc, 0, 7, "1:0" + std::to_string(r % 10) + "," + std::to_string(10 + r),
                    VECVI_LN_NEXTLINE, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, VECVI_VALIGN_CENTER, 0);
    }
  }
  return s;
}

// The real main window (hidden behind nothing, offscreen) with the print page, and a pump that
// hands events to the page on top as the main loop does.
class PreviewTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    rt::drawSetCanvasLookup(nullptr);
    printReset();
    expReset();
    prefsDefine();
    prefsValidate();
    prefsInt("Export-Verhalten", 1, 2);
    addModule("print");
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1000, 800);
    pump();
  }
  void TearDown() override {
    printReset();
    expReset();
    UiTest::TearDown();
  }
  // Takes pending events; bound procedures run, events of the main window reach the page on top
  // and menu events the menu handlers. Returns the events taken.
  std::vector<rt::GuiEvent> pump() {
    std::vector<rt::GuiEvent> out;
    for (;;) {
      rt::GuiEvent e = rt::guiWaitEvent(0);
      if (e.kind == rt::kGuiEventNone) break;
      out.push_back(e);
      UI_EVENT u{};
      u.ev = e.kind;
      u.wi = e.window;
      u.ga = u.me = u.ti = e.object;
      u.ty = e.type;
      u.da = e.data;
      uiEventDispatch(&u);
      uiEventMenu(&u);
    }
    return out;
  }
  // A click on a control of the main window, handled at once.
  void click(std::int64_t gadget, std::int64_t type = 0) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, gadget, type);
    pump();
  }
  std::vector<std::string> comboItems() {
    std::vector<std::string> out;
    for (int i = 0; i < rt::guiCountItems(kPageCombo()); ++i)
      out.push_back(rt::guiGetItemText(kPageCombo(), i));
    return out;
  }
  // A folder of its own in the test's data folder.
  std::string folder(const std::string& name) {
    std::string dir = dataDir() + name + "/";
    rt::fsMakeDirs(dir);
    return dir;
  }
  // Answers file requesters with the file (empty: cancelled) and records them.
  void answerSaveWith(const std::string& file, int pattern = 0) {
    rt::guiSetRequesterHook([this, file, pattern](const rt::GuiRequest& r) {
      requests.push_back(r);
      rt::GuiReply reply;
      if (!file.empty()) reply.files = {file};
      reply.pattern = pattern;
      return reply;
    });
  }
  std::vector<rt::GuiRequest> requests;
};

}  // namespace previewtest
