// What the model readers share: numbers and codes from a file's texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
