// UI classes of the definition: input masks for amounts and swim times, text styles, and the
// nation and para-class fills of combo boxes.
#include "ui/uiClass.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "app/misc.h"
#include "app/sys.h"
#include "rt/gui/focus.h"
#include "rt/gui/gui.h"
#include "rt/regex.h"
#include "rt/utf8.h"
#include "ui/ui.h"
#include "ui/uiEvent.h"

namespace {

constexpr int kRegexZeroDecimal = 12;
constexpr int kRegexZeroTime = 13;
constexpr int kBlue = rt::guiRgb(0, 127, 255);
constexpr int kEditing = rt::guiRgb(255, 228, 225);
constexpr const char* kEmptyTime = "__:__,__";
constexpr const char* kEmptyDecimal = "_,__";

// Bindings of each masked field, replaced when the class is applied to the number again.
std::map<std::int64_t, std::vector<long long>>& maskBindings() {
  static std::map<std::int64_t, std::vector<long long>> m;
  return m;
}

// Code points of a UTF-8 text, so that positions match the field's character positions.
std::u32string decode(const std::string& s) {
  return rt::utf8Decode(s);
}

std::string encode(const std::u32string& s) {
  return rt::utf8Encode(s);
}

// A blank or a tab (of a pasted cell) is no digit to a user: it takes no place of the mask.
std::string withoutMaskChars(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '_' && c != ':' && c != ',' && c != ' ' && c != '\t') out.push_back(c);
  return out;
}

// The digits (and whatever else was typed) of a masked text; a zero value at its start is dropped.
std::u32string contentOf(const std::string& text, bool time) {
  std::string rest = text;
  rt::RegexMatch m;
  if (rt::regexFirst(time ? kRegexZeroTime : kRegexZeroDecimal, rest, m) && m.offset() == 0 && m.length() > 0)
    rest.erase(0, m.length());
  return decode(withoutMaskChars(rest));
}

std::u32string padLeft(const std::u32string& s, std::size_t width) {
  return s.size() >= width ? s : std::u32string(width - s.size(), U'_') + s;
}

// The mask text for a content of k characters.
std::string maskText(const std::u32string& d, bool time) {
  std::size_t k = d.size();
  if (!time) {
    if (k <= 2) return "_," + encode(padLeft(d, 2));
    return encode(d.substr(0, k - 2)) + "," + encode(d.substr(k - 2));
  }
  if (k <= 2) return "__:__," + encode(padLeft(d, 2));
  if (k <= 4) return "__:" + encode(padLeft(d.substr(0, k - 2), 2)) + "," + encode(d.substr(k - 2));
  if (k <= 6)
    return encode(padLeft(d.substr(0, k - 4), 2)) + ":" + encode(d.substr(k - 4, 2)) + "," +
           encode(d.substr(k - 2));
  // Seven and eight digits: hours of an open-water time.
  if (k <= 8)
    return encode(padLeft(d.substr(0, k - 6), 2)) + ":" + encode(d.substr(k - 6, 2)) + ":" + encode(d.substr(k - 4, 2)) +
           "," + encode(d.substr(k - 2));
  return {};
}

// Fields where the user typed a separator, with the field's text-set count after the mask set the
// text: from there the text stays as typed, since the separators say what the digits are ("1:05,3"
// is 1:05,30, not the digits 1053 filled from the right). Until the field is left, loses its
// separators or is shown another record.
std::map<std::int64_t, unsigned long long>& typedForm() {
  static std::map<std::int64_t, unsigned long long> m;
  return m;
}

bool isSeparator(char32_t c, bool time) {
  return c == U',' || (time && c == U':');
}

// Re-formats the field of the current event; the caret goes to the end when the text was set.
void reformat(std::int64_t g, bool time) {
  std::string text = rt::guiGetText(g);
  int s = 0, e = 0;
  rt::guiEditGetSelection(g, s, e);
  // A point in an amount is its comma, as the amount rule reads it ("5.50").
  if (!time && text.find('.') != std::string::npos) {
    std::replace(text.begin(), text.end(), '.', ',');
    rt::guiSetText(g, text);
    rt::guiEditSetSelection(g, s, e);
    if (auto typed = typedForm().find(g); typed != typedForm().end()) typed->second = rt::guiTextSetCount(g);
  }
  const std::u32string chars = decode(text);
  if (auto typed = typedForm().find(g); typed != typedForm().end()) {
    const bool separator = chars.find_first_of(time ? U":," : U",") != std::u32string::npos;
    if (separator && typed->second == rt::guiTextSetCount(g)) return;
    typedForm().erase(typed);
  }
  // A separator typed at the end: the digits of the mask, then what was typed after it as typed.
  // Keys typed quickly may all arrive before this runs ("1:0" over the whole text), so what was
  // typed is what follows the longest start that the mask showed as it stands.
  if (s == e && static_cast<std::size_t>(s) == chars.size()) {
    std::size_t head = chars.size();
    while (head > 0 && maskText(contentOf(encode(chars.substr(0, head)), time), time) != encode(chars.substr(0, head)))
      --head;
    const std::u32string typed = chars.substr(head);
    if (std::any_of(typed.begin(), typed.end(), [time](char32_t c) { return isSeparator(c, time); })) {
      rt::guiSetText(g, encode(contentOf(encode(chars.substr(0, head)), time) + typed));
      typedForm()[g] = rt::guiTextSetCount(g);
      uiEditSetSelection(g, 1 << 30, 1 << 30);
      return;
    }
  }
  std::size_t k = contentOf(text, time).size();
  std::string masked = uiClassMaskFormat(text, s, e, time ? 1 : 0);
  bool reformatted = s == e && (static_cast<std::size_t>(s) == decode(text).size() || k == 1);
  if (reformatted) rt::guiSetText(g, masked);
  if (reformatted || k == 0) uiEditSetSelection(g, 1 << 30, 1 << 30);
}

// The text a time field had when it got the focus, and how often its text had been set once the
// mask was on: a field the user emptied and left shows that text again, unless the page has shown
// another record in it meanwhile.
struct AtFocus {
  std::string text;
  unsigned long long sets = 0;
};
std::map<std::int64_t, AtFocus>& shownAtFocus() {
  static std::map<std::int64_t, AtFocus> m;
  return m;
}
// Fields whose page decides itself what an emptied field means.
std::set<std::int64_t>& emptiedByPage() {
  static std::set<std::int64_t> s;
  return s;
}
void ownSet(std::int64_t g) {
  if (auto it = shownAtFocus().find(g); it != shownAtFocus().end()) it->second.sets = rt::guiTextSetCount(g);
}

void focus(bool time) {
  std::int64_t g = rt::guiCurrentEvent().object;
  std::string text = rt::guiGetText(g);
  typedForm().erase(g);
  if (time) shownAtFocus()[g] = {text, 0};
  if (text.empty() || rt::regexMatchWhole(time ? kRegexZeroTime : kRegexZeroDecimal, text))
    rt::guiSetText(g, time ? kEmptyTime : kEmptyDecimal);
  else
    reformat(g, time);
  ownSet(g);
  rt::guiSetColor(g, rt::kGuiColorBack, kEditing);
  // Back after a question: the whole text shows selected, as what is typed next replaces it.
  if (rt::guiFocusGivenBack(g))
    uiEditSetSelection(g, 0, 1 << 30);
  else
    uiEditSetSelection(g, 1 << 30, 1 << 30);
}

void lostFocus(bool time) {
  std::int64_t g = rt::guiCurrentEvent().object;
  const std::string text = rt::guiGetText(g);
  typedForm().erase(g);
  if (time) {
    // Read by the rule saving reads it, separators included: a text that forms no time, or only
    // part of one, stays as typed and saving refuses it. Its digits alone would form another time
    // ("2:06,5" edited inside the mask is no 0:20,65).
    // An emptied field keeps its value: a time is taken away by its own buttons, never by a slip.
    auto was = shownAtFocus().find(g);
    const bool keep = was != shownAtFocus().end() && contentOf(text, true).empty() && !emptiedByPage().count(g) &&
                      was->second.sets == rt::guiTextSetCount(g);
    rt::guiSetText(g, miscTidyTime(keep ? was->second.text : text));
    if (was != shownAtFocus().end()) shownAtFocus().erase(was);
  } else {
    // Read as saving reads it, a typed comma included ("5,5" is 5,50); what is no amount stays as
    // typed, and saving refuses it.
    rt::guiSetText(g, miscTidyAmount(text));
  }
  rt::guiSetColor(g, rt::kGuiColorBack, -1);
}

void bindMask(std::int64_t g, void (*change)(), void (*gotFocus)(), void (*lost)()) {
  if (!rt::guiGadgetExists(g)) return;
  // The page learns when the field was left, after the mask has tidied its text.
  uiEventWantLostFocus(g);
  std::vector<long long>& bound = maskBindings()[g];
  for (long long b : bound) rt::guiUnbind(b);
  bound = {rt::guiBind(rt::kGuiEventGadget, -1, g, rt::kGuiTypeChange, change),
           rt::guiBind(rt::kGuiEventGadget, -1, g, rt::kGuiTypeFocus, gotFocus),
           rt::guiBind(rt::kGuiEventGadget, -1, g, rt::kGuiTypeLostFocus, lost)};
}

void fill(std::int64_t g, const std::vector<std::string>& entries) {
  for (const std::string& e : entries) rt::guiAddItem(g, -1, e);
}

void fillPara(std::int64_t g, const std::string& prefix) {
  std::vector<std::string> entries = {"AB"};
  for (int i = 1; i <= 14; ++i) entries.push_back(prefix + std::to_string(i));
  fill(g, entries);
}

void fillNation(std::int64_t g, bool none) {
  std::vector<std::string> countries;
  sysListCountries(0, countries);
  if (none) rt::guiAddItem(g, -1, "< keine >");
  fill(g, countries);
  rt::guiSetState(g, 0);
}

}  // namespace

std::string uiClassMaskFormat(const std::string& text, std::int64_t start, std::int64_t end, int time) {
  std::u32string d = contentOf(text, time != 0);
  bool atEnd = static_cast<std::size_t>(start) == decode(text).size();
  if (start != end || !(atEnd || d.size() == 1)) return text;
  return maskText(d, time != 0);
}

bool uiClassReadTime(std::int64_t gadget, std::string& display, std::int64_t& hundredths) {
  if (miscReadTime(rt::guiGetText(gadget), display, hundredths)) return true;
  uiMessageShow(kMiscTimeInvalid, "", kUiMsgError, 0, 1, "OK");
  return false;
}

bool uiClassReadTime(std::int64_t gadget, std::int64_t& hundredths) {
  std::string display;
  return uiClassReadTime(gadget, display, hundredths);
}

void uiClassPatternDecimal(std::int64_t gadget) {
  bindMask(
      gadget, [] { uiClassDecimalChange(); }, [] { uiClassDecimalFocus(); },
      [] { uiClassDecimalLostFocus(); });
  // An amount typed after the user reached the field replaces its text, as in a time field.
  rt::guiEditTypeOver(gadget);
}

namespace {
std::set<std::int64_t>& timeFields() {
  static std::set<std::int64_t> fields;
  return fields;
}
}  // namespace

bool uiClassIsTimeField(std::int64_t gadget) {
  return timeFields().count(gadget) > 0;
}

void uiClassPatternTimeSet(std::int64_t gadget) {
  timeFields().insert(gadget);
  bindMask(
      gadget, [] { uiClassTimeChange(); }, [] { uiClassTimeFocus(); }, [] { uiClassTimeLostFocus(); });
  // A value typed after the user reached the field replaces its text.
  rt::guiEditTypeOver(gadget);
}

void uiClassStyleHeader(std::int64_t gadget) {
  rt::guiSetFont(gadget, 0);
  rt::guiSetColor(gadget, rt::kGuiColorFront, kBlue);
}

void uiClassStyleBig(std::int64_t gadget) {
  rt::guiSetFont(gadget, 3);
}

void uiClassStyleBold(std::int64_t gadget) {
  rt::guiSetFont(gadget, 2);
}

void uiClassFillNationPerson(std::int64_t gadget) {
  fillNation(gadget, true);
}

void uiClassFillNationClub(std::int64_t gadget) {
  // A club without a nation shows none: the first country is no default.
  fillNation(gadget, true);
}

void uiClassFillParaSklB(std::int64_t gadget) {
  fillPara(gadget, "SB");
}

void uiClassFillParaSklL(std::int64_t gadget) {
  fillPara(gadget, "SM");
}

void uiClassFillParaSklS(std::int64_t gadget) {
  fillPara(gadget, "S");
}

void uiClassFillParaException(std::int64_t gadget) {
  fill(gadget, {"H", "A", "E", "Y", "T", "B", "0", "1", "2", "3", "4", "5", "7", "8", "9", "12", "+"});
}

int uiClassDecimalChange() {
  reformat(rt::guiCurrentEvent().object, false);
  return 0;
}

int uiClassDecimalFocus() {
  focus(false);
  return 0;
}

int uiClassDecimalLostFocus() {
  lostFocus(false);
  return 0;
}

int uiClassTimeChange() {
  const std::int64_t g = rt::guiCurrentEvent().object;
  // The mask's own setting of the text is no other record; a page's setting before it still is.
  auto it = shownAtFocus().find(g);
  const bool current = it != shownAtFocus().end() && it->second.sets == rt::guiTextSetCount(g);
  reformat(g, true);
  if (current) ownSet(g);
  return 0;
}

void uiClassTimeEmptiedByPage(std::int64_t gadget) {
  emptiedByPage().insert(gadget);
}

int uiClassTimeFocus() {
  focus(true);
  return 0;
}

int uiClassTimeLostFocus() {
  lostFocus(true);
  return 0;
}

void uiClassReset() {
  for (const auto& [field, bound] : maskBindings())
    for (long long b : bound) rt::guiUnbind(b);
  maskBindings().clear();
  typedForm().clear();
  shownAtFocus().clear();
  emptiedByPage().clear();
  timeFields().clear();
}

void uiClassRegister() {
  sysRegisterProc("uiClassPatternDecimal()", &uiClassPatternDecimal);
  sysRegisterProc("uiClassPatternTimeSet()", &uiClassPatternTimeSet);
  sysRegisterProc("uiClassStyleHeader()", &uiClassStyleHeader);
  sysRegisterProc("uiClassStyleBig()", &uiClassStyleBig);
  sysRegisterProc("uiClassStyleBold()", &uiClassStyleBold);
  sysRegisterProc("uiClassFillNationPerson()", &uiClassFillNationPerson);
  sysRegisterProc("uiClassFillNationClub()", &uiClassFillNationClub);
  sysRegisterProc("uiClassFillParaSklB()", &uiClassFillParaSklB);
  sysRegisterProc("uiClassFillParaSklL()", &uiClassFillParaSklL);
  sysRegisterProc("uiClassFillParaSklS()", &uiClassFillParaSklS);
  sysRegisterProc("uiClassFillParaException()", &uiClassFillParaException);
  sysRegisterProc("uiClassDecimalChange()", &uiClassDecimalChange);
  sysRegisterProc("uiClassDecimalFocus()", &uiClassDecimalFocus);
  sysRegisterProc("uiClassDecimalLostFocus()", &uiClassDecimalLostFocus);
  sysRegisterProc("uiClassTimeChange()", &uiClassTimeChange);
  sysRegisterProc("uiClassTimeFocus()", &uiClassTimeFocus);
  sysRegisterProc("uiClassTimeLostFocus()", &uiClassTimeLostFocus);
}
