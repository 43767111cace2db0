// Regular expressions on PCRE2 (UTF-8): compiled once, kept under an id, used from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Compile options, combined with "|".
enum RegexFlags : int {
  RegexNone = 0,
  RegexNoCase = 1,  // letters match either case (umlauts included)
  RegexLines = 2,   // ^ and $ match at every line; CR, LF and CR LF all end a line
  RegexDotAll = 4,  // "." also matches line breaks
};

// Asks regexCreate for an id chosen by the runtime.
constexpr int RegexAutoId = -1;
// Ids chosen by the runtime start here, far above the fixed ids the program picks itself.
constexpr int RegexFirstAutoId = 1 << 20;

struct RegexGroup {
  std::string text;
  long offset = -1;  // byte offset in the subject; -1 when the group took no part in the match
};

struct RegexMatch {
  // groups[0] is the whole match, groups[n] the n-th capture group.
  std::vector<RegexGroup> groups;
  std::size_t offset() const { return groups.empty() ? 0 : static_cast<std::size_t>(groups[0].offset); }
  std::size_t length() const { return groups.empty() ? 0 : groups[0].text.size(); }
  // Text of group n, empty when it is missing or unset.
  const std::string& group(std::size_t n) const;
};

// Compiles pattern under id (>= 0, replacing what that id held) or, with RegexAutoId, under a
// new id from RegexFirstAutoId on. Returns the id, or -1 with a German message such as
// "Ungültiger regulärer Ausdruck \"a(b\" an Position 3: missing closing parenthesis".
int regexCreate(int id, const std::string& pattern, int flags = RegexNone, std::string* error = nullptr);
bool regexExists(int id);
void regexFree(int id);
// Checks a pattern without keeping it.
bool regexValid(const std::string& pattern, int flags = RegexNone, std::string* error = nullptr);

// Whether the expression matches anywhere in text. An unknown id matches nothing.
bool regexMatch(int id, std::string_view text);
// Whether the expression matches the whole text.
bool regexMatchWhole(int id, std::string_view text);
// First match at or after byte offset start.
bool regexFirst(int id, std::string_view text, RegexMatch& out, std::size_t start = 0);
// All non-overlapping matches from left to right, each search continuing behind the last.
std::vector<RegexMatch> regexAll(int id, std::string_view text);
std::size_t regexCount(int id, std::string_view text);
// Replaces every match; the replacement may refer to groups as $1, ${name} ("$$" is a "$").
// Without a match, or for an unknown id, the text comes back unchanged. A bad replacement
// gives false and a German message.
bool regexReplace(int id, std::string_view text, std::string_view replacement, std::string& out,
                  std::string* error = nullptr);
std::string regexReplace(int id, std::string_view text, std::string_view replacement);
// The pieces between the matches (empty pieces included).
std::vector<std::string> regexSplit(int id, std::string_view text);
// Number of the named group, -1 when the expression has no group of that name.
int regexGroupNumber(int id, std::string_view name);
int regexGroupCount(int id);

}  // namespace rt
