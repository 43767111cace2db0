// Typed values held for the record they were typed for.
#include "ui/uiHold.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "rt/gui/gui.h"

namespace {

struct Hold {
  UiHoldProc write;
  std::uint64_t due = 0;  // 0 not due, else the order in which it became due
};

struct HoldState {
  std::map<std::int64_t, Hold> holds;
  std::set<std::int64_t> contexts;
  std::uint64_t next = 1;
  bool kept = false;  // uiHoldKept since the event's routing or the outermost commit began
  int depth = 0;      // commits running (a procedure may commit again)
};

HoldState& st() {
  static HoldState s;
  return s;
}

// Runs one due hold; it is no longer due before its procedure runs, so that a commit started
// from inside the procedure does not run it again.
bool run(std::int64_t field) {
  auto it = st().holds.find(field);
  if (it == st().holds.end() || it->second.due == 0 || !it->second.write) return false;
  it->second.due = 0;
  UiHoldProc write = it->second.write;  // the procedure may bind the field anew
  write();
  return true;
}

}  // namespace

void uiHoldBind(std::int64_t field, UiHoldProc write) {
  st().holds[field] = Hold{std::move(write), 0};
}

void uiHoldTyped(std::int64_t field) {
  auto it = st().holds.find(field);
  if (it != st().holds.end() && it->second.due == 0) it->second.due = st().next++;
}

bool uiHoldBound(std::int64_t field) {
  auto it = st().holds.find(field);
  return it != st().holds.end() && it->second.write;
}

bool uiHoldDue(std::int64_t field) {
  auto it = st().holds.find(field);
  return it != st().holds.end() && it->second.due != 0;
}

void uiHoldDone(std::int64_t field) {
  auto it = st().holds.find(field);
  if (it != st().holds.end()) it->second.due = 0;
}

void uiHoldRelease(std::int64_t field) {
  st().holds.erase(field);
}

void uiHoldKept(std::int64_t field) {
  uiHoldTyped(field);
  st().kept = true;
}

bool uiHoldKeptNow() {
  return st().kept;
}

void uiHoldKeepNone() {
  st().kept = false;
}

int uiHoldCommit(std::int64_t field) {
  if (st().depth == 0) st().kept = false;
  ++st().depth;
  struct Out {
    ~Out() { --st().depth; }
  } out;
  if (field >= 0) return run(field) ? 1 : 0;
  std::vector<std::pair<std::uint64_t, std::int64_t>> due;
  for (const auto& [f, hold] : st().holds)
    if (hold.due != 0) due.emplace_back(hold.due, f);
  std::sort(due.begin(), due.end());
  int count = 0;
  for (const auto& [order, f] : due) count += run(f) ? 1 : 0;
  return count;
}

void uiHoldContext(std::int64_t gadget) {
  st().contexts.insert(gadget);
}

void uiHoldRoute(std::int64_t gadget, std::int64_t type) {
  st().kept = false;
  if (type == rt::kGuiTypeChange) uiHoldTyped(gadget);
  const bool acts = type == rt::kGuiTypeChange || type == rt::kGuiTypeLeftClick || type == rt::kGuiTypeLeftDoubleClick;
  if (acts && st().contexts.count(gadget)) uiHoldCommit(-1);
}

void uiHoldReset() {
  st() = HoldState{};
}
