// A test's "Abbrechen" in the progress window of a wait, confirmed with "Ja", as the user cancels.
#pragma once

#include <QTest>
#include <functional>
#include <string>

#include "rt/gui/gui_qt.h"
#include "ui_test.h"

namespace uitest {

// Clicks "Abbrechen" once the progress window offers it and `ready` (when given) agrees, and
// answers the question that follows with "Ja". Notes the window's title. Start it before the wait.
class WaitCanceller {
 public:
  explicit WaitCanceller(std::function<bool()> ready = {}) {
    rt::guiSetRequesterHook([](const rt::GuiRequest&) {
      rt::GuiReply reply;
      reply.answer = rt::kGuiAnswerYes;
      return reply;
    });
    script_.add([this, ready] {
      if (!rt::guiWindowExists(kUiWinProgress) || rt::guiDisabled(kCancel)) return false;
      if (ready && !ready()) return false;
      title = rt::guiGetText(kTitle);
      QTest::mouseClick(rt::guiGadgetWidget(kCancel), Qt::LeftButton);
      return true;
    });
    script_.start();
  }
  ~WaitCanceller() { rt::guiSetRequesterHook(nullptr); }
  WaitCanceller(const WaitCanceller&) = delete;
  WaitCanceller& operator=(const WaitCanceller&) = delete;
  bool clicked() const { return script_.finished(); }

  std::string title;

 private:
  static constexpr long long kTitle = 320;
  static constexpr long long kCancel = 323;
  Script script_;
};

}  // namespace uitest
