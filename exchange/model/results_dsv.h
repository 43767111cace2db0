// Results in a DSV "Wettkampfergebnisliste" or "Vereinsergebnisliste" (versions 6 and 7): the reader.
#pragma once

#include "exchange/model/results.h"

struct DSV_DATA;

// Fills empty results from the data of a read result list. A meet result list gives every
// "verein" record as a club, each athlete ("pnergebnis" lines by "persid") under the first club
// of its club number; lines of a number no club has are left out. A club result list gives its
// one club with the athletes of its "person" records that have "personenergebnis" lines. Split
// times ("pnzwischenzeit") go to the first result of their event, round and athlete. A birth year
// that is no year stays 0, with a warning in the protocol (none when nullptr).
void xmReadResultsDsv(DSV_DATA& data, XM_RESULTS& results, const char* protocol = nullptr);
