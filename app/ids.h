// UI identifier numbers: each module's block of control numbers, window numbers and worker-task identifiers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One module's block of control numbers.
struct IdsBlock {
  std::string module;  // module name in lower case; "framework" for the window frame's controls
  int start = 0;
  int count = 0;
};

// The number of identifiers of each module, in number order. The blocks follow each other without
// gaps, except that csvexp starts at 54 (41 to 53 belong to no block).
struct IdsCount {
  const char* module;
  int count;
};
inline constexpr IdsCount kIdsCounts[] = {
    {"dbconfig", 41},    {"csvexp", 12},     {"csvimp", 22},    {"info", 5},        {"log", 12},
    {"mail", 31},        {"normtab", 23},    {"prefs", 98},     {"print", 12},      {"start", 44},
    {"framework", 17},   {"update", 7},      {"verdef", 153},   {"zpunkte", 24},    {"veanw", 17},
    {"veergedit", 25},   {"veergexp", 154},  {"veergimp", 16},  {"vegruppe", 22},   {"velizenz", 26},
    {"vemeldedit", 59},  {"vemeldexp", 64},  {"vemeldimp", 16}, {"veperson", 60},   {"vespneu", 26},
    {"vestaffel", 27},   {"vestartr", 14},   {"testausw", 16},  {"testdoku", 15},   {"testedit", 6},
    {"testneu", 10},     {"testtyp", 8},     {"veverein", 19},  {"veverimp", 23},   {"trausw", 18},
    {"trdoku", 7},       {"trwasser", 20},   {"webpers", 11},   {"webver", 45},     {"wkanlage", 14},
    {"wkmeergedit", 14}, {"wkmeergexp", 82}, {"wkmeldab", 8},   {"wkmeldbest", 12}, {"wkmeldedit", 45},
    {"wkmeldimp", 53},   {"wkmeldrueck", 9}, {"wkprot", 158},   {"wksetzen", 20},   {"wkstamm", 47},
    {"wkstartk", 18},    {"wkukdexp", 20},   {"wkverexp", 7},   {"wkverimp", 23},   {"wkztplan", 12},
    {"wkergexp", 8},     {"wkukdvl", 6},      {"wkergliste", 6},
    {"wkzeitnahme", 11}, {"wklive", 10},       {"dbserver", 10},
};
inline constexpr int kIdsCsvexpStart = 54;

// Block size of a module at compile time; a module without block does not compile.
consteval int idsCountOf(std::string_view module) {
  for (const IdsCount& c : kIdsCounts)
    if (module == c.module) return c.count;
  throw "module without a block of control numbers";
}
// First control number of a module's block at compile time.
consteval int idsStartOf(std::string_view module) {
  int next = 0;
  for (const IdsCount& c : kIdsCounts) {
    if (std::string_view(c.module) == "csvexp") next = kIdsCsvexpStart;
    if (module == c.module) return next;
    next += c.count;
  }
  throw "module without a block of control numbers";
}

// A module's identifiers are written once, as an X-macro list of (enum name, identifier) such as
// X(CON, "#CON_NORMTAB") X(COM_AUSWAHL, "#COM_NORMTAB_AUSWAHL") ..., one pair a line, in block order;
// QUV_DECLARE_IDS(normtab, NORMTAB_IDS) gives the enum Id (CON, COM_AUSWAHL, ..., kIdCount), the names
// kIdNames for the registry, the control number of an identifier g(COM_AUSWAHL), and a compile-time check
// that the list fills the module's block exactly.
#define QUV_ID_ENUM(id, name) id,
#define QUV_ID_NAME(id, name) name,
#define QUV_DECLARE_IDS(module, LIST)                                                              \
  enum Id : int { LIST(QUV_ID_ENUM) kIdCount };                                                    \
  constexpr const char* kIdNames[] = {LIST(QUV_ID_NAME)};                                          \
  static_assert(kIdCount == idsCountOf(#module),                                                   \
                "the identifiers of module " #module " do not fill its block of control numbers"); \
  [[maybe_unused]] constexpr std::int64_t g(Id id) {                                               \
    return idsStartOf(#module) + id;                                                               \
  }

// All blocks in number order. The numbers 41 to 53 belong to no block.
const std::vector<IdsBlock>& idsBlocks();
// First control number of a module's block, -1 for a module without block.
int idsBlockStart(const std::string& module);
// Number of identifiers of a module's block, 0 for a module without block.
int idsBlockCount(const std::string& module);
// The highest control number (1814).
int idsLastControl();
// Registers a module's identifiers, in declaration order, from its block start on. False (nothing
// registered) when the module has no block or the list does not have the block's length.
bool idsRegisterBlock(const std::string& module, const std::vector<std::string>& names);
// Registers the identifiers this folder knows: the framework block, the windows and the
// worker-task identifiers.
void idsRegisterFixed();
