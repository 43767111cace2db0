// The meet definition in a DSV "Wettkampfdefinitionsliste" (versions 6 and 7): reader and writer.
#pragma once

#include "exchange/model/meetdef.h"

struct DSV_DATA;

// Fills an empty definition from the data of a read file.
// Bounds that are no year are warnings in the protocol (none when nullptr).
void xmReadMeetDsv(DSV_DATA& data, XM_MEETDEF& definition, const char* protocol = nullptr);
// Fills empty DSV data with the definition; ages count from the year of the first session.
void xmWriteMeetDsv(const XM_MEETDEF& definition, DSV_DATA& data);
