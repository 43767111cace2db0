// Page "Urkundenvorlagen": the certificate templates of the templates folder with a preview of a
// sample certificate, the import of a template file and the deletion of a template.
#pragma once

#include <string>

struct UI_EVENT;

void wkukdvlHookUiDefinition();
void wkukdvlHookUiLoaded();
void wkukdvlUiEvents(UI_EVENT* event);

// Fills the list again and selects the template of that file (the first when it is not there).
void wkukdvlFill(const std::string& file = "");
// The file of the selected template, "" when none is selected.
std::string wkukdvlSelected();
