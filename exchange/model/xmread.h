// What the model readers share: numbers and codes from a file's texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/log.h"
#include "app/misc.h"
#include "swim/conv.h"

inline std::int64_t xmInt(std::string_view text) {
  return miscTextToInt(std::string(text));
}

// The database code of a format's word (from CONV_DSV or CONV_LENEX) as the model's type.
template <typename T>
T xmCode(std::string (*conv)(std::string_view, int, int), std::string_view text, int from) {
  return static_cast<T>(xmInt(conv(text, from, CONV_DB)));
}

// A birth year of a file as yyyy0000; a text that is no year 0-9999 is a warning naming the line
// (none when protocol is nullptr) and stays 0 (no year), so no year of a file can overflow.
inline std::int64_t xmYearOrOpen(const std::string& text, const char* protocol, const std::string& where) {
  if (const std::optional<std::int64_t> date = miscYearDate(text)) return *date;
  if (protocol)
    logAdd(protocol, where + ": Der Jahrgang \"" + text + "\" ist kein Jahr und wurde nicht übernommen.", 4,
           "Ungültiger Jahrgang", "", protocol);
  return 0;
}
