// The persons page "#CON_VEPERSON": person list with filters and export, and the form of one person
// with its roles.
#pragma once

#include <cstdint>
#include <string>

struct UI_EVENT;

// Hooks and the page handler, found by name.
void vepersonHookUiDefinition();
void vepersonHookUiLoaded();
void vepersonHookAfterListColInit();
void vepersonUiEvents(UI_EVENT* event);

// The list from the filters, then the chosen person's form; 0 when a query failed or the filter's
// birth-date range is reversed (then nothing changed).
int vepersonListLoad();

// The form: load the person of the chooser, check it, save it, delete the shown person.
int vepersonFormLoad();
int vepersonFormCheck();
int vepersonFormSave();
int vepersonDelete();
// Nation choosers (first item "< keine >"): choose by three-letter code, a code the list does not
// have shown as stored; the chosen code ("" for "< keine >").
void vepersonNationSelect(std::int64_t combo, const std::string& code);
std::string vepersonNationGet(std::int64_t combo);

// Exports the list: 3 PDF, 5 printer, 120 CSV; 1 when an output was made or handed on.
std::int64_t vepersonListExport(std::int64_t kind);

// Forgets the page record (tests start over).
void vepersonPageReset();
