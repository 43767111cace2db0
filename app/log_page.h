// Protocol panel "#CON_LOG": shows one import protocol grouped by kind and ends with the user's
// decision (kLogDecisionEvent of app/log.h), which reaches the page that opened the panel.
#pragma once

#include <cstdint>
#include <string>

struct UI_EVENT;

// Mode 4 shows the protocol (close-only 1: one button "Schließen"); an empty protocol posts
// "continue" at once without showing anything. Mode 5 closes the panel. 1, or 0 for another mode
// or, in mode 4, a name without protocol (then no decision is posted).
std::int64_t logPanel(int mode, const std::string& name, int closeOnly = 0);
// Name of the protocol the panel shows; empty while it is hidden.
std::string logPanelProtocol();
void logHookUiDefinition();
void logHookUiLoaded();
void logUiEvents(UI_EVENT* event);
