// Results in a LENEX document: reader and writer.
#pragma once

#include "exchange/model/results.h"

struct LENEX_DOCUMENT;

// Fills empty results from the first MEET of the document: every CLUB with its ATHLETEs and their
// RESULTs. A result finds event number and round through its event id, its place in a RANKING of
// the event's AGEGROUPs (the first of its result id). 0 without a MEET, else 1.
int xmReadResultsLenex(LENEX_DOCUMENT* document, XM_RESULTS& results);

// Adds the constructor and a MEET to an empty document: the meet's sessions, events and age groups
// (Meet, with name and town of the results), every club with its athletes, relays and their
// RESULTs (SPLITS, RELAYPOSITIONS, reaction time, lane, the disqualification reason as comment),
// and for every age group the RANKINGS of its results in ranking order (place -1: not placed). Results without id
// get numbers after the largest given. A time limit exceeded goes out as DSQ with the comment
// "Zeitüberschreitung" where no reason is given.
void xmWriteResultsLenex(const XM_RESULTS& results, LENEX_DOCUMENT* document);
// The athlete's gender as the LENEX file writes it (xmLenexAthleteGender over the events of his
// results, alone or in a relay); "" when the format has none for him.
std::string xmResultsLenexGender(const XM_RESULTS& results, const XM_RESULT_ATHLETE& athlete);
