// File and folder requesters with the program's title prefix, start folder and "Letzter Pfad".
#pragma once

#include <cstdint>
#include <string>

// The chosen file's full path (the first of several with flag 1), empty when cancelled.
std::string uiRequesterOpenFile(const std::string& title, const std::string& startPath,
                                const std::string& patterns, std::int64_t flags);
// The chosen full path with an extension, empty when cancelled.
std::string uiRequesterSaveFile(const std::string& title, const std::string& startPath,
                                const std::string& patterns, const std::string& defaultExtension);
// Puts the chosen file into the text field; it keeps its text when cancelled.
void uiRequesterFileToGadget(std::int64_t gadget, const std::string& startPath, const std::string& patterns,
                             std::int64_t flags);
// Puts the chosen folder (ending with a separator) into the text field; it keeps its text when
// cancelled.
void uiRequesterPathToGadget(std::int64_t gadget, const std::string& startFolder);
