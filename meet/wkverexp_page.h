// Page "Wettkampfdefinition exportieren": meet chooser, export tree and the export driver.
#pragma once

struct UI_EVENT;

// Fills the meet chooser (shared meet picker). 1, or 0 when the query failed.
int wkverexpLoadMeets();
// Refills the export tree from the chosen meet; empty without one.
int wkverexpLoadTree();
// Applies the parent rule to the tree after a click on a check box.
void wkverexpTreeCascade();
// Asks for the file and writes the checked part of the meet's definition. 1 when finished,
// cancelled or not started for another extension; 0 when it failed.
int wkverexpExport();

void wkverexpHookUiDefinition();
void wkverexpHookUiLoaded();
void wkverexpUiEvents(UI_EVENT* event);
