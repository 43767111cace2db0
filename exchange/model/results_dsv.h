// Results in a DSV "Wettkampfergebnisliste" or "Vereinsergebnisliste" (versions 6 and 7): reader
// and writers.
#pragma once

#include <cstddef>
#include <set>

#include "exchange/model/results.h"

struct DSV_DATA;

// Fills empty results from the data of a read result list. A meet result list gives every
// "verein" record as a club, each athlete ("pnergebnis" lines by "persid") under the first club
// of its club number; lines of a number no club has are left out. A club result list gives its
// one club with the athletes of its "person" records that have "personenergebnis" lines. Split
// times ("pnzwischenzeit") go to the first result of their event, round and athlete. A birth year
// that is no year stays 0, with a warning in the protocol (none when nullptr).
void xmReadResultsDsv(DSV_DATA& data, XM_RESULTS& results, const char* protocol = nullptr);

// Fill empty DSV data with the results as a meet's "Wettkampfergebnisliste" (every club) or as the
// "Vereinsergebnisliste" of the club at that position. Meet gives what the file repeats of the
// meet (its sessions, events and age groups as rankings). A result goes out once per place it has:
// each place one result line, the splits, reaction and relay swimmers once. A club's list leaves
// out the rankings of swim-offs and re-swims, which its format does not know, and writes diverse
// events as open ones.
void xmWriteResultsDsv(const XM_RESULTS& results, DSV_DATA& data);
void xmWriteClubResultsDsv(const XM_RESULTS& results, std::size_t club, DSV_DATA& data);
// The athletes (ids) a DSV result list names: those with results of their own and the swimmers of
// relay results that name every leg.
std::set<std::int64_t> xmResultsDsvAthletes(const XM_RESULTS& results);
