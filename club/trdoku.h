// Training documentation: the units of a training group or an athlete in one month, and the choice
// of group or athlete shared with the training evaluation. No user interface here; the page
// "Trainingsdokumentation" lives in trdoku_page.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of a group-or-person chooser.
struct TRDOKU_CHOICE {
  std::int64_t iId = -1;  // gruppe.id for a group, adresse.id for a person
  std::string zText;      // "[" + group name + "]", or the person's name
};

// The training groups by their lowest birth year, then the active athletes by name; lastGroup is
// the index of the last group entry (-1 without groups). 1, or 0 after a failed query (reported),
// with the entries read before it.
int trdokuQueryChoices(std::vector<TRDOKU_CHOICE>& out, std::int64_t& lastGroup);
// The years in which units exist, in ascending order. 1 or 0.
int trdokuQueryYears(std::vector<int>& out);

// One listed unit.
struct TRDOKU_UNIT {
  std::int64_t iId = -1;
  std::int64_t iDatum = 0;
  std::int64_t iZeit = 0;  // hhmm, 0 = none
  std::int64_t iDauer = 0;
  std::int64_t iTyp = 0;
  std::string zAnm;
  std::int64_t iSportler = 0;  // athlete rows of its attendance
};
// The units of the month whose attendance holds the group's own row (group) or the person, by
// date, each with its number of athletes. 1, or 0 after a failed query.
int trdokuQueryUnits(bool group, std::int64_t id, int year, int month, std::vector<TRDOKU_UNIT>& out);
// "Sonntag, 12.05.2024" for 20240512.
std::string trdokuDateText(std::int64_t datum);
// "18:30" for 1830; "" for 0.
std::string trdokuTimeText(std::int64_t zeit);
