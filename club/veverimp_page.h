// Page "Wettkampfdefinition importieren" of the club database: file choice, reading with the
// protocol panel, preview, stroke assignment and the take-over.
#pragma once

#include <cstdint>

struct UI_EVENT;
struct VEVERIMP_DEFINITION;

// Open-file requester; 1 when a supported file was put into the file field.
int veverimpChooseFile();
// Reads the file of the file field into the definition and shows the protocol panel. 1 when a
// file was read (with or without errors), 0 for an empty field or another kind of file.
int veverimpReadFile();
// item -1: meet data and programme tree; -2: details of the selected tree item (or -1 without
// one); 0 or more: details of that tree item. 0 for an item of another level.
int veverimpShowPreview(const VEVERIMP_DEFINITION& definition, std::int64_t item);
int veverimpFillStrokeAssignment(const VEVERIMP_DEFINITION& definition);
int veverimpAssignStroke(VEVERIMP_DEFINITION& definition);
// Fills the target meet chooser ("< neu importieren >" and every meet). 1, or 0 when the query failed.
int veverimpFillMeetCombo();
int veverimpOpenMail();
int veverimpOpenWebsite();

void veverimpHookUiDefinition();
void veverimpHookUiLoaded();
void veverimpUiEvents(UI_EVENT* event);
