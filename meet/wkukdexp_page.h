// Page "Urkundendruck": the certificate page of a meet. Its controls collect meet, competitions,
// template, places and target folder; "Export" writes the certificates as one PDF.
#pragma once

struct UI_EVENT;

void wkukdexpHookUiDefinition();
void wkukdexpHookUiLoaded();
void wkukdexpUiEvents(UI_EVENT* event);

// Fills the template combo box with the readable templates, keeping the chosen one (at first the
// standard template).
void wkukdexpFillTemplates();
// "Export": checks the choices, collects the certificates and writes the PDF into the folder. 1 when
// the file was written; 0 after a message (or a declined replacement).
int wkukdexpExport();
