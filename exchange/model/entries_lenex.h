// Entries in a LENEX document: the writer.
#pragma once

#include "exchange/model/entries.h"

struct LENEX_DOCUMENT;

// Adds the constructor and a MEET with the first club of the entries to an empty document.
// Relays go by team number; athletes without starts (relay swimmers only) follow in the order of
// the line-ups.
void xmWriteEntriesLenex(const XM_ENTRIES& entries, LENEX_DOCUMENT* document);

// Fills empty entries from the first MEET of the document; 0 without a MEET, else 1. Starts find
// their event number through the event id; relays have no number inside the file (0), their ages
// become birth years of the age date's year ("-1" open; an age out of range stays open with a
// warning in the protocol, none when nullptr); officials get the sessions their JUDGEs name.
int xmReadEntriesLenex(LENEX_DOCUMENT* document, XM_ENTRIES& entries, const char* protocol = nullptr);
