// Helpers shared by the GUI layer tests: one application, a small name registry, event draining.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "rt/gui/gui.h"

namespace guitest {

// Gives the GUI tests a common fixture and helpers for names and events. The fixture starts the
// GUI layer, installs a resolver that looks names up in the registry after lower-casing them, and
// empties the event queue; on the way out it closes the windows it knows of and removes the hooks.
// Tests act on gadgets and then use drain() with contains() to judge what has arrived, or
// waitFor() to wait for one particular event.
inline std::string lower(std::string s) {
  // The cast matters: passing std::tolower a negative char, such as a byte of a UTF-8 umlaut, is
  // undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Identifiers of the test dialog and of code-built windows.
inline std::map<std::string, long long>& registry() {
  // Built on the first call and shared from then on. Keys must be lower case, because the resolver
  // lowers the name before looking it up.
  static std::map<std::string, long long> names = {
      {"#win_test", 10},   {"#win_other", 11},  {"#cnv_title", 100}, {"#txt_title", 101},
      {"#bim_help", 102},  {"#con_a", 103},     {"#str_name", 104},  {"#che_aktiv", 105},
      {"#opt_a", 106},     {"#opt_b", 107},     {"#com_art", 108},   {"#dat_von", 109},
      {"#hyl_web", 110},   {"#spl_main", 111},  {"#lii_liste", 112}, {"#pan_tabs", 113},
      {"#tre_baum", 114},  {"#liv_liste", 115}, {"#edt_text", 116},  {"#frm_bild", 117},
      {"#img_bild", 118},  {"#prg_stand", 119}, {"#but_ok", 120},    {"#but_abbrechen", 121},
      {"#con_b", 122},     {"#scr_roll", 123},
  };
  return names;
}

// Takes every pending event (pumping Qt) and returns them.
inline std::vector<rt::GuiEvent> drain(int settleMs = 0) {
  std::vector<rt::GuiEvent> out;
  QElapsedTimer t;
  t.start();
  // Runs at least once, so with settleMs 0 it empties the queue a single time; a larger value
  // keeps collecting events that arrive late.
  do {
    for (;;) {
      rt::GuiEvent e = rt::guiWaitEvent(0);
      if (e.kind == rt::kGuiEventNone) break;
      out.push_back(e);
    }
  } while (t.elapsed() < settleMs);
  return out;
}

// Waits up to ms for an event matching kind and object; other events are skipped.
inline rt::GuiEvent waitFor(long long kind, long long object, int ms = 2000, long long type = -1) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    // At least 1 ms, because time passes between the loop test and this line and the difference
    // could otherwise reach 0 or less.
    rt::GuiEvent e = rt::guiWaitEvent(static_cast<int>(std::max<qint64>(1, ms - t.elapsed())));
    if (e.kind == kind && e.object == object && (type < 0 || e.type == type)) return e;
  }
  // On a timeout the caller gets a default-constructed event and has to check its fields.
  return {};
}

inline bool contains(const std::vector<rt::GuiEvent>& events, long long kind, long long object, long long type = -1) {
  return std::any_of(events.begin(), events.end(), [&](const rt::GuiEvent& e) {
    // A negative type, the default, matches events of whatever type.
    return e.kind == kind && e.object == object && (type < 0 || e.type == type);
  });
}

class GuiTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rt::guiInit());
    rt::guiSetNameResolver([](const std::string& name) -> long long {
      auto it = registry().find(lower(name));
      return it == registry().end() ? -1 : it->second;
    });
    rt::guiSetRequesterHook({});
    rt::guiSetKeyFilter({});
    // Events left by an earlier test must not be counted in this one.
    drain();
  }
  void TearDown() override {
    for (long long w : opened_) rt::guiWindowClose(w);
    // Hooks may capture the fixture or a test's locals, so they are removed before those go away.
    rt::guiSetKeyFilter({});
    rt::guiSetRequesterHook({});
    rt::guiSetProcResolver({});
    drain();
  }
  // A plain window with absolute positions, shown.
  long long openWindow(long long number, int width = 400, int height = 300) {
    EXPECT_TRUE(rt::guiWindowOpen(number, 50, 50, width, height, "Test", rt::kGuiWindowSystemMenu | rt::kGuiWindowSizeGadget));
    opened_.push_back(number);
    return number;
  }
  // For windows opened by other means than openWindow, so that TearDown closes them too.
  void track(long long window) { opened_.push_back(window); }
  std::vector<long long> opened_;
};

}  // namespace guitest
