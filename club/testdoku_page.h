// Page "Dokumentation von Trainingstests": who took which test type, the test sets by date, and the
// way into the evaluation, the value entry and a new test set.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Refills the filter choosers whose data changed; 0 when a query failed.
int testdokuFillFilters();
// Refills the list by athlete and test type; 0 when the query failed.
int testdokuFillByAthlete();
// Refills the list of test sets by date; 0 when the query failed.
int testdokuFillByDate();
// Enables the row buttons of the lists that have a current row.
int testdokuUpdateButtons();
// Prepares the evaluation page: mode 0 for the athlete of the current row by athlete, 1 for every
// participant of the current test set. 1 when prepared.
int testdokuOpenEvaluation(std::int64_t mode);
// Prepares the value entry for the current test set. 1 when prepared.
int testdokuEditTest();
// Deletes every selected test set with its values after the question. 1 when asked.
int testdokuDeleteTests();
void testdokuUiEvents(UI_EVENT* event);
