// Results in a LENEX document: the reader.
#pragma once

#include "exchange/model/results.h"

struct LENEX_DOCUMENT;

// Fills empty results from the first MEET of the document: every CLUB with its ATHLETEs and their
// RESULTs. A result finds event number and round through its event id, its place in a RANKING of
// the event's AGEGROUPs (the first of its result id). 0 without a MEET, else 1.
int xmReadResultsLenex(LENEX_DOCUMENT* document, XM_RESULTS& results);
