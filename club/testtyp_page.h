// Page "Testtypen verwalten": create, list and delete test types.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Creates a test type from the form; 1 when one was written.
int testtypCreate();
// Refills the list; 0 when the query failed.
int testtypFillList();
// Deletes the selected test type with its sets and values after the question; always 1.
int testtypDelete();
void testtypUiEvents(UI_EVENT* event);
