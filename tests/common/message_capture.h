// Messages and boxes of the program captured for the tests instead of shown, so that no box waits
// for a click: messages with a key are gathered; a box takes over the gathered messages of its key
// and is recorded when a user would see it (no key, a warning or question among its messages, or
// messages without "only if problems").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/sys.h"

namespace capture {

struct Message {
  std::string key;
  std::string text;
  std::int64_t kind = 0;
};

struct Box {
  std::string heading;
  std::string key;
  std::int64_t onlyIfProblems = 0;
  std::vector<Message> messages;  // the key's messages at the time of showing
  bool asksDelete = false;        // asked before deleting: Return gives its second (keeping) button
};

// The value a box returns: given the box, whether it was recorded (seen) and the first button's
// value; -1 takes the first button.
using Answer = std::function<std::int64_t(const Box& box, bool seen, std::int64_t value1)>;

// Installs the handlers into the fixture's lists, which must outlive them (release() in TearDown).
inline void messages(std::vector<Message>& gathered, std::vector<Box>& boxes, Answer answer = {}) {
  sysSetMessageHandlers(
      [&gathered](const std::string& key, const std::string& text, std::int64_t kind) {
        if (!key.empty()) gathered.push_back({key, text, kind});
      },
      [&gathered, &boxes, answer](const std::string& heading, const std::string& key, std::int64_t,
                                  std::int64_t onlyIfProblems, std::int64_t value1, const std::string&, std::int64_t,
                                  const std::string&, std::int64_t, const std::string&) -> std::int64_t {
        Box box{heading, key, onlyIfProblems, {}, sysMessageTakeAskDelete()};
        bool problem = false;
        for (auto it = gathered.begin(); it != gathered.end();) {
          if (!key.empty() && it->key == key) {
            problem = problem || it->kind == 2 || it->kind == 4;
            box.messages.push_back(*it);
            it = gathered.erase(it);
          } else {
            ++it;
          }
        }
        const bool seen = key.empty() || problem || (!onlyIfProblems && !box.messages.empty());
        if (seen) boxes.push_back(box);
        const std::int64_t value = answer ? answer(box, seen, value1) : -1;
        return value >= 0 ? value : value1;
      });
}

inline void release() { sysSetMessageHandlers({}, {}); }

}  // namespace capture
