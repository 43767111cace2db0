// Helpers shared by the converter sources: number reading and writing, trimming, word tables.
#pragma once

#include <cstdint>
#include <span>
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
int codeOf(std::span<const Word> table, std::string_view word, int fallback);

// First word of the entries with `code`, or "".
std::string wordOf(std::span<const Word> table, std::int64_t code);

// How a word is folded before it is looked up.
enum class Fold { kAsIs, kLower, kUpper };

// One format of a code family: the words read (folded first) and the words written. A format that
// carries the code as a plain number reads and writes it as such; one without words reads as the
// family's fallback and writes "".
struct CodeFormat {
  std::span<const Word> read;
  Fold fold = Fold::kAsIs;
  std::span<const Word> write;
  bool number = false;
};

// A code family in the three file and display formats; the database form is always the number.
struct CodeTable {
  CodeFormat dsv, lenex, german;
  std::int64_t fallback = 0;
};

// The code `value` of format `from` stands for; the fallback for an unknown word or format.
std::int64_t tableCode(const CodeTable& table, std::string_view value, int from);
// The word of format `to` for `code`; "" where the format has none.
std::string tableWord(const CodeTable& table, std::int64_t code, int to);

}  // namespace conv_detail
