// The forms people type into a field, per kind of field, and what each must come to: one table,
// read by the kind's own tests, the sweep over every field of every page (tests/ui/field_sweep.h)
// and its variant with real input, so that a form added here is tried on every field of its kind.
#pragma once

#include <cstdint>
#include <vector>

namespace typedforms {

// A typed text and the value it stores, or -1 where the field refuses it with a message and keeps
// its stored value.
struct Form {
  const char* typed;
  std::int64_t value;
  // Not to be typed with a keyboard of the test's X server (it has no key for the character).
  bool keyboard = true;
  // Typed over the whole text (Ctrl+A first); false: typed straight after the click, wherever it
  // put the caret, so that the field's type-over must replace the stored value.
  bool overAll = true;
};

constexpr std::int64_t kRefused = -1;

// Swim times, in hundredths: digits alone fill from the right; a typed separator says what the
// digits are (minutes before ":", seconds between ":" and ",", tenths and hundredths after ",").
inline const std::vector<Form>& swimTimes() {
  static const std::vector<Form> forms = {
      {"10530", 6530},  {"1:05,3", 6530},     {"1:05,30", 6530}, {"1:5,3", 6530},    {"33,5", 3350},
      {"105,3", 6530},
      {"1:05", 6500},   {"65,3", kRefused},   {"65,30", kRefused}, {"1:05,345", kRefused},
      {"1:65,3", kRefused}, {"1a:05,3", kRefused},
      // A blank after the digits takes no digit place.
      {"1234 ", 1234},  {"1:05,3 ", 6530},
      // An hour and more (open water): with hours, as minutes, or seven digits alone.
      {"1:45:00,00", 630000}, {"1450000", 630000}, {"105:00,00", 630000}, {"1:45:00", 630000},
      {"1:60:00,00", kRefused}, {"24:00:00,00", kRefused},
      // Typed after a click, without selecting first.
      {"1234", 1234, true, false},  {"1:05,3", 6530, true, false},
  };
  return forms;
}

// Amounts of money, in cents: digits alone fill from the right as the mask shows them; a typed
// comma ends the euros.
inline const std::vector<Form>& amounts() {
  static const std::vector<Form> forms = {
      {"550", 550},          {"5,5", 550},        {"5,50", 550},           {"12,05", 1205},
      {"5,555", kRefused},   {"5x", kRefused},    {"99999999999999999999", kRefused},
      // A point reads as the comma; a blank after the digits takes no digit place.
      {"5.50", 550},         {"5.5", 550},        {"550 ", 550},
      // Typed after a click, without selecting first.
      {"5,5", 550, true, false},  {"550", 550, true, false},
  };
  return forms;
}

// Whole numbers of a field whose range holds 12 (a count, a place, a distance).
inline const std::vector<Form>& wholeNumbers() {
  static const std::vector<Form> forms = {
      {"12", 12},           {"12,5", kRefused}, {"-1", kRefused}, {"1e5", kRefused},
      {"99999999999999999999", kRefused},
  };
  return forms;
}

// Dates, as yyyymmdd (the year 2027 typed in full).
inline const std::vector<Form>& dates() {
  static const std::vector<Form> forms = {
      {"17.01.2027", 20270117},
      {"17012027", 20270117},
      {"31.02.2027", kRefused},
      {"\xEF\xBC\x91\xEF\xBC\x97.01.2027", kRefused, false},  // "１７.01.2027": digits of another script
  };
  return forms;
}

// Times of day, as hhmm.
inline const std::vector<Form>& timesOfDay() {
  static const std::vector<Form> forms = {
      {"18:45", 1845},
      {"1845", 1845},
      {"18.45", 1845},
      {"09:30", 930},
      {"25:00", kRefused},
      {"\xEF\xBC\x91\xEF\xBC\x98:\xEF\xBC\x93\xEF\xBC\x90", kRefused, false},  // "１８:３０"
  };
  return forms;
}

}  // namespace typedforms
