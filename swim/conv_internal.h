// Helpers shared by the converter sources: number reading and writing, trimming, word tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace conv_detail {

// Blanks and tabs skipped, an optional sign, then the digits up to the first other character;
// no digits reads as 0. Saturates instead of overflowing.
std::int64_t readInt(std::string_view text);
// As readInt, but without a sign: "-5" reads as 0. For the fields of composed values whose
// sign is read once for the whole value.
std::int64_t readUnsigned(std::string_view text);

std::string_view trim(std::string_view text);  // blanks, tabs, CR and LF at both ends
std::string decimal(std::int64_t value);

// A word and the code it stands for.
struct Word {
  std::string_view word;
  int code;
};

// Code of the first entry equal to `word`, or `fallback`.
template <std::size_t N>
int codeOf(const Word (&table)[N], std::string_view word, int fallback) {
  for (const Word& w : table)
    if (w.word == word) return w.code;
  return fallback;
}

// First word of the entries with `code`, or "".
template <std::size_t N>
std::string wordOf(const Word (&table)[N], std::int64_t code) {
  for (const Word& w : table)
    if (w.code == code) return std::string(w.word);
  return {};
}

}  // namespace conv_detail
