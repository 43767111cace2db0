// Start-rights page "Startrechte anzeigen und verwalten": the start rights of one athlete with a form to add
// or change one, and the start rights for one club with ending at the year end and deleting.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Procedures of the page; status 1 or 0.
int vestartrLoadAthletes();
// Both club choosers; the home club becomes their choice.
int vestartrLoadClubs();
int vestartrLoadAthleteRights();
int vestartrLoadClubRights();
// From the selected row of the athlete's list, or empty for a new start right.
int vestartrLoadForm();
// The delete and year-end buttons follow the selections of the two lists.
void vestartrUpdateButtons();
// Saves the form: a new start right, or the one selected in the athlete's list.
int vestartrSave();
// The selected rows of the given list: deleted, or ended at the last year end.
int vestartrDeleteSelected(std::int64_t list);
int vestartrEndAtYearEnd(std::int64_t list);

// Hooks and the page handler, found by name.
void vestartrHookUiDefinition();
void vestartrHookUiLoaded();
void vestartrUiEvents(UI_EVENT* event);
