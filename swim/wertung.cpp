/*
 * Converts age-group bounds between their stored numbers and the texts of lists and forms, with
 * the kind code choosing the encoding in each switch. Nothing is kept between calls; each result
 * depends on the arguments alone. Form texts and class items carry marks such as "(-29)" or "+",
 * and the reading side cuts the text at the same marks, so writers and readers must change
 * together. A typed bound goes through the checked reader, which hands youth classes and unknown
 * kinds on to the unchecked one.
 */
#include "swim/wertung.h"

#include "app/misc.h"
#include "swim/conv.h"

namespace {

using misc::num;

// Numbers outside the six classes give empty text and never reach the converter.
std::string youthClass(std::int64_t number) {
  if (number < 1 || number > 6) return {};
  return convYouthClass(num(number), CONV_DB, CONV_GERMAN);
}

// The number in front of a mark ("25 (-29)", "120+"), blanks around it ignored.
std::int64_t before(const std::string& text, char mark) {
  // Without the mark, find returns npos and substr keeps the whole text, so a bare "25" reads the
  // same as "25 (-29)".
  return miscTextToInt(text.substr(0, text.find(mark)));
}

}  // namespace

std::string wertungKindText(std::int64_t typ) {
  switch (typ) {
    case WERTUNG_JAHRGANG: return "Jahrgang";
    case WERTUNG_ALTER: return "Alter";
    case WERTUNG_JUGEND: return "Altersklasse normal";
    case WERTUNG_MASTERS: return "Altersklasse Masters";
    case WERTUNG_MASTERS_STAFFEL: return "Altersklasse Masters-Staffel";
    default: return {};
  }
}

std::string wertungBoundListText(std::int64_t typ, std::int64_t bound, bool second) {
  // The open bound is handled before the kind, otherwise an open Masters bound would be shown as
  // "0(-4)".
  if (bound == 0) return second ? "und jünger" : "und älter";
  if (typ == WERTUNG_MASTERS) return num(bound) + "(-" + num(wertungMastersTop(bound)) + ")";
  return wertungBoundFormText(typ, bound);
}

std::string wertungBoundFormText(std::int64_t typ, std::int64_t bound) {
  if (bound == 0) return {};
  switch (typ) {
    // Dividing drops month and day: 20100000 and 20100512 both show 2010.
    case WERTUNG_JAHRGANG: return num(bound / 10000);  // imported rows may hold a full date
    case WERTUNG_JUGEND: return youthClass(bound);
    case WERTUNG_MASTERS: return num(bound) + " (-" + num(wertungMastersTop(bound)) + ")";
    case WERTUNG_MASTERS_STAFFEL: return num(bound) + "+";
    default: return num(bound);
  }
}

std::int64_t wertungBoundFromText(std::int64_t typ, const std::string& text) {
  switch (typ) {
    case WERTUNG_JAHRGANG:
      return miscYearDate(text).value_or(0);  // no year: open
    case WERTUNG_ALTER: return miscTextToInt(text);
    case WERTUNG_JUGEND: {
      const std::string letter = text.substr(0, 1);
      // Only the first character counts. The check keeps other letters away from the converter and
      // turns them into 0, an open bound.
      if (letter.empty() || std::string("ABCDEJ").find(letter[0]) == std::string::npos) return 0;
      return miscTextToInt(convYouthClass(letter, CONV_DSV, CONV_DB));
    }
    case WERTUNG_MASTERS: return before(text, '(');
    case WERTUNG_MASTERS_STAFFEL: return before(text, '+');
    default: return 0;
  }
}

bool wertungBoundRead(std::int64_t typ, const std::string& text, const std::string& label,
                      std::int64_t& value, std::string& message) {
  message.clear();
  const MiscNumberRule* rule = nullptr;
  std::string number = text;
  switch (typ) {
    case WERTUNG_JAHRGANG: rule = &kMiscNumberYear; break;
    case WERTUNG_ALTER: rule = &kMiscNumberAge; break;
    case WERTUNG_MASTERS:
      rule = &kMiscNumberAge;
      // The shown form "25 (-29)" must be readable again, so only the part before the bracket is
      // checked against the age rule.
      number = text.substr(0, text.find('('));
      break;
    case WERTUNG_MASTERS_STAFFEL:
      rule = &kMiscNumberTotalAge;
      number = text.substr(0, text.find('+'));
      break;
    // Youth classes and unknown kinds are never refused here: a text that names no class is stored
    // as 0, which means open.
    default: value = wertungBoundFromText(typ, text); return true;
  }
  if (!miscReadNumber(number, *rule, label, value, message)) {
    // The box shows what was typed, the class's mark included.
    message = miscNumberMessage(text, *rule, label);
    return false;
  }
  // Scaled only after the check, because the rule applies to the plain year: 2010 becomes
  // 20100000, and an open 0 stays 0.
  if (typ == WERTUNG_JAHRGANG) value *= 10000;
  return true;
}

std::array<std::string, 3> wertungListTexts(std::int64_t typ, std::int64_t first, std::int64_t second) {
  // Both bounds must be 0 for the open class. With only the second one open, 20100000 and 0 of
  // kind 0 give "Jahrgang", "2010", "und jünger".
  if (first == 0 && second == 0) return {"offene Klasse", "< offen >", "< offen >"};
  return {wertungKindText(typ), wertungBoundListText(typ, first, false), wertungBoundListText(typ, second, true)};
}

std::int64_t wertungClassKind(std::int64_t category, std::int64_t swimmers) {
  if (category == 0) return WERTUNG_JUGEND;
  // A swimmer count of 0 is treated as a single start.
  if (category == 1) return swimmers < 2 ? WERTUNG_MASTERS : WERTUNG_MASTERS_STAFFEL;
  return -1;
}

std::vector<std::string> wertungClassItems(std::int64_t typ, std::int64_t swimmers, bool ranking) {
  std::vector<std::string> items;
  switch (typ) {
    case WERTUNG_JUGEND:
      for (std::int64_t c = 1; c <= 6; ++c) items.push_back(youthClass(c));
      break;
    case WERTUNG_MASTERS:
      for (std::int64_t n = 20; n <= 100; n += 5) items.push_back(wertungBoundFormText(typ, n));
      break;
    case WERTUNG_MASTERS_STAFFEL:
      // The ranking flag matters for relay classes only. For a qualifying time with 4 swimmers the
      // items run from 20 * 4 = "80+" over "100+" to "400+".
      if (ranking)
        for (std::int64_t n = 80; n <= 800; n += 20) items.push_back(num(n * swimmers) + "+");
      else
        for (std::int64_t n = 20; n <= 100; n += 5) items.push_back(num(n * swimmers) + "+");
      break;
    default:
      break;
  }
  return items;
}
