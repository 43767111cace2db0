// Page "Neue Wassereinheit": date, start, duration and remarks of a water unit, the attendance of
// one group at a time and the program typed line by line.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Shows the editor on a unit (-1: a new one).
void trwasserOpenUnit(std::int64_t unit);
// The unit the editor works on (-1: a new one).
std::int64_t trwasserUnitReference();
// Reads the input line as a task and puts it into the program; 0 when the line was refused (its
// message has been shown).
int trwasserTakeLine();
// Redraws the program list and its totals.
void trwasserShowProgram();
// Fills the group chooser and the attendance list of its group.
void trwasserFillGroups();
void trwasserFillAttendance();
// Saves attendance and unit after the checks; 1 when saved (the page is then left), 0 when refused
// or failed.
int trwasserSaveEdited();
void trwasserUiEvents(UI_EVENT* event);
