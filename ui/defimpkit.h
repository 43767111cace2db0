// The preview both meet-definition import pages show: the programme tree with the event details,
// the stroke assignment row, the meet data and entry address, the info list and the take-over
// button. Identifiers are named from the page's module word ("#TRE_<module>_PROGRAMM").
#pragma once

#include <string>

// Defines the preview inside the page being defined, below its file row. `treeRow` is the box
// option of the row holding the tree and the details list.
void defimpkitDefinePreview(const std::string& module, const char* treeRow);
