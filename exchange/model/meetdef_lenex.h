// The meet definition in a LENEX document: reader and writer.
#pragma once

#include "exchange/model/meetdef.h"

struct LENEX_DOCUMENT;

// Fills an empty definition from the first MEET of the document; 0 without a MEET (definition
// untouched), else 1.
// Ages outside 0-999 and lanes outside 0-99 stay open (0), with a warning in the protocol (none when
// nullptr).
int xmReadMeetLenex(LENEX_DOCUMENT* document, XM_MEETDEF& definition, const char* protocol = nullptr);
// Adds the constructor and a MEET with the definition to an empty document. Ages count from the
// year of each event's session.
void xmWriteMeetLenex(const XM_MEETDEF& definition, LENEX_DOCUMENT* document);
