// Shared fixture of the club data tests: both databases opened, "today" fixed, boxes answered from a
// script and recorded, and a small club database: the home club "SV Nord", the club "SC Süd" and
// two groups.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "../db/writers_test.h"
#include "rt/date.h"

struct ClubBox {
  std::string text;
  std::int64_t kind = 0;
  std::vector<std::string> labels;
};

class ClubDataTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    rt::dateSetToday(20240615);
    sysSetMessageHandlers(
        [](const std::string&, const std::string&, std::int64_t) {},
        [this](const std::string& text, const std::string&, std::int64_t kind, std::int64_t, std::int64_t v1,
               const std::string& l1, std::int64_t v2, const std::string& l2, std::int64_t v3,
               const std::string& l3) -> std::int64_t {
          ClubBox box{text, kind, {}};
          for (const auto& [v, l] : {std::pair{v1, l1}, std::pair{v2, l2}, std::pair{v3, l3}})
            if (v >= 0) box.labels.push_back(l);
          boxes.push_back(box);
          // The answer is the button's position; without a scripted one the first button.
          int button = 1;
          if (!answers.empty()) {
            button = answers.front();
            answers.pop_front();
          }
          return button == 1 ? v1 : button == 2 ? v2 : v3;
        });
    ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', 'SVN', 0, 0)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'SC Süd', 'SCS', 0, 0)",
        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)",
        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 3, 101, 0, -1)",
        "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 2008, 2012)",
        "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (1, 'Anfänger', 2014, 2018)"});
  }
  void TearDown() override {
    rt::dateSetToday(0);
    WritersTest::TearDown();
  }

  // Texts of the boxes shown since the last call.
  std::vector<std::string> takeBoxes() {
    std::vector<std::string> out;
    for (const ClubBox& b : boxes) out.push_back(b.text);
    boxes.clear();
    return out;
  }

  std::vector<ClubBox> boxes;
  std::deque<int> answers;  // buttons to press, by position
};
