// Settings page "#CON_PREFS": seven panels chosen by a group list; which control shows which setting
// comes from the schema. Settings reach memory only through "Einstellungen speichern"; mail accounts
// and templates change in memory at once.
#pragma once

#include <string>

struct UI_EVENT;

void prefsHookUiDefinition();
void prefsHookUiLoaded();
void prefsUiEvents(UI_EVENT* event);
// The name a template is listed under: "Disq" names lose the twelve characters after "Disq".
std::string prefsTextListName(const std::string& name);
