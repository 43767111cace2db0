// Pieces both meet-definition imports (club and host) read DSV "Wettkampfdefinitionsliste" and
// LENEX definition files with: record access, the age statements of rankings and qualifying
// times, and the time standard of an event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/dsv.h"
#include "exchange/lenex/Data.h"

// ---- Files ------------------------------------------------------------------------------
// True for "dsv6", "dsv7", "lef" and "lxf" in any letter case.
bool defKnownExtension(const std::string& path);
// Opens (4, title) and closes (5) the progress window while a file is read. May be empty.
using DEF_PROGRESS = std::function<void(int operation, const std::string& title)>;
// Reads a definition file of a known extension: DSV as "Wettkampfdefinitionsliste" of either
// version, LENEX by its reader. The readers' errors and warnings are copied into the protocol (which
// the caller has emptied); the data go to fromDsv / fromLenex only when the file was read without
// error. fromLenex 0 (no MEET) is reported as a failed conversion. 1 when read, else 0 with a reason
// in the protocol.
int defReadFile(const std::string& path, const char* protocol, const std::function<void(DSV_DATA&)>& fromDsv,
                const std::function<int(LENEX_DOCUMENT*)>& fromLenex, const DEF_PROGRESS& progress);

// ---- DSV ----------------------------------------------------------------------------------
// The element's records in file order (none when absent).
const std::vector<std::unique_ptr<DSV_RECORD>>& defDsvRecords(DSV_DATA& data, const char* element);
// The attribute of the element's first record; "" without one.
std::string defDsvValue(DSV_DATA& data, const char* element, std::string_view attribute);
// Date (dd.mm.yyyy) and time of day (hh:mm) of a file as yyyymmdd and hhmmss.
std::int64_t defDsvDate(std::string_view text);
std::int64_t defDsvTimeOfDay(std::string_view text);
// "betrag" in cents of the first "meldegeld" record of the type, 0 without one. With wknr, only a
// record whose "wknr" is that text exactly ("05" is not event 5).
std::int64_t defDsvFee(DSV_DATA& data, std::string_view typ);
std::int64_t defDsvFee(DSV_DATA& data, std::string_view typ, std::string_view wknr);
// Age statement of a ranking or qualifying time: "JG" birth years (yyyy0000), "AK" with "+" total
// ages (4), one letter a youth class (2), a plain number a Masters class (3); anything else leaves
// the values as they are (open). A "JG" bound that is no year stays open, with a warning naming the
// element (e.g. "wertung") and event in the protocol (none when nullptr).
void defDsvAgeRule(const DSV_RECORD& record, const char* protocol, std::string_view element,
                   std::int64_t& typ, std::int64_t& wertmin, std::int64_t& wertmax);

// ---- LENEX --------------------------------------------------------------------------------
// The element itself or its first following sibling of that name, nullptr when none: the first
// child a collector's accessor gives may be another element in real files.
LENEX_ELEMENT* defLenexNamed(LENEX_ELEMENT* element, std::string_view name);
// The next sibling of the same name: collectors of real files may hold other elements too.
LENEX_ELEMENT* defLenexNextSame(const LENEX_ELEMENT* element);
// The attribute, "" for an absent element or attribute.
const std::string& defLenexAttr(const LENEX_ELEMENT* element, std::string_view name);
// Age statement of an event's AGEGROUP ("-1" open). Masters ("SINGLE" classes, "TOTAL" relay
// ages): a class n covers the ages n..n+4, so the highest class is the upper age minus 4. Other
// events: birth dates counted back from the age date (yyyymmdd). An age outside 0-999 stays open,
// with a warning in the protocol (none when nullptr).
// An age of an AGEGROUP ("agemin" or "agemax"): nothing for "-1" (open) and for a number outside
// 0-999, which is also a warning in the protocol (none when nullptr).
std::optional<std::int64_t> defLenexAge(const LENEX_ELEMENT* group, const char* name, const char* protocol);
// The same for an age attribute of any element; where names it in the warning.
std::optional<std::int64_t> defLenexAge(const LENEX_ELEMENT* element, const char* name, const char* protocol,
                                        const std::string& where);
void defLenexAgeRule(const LENEX_ELEMENT* group, bool masters, std::int64_t ageDate, const char* protocol,
                     std::int64_t& typ, std::int64_t& wertmin, std::int64_t& wertmax);
// The first TIMESTANDARD of a list with the id whose swim style equals the event's (distance,
// relay count, stroke, technique and name as texts); its list in *list. nullptr when none.
const LENEX_ELEMENT* defLenexFindTimeStandard(LENEX_DOCUMENT* document, const std::string& listId,
                                              const LENEX_ELEMENT* style, const LENEX_ELEMENT** list);

// ---- Links --------------------------------------------------------------------------------
// The link a text of a file may open: "http(s)://..." as it stands, an e-mail address as "mailto:"
// + address; "" for anything else (other schemes, the "-" placeholder, blanks).
std::string defWebLink(const std::string& text);
std::string defMailLink(const std::string& text);
