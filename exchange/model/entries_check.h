// Reading a written entry file back before it is handed over: the program's own readers must take
// every record of it, and what they read must be what was written.
#pragma once

#include <string>

#include "exchange/model/entries.h"

// A DSV "Vereinsmeldeliste" of the version: "" when every line reads back and the entries read
// are those written; else a German text naming the line and the field that a reader refuses.
std::string xmCheckEntriesDsvFile(const std::string& path, int version, const XM_ENTRIES& written);

// A LENEX entry file (.lef or .lxf): "" when the document reads back without a finding of the
// schema, every entry names an event of the file and the entries read are those written; else a
// German text naming the element and the attribute.
std::string xmCheckEntriesLenexFile(const std::string& path, const XM_ENTRIES& written);
