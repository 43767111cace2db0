// The certificates the export collects for events of meet 1, as the rounds' tests read them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "meet/wkukdexp.h"

namespace certtest {

// Every certificate of the events in the export's order, as its values of `fields` joined by ':'.
inline std::vector<std::string> certificates(const std::vector<std::int64_t>& events,
                                             const std::vector<std::string>& fields) {
  WKUKDEXP_AUFTRAG a;
  a.iMeet = 1;
  a.Wettkaempfe = events;
  std::vector<WKURKUNDE_WERTE> got;
  std::string meetName, error;
  EXPECT_EQ(wkukdexpCollect(a, got, meetName, error), 1) << error;
  std::vector<std::string> out;
  for (const WKURKUNDE_WERTE& u : got) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? ":" : "") + u.at(fields[i]);
    out.push_back(line);
  }
  return out;
}

// How many certificates bear each combination of the fields' values.
inline std::map<std::string, int> count(const std::vector<std::int64_t>& events, const std::vector<std::string>& fields) {
  std::map<std::string, int> out;
  for (const std::string& line : certificates(events, fields)) ++out[line];
  return out;
}

}  // namespace certtest
