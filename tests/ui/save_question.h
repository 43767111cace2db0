// A test's answer to the question a form left with changes asks, for the whole of a test.
#pragma once

#include <string>

#include "ui_test.h"

namespace uitest {

// Answers the question of a form left with changes ("... Sollen sie jetzt gespeichert werden?") with
// the given button (1 "Ja", 2 "Nein") for as long as it lives; every other box is left to the test.
// Its timer runs on a window of its own, beside a script's.
class SaveQuestionAnswerer {
 public:
  explicit SaveQuestionAnswerer(int button) : button_(button) {
    rt::guiWindowOpen(kWindow, 0, 0, 10, 10, "", rt::kGuiWindowInvisible);
    rt::guiTimerAdd(kWindow, 1, 5);
    binding_ = rt::guiBind(rt::kGuiEventTimer, kWindow, 1, -1, [this] {
      // After a click the box gets a moment to close; a question that follows is answered too.
      if (!boxOpen()) {
        wait_ = 0;
        return;
      }
      if (wait_ > 0) {
        --wait_;
        return;
      }
      const BoxInfo box = readBox();
      if ((box.heading + box.list).find("Sollen sie jetzt gespeichert werden?") == std::string::npos) return;
      wait_ = 20;
      ++asked;
      clickBox(button_);
    });
  }
  ~SaveQuestionAnswerer() {
    rt::guiUnbind(binding_);
    rt::guiWindowClose(kWindow);
  }
  int asked = 0;

 private:
  static constexpr long long kWindow = 19;
  int button_;
  long long binding_ = 0;
  int wait_ = 0;
};

}  // namespace uitest
