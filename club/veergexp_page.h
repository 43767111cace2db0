// Page "Wettkampfanalysen und -auswertungen": nine evaluations of the club's results, each with its
// own panel of options, produced as print preview, PDF, CSV or (meet statistics) HTML.
#pragma once

#include <cstdint>

struct UI_EVENT;

void veergexpHookUiDefinition();
void veergexpHookUiLoaded();
void veergexpHookAfterListColInit();
void veergexpUiEvents(UI_EVENT* event);

// The generators, each reading its panel's controls; output kind 3 PDF, 5 printer, 120 CSV, 130 HTML.
// 1 when the output was produced (or handed to the CSV page), 0 otherwise.
int veergexpExportVeranstaltungsliste(std::int64_t kind);
int veergexpExportVeranstaltungsstatistik(std::int64_t kind);
int veergexpExportVereinsbestenliste(std::int64_t kind);
int veergexpExportBestzeitenuebersicht(std::int64_t kind);
int veergexpBestentw(std::int64_t kind);
int veergexpLentw(std::int64_t kind);
int veergexpStrecken(std::int64_t kind);
int veergexpBlztab(std::int64_t kind);
int veergexpGesamt(std::int64_t kind);
