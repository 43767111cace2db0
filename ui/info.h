// About page: program name, credits, components, disclaimer and version, and the licences of the
// libraries the program is built with.
#pragma once

#include <string>
#include <vector>

struct UI_EVENT;

// The licence list's items; the licence of an item is the template "Info-Lizenz-" + its text.
const std::vector<std::string>& infoLicenceItems();
// The information text as rich text (Qt HTML).
std::string infoText();
void infoHookUiDefinition();
void infoHookUiLoaded();
void infoUiEvents(UI_EVENT* event);
// Shows the licence of the selected list item; nothing changes without a selection.
void infoLicenceText();
