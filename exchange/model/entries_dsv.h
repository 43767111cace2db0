// Entries in a DSV "Vereinsmeldeliste" (versions 6 and 7): the writer.
#pragma once

#include "exchange/model/entries.h"

struct DSV_DATA;

// Fills empty DSV data with the meet and the first club of the entries. Athletes without starts
// (relay swimmers only) follow the others, in the order the line-ups name them.
void xmWriteEntriesDsv(const XM_ENTRIES& entries, DSV_DATA& data);

// Fills empty entries from the data of a read file: one club; relays without gender, events
// without id (the format has neither). Years that are no year stay 0, with a warning in the
// protocol (none when nullptr). A line naming a person, team, team entry or official the file does
// not define is left out with a warning naming it, and counted in the club's dropped lines.
void xmReadEntriesDsv(DSV_DATA& data, XM_ENTRIES& entries, const char* protocol = nullptr);
