// Work on a thread of its own that must never reach the windows (a background upload).
#pragma once

#include <string>
#include <vector>

// While one lives on a thread, the messages added there (sysMessageAdd) are kept in it instead of
// shown, and status texts, progress and network waits of that thread show nothing.
class SysBackground {
 public:
  SysBackground();
  ~SysBackground();
  SysBackground(const SysBackground&) = delete;
  SysBackground& operator=(const SysBackground&) = delete;
  // The texts added on this thread since it began (or since the last take), oldest first.
  std::vector<std::string> takeMessages();
  void add(const std::string& text) { messages_.push_back(text); }

 private:
  std::vector<std::string> messages_;
  SysBackground* previous_ = nullptr;
};
// Whether the calling thread runs under a SysBackground.
bool sysInBackground();
