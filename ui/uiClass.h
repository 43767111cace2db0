// UI classes of the definition: input masks for amounts and swim times, text styles, and the
// nation and para-class fills of combo boxes.
#pragma once

#include <cstdint>
#include <string>

// Class procedures, called with the control number of every control carrying the class.
void uiClassPatternDecimal(std::int64_t gadget);
void uiClassPatternTimeSet(std::int64_t gadget);
// An emptied time field shows again the time it had when it got the focus, unless its page decides
// itself what an emptied field means (the entries editors): this names such a field.
void uiClassTimeEmptiedByPage(std::int64_t gadget);
void uiClassStyleHeader(std::int64_t gadget);
void uiClassStyleBig(std::int64_t gadget);
void uiClassStyleBold(std::int64_t gadget);
void uiClassFillNationPerson(std::int64_t gadget);
void uiClassFillNationClub(std::int64_t gadget);
void uiClassFillParaSklB(std::int64_t gadget);
void uiClassFillParaSklL(std::int64_t gadget);
void uiClassFillParaSklS(std::int64_t gadget);
void uiClassFillParaException(std::int64_t gadget);

// Mask handlers: read the control from the current event; 0.
int uiClassDecimalChange();
int uiClassDecimalFocus();
int uiClassDecimalLostFocus();
int uiClassTimeChange();
int uiClassTimeFocus();
int uiClassTimeLostFocus();

// The masked text for a field's text and selection (what the change handlers set); the text
// unchanged when it is left as typed. time 1: swim-time mask, 0: decimal mask.
std::string uiClassMaskFormat(const std::string& text, std::int64_t start, std::int64_t end, int time);

// Reads a swim-time field to be stored: true with the time's display form and hundredths (an empty
// field or the bare mask is 0:00,00); false for a text that forms no time, after the message "Die
// eingegebene Zeit ist ungültig.": the caller then stores nothing and the field keeps the text.
bool uiClassReadTime(std::int64_t gadget, std::string& display, std::int64_t& hundredths);
bool uiClassReadTime(std::int64_t gadget, std::int64_t& hundredths);

// True for a field of the swim-time class: Return there is its page's (it takes the time, or nothing).
bool uiClassIsTimeField(std::int64_t gadget);
// Registers the class procedures and handlers by name.
void uiClassRegister();
// Drops the masks of every field with the windows they were made for: their bindings and what they
// kept per field (a field of a later window with the same number starts without a mask).
void uiClassReset();
