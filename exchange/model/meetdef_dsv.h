// The meet definition in a DSV "Wettkampfdefinitionsliste" (versions 6 and 7): reader and writer.
#pragma once

#include <string>
#include <utility>

#include "exchange/model/meetdef.h"

struct DSV_DATA;

// Fills an empty definition from the data of a read file.
// Bounds that are no year are warnings in the protocol (none when nullptr).
void xmReadMeetDsv(DSV_DATA& data, XM_MEETDEF& definition, const char* protocol = nullptr);
// Fills empty DSV data with the definition; ages count from the year of the first session.
void xmWriteMeetDsv(const XM_MEETDEF& definition, DSV_DATA& data);

// Pieces every DSV writer of a meet shares.
// werttyp, min and max of a ranking or qualifying time into the current record of the element;
// ages as birth years counted from refYear. Nothing for another kind.
void xmDsvSetAges(DSV_DATA& data, const char* element, const XM_AGES& ages, std::int64_t refYear);
// The contact into record 0 of the element: "Last, First" into nameAttribute, then the address.
void xmDsvSetContact(DSV_DATA& data, const char* element, const char* nameAttribute, const XM_CONTACT& contact);
// The format has no unknown gender: an event without one is open to all (mixed).
std::string xmDsvGender(CONV_GENDER gender);
// qualiwk and qualiart of the event at position i into the current record of the element: the
// round the definition named for it (xmNamedQualifying); else a final qualifies from the
// semi-final of its number, else its heats, else its timed final; a semi-final from the heats,
// else the timed final. Nothing for another round or where the meet has no such round.
void xmDsvSetQualifyingRound(DSV_DATA& data, const char* element, const std::vector<XM_EVENT>& events,
                             std::size_t i);
// technik and ausuebung of a stroke code.
std::pair<std::string, std::string> xmDsvStroke(CONV_STROKE_TECHNIQUE code);
