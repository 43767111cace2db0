// Shared fixture of the club and start-right tests: the club database opened with two clubs, their members,
// athletes, a coach and an official, and start rights.
#pragma once

#include "../db/writers_test.h"
#include "rt/date.h"
#include "verein_fixture.h"

class VereinTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    rt::dateSetToday(20250615);
    prefsInt("Namensformat", 1, 0);
  }
  void TearDown() override {
    rt::dateSetToday(0);
    WritersTest::TearDown();
  }

  static void clubs() {
    for (const std::string& s : vereinFixture()) ve({s});
  }
  static void right(int id, int sportler, int verein, int von, int bis) {
    ve({vereinRight(id, sportler, verein, von, bis)});
  }
  static void failOn(const std::string& kind, const std::string& table, const std::string& when = "") {
    ve({vereinFailTrigger(kind, table, when)});
  }
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_CLUB, sql); }
};
