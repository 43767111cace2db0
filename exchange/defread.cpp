// Pieces of the meet-definition readers shared by the club and the host import.
#include "exchange/defread.h"

#include <algorithm>
#include <optional>

#include "app/log.h"
#include "app/misc.h"
#include "exchange/lenex/lenex.h"
#include "rt/fs.h"
#include "swim/conv.h"

namespace {

// Ages of a file beyond this are no ages; the bound would overflow the dates counted back from them.
constexpr std::int64_t kDefMaxAge = 999;
// A relay's total age (its class n+ with up to eight swimmers of 999 years, far above any real one).
constexpr std::int64_t kDefMaxTotalAge = 9999;

std::int64_t intValue(std::string_view text) {
  return miscTextToInt(std::string(text));
}

// Two missing styles do not count as equal. The attributes are compared as texts, so "50" and
// "050" would differ.
bool sameSwimStyle(const LENEX_ELEMENT* a, const LENEX_ELEMENT* b) {
  if (!a || !b) return false;
  for (const char* name : {"distance", "relaycount", "stroke", "technique", "name"})
    if (defLenexAttr(a, name) != defLenexAttr(b, name)) return false;
  return true;
}

bool startsWithNoCase(const std::string& text, std::string_view head) {
  return text.size() > head.size() && convToLower(text.substr(0, head.size())) == head;
}

bool plainText(const std::string& text) {
  // Read as unsigned, the bytes of non-ASCII UTF-8 characters lie above the blank and pass. An
  // empty text passes too; both link functions turn it away later.
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return false;
  return true;
}

}  // namespace

bool defKnownExtension(const std::string& path) {
  const std::string extension = convToLower(rt::fsExtension(path));
  return extension == "dsv6" || extension == "dsv7" || extension == "lef" || extension == "lxf";
}

// Runs the reader chosen by the extension; whatever is not dsv6 or dsv7 goes to the LENEX reader.
// The matching callback runs only if the reader succeeded and logged no entry of kind 2, the kind
// used for failures here. The data live only until this function returns, so a callback must copy
// what it wants to keep.
int defReadFile(const std::string& path, const char* protocol, const std::function<void(DSV_DATA&)>& fromDsv,
                const std::function<int(LENEX_DOCUMENT*)>& fromLenex, const DEF_PROGRESS& progress) {
  auto show = [&](int operation, const std::string& title) {
    if (progress) progress(operation, title);
  };
  const std::string extension = convToLower(rt::fsExtension(path));
  bool read = false;
  if (extension == "dsv6" || extension == "dsv7") {
    show(4, "DSV-Datei wird eingelesen");
    DSV_DATA data;
    read = dsvReadFile(data, path, "Wettkampfdefinitionsliste", -1) == 1 && logCount("quvDsv", 2) == 0;
    // Copied before the result is looked at, so the reader's messages reach the caller's protocol
    // after a failure as well, and stand ahead of those the callback adds.
    logCopy("quvDsv", protocol, 2 | 4, "", "", "");
    if (read) fromDsv(data);
  } else {
    show(4, "LENEX-Datei wird eingelesen");
    LENEX_DOCUMENT* document = lenexReadFile(path);
    read = document && logCount(kLenexProtocol, 2) == 0;
    logCopy(kLenexProtocol, protocol, 2 | 4, "", "", "");
    // Unlike the DSV callback, this one can refuse: 0 turns a file that was read well into a
    // failure.
    if (read && !fromLenex(document)) {
      logAdd(protocol, "Die Daten aus der LENEX-Datei konnten nicht in das interne Datenformat umgewandelt werden.",
             2, "Datenkonvertierung fehlgeschlagen", "", protocol);
      read = false;
    }
    // Freed only after the conversion, which still works on the document's elements.
    dataFreeDocument(document);
  }
  // A reader that failed without saying why still leaves a reason in the protocol.
  if (!read && logCount(protocol, 2) == 0)
    logAdd(protocol, "Die Datei " + path + " konnte nicht gelesen werden.", 2, "Dateiinterpretation fehlgeschlagen",
           "", protocol);
  // Reached after success and failure alike, so a progress display gets its last call either way.
  show(5, "");
  return read ? 1 : 0;
}

const std::vector<std::unique_ptr<DSV_RECORD>>& defDsvRecords(DSV_DATA& data, const char* element) {
  // A shared empty list stands in for an element the file lacks, so callers can loop without a
  // check. The lookup uses find, which leaves the data unchanged.
  static const std::vector<std::unique_ptr<DSV_RECORD>> none;
  auto it = data.mElemente.find(element);
  return it == data.mElemente.end() ? none : it->second.Datensaetze;
}

std::string defDsvValue(DSV_DATA& data, const char* element, std::string_view attribute) {
  const auto& r = defDsvRecords(data, element);
  return r.empty() ? std::string() : std::string(r.front()->value(attribute));
}

namespace {

// A text of digits only, such as a number a file writes with leading zeros ("05").
bool digitsOnly(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Event numbers are numbers: "05" names event 5. Texts that are no numbers compare as texts.
bool sameEventNumber(std::string_view a, std::string_view b) {
  if (digitsOnly(a) && digitsOnly(b)) return intValue(a) == intValue(b);
  return a == b;
}

// The first record that fits wins. A null wknr accepts records of any event. 0 means either a fee
// of zero or no matching record; callers cannot tell them apart.
std::int64_t firstFee(DSV_DATA& data, std::string_view typ, const std::string_view* wknr) {
  for (const auto& f : defDsvRecords(data, "meldegeld"))
    if (f->value("typ") == typ && (!wknr || sameEventNumber(f->value("wknr"), *wknr)))
      return intValue(convAmount(f->value("betrag"), CONV_DSV, CONV_DB));
  return 0;
}

}  // namespace

std::int64_t defDsvFee(DSV_DATA& data, std::string_view typ) {
  return firstFee(data, typ, nullptr);
}

std::int64_t defDsvFee(DSV_DATA& data, std::string_view typ, std::string_view wknr) {
  return firstFee(data, typ, &wknr);
}

std::int64_t defDsvDate(std::string_view text) {
  return intValue(convDate(text, CONV_DSV, CONV_DB));
}

std::int64_t defDsvTimeOfDay(std::string_view text) {
  return intValue(convTimeOfDay(text, CONV_DSV, CONV_DB, 0));
}

namespace {

// A bound a file gives out of its range: a warning naming the line, and the bound stays open (0).
std::int64_t boundOrOpen(const std::optional<std::int64_t>& value, const char* protocol,
                         const std::string& where, const std::string& text, const char* what) {
  // A valid 0 comes back without a warning and looks the same as an open bound. A null protocol
  // only silences the warning.
  if (value) return *value;
  if (protocol)
    logAdd(protocol, where + ": Die Grenze \"" + text + "\" ist " + what + "; sie bleibt offen.", 4,
           "Ungültige Altersgrenze", "", protocol);
  return 0;
}

}  // namespace

// werttyp and the form of min choose the rule; max has no say in it. "JG" gives typ 0, "AK" with
// "100+" gives 4, with a single character 2, with "05" 3. If nothing fits, the three outputs keep
// their values, so the caller must set them beforehand.
void defDsvAgeRule(const DSV_RECORD& r, const char* protocol, std::string_view element, std::int64_t& typ,
                   std::int64_t& wertmin, std::int64_t& wertmax) {
  const std::string werttyp(r.value("werttyp"));
  const std::string min(r.value("min"));
  const std::string max(r.value("max"));
  if (werttyp == "JG") {
    typ = 0;
    const std::string where =
        convToUpper(std::string(element)) + " zu Wettkampf " + std::string(r.value("wknr"));
    wertmin = boundOrOpen(miscYearDate(min), protocol, where, min, "kein Jahrgang");
    wertmax = boundOrOpen(miscYearDate(max), protocol, where, max, "kein Jahrgang");
  } else if (werttyp == "AK" && min.find('+') != std::string::npos) {
    typ = 4;
    const std::string where =
        convToUpper(std::string(element)) + " zu Wettkampf " + std::string(r.value("wknr"));
    // Without a "+" find returns npos and substr takes the whole text, so a max of "119" reads
    // like "119+". The warnings still quote the text as the file has it.
    const std::string lo = min.substr(0, min.find('+')), hi = max.substr(0, max.find('+'));
    wertmin = boundOrOpen(miscIntInRange(lo, 0, kDefMaxTotalAge), protocol, where, min, "kein Gesamtalter");
    wertmax = boundOrOpen(miscIntInRange(hi, 0, kDefMaxTotalAge), protocol, where, max, "kein Gesamtalter");
  } else if (werttyp == "AK" && min.size() == 1) {
    typ = 2;
    // Both bounds go through the class conversion without a range check, so this branch logs no
    // warning itself.
    wertmin = intValue(convYouthClass(min, CONV_DSV, CONV_DB));
    wertmax = intValue(convYouthClass(max, CONV_DSV, CONV_DB));
  } else if (werttyp == "AK" && min.size() >= 2 && digitsOnly(min)) {
    // A class written with a leading zero ("05") is the class of its number, not an open class.
    typ = 3;
    const std::string where =
        convToUpper(std::string(element)) + " zu Wettkampf " + std::string(r.value("wknr"));
    // "05" is stored as 5; "1000" exceeds kDefMaxAge and leaves the bound open with a warning.
    wertmin = boundOrOpen(miscIntInRange(min, 0, kDefMaxAge), protocol, where, min, "keine Altersklasse");
    wertmax = boundOrOpen(miscIntInRange(max, 0, kDefMaxAge), protocol, where, max, "keine Altersklasse");
  }
}

// The search includes the element passed in, whereas defLenexNextSame starts behind it. Null comes
// back if no sibling has the name.
LENEX_ELEMENT* defLenexNamed(LENEX_ELEMENT* element, std::string_view name) {
  while (element && dataGetName(element) != name) element = dataNext(element);
  return element;
}

LENEX_ELEMENT* defLenexNextSame(const LENEX_ELEMENT* element) {
  LENEX_ELEMENT* e = dataNext(element);
  while (e && dataGetName(e) != dataGetName(element)) e = dataNext(e);
  return e;
}

const std::string& defLenexAttr(const LENEX_ELEMENT* element, std::string_view name) {
  // A null element reads as an empty text, so a caller can ask for attributes without checking
  // first.
  return element ? dataGetAttribute(element, name) : dataEmptyText();
}

std::optional<std::int64_t> defLenexAge(const LENEX_ELEMENT* group, const char* name, const char* protocol) {
  return defLenexAge(group, name, protocol, "AGEGROUP " + std::string(name));
}

std::optional<std::int64_t> defLenexAge(const LENEX_ELEMENT* element, const char* name, const char* protocol,
                                        const std::string& where) {
  const std::string& text = defLenexAttr(element, name);
  // "-1" marks an open bound and is no error, hence no warning. A text that is no valid age also
  // yields nullopt, but is logged.
  if (text == "-1") return std::nullopt;
  std::optional<std::int64_t> age = miscIntInRange(text, 0, kDefMaxAge);
  // Called for its warning alone; the 0 it returns is dropped.
  if (!age) boundOrOpen(age, protocol, where, text, "kein Alter");
  return age;
}

void defLenexAgeRule(const LENEX_ELEMENT* group, bool masters, std::int64_t ageDate, const char* protocol,
                     std::int64_t& typ, std::int64_t& wertmin, std::int64_t& wertmax) {
  // Without a group the outputs keep the caller's values.
  if (!group) return;
  const std::optional<std::int64_t> min = defLenexAge(group, "agemin", protocol);
  const std::optional<std::int64_t> max = defLenexAge(group, "agemax", protocol);
  // Openness is kept apart from the number, because 0 is a valid age and value_or(0) would blur
  // the two.
  const bool minOpen = !min;
  const bool maxOpen = !max;
  const std::int64_t lo = min.value_or(0);
  const std::int64_t hi = max.value_or(0);
  if (masters) {
    const std::string& calculate = defLenexAttr(group, "calculate");
    typ = calculate == "SINGLE" ? 3 : calculate == "TOTAL" ? 4 : 0;
    wertmin = lo;
    wertmax = hi;
    // Single classes are named by their lowest age and span five years, so the upper bound becomes
    // the start of the last class: 25 to 34 gives 25 and 30. For 25 to 27 the subtraction gives
    // 23, and max lifts it back to 25 so the range does not turn round.
    if (typ == 3 && !maxOpen) wertmax = std::max(lo, hi - 4);
  } else {
    typ = 0;
    // The bounds swap, since the oldest swimmers have the earliest birth dates. Age times 10000
    // shifts just the year of a yyyymmdd number: with 20241231 and ages 11 to 12, wertmin is
    // 20121231 and wertmax 20131231. An open maximum age therefore opens wertmin, and an open
    // minimum age wertmax.
    wertmin = maxOpen ? 0 : ageDate - hi * 10000;
    wertmax = minOpen ? 0 : ageDate - lo * 10000;
  }
}

// Returns the first standard with the wanted style from a list with the given id. If such a list
// lacks the style, the search goes on to later lists with the same id. *list is written only on a
// hit; otherwise it keeps the caller's value and the result is null.
const LENEX_ELEMENT* defLenexFindTimeStandard(LENEX_DOCUMENT* document, const std::string& listId,
                                              const LENEX_ELEMENT* style, const LENEX_ELEMENT** list) {
  for (const LENEX_ELEMENT* l = dataFirstTimeStandardList(document); l; l = defLenexNextSame(l)) {
    if (defLenexAttr(l, "timestandardlistid") != listId) continue;
    for (const LENEX_ELEMENT* t = dataFirstTimeStandard(l); t; t = defLenexNextSame(t))
      if (sameSwimStyle(dataGetSwimStyle(t), style)) {
        *list = l;
        return t;
      }
  }
  return nullptr;
}

// Returns the text unchanged if it is an http or https address in any letter case, otherwise an
// empty text, which callers can take as "no link".
std::string defWebLink(const std::string& text) {
  if (!plainText(text)) return "";
  if (startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://")) return text;
  return "";
}

std::string defMailLink(const std::string& text) {
  // One "@" with a local part before it and a domain with a dot after it; nothing that could
  // smuggle headers or another scheme into the link.
  if (!plainText(text)) return "";
  const std::size_t at = text.find('@');
  if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos) return "";
  const std::string domain = text.substr(at + 1);
  const std::size_t dot = domain.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= domain.size()) return "";
  // In a mailto link "?" and "&" introduce header fields, "," separates recipients and "%" starts
  // an encoded character, so an address holding one of these would not stay a single plain
  // recipient.
  for (char c : text)
    if (c == '?' || c == '&' || c == ':' || c == '/' || c == ',' || c == ';' || c == '%') return "";
  return "mailto:" + text;
}
