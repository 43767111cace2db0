// Training units for the tests of their readers, stored as the unit editor stores them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "club/trwasser.h"

// A water unit of 60 minutes with the program lines, the group row (group >= 0) and the athletes
// ticked; its id, -1 when it could not be saved.
inline std::int64_t trwasserTestUnit(std::int64_t datum, std::initializer_list<const char*> lines, std::int64_t group,
                                     const std::vector<std::int64_t>& athletes) {
  TRWASSER_EINHEIT u;
  u.iDatum = datum;
  u.iDauer = 60;
  std::vector<TRWASSER_AUFGABE> tasks;
  for (const char* l : lines) {
    TRWASSER_AUFGABE t;
    EXPECT_EQ(trwasserParseLine(l, t), 1) << l;
    tasks.push_back(t);
  }
  TRWASSER_ANWESENHEIT a;
  a.iGruppe = group;
  a.bGruppe = group >= 0;
  for (std::int64_t p : athletes) a.mSportler.emplace_back(p, true);
  EXPECT_EQ(trwasserSave(u, a, tasks), 1);
  return u.iId;
}
