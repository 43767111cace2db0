// Regular expressions on PCRE2 with a registry of compiled expressions by id.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "rt/regex.h"

#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "rt/utf8.h"

namespace rt {

namespace {

// Compiles patterns into PCRE2 code objects held under integer ids and runs searches, replacements
// and splits with them. A query first takes a shared reference out of the table through lookup and
// then works without the lock, so an expression freed or replaced meanwhile lives until that call
// ends. regexAll, regexCount and regexSplit walk the text through forEachMatch, which deals with
// empty matches, while regexReplace leaves the walk to pcre2_substitute. Match data is created per
// call, so threads can use one expression at the same time.
struct Compiled {
  pcre2_code* code = nullptr;
  // Whether CR LF counts as one line end for this pattern; forEachMatch then steps over the pair
  // as a unit.
  bool crlfIsNewline = false;
  ~Compiled() { pcre2_code_free(code); }
};
using CompiledPtr = std::shared_ptr<const Compiled>;

// The console thread matches while the GUI thread may create or free expressions: the table
// is guarded, and a match holds its own reference to the compiled code.
std::shared_mutex gMutex;
std::unordered_map<int, CompiledPtr> gTable;
// Next candidate for an automatic id, guarded by gMutex too. It moves on after each use, so a
// freed id is not handed out again until the counter has wrapped.
int gNextAuto = RegexFirstAutoId;

// Owns one match block, sized for the pattern's groups. Creation can fail and leave md null, so
// callers test it before matching. Copying is off because two owners would free the same block.
struct MatchData {
  pcre2_match_data* md;
  explicit MatchData(const pcre2_code* code) : md(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(md); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
};

std::string pcreMessage(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  return n < 0 ? "Fehler " + std::to_string(code)
               : std::string(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
}

// Works without the table, so regexCreate can call it before locking and regexValid can drop the
// result. Null means failure.
CompiledPtr compile(const std::string& pattern, int flags, std::string* error) {
  // With MATCH_INVALID_UTF a text containing broken UTF-8 is still searched around the bad bytes
  // instead of failing as a whole.
  uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (flags & RegexNoCase) options |= PCRE2_CASELESS;
  if (flags & RegexLines) options |= PCRE2_MULTILINE;
  if (flags & RegexDotAll) options |= PCRE2_DOTALL;
  std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> ctx(
      pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
  if (!ctx) {
    if (error) *error = "Der reguläre Ausdruck konnte nicht angelegt werden.";
    return nullptr;
  }
  if (flags & RegexLines) pcre2_set_newline(ctx.get(), PCRE2_NEWLINE_ANYCRLF);
  int err = 0;
  PCRE2_SIZE errOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                   &err, &errOffset, ctx.get());
  if (!code) {
    if (error)
      *error = "Ungültiger regulärer Ausdruck \"" + pattern + "\" an Position " + std::to_string(errOffset) +
               ": " + pcreMessage(err);
    return nullptr;
  }
  // JIT is an optimisation only: without it the interpreter does the same work.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  auto c = std::make_shared<Compiled>();
  c->code = code;
  // The finished code is asked, not the flags: a pattern can choose its own convention with a
  // leading (*CRLF) or (*ANY), and the default depends on how the library was built.
  uint32_t nl = 0;
  pcre2_pattern_info(code, PCRE2_INFO_NEWLINE, &nl);
  c->crlfIsNewline = nl == PCRE2_NEWLINE_ANY || nl == PCRE2_NEWLINE_CRLF || nl == PCRE2_NEWLINE_ANYCRLF;
  return c;
}

CompiledPtr lookup(int id) {
  std::shared_lock lock(gMutex);
  auto it = gTable.find(id);
  return it == gTable.end() ? nullptr : it->second;
}

// A default string_view has a null data pointer; PCRE2 gets a valid one even for length 0.
PCRE2_SPTR subjectOf(std::string_view text) {
  return reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : "");
}

// rc is the highest group that matched plus one. For (a)|(b)|(c) on "b" rc is 3 and pairs is 4:
// groups 0 and 2 hold "b" at offset 0, group 1 is unset, and group 3 is not read and keeps offset
// -1.
void fillMatch(std::string_view text, pcre2_match_data* md, int rc, RegexMatch& out) {
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
  uint32_t pairs = pcre2_get_ovector_count(md);
  out.groups.assign(pairs, RegexGroup{});
  for (uint32_t i = 0; i < pairs && static_cast<int>(i) < rc; ++i) {
    if (ov[2 * i] == PCRE2_UNSET || ov[2 * i + 1] < ov[2 * i]) continue;
    out.groups[i].offset = static_cast<long>(ov[2 * i]);
    out.groups[i].text.assign(text.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]));
  }
}

// Walks all matches; each(match data, rc) returns false to stop.
template <class F>
void forEachMatch(const Compiled& c, std::string_view text, F each) {
  MatchData data(c.code);
  if (!data.md) return;
  PCRE2_SPTR subject = subjectOf(text);
  PCRE2_SIZE len = text.size();
  PCRE2_SIZE start = 0;
  uint32_t options = 0;
  // start may equal len, so an empty match at the very end is found. With x* on "ax": empty match
  // at 0, the anchored retry fails, step to 1, "x" from 1 to 2, empty match at 2, end. That makes
  // three matches.
  while (start <= len) {
    int rc = pcre2_match(c.code, subject, len, start, options, data.md, nullptr);
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.md);
    if (rc == PCRE2_ERROR_NOMATCH && options != 0) {
      // After an empty match, nothing non-empty starts here: step over one character.
      PCRE2_SIZE next = start + std::max<std::size_t>(1, utf8SequenceLength(text, start));
      if (c.crlfIsNewline && start + 1 < len && text[start] == '\r' && text[start + 1] == '\n')
        next = start + 2;
      if (next > len) break;
      start = next;
      options = 0;
      continue;
    }
    // Errors such as a reached match limit end the walk like a plain no-match; the matches found
    // so far stand.
    if (rc < 0) break;
    if (ov[1] < ov[0]) break;  // \K tricks; no sensible continuation
    if (!each(data.md, rc == 0 ? static_cast<int>(pcre2_get_ovector_count(data.md)) : rc)) break;
    // The next try after an empty match must be non-empty and begin right here, otherwise the same
    // empty match would come back forever.
    options = ov[0] == ov[1] ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
    start = ov[1];
  }
}

}  // namespace

const std::string& RegexMatch::group(std::size_t n) const {
  static const std::string empty;
  return n < groups.size() ? groups[n].text : empty;
}

int regexCreate(int id, const std::string& pattern, int flags, std::string* error) {
  // -1 is reserved for the automatic choice, so no valid id can be confused with the failure
  // result.
  if (id < 0 && id != RegexAutoId) {
    if (error) *error = "Ungültige Nummer " + std::to_string(id) + " für einen regulären Ausdruck.";
    return -1;
  }
  CompiledPtr c = compile(pattern, flags, error);
  std::unique_lock lock(gMutex);
  if (!c) {
    // A fixed id whose pattern fails is missing afterwards: its users find nothing.
    if (id >= 0) gTable.erase(id);
    return -1;
  }
  // Ids in use are skipped, since a caller may have picked a fixed one in this range. The counter
  // wraps from INT32_MAX to 1048576 and so stays out of the lower ids.
  if (id == RegexAutoId) {
    while (gTable.count(gNextAuto)) gNextAuto = gNextAuto == INT32_MAX ? RegexFirstAutoId : gNextAuto + 1;
    id = gNextAuto;
    gNextAuto = gNextAuto == INT32_MAX ? RegexFirstAutoId : gNextAuto + 1;
  }
  gTable[id] = std::move(c);
  return id;
}

bool regexExists(int id) {
  return lookup(id) != nullptr;
}

void regexFree(int id) {
  std::unique_lock lock(gMutex);
  gTable.erase(id);
}

bool regexValid(const std::string& pattern, int flags, std::string* error) {
  return compile(pattern, flags, error) != nullptr;
}

bool regexMatch(int id, std::string_view text) {
  CompiledPtr c = lookup(id);
  if (!c) return false;
  MatchData data(c->code);
  return data.md && pcre2_match(c->code, subjectOf(text), text.size(), 0, 0, data.md, nullptr) >= 0;
}

// Anchoring both ends makes PCRE2 backtrack until the whole text is used: a|ab fits "ab" here,
// although the first plain match would be just "a".
bool regexMatchWhole(int id, std::string_view text) {
  CompiledPtr c = lookup(id);
  if (!c) return false;
  MatchData data(c->code);
  return data.md && pcre2_match(c->code, subjectOf(text), text.size(), 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED,
                                data.md, nullptr) >= 0;
}

// The whole text is passed along with start, so lookbehind and \b see what stands before it, and
// offsets count from the beginning of text. After a false result out has no groups.
bool regexFirst(int id, std::string_view text, RegexMatch& out, std::size_t start) {
  out.groups.clear();
  CompiledPtr c = lookup(id);
  if (!c || start > text.size()) return false;
  MatchData data(c->code);
  if (!data.md) return false;
  int rc = pcre2_match(c->code, subjectOf(text), text.size(), start, 0, data.md, nullptr);
  if (rc < 0) return false;
  fillMatch(text, data.md, rc == 0 ? static_cast<int>(pcre2_get_ovector_count(data.md)) : rc, out);
  return true;
}

std::vector<RegexMatch> regexAll(int id, std::string_view text) {
  std::vector<RegexMatch> out;
  CompiledPtr c = lookup(id);
  if (!c) return out;
  forEachMatch(*c, text, [&](pcre2_match_data* md, int rc) {
    out.emplace_back();
    fillMatch(text, md, rc, out.back());
    return true;
  });
  return out;
}

std::size_t regexCount(int id, std::string_view text) {
  std::size_t n = 0;
  CompiledPtr c = lookup(id);
  if (!c) return 0;
  forEachMatch(*c, text, [&](pcre2_match_data*, int) {
    ++n;
    return true;
  });
  return n;
}

bool regexReplace(int id, std::string_view text, std::string_view replacement, std::string& out,
                  std::string* error) {
  out.assign(text);
  CompiledPtr c = lookup(id);
  if (!c) return true;
  // OVERFLOW_LENGTH reports the size needed when the buffer is too small; UNSET_EMPTY lets a group
  // that took no part insert nothing instead of raising an error.
  uint32_t options =
      PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY;
  // Room for one replacement and 64 spare bytes. Replacing each a of "aaaa" by 50 bytes gives 4 +
  // 50 + 64 = 118, but 200 are needed, so a second round runs with the reported size.
  std::string buf(text.size() + replacement.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE size = buf.size();
    int rc = pcre2_substitute(c->code, subjectOf(text), text.size(), 0, options, nullptr, nullptr,
                              reinterpret_cast<PCRE2_SPTR>(replacement.data() ? replacement.data() : ""),
                              replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(buf.data()), &size);
    if (rc >= 0) {
      buf.resize(size);
      out = std::move(buf);
      return true;
    }
    if (rc == PCRE2_ERROR_NOMEMORY && attempt == 0) {
      buf.assign(size + 1, '\0');  // size now holds the length needed
      continue;
    }
    if (error) *error = "Ungültige Ersetzung \"" + std::string(replacement) + "\": " + pcreMessage(rc);
    return false;
  }
  return false;
}

std::string regexReplace(int id, std::string_view text, std::string_view replacement) {
  std::string out;
  if (!regexReplace(id, text, replacement, out)) out.assign(text);
  return out;
}

// "a,b,,c" split at "," gives "a", "b", "" and "c"; an empty pattern splits "abc" into "a", "b"
// and "c". An unknown id gives the text as one piece.
std::vector<std::string> regexSplit(int id, std::string_view text) {
  std::vector<std::string> out;
  CompiledPtr c = lookup(id);
  if (!c) {
    out.emplace_back(text);
    return out;
  }
  std::size_t piece = 0;
  forEachMatch(*c, text, [&](pcre2_match_data* md, int) {
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    if (ov[0] == ov[1] && (ov[0] == 0 || ov[0] == text.size())) return true;  // no empty edge pieces
    out.emplace_back(text.substr(piece, ov[0] - piece));
    piece = ov[1];
    return true;
  });
  out.emplace_back(text.substr(piece));
  return out;
}

int regexGroupNumber(int id, std::string_view name) {
  CompiledPtr c = lookup(id);
  if (!c) return -1;
  // PCRE2 wants a zero-terminated name, which a string_view does not promise. The lookup also
  // fails, giving -1, when several groups share the name.
  std::string n(name);
  int rc = pcre2_substring_number_from_name(c->code, reinterpret_cast<PCRE2_SPTR>(n.c_str()));
  return rc < 0 ? -1 : rc;
}

// -1 for an unknown id, as opposed to 0 for an expression without groups; the whole match is not
// counted.
int regexGroupCount(int id) {
  CompiledPtr c = lookup(id);
  if (!c) return -1;
  uint32_t n = 0;
  pcre2_pattern_info(c->code, PCRE2_INFO_CAPTURECOUNT, &n);
  return static_cast<int>(n);
}

}  // namespace rt
