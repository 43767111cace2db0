// What a random walk never reached: the names of every draw (or outcome) it must meet at the size CI
// runs it, less those it met.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace walkdraws {

template <typename Names>
std::vector<std::string> missing(const Names& every, const std::set<std::string>& met) {
  std::vector<std::string> out;
  for (const std::string& name : every)
    if (!met.count(name)) out.push_back(name);
  return out;
}

}  // namespace walkdraws
