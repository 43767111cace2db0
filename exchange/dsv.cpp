// DSV reader, accessors and writer.
#include "exchange/dsv.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "app/log.h"
#include "app/sys.h"
#include "rt/fs.h"
#include "rt/regex.h"
#include "rt/utf8.h"

const char* const DSV_KONTAKT = "kontakt@quv.de";

namespace {

const char* const kProtocol = "quvDsv";

char upperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = upperChar(c);
  return out;
}

std::string lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void warn(const std::string& title, const std::string& description) {
  logAdd(kProtocol, description, 4, title, "", "", "");
}

void fail(const std::string& title, const std::string& description) {
  logAdd(kProtocol, description, 2, title, "", "", "");
}

// Numeric value of a digit text; an empty text is 0, an overlong one saturates.
long long numberOf(const std::string& digits) {
  long long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > INT_MAX) return INT_MAX;
  }
  return n;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_';
}

// ---------------------------------------------------------------------------------------------
// Encoding

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool utf8Valid(std::string_view s) {
  return rt::utf8IsValid(s);
}

// Length of the UTF-8 character at s[i] (the text is valid UTF-8).
std::size_t charLength(std::string_view s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return i + len <= s.size() ? len : s.size() - i;
}

void appendUtf8(std::string& out, unsigned cp) {
  rt::utf8Append(out, cp);
}

// Windows-1252, the superset of Latin-1 that older DSV6 files are written in.
std::string windows1252ToUtf8(std::string_view s) {
  static const unsigned short high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0)
      appendUtf8(out, high[c - 0x80]);
    else
      appendUtf8(out, c);
  }
  return out;
}

// Letters compared as the caseless patterns of the grammar compare them: ASCII in either case,
// and the two characters Unicode folds onto ASCII letters (U+017F to s, U+212A to k).
// `expected` is an upper-case ASCII letter or another ASCII character; the length of the
// character at s[i] that matches it, or 0.
std::size_t foldedMatch(std::string_view s, std::size_t i, char expected) {
  if (i >= s.size()) return 0;
  char c = s[i];
  if (upperChar(c) == expected) return 1;
  if (expected == 'S' && s.compare(i, 2, "\xC5\xBF") == 0) return 2;
  if (expected == 'K' && s.compare(i, 3, "\xE2\x84\xAA") == 0) return 3;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Comments "(* ... *)": at least one character inside, never across a line end.

// End (behind "*)") of the comment opening at line[i], or npos when it does not close on the line.
std::size_t commentEnd(std::string_view line, std::size_t i) {
  for (std::size_t k = i + 3; k + 1 < line.size(); ++k)
    if (line[k] == '*' && line[k + 1] == ')') return k + 2;
  return std::string_view::npos;
}

// The line without its comments, in out; false when the line goes as a whole: a comment that
// starts the line and ends at its end goes with the line break behind it.
bool stripComments(std::string_view line, std::string& out) {
  if (line.size() >= 2 && line[0] == '(' && line[1] == '*' && commentEnd(line, 0) == line.size())
    return false;
  out.clear();
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '(' && i + 1 < line.size() && line[i + 1] == '*') {
      std::size_t end = commentEnd(line, i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
      out.append(line.substr(i));  // no comment can close before the line ends
      break;
    }
    out.push_back(line[i++]);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Line grammar. A line of an element is its keyword (any case), blanks, ":", then for each
// attribute blanks, the value, blanks and ";". None of the value patterns of the definitions can
// take a blank at its ends or a ";" (the "." of a date aside), so each value is decided by its
// own field: the grammar is matched field by field in one pass, giving what the backtracking
// line pattern gives. A pattern this does not know sends the element to that line pattern.

enum class Kind : unsigned char { Text, Char, Digits, Time, Date, Clock, Amount, Set, Words, Unknown };

struct Matcher {
  Kind kind = Kind::Unknown;
  bool required = false;
  unsigned count = 1;              // Set: characters in a row
  bool set[128] = {};              // Set: allowed characters, both cases of letters
  std::vector<std::string> words;  // Words: alternatives in upper case
};

// "[...]" with letters, digits, ranges and escaped characters, optionally "{n}": a Set; "(A|B)"
// with letters and digits: Words. Anything else stays Unknown.
void compileCustom(const std::string& pattern, Matcher& m) {
  std::size_t n = pattern.size();
  if (n >= 3 && pattern[0] == '[') {
    std::size_t close = pattern.find(']', 1);
    if (close == std::string::npos || close == 1) return;
    std::vector<char> chars;
    for (std::size_t i = 1; i < close; ++i) {
      char c = pattern[i];
      if (c == '\\' && i + 1 < close) {
        chars.push_back(pattern[++i]);
      } else if (i + 2 < close && pattern[i + 1] == '-' && isWordChar(c) && isWordChar(pattern[i + 2])) {
        for (char x = c; x <= pattern[i + 2]; ++x) chars.push_back(x);
        i += 2;
      } else if (isWordChar(c)) {
        chars.push_back(c);
      } else {
        return;
      }
    }
    unsigned count = 1;
    if (close + 1 < n) {
      if (pattern[close + 1] != '{' || pattern.back() != '}' || close + 3 > n - 1) return;
      count = 0;
      for (std::size_t i = close + 2; i + 1 < n; ++i) {
        if (!isDigit(pattern[i]) || count > 1000) return;
        count = count * 10 + static_cast<unsigned>(pattern[i] - '0');
      }
      if (count == 0) return;
    }
    for (char c : chars) {
      auto u = static_cast<unsigned char>(c);
      if (u >= 128) return;
      m.set[u] = true;
      if (c >= 'a' && c <= 'z') m.set[u - 32] = true;
      if (c >= 'A' && c <= 'Z') m.set[u + 32] = true;
    }
    m.count = count;
    m.kind = Kind::Set;
    return;
  }
  if (n >= 3 && pattern[0] == '(' && pattern.back() == ')') {
    std::string word;
    for (std::size_t i = 1; i < n; ++i) {
      char c = pattern[i];
      if (c == '|' || i == n - 1) {
        if (word.empty()) return;
        m.words.push_back(word);
        word.clear();
      } else if (isWordChar(c)) {
        word.push_back(upperChar(c));
      } else {
        return;
      }
    }
    m.kind = Kind::Words;
  }
}

Matcher compileMatcher(const DSV_ATTRIBUTE_DEF& a) {
  static const std::unordered_map<std::string, Kind> words = {
      {"zk", Kind::Text},   {"jgak", Kind::Text},  {"zeichen", Kind::Char},  {"zahl", Kind::Digits},
      {"zeit", Kind::Time}, {"datum", Kind::Date}, {"uhrzeit", Kind::Clock}, {"betrag", Kind::Amount},
  };
  Matcher m;
  m.required = a.iPflicht != 0;
  auto it = words.find(a.zTyp);
  if (it != words.end())
    m.kind = it->second;
  else
    compileCustom(a.zTyp, m);
  return m;
}

// Digits and fixed characters: 'd' a digit, anything else itself.
bool fitsShape(std::string_view s, std::string_view shape) {
  std::size_t n = shape.size();
  if (s.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (shape[i] == 'd' ? !isDigit(s[i]) : s[i] != shape[i]) return false;
  return true;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}

// Whether the whole core (a value without blanks at its ends) fits a pattern that takes no blanks.
bool coreFits(const Matcher& m, std::string_view core) {
  switch (m.kind) {
    case Kind::Digits:
      return allDigits(core);
    case Kind::Time:
      return fitsShape(core, "dd:dd:dd,dd");
    case Kind::Clock:
      return fitsShape(core, "dd:dd");
    case Kind::Amount:
      return core.size() >= 4 && core[core.size() - 3] == ',' && allDigits(core.substr(0, core.size() - 3)) &&
             allDigits(core.substr(core.size() - 2));
    case Kind::Set: {
      std::size_t i = 0;
      for (unsigned k = 0; k < m.count; ++k) {
        if (i >= core.size()) return false;
        auto c = static_cast<unsigned char>(core[i]);
        if (c < 128 && m.set[c]) {
          ++i;
        } else if (std::size_t len = m.set['S'] ? foldedMatch(core, i, 'S') : 0; len > 1) {
          i += len;
        } else if (std::size_t klen = m.set['K'] ? foldedMatch(core, i, 'K') : 0; klen > 1) {
          i += klen;
        } else {
          return false;
        }
      }
      return i == core.size();
    }
    case Kind::Words:
      for (const std::string& word : m.words) {
        std::size_t i = 0, k = 0;
        for (; k < word.size(); ++k) {
          std::size_t len = foldedMatch(core, i, word[k]);
          if (!len) break;
          i += len;
        }
        if (k == word.size() && i == core.size()) return true;
      }
      return false;
    default:
      return false;
  }
}

// "dd.dd.dddd" where each "." is any one character (a ";" too). Its length at s[i], or 0.
std::size_t dateAt(std::string_view s, std::size_t i) {
  std::size_t p = i;
  for (int part : {2, -1, 2, -1, 4}) {
    if (part < 0) {
      if (p >= s.size()) return 0;
      p += charLength(s, p);
      continue;
    }
    for (int k = 0; k < part; ++k, ++p)
      if (p >= s.size() || !isDigit(s[p])) return 0;
  }
  return p - i;
}

struct PreparedElement {
  const DSV_ELEMENT_DEF* definition = nullptr;
  std::string keyword;  // upper case
  std::vector<Matcher> matchers;
  bool viaPattern = false;  // a value pattern the field matcher does not know
};

PreparedElement prepare(const DSV_ELEMENT_DEF& element) {
  PreparedElement p;
  p.definition = &element;
  p.keyword = upper(element.zName);
  for (const DSV_ATTRIBUTE_DEF& a : element.Attribute) {
    p.matchers.push_back(compileMatcher(a));
    if (p.matchers.back().kind == Kind::Unknown) p.viaPattern = true;
  }
  return p;
}

// The line through the element's regular expression, as a fallback; same contract as matchLine.
int matchByPattern(const DSV_ELEMENT_DEF& element, std::string_view line,
                   std::vector<std::string_view>* values) {
  const DsvLinePattern& pattern = dsvElementPattern(element);
  rt::RegexMatch match;
  int result = 1;
  if (!rt::regexFirst(pattern.iRegex, line, match) || match.offset() != 0) {
    std::string completed(line);
    completed += ';';
    if (!rt::regexFirst(pattern.iRegex, completed, match) || match.offset() != 0) return 0;
    result = 2;
  }
  if (values) {
    values->clear();
    for (int group : pattern.Gruppen) {
      std::string_view value;
      if (group > 0 && static_cast<std::size_t>(group) < match.groups.size() &&
          match.groups[group].offset >= 0) {
        auto offset = std::min(static_cast<std::size_t>(match.groups[group].offset), line.size());
        value = line.substr(offset, match.groups[group].text.size());
      }
      values->push_back(value);
    }
  }
  return result;
}

// Matches the line (keyword already known to start it, in any case) against the element.
int matchLine(const PreparedElement& e, std::string_view line, std::vector<std::string_view>& values) {
  const std::size_t n = line.size();
  std::size_t pos = e.keyword.size();
  if (e.matchers.empty()) return 1;
  if (e.viaPattern) return matchByPattern(*e.definition, line, &values);
  while (pos < n && isBlank(line[pos])) ++pos;
  if (pos >= n || line[pos] != ':') return 0;
  ++pos;
  values.clear();
  bool unterminated = false;
  for (std::size_t a = 0; a < e.matchers.size(); ++a) {
    const Matcher& m = e.matchers[a];
    const bool last = a + 1 == e.matchers.size();
    std::size_t start = pos;
    while (pos < n && isBlank(line[pos])) ++pos;
    const std::size_t valueStart = pos;
    std::string_view value;
    if (m.kind == Kind::Date) {
      // The one pattern that may take a ";": ten characters, then blanks and ";".
      std::size_t length = dateAt(line, valueStart);
      std::size_t after = valueStart + length;
      while (length && after < n && isBlank(line[after])) ++after;
      if (length && after < n && line[after] == ';') {
        value = line.substr(valueStart, length);
        pos = after + 1;
      } else if (length && after == n && last) {
        value = line.substr(valueStart, length);
        pos = n;
        unterminated = true;
      } else if (!m.required && valueStart < n && line[valueStart] == ';') {
        pos = valueStart + 1;
      } else if (!m.required && valueStart == n && last) {
        unterminated = true;
      } else {
        return 0;
      }
      values.push_back(value);
      continue;
    }
    std::size_t end = start;
    while (end < n && line[end] != ';') ++end;  // fields are short: no call for it
    if (end == n) {
      if (!last) return 0;
      end = n;
      unterminated = true;
    }
    std::size_t coreEnd = end;
    while (coreEnd > valueStart && isBlank(line[coreEnd - 1])) --coreEnd;
    if (valueStart == end) {
      // Nothing but blanks: an optional value stays empty; a text or character takes the last blank.
      if (m.required) {
        if ((m.kind != Kind::Text && m.kind != Kind::Char) || start == end) return 0;
        value = std::string_view(line.data() + end - 1, 1);
      }
    } else if (m.kind == Kind::Text) {
      value = std::string_view(line.data() + valueStart, end - valueStart);  // blanks before ";" stay
    } else {
      std::string_view core(line.data() + valueStart, coreEnd - valueStart);
      bool fits = m.kind == Kind::Char ? charLength(core, 0) == core.size() : coreFits(m, core);
      if (!fits) return 0;
      value = core;
    }
    values.push_back(value);
    pos = end < n ? end + 1 : n;
  }
  return unterminated ? 2 : 1;
}

// ---------------------------------------------------------------------------------------------
// Packed values of a reader's record: for each attribute its length (7 bits a byte, low bits
// first, high bit set when more follow) and its bytes.

std::size_t readLength(const char*& p) {
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    auto b = static_cast<unsigned char>(*p++);
    length |= static_cast<std::size_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return length;
  }
}

std::size_t lengthBytes(std::size_t length) {
  std::size_t n = 1;
  while (length >= 0x80) length >>= 7, ++n;
  return n;
}

char* writeLength(char* p, std::size_t length) {
  while (length >= 0x80) {
    *p++ = static_cast<char>((length & 0x7F) | 0x80);
    length >>= 7;
  }
  *p++ = static_cast<char>(length);
  return p;
}

std::size_t packedSize(const std::vector<std::string_view>& values) {
  std::size_t size = 0;
  for (std::string_view v : values) size += lengthBytes(v.size()) + v.size();
  return size;
}

void packInto(char* p, const std::vector<std::string_view>& values) {
  for (std::string_view v : values) {
    p = writeLength(p, v.size());
    if (v.size() > 16) {
      std::memcpy(p, v.data(), v.size());
      p += v.size();
    } else {
      for (char c : v) *p++ = c;  // most values are a few bytes: no call for them
    }
  }
}

std::unique_ptr<char[]> pack(const std::vector<std::string_view>& values) {
  std::unique_ptr<char[]> block(new char[std::max<std::size_t>(packedSize(values), 1)]);
  packInto(block.get(), values);
  return block;
}

// The values of a packed block, in order.
std::vector<std::string_view> unpack(const char* block, std::size_t count) {
  std::vector<std::string_view> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length = readLength(block);
    values.emplace_back(block, length);
    block += length;
  }
  return values;
}

int attributeIndex(const DSV_ELEMENT_DEF* element, std::string_view name) {
  if (!element) return -1;
  for (std::size_t i = 0; i < element->Attribute.size(); ++i)
    if (element->Attribute[i].zName == name) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Records are carved one after the other from blocks of 64 KB, each with a prefix naming its
// block: a read makes tens of thousands at once and they mostly go together, so this spares a
// heap call for each on the way in and on the way out. A block goes when its last record goes
// and no thread carves from it any more; a record too large for a block gets one of its own.

struct Slab {
  std::atomic<std::size_t> live;  // records in it, plus one while a thread carves from it
  std::size_t used;               // bytes carved, this header included
};

constexpr std::size_t kSlabSize = 64 * 1024;
constexpr std::size_t kPrefix = alignof(void*);  // records hold pointers and sizes, nothing wider
constexpr std::size_t kSlabStart = (sizeof(Slab) + kPrefix - 1) / kPrefix * kPrefix;

void releaseSlab(Slab* slab) {
  if (slab && slab->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    slab->~Slab();
    ::operator delete(slab);
  }
}

struct SlabCursor {
  Slab* slab = nullptr;
  ~SlabCursor() { releaseSlab(slab); }
};

thread_local SlabCursor tCursor;

void* carve(std::size_t size) {
  std::size_t bytes = (size + kPrefix + kPrefix - 1) / kPrefix * kPrefix;
  if (bytes > kSlabSize / 8) {
    char* p = static_cast<char*>(::operator new(bytes));
    *reinterpret_cast<Slab**>(p) = nullptr;
    return p + kPrefix;
  }
  Slab* slab = tCursor.slab;
  if (!slab || slab->used + bytes > kSlabSize) {
    Slab* fresh = new (::operator new(kSlabSize)) Slab{{1}, kSlabStart};
    releaseSlab(slab);
    tCursor.slab = slab = fresh;
  }
  char* p = reinterpret_cast<char*>(slab) + slab->used;
  slab->used += bytes;
  slab->live.fetch_add(1, std::memory_order_relaxed);
  *reinterpret_cast<Slab**>(p) = slab;
  return p + kPrefix;
}

void drop(void* record) {
  if (!record) return;
  char* p = static_cast<char*>(record) - kPrefix;
  Slab* slab = *reinterpret_cast<Slab**>(p);
  if (slab)
    releaseSlab(slab);
  else
    ::operator delete(p);
}

// ---------------------------------------------------------------------------------------------
// Iteration state of dsvNextRecord: one for the whole program.

const DSV_DATA* gIterData = nullptr;
std::string gIterElement;

DSV_RECORD& addRecord(DSV_ELEMENT_DATA& element) {
  auto pos = element.Datensaetze.begin() + (element.iAktuell + 1);
  auto it = element.Datensaetze.insert(pos, std::make_unique<DSV_RECORD>());
  element.iAktuell = static_cast<int>(it - element.Datensaetze.begin());
  return **it;
}

// Makes record `index` current; outside the list no record is current. The record or nullptr.
DSV_RECORD* selectRecord(DSV_ELEMENT_DATA& element, int index) {
  if (index < 0 || index >= static_cast<int>(element.Datensaetze.size())) {
    element.iAktuell = -1;
    return nullptr;
  }
  element.iAktuell = index;
  return element.Datensaetze[index].get();
}

DSV_RECORD* currentRecord(DSV_ELEMENT_DATA& element) {
  if (element.iAktuell < 0 || element.iAktuell >= static_cast<int>(element.Datensaetze.size()))
    return nullptr;
  return element.Datensaetze[element.iAktuell].get();
}

// DSV has no escape: ";" would shift the fields and a line break would start a new line.
bool cleanValue(std::string_view value, std::string& out) {
  if (value.find_first_of(";\r\n") == std::string_view::npos) return false;
  out.clear();
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == ';') {
      out.push_back(',');
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

// Whether the eight bytes at p hold a line break, a "(" or a byte of a non-ASCII character.
bool hasSpecialByte(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
  return ((w & highs) | zeroByte(w ^ (ones * '\r')) | zeroByte(w ^ (ones * '\n')) |
          zeroByte(w ^ (ones * '('))) != 0;
}

// The first line of the text that reads "FORMAT", blanks, ":", blanks, the list type up to the
// first ";", blanks, digits, blanks, ";" (the keyword in any case). Both parts as found.
bool findHeader(std::string_view text, std::string& listart, std::string& version) {
  const std::size_t n = text.size();
  for (std::size_t line = 0; line < n;) {
    std::size_t end = text.find_first_of("\r\n", line);
    if (end == std::string_view::npos) end = n;
    std::string_view l = text.substr(line, end - line);
    std::size_t p = 0;
    for (char c : std::string_view("FORMAT")) p += p < l.size() && upperChar(l[p]) == c ? 1 : 100;
    if (p == 6) {
      while (p < l.size() && isBlank(l[p])) ++p;
      if (p < l.size() && l[p] == ':') {
        std::size_t blanks = ++p;
        while (p < l.size() && isBlank(l[p])) ++p;
        std::size_t semicolon = l.find(';', p);
        // The list type takes at least one character: of blanks alone the last one.
        if (semicolon != std::string_view::npos && (semicolon > p || p > blanks)) {
          std::size_t from = semicolon > p ? p : semicolon - 1;
          std::size_t q = semicolon + 1;
          while (q < l.size() && isBlank(l[q])) ++q;
          std::size_t digits = q;
          while (q < l.size() && isDigit(l[q])) ++q;
          std::size_t digitsEnd = q;
          while (q < l.size() && isBlank(l[q])) ++q;
          if (digitsEnd > digits && q < l.size() && l[q] == ';') {
            listart.assign(l.substr(from, semicolon - from));
            version.assign(l.substr(digits, digitsEnd - digits));
            return true;
          }
        }
      }
    }
    line = end + 1;
  }
  return false;
}

// The reader's work on a text; with strict, a text that is not UTF-8 stops it at once, before
// anything is reported or stored (the caller then reads it as Windows-1252).
enum class Parsed { Refused, Read, NotUtf8 };

Parsed parse(std::string_view text, DSV_DATA& data, int version, const std::string& listart, bool strict) {
  sysStatus("Dateityp wird gelesen...");
  std::string fileListart, fileVersion;
  findHeader(text, fileListart, fileVersion);
  long long fileVersionNumber = numberOf(fileVersion);
  // The list type is compared by its name in any case; messages quote it as the file writes it.
  const std::string knownListart = dsvListTypeName(fileListart);
  const DSV_DEFINITION* definition = nullptr;
  bool versionFits = version < 0 || fileVersionNumber == version;
  bool listartFits =
      listart.empty() || (!knownListart.empty() && listart.find(knownListart) != std::string::npos);
  if (versionFits && listartFits)
    definition = dsvGetDefinition(static_cast<int>(fileVersionNumber), knownListart);
  if (!definition) {
    if (strict && !utf8Valid(text)) return Parsed::NotUtf8;
    if (!versionFits)
      fail("Falsche Formatversion " + fileVersion, "Die zu lesende DSV-Datei hat die Formatversion " +
                                                       fileVersion + ", jedoch wird Version " +
                                                       std::to_string(version) + " benötigt.");
    else if (!listartFits)
      fail("Falsche Listenart " + fileListart, "Die zu lesende DSV-Datei hat die Listenart " + fileListart +
                                                   ", jedoch wird die Listart " + listart + " benötigt.");
    else
      fail("Fehlendes Dateischema", "Für die angegebene Listenart " + fileListart +
                                        " ist kein Interpretationsschema für Version " + fileVersion +
                                        " hinterlegt.");
    return Parsed::Refused;
  }

  sysStatus("Daten werden vorbereitet...");
  const auto& elements = definition->Elemente;
  std::vector<PreparedElement> prepared;
  prepared.reserve(elements.size());
  for (const DSV_ELEMENT_DEF& e : elements) prepared.push_back(prepare(e));
  // Which elements a line may be of, by the length of its leading word.
  std::vector<std::vector<std::size_t>> byLength(64);
  std::vector<std::size_t> bare;
  const std::vector<std::size_t> noElements;
  for (std::size_t e = 0; e < prepared.size(); ++e) {
    if (prepared[e].matchers.empty())
      bare.push_back(e);
    else if (prepared[e].keyword.size() < byLength.size())
      byLength[prepared[e].keyword.size()].push_back(e);
  }

  struct LineNote {
    std::size_t lineNumber;  // in the file, counted from 1: what an editor shows
    bool unterminated;  // read without its final ";"; else not interpretable
    std::string text;
  };
  std::vector<LineNote> notes;
  std::vector<std::vector<std::unique_ptr<DSV_RECORD>>> fresh(elements.size());
  std::vector<std::vector<std::size_t>> missing(elements.size());  // required attributes left empty
  std::vector<std::string_view> values;
  std::string cleaned;

  // Bytes that end the plain run of a line: its break, a possible comment, a non-ASCII byte.
  enum : unsigned char { kPlain = 0, kBreak = 1, kParen = 2, kHigh = 4 };
  static const auto classes = [] {
    std::array<unsigned char, 256> t{};
    t['\r'] = t['\n'] = kBreak;
    t['('] = kParen;
    for (int c = 0x80; c < 0x100; ++c) t[c] = kHigh;
    return t;
  }();

  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t lineNumber = 0;
  for (std::size_t pos = 0; pos < n;) {
    ++lineNumber;
    std::size_t end = pos;
    unsigned flags = 0;
    for (;;) {
      // Eight bytes at a time while none of them is special, then byte by byte through the word.
      while (end + 8 <= n && !hasSpecialByte(p + end)) end += 8;
      std::size_t stop = std::min(end + 8, n);
      while (end < stop && classes[static_cast<unsigned char>(p[end])] != kBreak)
        flags |= classes[static_cast<unsigned char>(p[end++])];
      if (end < stop || end >= n) break;
    }
    std::size_t lineBreak = end < n ? (p[end] == '\r' && end + 1 < n && p[end + 1] == '\n' ? 2 : 1) : 0;
    std::string_view line(p + pos, end - pos);
    pos = end + lineBreak;
    if ((flags & kHigh) && strict && !utf8Valid(line)) return Parsed::NotUtf8;
    if ((flags & kParen) && line.find("(*") != std::string_view::npos) {
      if (!stripComments(line, cleaned)) continue;
      line = cleaned;
    }
    // A blank line holds nothing to read and nothing to report.
    if (line.find_first_not_of(" \t\f\v") == std::string_view::npos) continue;

    std::size_t w = 0;
    while (w < line.size() && isWordChar(line[w])) ++w;
    bool interpreted = false, unterminated = false;
    // Elements with values by their whole keyword, those without by its start.
    const std::vector<std::size_t>& sameLength = w < byLength.size() ? byLength[w] : noElements;
    for (std::size_t c = 0; w > 0 && c < sameLength.size() + bare.size(); ++c) {
      std::size_t e = c < sameLength.size() ? sameLength[c] : bare[c - sameLength.size()];
      const PreparedElement& element = prepared[e];
      const std::string& keyword = element.keyword;
      if (w < keyword.size()) continue;
      std::size_t k = 0;
      while (k < keyword.size() && upperChar(line[k]) == keyword[k]) ++k;
      if (k < keyword.size()) continue;
      int result = matchLine(element, line, values);
      if (!result) continue;
      interpreted = true;
      unterminated = unterminated || result == 2;
      auto& records = fresh[e];
      std::size_t count = records.size() + 1;
      if (count == 1 || count % 1000 == 0)
        sysStatus("Aktuell: " + keyword + " (" + std::to_string(count) + ")");
      const DSV_ELEMENT_DEF& def = *element.definition;
      values.resize(def.Attribute.size());
      for (std::size_t a = 0; a < def.Attribute.size(); ++a) {
        const DSV_ATTRIBUTE_DEF& attribute = def.Attribute[a];
        if (!values[a].empty()) continue;
        if (!attribute.iPflicht && !attribute.zStandard.empty()) values[a] = attribute.zStandard;
        if (attribute.iPflicht) missing[e].push_back(a);
      }
      records.push_back(DSV_RECORD::packed(def, values));
    }
    if (!interpreted || unterminated) notes.push_back({lineNumber, unterminated, std::string(line)});
  }

  // The records go in behind each element's current record, as adding them one by one would.
  std::vector<std::size_t> counts(elements.size());
  for (std::size_t e = 0; e < elements.size(); ++e) {
    auto& records = fresh[e];
    counts[e] = records.size();
    if (records.empty()) continue;
    DSV_ELEMENT_DATA& target = data.mElemente[elements[e].zName];
    std::size_t at =
        std::min<std::size_t>(static_cast<std::size_t>(target.iAktuell + 1), target.Datensaetze.size());
    if (target.Datensaetze.empty())
      target.Datensaetze = std::move(records);
    else
      target.Datensaetze.insert(target.Datensaetze.begin() + static_cast<std::ptrdiff_t>(at),
                                std::make_move_iterator(records.begin()),
                                std::make_move_iterator(records.end()));
    target.iAktuell = static_cast<int>(at + counts[e] - 1);
  }

  for (std::size_t e = 0; e < elements.size(); ++e) {
    const DSV_ELEMENT_DEF& def = elements[e];
    const std::string& name = prepared[e].keyword;
    for (std::size_t a : missing[e])
      warn("Fehlendes Pflichtattribut im Element " + name,
           "Das Attribut " + def.Attribute[a].zName + " des Elements " + name +
               " ist nach Definition des DSV-Standards " + definition->zVersion +
               " ein Pflichtattribut, wurde aber nicht gefunden.");
    if (def.iPflicht && counts[e] == 0)
      warn("Fehlendes Pflichtelement " + name,
           "Das Element " + name + " ist nach Definition des DSV-Standards " + definition->zVersion +
               " ein Pflichtelement, wurde aber nicht gefunden.");
    if (def.iEinmal && counts[e] > 1)
      warn("Mehrfach gefundenes Element " + name,
           "Das Element " + name + " darf nach Definition des DSV-Standards " + definition->zVersion +
               " nur einmal vorkommen, wurde aber mehrfach gefunden. Es werden daher möglicherweise nur die "
               "Angaben des ersten Elements berücksichtigt.");
  }

  for (const LineNote& note : notes) {
    const std::string number = std::to_string(note.lineNumber);
    if (note.unterminated)
      warn("Zeile ohne abschließendes Semikolon (Zeile " + number + ")",
           "Der folgenden Dateizeile (Zeile " + number +
               ") fehlt das abschließende \";\"; sie wurde dennoch gelesen: \r\n" + note.text);
    else
      warn("Nicht interpretierbare Zeile (Zeile " + number + ")",
           "Die folgende Dateizeile (Zeile " + number + ") konnte nicht interpretiert werden: \r\n" + note.text);
  }
  return Parsed::Read;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

static_assert(alignof(DSV_RECORD) <= kPrefix);

void* DSV_RECORD::operator new(std::size_t size) {
  return carve(size);
}

void* DSV_RECORD::operator new(std::size_t size, Extra extra) {
  return carve(size + extra.bytes);
}

void DSV_RECORD::operator delete(void* p) {
  drop(p);
}

void DSV_RECORD::operator delete(void* p, Extra) {
  drop(p);
}

std::unique_ptr<DSV_RECORD> DSV_RECORD::packed(const DSV_ELEMENT_DEF& element,
                                               const std::vector<std::string_view>& values) {
  std::size_t size = packedSize(values);
  std::unique_ptr<DSV_RECORD> record(new (Extra{size}) DSV_RECORD);
  char* block = reinterpret_cast<char*>(record.get() + 1);
  packInto(block, values);
  record->pDefinition = &element;
  record->pWerte = block;
  return record;
}

DSV_RECORD::DSV_RECORD(const DSV_RECORD& other) : pDefinition(other.pDefinition) {
  if (other.pWerte) {
    pGeaendert = pack(unpack(other.pWerte, pDefinition->Attribute.size()));
    pWerte = pGeaendert.get();
  }
  if (other.pWeitere) pWeitere = std::make_unique<Named>(*other.pWeitere);
}

DSV_RECORD& DSV_RECORD::operator=(const DSV_RECORD& other) {
  if (this == &other) return *this;
  pDefinition = other.pDefinition;
  pWerte = nullptr;
  pGeaendert.reset();
  if (other.pWerte) {
    pGeaendert = pack(unpack(other.pWerte, pDefinition->Attribute.size()));
    pWerte = pGeaendert.get();
  }
  pWeitere = other.pWeitere ? std::make_unique<Named>(*other.pWeitere) : nullptr;
  return *this;
}

std::string_view DSV_RECORD::value(std::string_view name) const {
  int index = attributeIndex(pDefinition, name);
  if (index >= 0) {
    const char* p = pWerte;
    for (int i = 0; i < index; ++i) p += readLength(p);
    std::size_t length = readLength(p);
    return {p, length};
  }
  if (pWeitere)
    for (const auto& [key, text] : *pWeitere)
      if (key == name) return text;
  return {};
}

bool DSV_RECORD::has(std::string_view name) const {
  if (attributeIndex(pDefinition, name) >= 0) return true;
  if (pWeitere)
    for (const auto& entry : *pWeitere)
      if (entry.first == name) return true;
  return false;
}

void DSV_RECORD::set(std::string_view name, std::string_view text) {
  int index = attributeIndex(pDefinition, name);
  if (index >= 0) {
    std::vector<std::string_view> values = unpack(pWerte, pDefinition->Attribute.size());
    values[static_cast<std::size_t>(index)] = text;
    pGeaendert = pack(values);  // the old block stays alive until its values are copied
    pWerte = pGeaendert.get();
    return;
  }
  if (!pWeitere) pWeitere = std::make_unique<Named>();
  for (auto& entry : *pWeitere)
    if (entry.first == name) {
      entry.second.assign(text);
      return;
    }
  pWeitere->emplace_back(std::string(name), std::string(text));
}

std::size_t DSV_RECORD::size() const {
  return (pDefinition ? pDefinition->Attribute.size() : 0) + (pWeitere ? pWeitere->size() : 0);
}

std::map<std::string, std::string> DSV_RECORD::values() const {
  std::map<std::string, std::string> out;
  if (pDefinition)
    for (const DSV_ATTRIBUTE_DEF& a : pDefinition->Attribute) out[a.zName] = std::string(value(a.zName));
  if (pWeitere)
    for (const auto& [key, text] : *pWeitere) out[key] = text;
  return out;
}

// ---------------------------------------------------------------------------------------------
// Data

DSV_ELEMENT_DATA::DSV_ELEMENT_DATA(const DSV_ELEMENT_DATA& other) : iAktuell(other.iAktuell) {
  Datensaetze.reserve(other.Datensaetze.size());
  for (const auto& record : other.Datensaetze) Datensaetze.push_back(std::make_unique<DSV_RECORD>(*record));
}

DSV_ELEMENT_DATA& DSV_ELEMENT_DATA::operator=(const DSV_ELEMENT_DATA& other) {
  if (this != &other) *this = DSV_ELEMENT_DATA(other);
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Reader

void dsvReadHeader(std::map<std::string, std::string>& header, const std::string& text) {
  std::string listart, version;
  findHeader(text, listart, version);
  header["listart"] = listart;
  header["dversion"] = version;
}

const DsvLinePattern& dsvElementPattern(const DSV_ELEMENT_DEF& element) {
  std::string text = "^" + upper(element.zName);
  if (!element.Attribute.empty()) text += "[ \\t]*:[ \\t]*";
  for (const DSV_ATTRIBUTE_DEF& a : element.Attribute) {
    text += "[ \\t]*(?<" + lower(a.zName) + ">" + dsvTypePattern(a.zTyp) + ")";
    if (!a.iPflicht) text += "?";
    text += "[ \\t]*;";
  }
  // Keyed by the text, so an element definition that goes away leaves nothing stale behind.
  static std::unordered_map<std::string, DsvLinePattern> cache;
  auto it = cache.find(text);
  if (it != cache.end()) return it->second;
  DsvLinePattern pattern;
  pattern.zText = text;
  pattern.iRegex = rt::regexCreate(rt::RegexAutoId, text, rt::RegexNoCase);
  for (const DSV_ATTRIBUTE_DEF& a : element.Attribute)
    pattern.Gruppen.push_back(pattern.iRegex < 0 ? -1 : rt::regexGroupNumber(pattern.iRegex, lower(a.zName)));
  return cache.emplace(text, std::move(pattern)).first->second;
}

int dsvMatchLine(const DSV_ELEMENT_DEF& element, std::string_view line,
                 std::vector<std::string_view>* values) {
  PreparedElement prepared = prepare(element);
  const std::string& keyword = prepared.keyword;
  std::size_t w = 0;
  while (w < line.size() && isWordChar(line[w])) ++w;
  if (prepared.matchers.empty() ? w < keyword.size() : w != keyword.size()) return 0;
  for (std::size_t k = 0; k < keyword.size(); ++k)
    if (upperChar(line[k]) != keyword[k]) return 0;
  std::vector<std::string_view> own;
  int result = matchLine(prepared, line, values ? *values : own);
  if (values && !result) values->clear();
  return result;
}

int dsvReadFile(DSV_DATA& data, const std::string& path, const std::string& listart, int version) {
  logCreate(kProtocol);
  std::string content;
  if (rt::fsIsDir(path) || !rt::fsReadFile(path, content)) {
    fail("Dateizugriff verweigert", "Der Zugriff auf die Datei " + path + " wurde verweigert.");
    return 0;
  }
  std::string_view text = content;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Parsed result = parse(text, data, version, listart, true);
  if (result == Parsed::NotUtf8) {
    std::string converted = windows1252ToUtf8(text);
    content = std::string();
    warn("Zeichenkodierung umgewandelt",
         "Die DSV-Datei ist nicht in UTF-8 kodiert. Sie wurde als Windows-1252 (Latin-1) gelesen und "
         "umgewandelt; bitte prüfen Sie Umlaute und Sonderzeichen.");
    result = parse(converted, data, version, listart, false);
  }
  return result == Parsed::Read ? 1 : 0;
}

int dsvParseText(const std::string& input, DSV_DATA& data, int version, const std::string& listart) {
  Parsed result = parse(input, data, version, listart, true);
  if (result == Parsed::NotUtf8) {
    warn("Zeichenkodierung umgewandelt",
         "Die DSV-Datei ist nicht in UTF-8 kodiert. Sie wurde als Windows-1252 (Latin-1) gelesen und "
         "umgewandelt; bitte prüfen Sie Umlaute und Sonderzeichen.");
    result = parse(windows1252ToUtf8(input), data, version, listart, false);
  }
  return result == Parsed::Read ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Read accessors

std::string dsvGetValue(DSV_DATA& data, const std::string& element, const std::string& attribute, int index) {
  DSV_ELEMENT_DATA& records = data.mElemente[element];
  DSV_RECORD* record = index >= 0 ? selectRecord(records, index) : currentRecord(records);
  return record ? std::string(record->value(attribute)) : std::string();
}

DSV_RECORD* dsvNextRecord(DSV_DATA& data, const std::string& element) {
  auto it = data.mElemente.find(element);
  if (it == data.mElemente.end()) {
    gIterElement.clear();
    return nullptr;
  }
  DSV_ELEMENT_DATA& records = it->second;
  if (gIterData != &data || gIterElement != element) records.iAktuell = -1;
  gIterData = &data;
  gIterElement = element;
  int next = records.iAktuell + 1;
  if (next >= static_cast<int>(records.Datensaetze.size())) {
    // At the end the cursor stays on the last record.
    if (!records.Datensaetze.empty()) records.iAktuell = static_cast<int>(records.Datensaetze.size()) - 1;
    return nullptr;
  }
  records.iAktuell = next;
  return records.Datensaetze[next].get();
}

int dsvCountRecords(const DSV_DATA& data, const std::string& element) {
  auto it = data.mElemente.find(element);
  return it == data.mElemente.end() ? 0 : static_cast<int>(it->second.Datensaetze.size());
}

// ---------------------------------------------------------------------------------------------
// Writer

int dsvSetValue(DSV_DATA& data, const std::string& element, int index, const std::string& attribute,
                const std::string& value) {
  DSV_ELEMENT_DATA& records = data.mElemente[element];
  if (records.Datensaetze.empty() && index == 0) addRecord(records);
  DSV_RECORD* record = index == -1 ? currentRecord(records) : selectRecord(records, index);
  if (!record) return 0;
  record->set(attribute, value);
  return 1;
}

DSV_RECORD& dsvAddRecord(DSV_DATA& data, const std::string& element) {
  return addRecord(data.mElemente[element]);
}

void dsvSetHeader(DSV_DATA& data, const std::string& listart, int version) {
  dsvSetValue(data, "format", 0, "listart", listart);
  dsvSetValue(data, "format", 0, "version", std::to_string(version));
  dsvSetValue(data, "erzeuger", 0, "software", "QUV");
  dsvSetValue(data, "erzeuger", 0, "version", sysVersion());
  dsvSetValue(data, "erzeuger", 0, "kontakt", DSV_KONTAKT);
}

std::string dsvComposeText(DSV_DATA& data, const std::string& listart, int version,
                           std::vector<std::string>* replaced) {
  dsvSetHeader(data, listart, version);
  const DSV_DEFINITION* definition = dsvGetDefinition(version, listart);
  std::string text;
  std::string cleaned;
  if (definition) {
    for (const DSV_ELEMENT_DEF& element : definition->Elemente) {
      // The end line is written once below; a read file brings its own DATEIENDE record.
      if (element.zName == "dateiende") continue;
      auto found = data.mElemente.find(element.zName);
      if (found == data.mElemente.end()) continue;
      const std::string keyword = upper(element.zName);
      int number = 0;
      for (const auto& record : found->second.Datensaetze) {
        ++number;
        text += keyword;
        text += ':';
        for (const DSV_ATTRIBUTE_DEF& attribute : element.Attribute) {
          std::string_view value = record->value(attribute.zName);
          if (!value.empty()) {
            if (cleanValue(value, cleaned)) {
              text += cleaned;
              if (replaced)
                replaced->push_back("Der Wert des Attributs " + attribute.zName + " im Element " + keyword +
                                    " (Datensatz " + std::to_string(number) +
                                    ") enthielt \";\" oder einen Zeilenumbruch und wurde als \"" + cleaned +
                                    "\" geschrieben.");
            } else {
              text += value;
            }
          }
          text += ';';
        }
        text += "\r\n";
      }
    }
  }
  text += "DATEIENDE";
  return text;
}

std::string dsvReplacedNote(const std::vector<std::string>& replaced) {
  if (replaced.empty()) return {};
  std::string text = "Eine DSV-Datei kann in einem Wert weder \";\" noch einen Zeilenumbruch enthalten; " +
                     std::string(replaced.size() == 1 ? "ein Wert wurde" : std::to_string(replaced.size()) + " Werte wurden") +
                     " daher verändert geschrieben:";
  for (const std::string& line : replaced) text += "\n" + line;
  return text;
}

int dsvWriteFile(DSV_DATA& data, const std::string& path, const std::string& listart, int version,
                 std::vector<std::string>* replaced) {
  if (version == -1) {
    std::string extension = lower(rt::fsExtension(path));
    if (extension == "dsv6")
      version = 6;
    else if (extension == "dsv7")
      version = 7;
    else
      return 0;
  }
  if (!dsvGetDefinition(version, listart)) return 0;
  std::string text = dsvComposeText(data, listart, version, replaced);
  return rt::fsWriteFileAtomic(path, text) ? 1 : 0;
}
