// Page "Meldeergebnis ausgeben": the document list with its nine option pages, the competition tree
// of the start-list booklet, and the output of a single document or of the whole run.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Outputs the document of the page (the item data of the chosen document entry) as PDF (3) or in
// the print preview (5); the start-list page runs the booklet. Nothing without a chosen meet.
void wkmeergexpExport(std::int64_t page, std::int64_t kind);

int wkmeergexpFillMeets();
int wkmeergexpFillSessions();
int wkmeergexpFillClubs();
int wkmeergexpFillTree();
int wkmeergexpFillTemplates();
// Each session combo box is enabled while its page's "einzelner Abschnitt" is chosen.
void wkmeergexpEnableSessionCombos();
// Resolves the tree's check states after a change (sessions carry their competitions along and
// follow them) and remembers them for the next change.
void wkmeergexpSyncTreeChecks();

void wkmeergexpHookUiDefinition();
void wkmeergexpHookUiLoaded();
void wkmeergexpUiEvents(UI_EVENT* event);
