// Page "Wettkampfdefinition importieren": reads a DSV or LENEX meet definition, shows it as a
// program tree with details, lets the user give unknown strokes a stroke and choose the pool, and
// stores it as a new meet.
#pragma once

#include <string>

struct UI_EVENT;

void wkverimpHookUiDefinition();
void wkverimpHookUiLoaded();
void wkverimpUiEvents(UI_EVENT* event);

// Open the link of the shown e-mail address or web site; they give back the link they opened,
// empty when the text is no address such a link may open.
std::string wkverimpOpenMail();
std::string wkverimpOpenWebsite();
