// UI identifier numbers: each module's block of control numbers, window numbers and worker-task identifiers.
#include "app/ids.h"

#include "app/sys.h"

namespace {

const IdsBlock* find(const std::string& module) {
  for (const IdsBlock& b : idsBlocks())
    if (b.module == module) return &b;
  return nullptr;
}

}  // namespace

const std::vector<IdsBlock>& idsBlocks() {
  static const std::vector<IdsBlock> blocks = [] {
    std::vector<IdsBlock> out;
    int next = 0;
    for (const IdsCount& c : kIdsCounts) {
      if (std::string(c.module) == "csvexp") next = kIdsCsvexpStart;
      out.push_back({c.module, next, c.count});
      next += c.count;
    }
    return out;
  }();
  return blocks;
}

int idsBlockStart(const std::string& module) {
  const IdsBlock* b = find(module);
  return b ? b->start : -1;
}

int idsBlockCount(const std::string& module) {
  const IdsBlock* b = find(module);
  return b ? b->count : 0;
}

int idsLastControl() {
  const IdsBlock& last = idsBlocks().back();
  return last.start + last.count - 1;
}

bool idsRegisterBlock(const std::string& module, const std::vector<std::string>& names) {
  const IdsBlock* b = find(module);
  if (!b || static_cast<int>(names.size()) != b->count) return false;
  for (int i = 0; i < b->count; ++i) sysRegister(names[static_cast<std::size_t>(i)], b->start + i);
  return true;
}

void idsRegisterFixed() {
  idsRegisterBlock("framework",
                   {"#CNV_MAIN_TITLE", "#TXT_MAIN_TITLE", "#BIM_MAIN_TITLEHELP", "#IMG_START", "#TXT_START1",
                    "#TXT_START2", "#IMG_PROGRESS", "#TXT_PROGRESS_MAIN", "#PRG_PROGRESS",
                    "#TXT_PROGRESS_DETAIL", "#BUT_PROGRESS_ABBRECHEN", "#IMG_NOTIFY", "#TXT_NOTIFY_TEXT",
                    "#EDT_NOTIFY_TEXT", "#BUT_NOTIFY_1", "#BUT_NOTIFY_2", "#BUT_NOTIFY_3"});
  sysRegister("#WIN_MAIN", 0);
  sysRegister("#WIN_START", 1);
  sysRegister("#WIN_NOTIFY", 2);
  sysRegister("#WIN_PROGRESS", 3);
  sysRegister("#ASY_DEV", 0);
  sysRegister("#quvAsyncEventStart", 0);
  sysRegister("#quvAsyncEventEnd", 1);
  sysRegister("#quvAsyncEventData", 2);
}
