// Page "Wettkampfdefinition importieren": reads a DSV or LENEX meet definition, shows it as a
// program tree with details, lets the user give unknown strokes a stroke and choose the pool, and
// stores it as a new meet.
#pragma once

#include <string>

struct UI_EVENT;

void wkverimpHookUiDefinition();
void wkverimpHookUiLoaded();
void wkverimpUiEvents(UI_EVENT* event);

// Open-file dialog; a path of a readable kind goes into the file field. 1 when one did.
int wkverimpChooseFile();
// Reads the file named in the file field into the definition and shows the protocol panel; 0 for
// an empty field or a kind the import does not read (then a box says so), else 1.
int wkverimpReadChosenFile();
// -1: the whole preview (meet texts and tree); -2: the details of the selected tree row; another
// number: the details of that tree row.
void wkverimpShowPreview(int which);
// Fills the competitions with an unknown stroke into the assignment choosers.
void wkverimpListUnknownStrokes();
// Gives the chosen competition number the chosen stroke.
void wkverimpAssignStroke();
// Fills the pool chooser: "< aus Datei anlegen >" and the pools of the competition database.
int wkverimpLoadPools();
// Open the link of the shown e-mail address or web site; they give back the link they opened,
// empty when the text is no address such a link may open.
std::string wkverimpOpenMail();
std::string wkverimpOpenWebsite();
// The take-over button: stores the definition with the chosen pool; the button stays disabled
// until the next reading. The result of the writer.
int wkverimpTakeOver();
