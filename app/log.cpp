// Import protocols: named lists of coded messages that readers and importers collect while they work.
#include "app/log.h"

#include <algorithm>
#include <unordered_map>

#include "rt/date.h"

namespace {

// Node-based, so a protocol keeps its address while others are added.
std::unordered_map<std::string, LOG_PROTOCOL>& protocols() {
  static std::unordered_map<std::string, LOG_PROTOCOL> map(512);
  return map;
}

// An entry's field passes a filter when the filter is empty or contains it.
bool passes(const std::string& filter, const std::string& field) {
  if (filter.empty()) return true;
  return !field.empty() && filter.find(field) != std::string::npos;
}

}  // namespace

std::int64_t logRegistry(int operation, const std::string& name) {
  auto& map = protocols();
  switch (operation) {
    case 0:
      return map.count(name) ? 1 : 0;
    case 1:
      map[name].entries.clear();
      return 1;
    case 2:
      return map.erase(name) ? 1 : 0;
    default:
      return 0;
  }
}

LOG_PROTOCOL* logProtocol(const std::string& name) {
  auto it = protocols().find(name);
  return it == protocols().end() ? nullptr : &it->second;
}

std::int64_t logCreate(const std::string& name) {
  return logRegistry(1, name);
}

std::int64_t logAdd(const std::string& name, const std::string& description, std::int64_t kind,
                    const std::string& title, const std::string& code, const std::string& component,
                    const std::string& extra) {
  LOG_PROTOCOL* p = logProtocol(name);
  if (!p) return 0;
  LOG_ENTRY e;
  e.time = rt::dateToEpoch(rt::dateNow());
  e.description = description;
  e.kind = kind;
  e.code = code;
  e.component = component;
  e.title = title;
  e.extra = extra;
  p->entries.push_back(std::move(e));
  return 1;
}

std::int64_t logCount(const std::string& name, std::int64_t kindMask) {
  LOG_PROTOCOL* p = logProtocol(name);
  if (!p || kindMask == 0) return 0;
  return std::count_if(p->entries.begin(), p->entries.end(),
                       [&](const LOG_ENTRY& e) { return (e.kind & kindMask) != 0; });
}

std::int64_t logCopy(const std::string& source, const std::string& target, std::int64_t kindMask,
                     const std::string& codeFilter, const std::string& componentFilter,
                     const std::string& extraFilter) {
  LOG_PROTOCOL* src = logProtocol(source);
  if (!src) return 0;
  std::vector<LOG_ENTRY> picked;
  for (const LOG_ENTRY& e : src->entries) {
    if (kindMask >= 1 && (e.kind & kindMask) == 0) continue;
    if (!passes(codeFilter, e.code) || !passes(componentFilter, e.component) || !passes(extraFilter, e.extra))
      continue;
    picked.push_back(e);
  }
  if (!logProtocol(target)) logRegistry(1, target);
  LOG_PROTOCOL* dst = logProtocol(target);
  dst->entries.insert(dst->entries.end(), picked.begin(), picked.end());
  std::stable_sort(dst->entries.begin(), dst->entries.end(),
                   [](const LOG_ENTRY& a, const LOG_ENTRY& b) { return a.time < b.time; });
  return 1;
}

std::int64_t logCopyAll(const std::string& source, const std::string& target) {
  LOG_PROTOCOL* src = logProtocol(source);
  if (!src) return 0;
  std::vector<LOG_ENTRY> copy = src->entries;
  if (!logProtocol(target)) logRegistry(1, target);
  LOG_PROTOCOL* dst = logProtocol(target);
  dst->entries.insert(dst->entries.end(), copy.begin(), copy.end());
  return 1;
}

std::int64_t logClear(const std::string& name) {
  LOG_PROTOCOL* p = logProtocol(name);
  if (!p) return 0;
  p->entries.clear();
  return 1;
}
