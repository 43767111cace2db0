// UI identifier numbers: each module's block of control numbers, window numbers and worker-task identifiers.
#include "app/ids.h"

#include "app/sys.h"

namespace {

// Modules in number order with the count of their identifiers. The blocks follow each other
// without gaps, except that csvexp starts at 54.
struct Count {
  const char* module;
  int count;
};
constexpr Count kCounts[] = {
    {"dbconfig", 41},    {"csvexp", 12},     {"csvimp", 22},    {"info", 5},        {"log", 12},
    {"mail", 31},        {"normtab", 23},    {"prefs", 98},     {"print", 12},      {"start", 44},
    {"framework", 17},   {"update", 7},      {"verdef", 152},   {"zpunkte", 24},    {"veanw", 17},
    {"veergedit", 25},   {"veergexp", 154},  {"veergimp", 16},  {"vegruppe", 22},   {"velizenz", 26},
    {"vemeldedit", 59},  {"vemeldexp", 64},  {"vemeldimp", 16}, {"veperson", 60},   {"vespneu", 26},
    {"vestaffel", 27},   {"vestartr", 14},   {"testausw", 16},  {"testdoku", 15},   {"testedit", 6},
    {"testneu", 10},     {"testtyp", 8},     {"veverein", 19},  {"veverimp", 23},   {"trausw", 18},
    {"trdoku", 7},       {"trwasser", 20},   {"webpers", 11},   {"webver", 45},     {"wkanlage", 14},
    {"wkmeergedit", 14}, {"wkmeergexp", 82}, {"wkmeldab", 8},   {"wkmeldbest", 12}, {"wkmeldedit", 45},
    {"wkmeldimp", 53},   {"wkmeldrueck", 9}, {"wkprot", 158},   {"wksetzen", 15},   {"wkstamm", 47},
    {"wkstartk", 18},    {"wkukdexp", 20},   {"wkverexp", 7},   {"wkverimp", 23},   {"wkztplan", 12},
};
constexpr int kCsvexpStart = 54;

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
    for (const Count& c : kCounts) {
      if (std::string(c.module) == "csvexp") next = kCsvexpStart;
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
