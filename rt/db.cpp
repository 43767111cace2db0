#include "rt/db.h"

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "rt/collate.h"
#include "rt/db_pg.h"
#include "rt/utf8.h"

namespace rt {

DbValue::DbValue(const DbValue&) = default;
DbValue::DbValue(DbValue&&) noexcept = default;
DbValue& DbValue::operator=(const DbValue&) = default;
DbValue& DbValue::operator=(DbValue&&) noexcept = default;
DbValue::~DbValue() = default;

namespace {

// Text columns get this collation: case-insensitive (umlauts too), German dictionary order.
constexpr const char* kCollation = "DE_NOCASE";
constexpr std::size_t kCacheLimit = 256;

// ASCII classes; the <cctype> ones follow the process locale.
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
unsigned char upperAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// ---------------------------------------------------------------------------------------------
// Text folding for the collation and LIKE.

// One code point from UTF-8; a byte that starts no valid sequence stands for itself, shifted out of
// the Unicode range so that the order stays total. Overlong forms (C1 A1 for "a"), surrogates
// and values above U+10FFFF are not valid: they compare by their bytes, never as a letter.
char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end) {
  const std::string_view text(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
  const unsigned char c = *p;
  std::size_t i = 0;
  const char32_t cp = rt::utf8Next(text, i);
  p += i;
  return cp == rt::kUtf8Invalid ? 0x110000 + c : cp;
}

// Simple lower case for Latin, Greek and Cyrillic letters: LIKE on a text that is no valid UTF-8
// (which no server holds).
char32_t foldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c < 0x100) return c;
  if (c < 0x180) {
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    return c;
  }
  if (c == 0x1E9E) return 0xDF;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c == 0x3C2) return 0x3C3;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// The collation of the server's text columns, German at the second level (case, width, ligatures
// and compatibility forms do not count, accents do), made by the same library: the file and the
// server take the same names as equal and sort them alike. One per thread: a collator is not
// shared between threads.
UCollator* germanCollator() {
  struct Holder {
    UCollator* c = nullptr;
    Holder() {
      UErrorCode status = U_ZERO_ERROR;
      c = ucol_open("de", &status);
      if (U_FAILURE(status)) {
        if (c) ucol_close(c);
        c = nullptr;
        return;
      }
      ucol_setStrength(c, UCOL_SECONDARY);
    }
    ~Holder() {
      if (c) ucol_close(c);
    }
  };
  thread_local Holder holder;
  return holder.c;
}

bool validUtf8(const unsigned char* s, int n) {
  int i = 0;
  while (i < n && s[i] < 0x80) ++i;
  if (i == n) return true;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, reinterpret_cast<const char*>(s), n, &status);
  return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

// Text order for the collation. A text that is no valid UTF-8 (no server holds one) sorts after
// every valid one and equals only itself, by its bytes: the order stays total.
int compareText(const unsigned char* a, int na, const unsigned char* b, int nb) {
  const bool va = validUtf8(a, na), vb = validUtf8(b, nb);
  UCollator* c = germanCollator();
  if (va && vb && c) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(c, reinterpret_cast<const char*>(a), na,
                                                reinterpret_cast<const char*>(b), nb, &status);
    if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
  }
  if (va != vb) return va ? -1 : 1;
  const int m = std::memcmp(a, b, static_cast<std::size_t>(std::min(na, nb)));
  return m != 0 ? (m < 0 ? -1 : 1) : na == nb ? 0 : (na < nb ? -1 : 1);
}

int collationCallback(void*, int na, const void* a, int nb, const void* b) {
  return compareText(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
}

// UTF-16 of a valid UTF-8 text.
std::u16string utf16(const unsigned char* s, int n) {
  std::u16string out(static_cast<std::size_t>(n) + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                reinterpret_cast<const char*>(s), n, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

// The text in lower case as LIKE compares it: the server's lower() (ICU, root locale) for a valid
// text, the simple fold of each code point for one that is not.
std::u32string foldedCodePoints(const unsigned char* s, int n) {
  std::u32string out;
  if (validUtf8(s, n)) {
    const std::u16string text = utf16(s, n);
    std::u16string lower(text.size() * 3 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t len = u_strToLower(reinterpret_cast<UChar*>(lower.data()), static_cast<int32_t>(lower.size()),
                                     reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                     "", &status);
    if (U_SUCCESS(status)) {
      for (int32_t i = 0; i < len;) {
        UChar32 cp;
        U16_NEXT(lower.data(), i, len, cp);
        out.push_back(static_cast<char32_t>(cp));
      }
      return out;
    }
  }
  out.reserve(static_cast<std::size_t>(n));
  const unsigned char* end = s + n;
  while (s < end) out.push_back(foldCase(decodeUtf8(s, end)));
  return out;
}

}  // namespace

int textCompare(std::string_view a, std::string_view b) {
  return compareText(reinterpret_cast<const unsigned char*>(a.data()), static_cast<int>(a.size()),
                     reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
}

// Equal exactly when the collation takes the texts as equal: the collator's sort key (one unit per
// byte), or the bytes themselves behind a mark for a text that is no valid UTF-8.
std::u32string dbCollationKey(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const int n = static_cast<int>(text.size());
  std::u32string out;
  UCollator* c = germanCollator();
  if (validUtf8(s, n) && c) {
    const std::u16string u = utf16(s, n);
    std::string key(u.size() * 4 + 16, '\0');
    for (int round = 0; round < 2; ++round) {
      const int32_t need = ucol_getSortKey(c, reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                                           reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
      if (need <= static_cast<int32_t>(key.size())) {
        key.resize(need > 0 ? static_cast<std::size_t>(need) : 0);
        break;
      }
      key.assign(static_cast<std::size_t>(need), '\0');
    }
    for (char b : key) out.push_back(static_cast<unsigned char>(b));
    return out;
  }
  out.push_back(0x110000);
  for (char b : text) out.push_back(static_cast<unsigned char>(b));
  return out;
}

namespace {

// LIKE with % and _ (and an optional escape character), compared case-folded like "=".
bool likeMatch(const std::u32string& pat, const std::u32string& str, char32_t esc, bool hasEsc) {
  std::size_t p = 0, s = 0, starP = std::u32string::npos, starS = 0;
  while (s < str.size()) {
    if (p < pat.size()) {
      char32_t c = pat[p];
      if (hasEsc && c == esc && p + 1 < pat.size()) {
        if (pat[p + 1] == str[s]) {
          p += 2;
          ++s;
          continue;
        }
      } else if (c == U'%') {
        starP = ++p;
        starS = s;
        continue;
      } else if (c == U'_' || c == str[s]) {
        ++p;
        ++s;
        continue;
      }
    }
    if (starP == std::u32string::npos) return false;
    p = starP;
    s = ++starS;
  }
  while (p < pat.size() && pat[p] == U'%') ++p;
  return p == pat.size();
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(ctx);
      return;
    }
  }
  auto text = [](sqlite3_value* v) {
    const unsigned char* s = sqlite3_value_text(v);
    return foldedCodePoints(s ? s : reinterpret_cast<const unsigned char*>(""), sqlite3_value_bytes(v));
  };
  std::u32string pat = text(argv[0]), str = text(argv[1]);
  char32_t esc = 0;
  bool hasEsc = false;
  if (argc == 3) {
    std::u32string e = text(argv[2]);
    if (e.size() != 1) {
      sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
    esc = e[0];
    hasEsc = true;
  }
  sqlite3_result_int(ctx, likeMatch(pat, str, esc, hasEsc) ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Rewriting the Access forms.

enum class Tk { Space, Word, Number, String, QuotedName, Op };
struct Token {
  Tk kind;
  std::string_view text;
};

bool wordStart(unsigned char c) { return isAlpha(c) || c == '_' || c >= 0x80; }
bool wordChar(unsigned char c) { return isAlpha(c) || isDigit(c) || c == '_' || c == '$' || c >= 0x80; }

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0, n = s.size();
  auto add = [&](Tk k, std::size_t from) { out.push_back({k, s.substr(from, i - from)}); };
  while (i < n) {
    std::size_t from = i;
    unsigned char c = s[i];
    if (isSpace(c)) {
      while (i < n && isSpace(static_cast<unsigned char>(s[i]))) ++i;
      add(Tk::Space, from);
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      add(Tk::Space, from);
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      std::size_t e = s.find("*/", i + 2);
      i = e == std::string_view::npos ? n : e + 2;
      add(Tk::Space, from);
    } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
      char close = c == '[' ? ']' : static_cast<char>(c);
      ++i;
      while (i < n) {
        if (s[i] == close) {
          // A doubled quote stays inside the literal.
          if (close != ']' && i + 1 < n && s[i + 1] == close) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      add(c == '\'' ? Tk::String : Tk::QuotedName, from);
    } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < n && (wordChar(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
      add(Tk::Number, from);
    } else if (wordStart(c)) {
      while (i < n && wordChar(static_cast<unsigned char>(s[i]))) ++i;
      add(Tk::Word, from);
    } else {
      ++i;
      if (i < n) {
        std::string_view two = s.substr(from, 2);
        if (two == "||" || two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "==" ||
            two == "<<" || two == ">>")
          ++i;
      }
      add(Tk::Op, from);
    }
  }
  return out;
}

bool isWord(const Token& t, std::string_view w) {
  if (t.kind != Tk::Word || t.text.size() != w.size()) return false;
  for (std::size_t i = 0; i < w.size(); ++i)
    if (upperAscii(static_cast<unsigned char>(t.text[i])) != w[i]) return false;
  return true;
}

bool isOp(const Token& t, std::string_view op) { return t.kind == Tk::Op && t.text == op; }

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(upperAscii(static_cast<unsigned char>(c)));
  return u;
}

// Access text types (TEXT, TEXT(n), MEMO, CHAR, VARCHAR, LONGTEXT ...).
bool isTextType(std::string_view word) {
  std::string u = upper(word);
  return u.find("CHAR") != std::string::npos || u.find("TEXT") != std::string::npos ||
         u.find("CLOB") != std::string::npos || u == "MEMO" || u == "STRING";
}

// Token indices before which " COLLATE DE_NOCASE" goes: the end of every text column definition
// of CREATE TABLE, and of the column of ALTER TABLE ... ADD. Access compares text without case,
// SQLite's default would not. For the server, *typeWords gets the tokens naming the columns' types
// and *rowids the end of an "id INTEGER PRIMARY KEY" column with its table's name.
std::unordered_set<std::size_t> collationPoints(const std::vector<Token>& toks,
                                                std::unordered_set<std::size_t>* typeWords = nullptr,
                                                std::unordered_map<std::size_t, std::string>* rowids = nullptr) {
  std::unordered_set<std::size_t> points;
  std::vector<std::size_t> sig;
  for (std::size_t i = 0; i < toks.size(); ++i)
    if (toks[i].kind != Tk::Space && !isOp(toks[i], ";")) sig.push_back(i);
  auto at = [&](std::size_t k) -> const Token* { return k < sig.size() ? &toks[sig[k]] : nullptr; };
  auto skipName = [&](std::size_t k) {
    if (!at(k) || (at(k)->kind != Tk::Word && at(k)->kind != Tk::QuotedName)) return std::size_t(-1);
    if (at(k + 1) && isOp(*at(k + 1), ".")) k += 2;
    return k + 1;
  };
  if (sig.empty()) return points;
  if (isWord(*at(0), "CREATE")) {
    std::size_t k = 1;
    if (at(k) && (isWord(*at(k), "TEMP") || isWord(*at(k), "TEMPORARY"))) ++k;
    if (!at(k) || !isWord(*at(k), "TABLE")) return points;
    ++k;
    if (at(k + 2) && isWord(*at(k), "IF") && isWord(*at(k + 1), "NOT") && isWord(*at(k + 2), "EXISTS")) k += 3;
    const std::size_t nameAt = k;
    k = skipName(k);
    if (k == std::size_t(-1) || !at(k) || !isOp(*at(k), "(")) return points;
    const std::string table(at(k - 1)->text);
    (void)nameAt;
    int depth = 0;
    int itemTokens = 0;
    bool column = false, text = false, collate = false, idColumn = false, integer = false, primary = false;
    for (std::size_t i = sig[k]; i < toks.size(); ++i) {
      const Token& t = toks[i];
      if (t.kind == Tk::Space) continue;
      if (depth == 1 && (isOp(t, ",") || isOp(t, ")"))) {
        if (column && text && !collate) points.insert(i);
        if (rowids && column && idColumn && integer && primary) rowids->emplace(i, table);
        if (isOp(t, ")")) break;
        itemTokens = 0;
        column = text = collate = idColumn = integer = primary = false;
        continue;
      }
      if (isOp(t, "(")) {
        if (++depth == 1) continue;
      } else if (isOp(t, ")")) {
        --depth;
      }
      if (isWord(t, "COLLATE")) collate = true;
      if (depth != 1) continue;
      ++itemTokens;
      if (itemTokens == 1) {
        column = !(isWord(t, "CONSTRAINT") || isWord(t, "PRIMARY") || isWord(t, "UNIQUE") || isWord(t, "CHECK") ||
                   isWord(t, "FOREIGN"));
        idColumn = isWord(t, "ID");
      }
      if (itemTokens == 2) integer = isWord(t, "INTEGER");
      if (itemTokens > 2 && isWord(t, "PRIMARY")) primary = true;
      if (itemTokens == 2 && t.kind == Tk::Word) {
        text = isTextType(t.text);
        if (column && typeWords) typeWords->insert(i);
      }
    }
  } else if (isWord(*at(0), "ALTER") && at(1) && isWord(*at(1), "TABLE")) {
    std::size_t k = skipName(2);
    if (k == std::size_t(-1) || !at(k) || !isWord(*at(k), "ADD")) return points;
    ++k;
    if (at(k) && isWord(*at(k), "COLUMN")) ++k;
    if (at(k + 1) && at(k + 1)->kind == Tk::Word && typeWords) typeWords->insert(sig[k + 1]);
    if (!at(k + 1) || at(k + 1)->kind != Tk::Word || !isTextType(at(k + 1)->text)) return points;
    for (std::size_t j = k; j < sig.size(); ++j)
      if (isWord(toks[sig[j]], "COLLATE")) return points;
    points.insert(sig.back() + 1);
  }
  return points;
}

bool isCompoundWord(const Token& t) {
  return isWord(t, "UNION") || isWord(t, "EXCEPT") || isWord(t, "INTERSECT");
}

// The server's name of an Access column type, and whether a length after it goes (TEXT(3) is text
// there); empty when the type is the same there.
std::string_view serverType(std::string_view word, bool& dropLength) {
  dropLength = false;
  if (isTextType(word)) {
    dropLength = true;
    return "text";
  }
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      // Whole numbers hold 64 bits as in the file (a 12-digit registration number fits both).
      {"INTEGER", "bigint"}, {"INT", "bigint"},     {"LONG", "bigint"},  {"COUNTER", "bigint"},
      {"AUTOINCREMENT", "bigint"},                  {"BIT", "integer"},
      {"YESNO", "integer"}, {"BYTE", "smallint"},   {"SHORT", "smallint"},         {"SINGLE", "real"},
      {"DOUBLE", "double precision"}, {"FLOAT", "double precision"}, {"CURRENCY", "double precision"},
      {"DATETIME", "text"}, {"LONGBINARY", "bytea"}, {"BLOB", "bytea"},            {"OLEOBJECT", "bytea"},
  };
  const std::string u = upper(word);
  for (const auto& [access, server] : kTypes)
    if (u == access) return server;
  return {};
}

constexpr const char* kServerCollation = "quv_de";

std::string rewrite(std::string_view sql, bool server, int* paramCount) {
  std::vector<Token> toks = tokenize(sql);
  std::unordered_set<std::size_t> typeWords;
  std::unordered_map<std::size_t, std::string> rowids;
  std::unordered_set<std::size_t> collate =
      collationPoints(toks, server ? &typeWords : nullptr, server ? &rowids : nullptr);
  const char* collation = server ? kServerCollation : kCollation;
  int params = 0;
  std::size_t lastSig = toks.size();
  for (std::size_t i = toks.size(); i-- > 0;)
    if (toks[i].kind != Tk::Space && !isOp(toks[i], ";")) {
      lastSig = i;
      break;
    }

  // A SELECT TOP n waiting for the end of its scope, where LIMIT n goes.
  struct Pending {
    int depth;
    std::string_view count;
    std::size_t selectAt;  // its SELECT's position in the output
  };
  std::vector<Pending> pending;
  std::string out;
  out.reserve(sql.size() + 16);
  int depth = 0;
  auto nextSig = [&](std::size_t i) {
    ++i;
    while (i < toks.size() && toks[i].kind == Tk::Space) ++i;
    return i;
  };
  // Server: the ORDER BY clauses being read, so that each item gets the file's place of NULL
  // (SQLite sorts NULL first, the server last), and the subqueries in FROM, which need a name there.
  struct Order {
    int depth;
    bool desc = false, nulls = false, items = false;
  };
  std::vector<Order> orders;
  std::vector<bool> derived;  // per open parenthesis: a subquery in FROM
  std::size_t prevSig = toks.size();
  int aliases = 0;
  auto closeItem = [&](int d, bool clauseEnds) {
    if (!server || orders.empty() || orders.back().depth != d) return;
    Order& o = orders.back();
    if (o.items && !o.nulls) out += o.desc ? " NULLS LAST" : " NULLS FIRST";
    o.desc = o.nulls = o.items = false;
    if (clauseEnds) orders.pop_back();
  };
  auto flushAtDepth = [&](int d) {
    while (server && !orders.empty() && orders.back().depth >= d) closeItem(orders.back().depth, true);
    while (!pending.empty() && pending.back().depth >= d) {
      out += " LIMIT ";
      out += pending.back().count;
      pending.pop_back();
    }
  };

  for (std::size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (collate.count(i)) {
      out += " COLLATE ";
      out += collation;
    }
    if (server && t.kind != Tk::Space) {
      auto rowid = rowids.find(i);
      if (rowid != rowids.end()) out += " DEFAULT quv_sql.quv_rowid(" + dbQuote(rowid->second) + ")";
      if (!orders.empty() && orders.back().depth == depth) {
        Order& o = orders.back();
        if (isOp(t, ",")) {
          closeItem(depth, false);
        } else if (isWord(t, "LIMIT") || isWord(t, "OFFSET") || isWord(t, "FETCH") || isCompoundWord(t) ||
                   isOp(t, ";")) {
          const std::size_t before = out.size();
          closeItem(depth, true);
          if (out.size() != before) out += ' ';
        } else if (isWord(t, "DESC")) {
          o.desc = true;
        } else if (isWord(t, "ASC")) {
          o.desc = false;
        } else if (isWord(t, "NULLS")) {
          o.nulls = true;
        } else {
          o.items = true;
        }
      }
      if (isWord(t, "BY") && prevSig < toks.size() && isWord(toks[prevSig], "ORDER")) orders.push_back(Order{depth});
    }
    if (server && t.kind != Tk::Space) prevSig = i;
    if (server && isOp(t, "?")) {
      // "?n" keeps its number, a bare "?" takes the one after the highest so far, as in SQLite.
      int n = 0;
      if (i + 1 < toks.size() && toks[i + 1].kind == Tk::Number &&
          toks[i + 1].text.find_first_not_of("0123456789") == std::string_view::npos && toks[i + 1].text.size() < 6) {
        n = std::stoi(std::string(toks[i + 1].text));
        ++i;
      } else {
        n = params + 1;
      }
      params = std::max(params, n);
      out += '$';
      out += std::to_string(n);
      if (i == lastSig) flushAtDepth(0);
      continue;
    }
    if (server && isWord(t, "IS")) {
      // SQLite's "a IS b" and "a IS NOT b" compare any two values, NULL included; the server says
      // IS [NOT] DISTINCT FROM for that and keeps IS for NULL, TRUE, FALSE and UNKNOWN.
      auto special = [&](std::size_t k) {
        return k < toks.size() && (isWord(toks[k], "NULL") || isWord(toks[k], "TRUE") || isWord(toks[k], "FALSE") ||
                                   isWord(toks[k], "UNKNOWN") || isWord(toks[k], "DISTINCT"));
      };
      std::size_t j = nextSig(i);
      if (j < toks.size() && isWord(toks[j], "NOT")) {
        if (!special(nextSig(j))) {
          out += "IS DISTINCT FROM";
          i = j;
          continue;
        }
      } else if (j < toks.size() && !special(j)) {
        out += "IS NOT DISTINCT FROM";
        continue;
      }
    }
    if (server && typeWords.count(i)) {
      bool dropLength = false;
      std::string_view name = serverType(t.text, dropLength);
      out += name.empty() ? t.text : name;
      std::size_t j = nextSig(i);
      if (dropLength && j < toks.size() && isOp(toks[j], "(")) {
        while (j < toks.size() && !isOp(toks[j], ")")) ++j;
        i = j;
      }
      if (i == lastSig) flushAtDepth(0);
      continue;
    }
    if (isOp(t, "(")) {
      ++depth;
      if (server) {
        // prevSig is this parenthesis now; the word before it decides.
        std::size_t before = toks.size();
        for (std::size_t k = i; k-- > 0;)
          if (toks[k].kind != Tk::Space) {
            before = k;
            break;
          }
        std::size_t next = nextSig(i);
        derived.push_back(before < toks.size() && (isWord(toks[before], "FROM") || isWord(toks[before], "JOIN")) &&
                          next < toks.size() && isWord(toks[next], "SELECT"));
      }
    } else if (isOp(t, ")")) {
      flushAtDepth(depth);
      --depth;
      if (server && !derived.empty()) {
        const bool wasDerived = derived.back();
        derived.pop_back();
        std::size_t next = nextSig(i);
        static const char* const kNoAlias[] = {"WHERE", "GROUP", "ORDER", "LIMIT", "UNION", "EXCEPT", "INTERSECT",
                                               "JOIN",  "INNER", "LEFT",  "RIGHT", "FULL",  "CROSS",  "ON",
                                               "HAVING", "OFFSET", "NATURAL", "USING", "WINDOW"};
        bool named = next < toks.size() && (toks[next].kind == Tk::Word || toks[next].kind == Tk::QuotedName);
        for (const char* w : kNoAlias) named = named && !isWord(toks[next], w);
        if (wasDerived && !named) {
          out += ") AS quv_sub" + std::to_string(++aliases);
          if (i == lastSig) flushAtDepth(0);
          continue;
        }
      }
    } else if (isOp(t, "&")) {
      // Access joins texts with &; in SQLite & is a bitwise AND.
      out += "||";
      continue;
    } else if (isCompoundWord(t) && !pending.empty() && pending.back().depth == depth) {
      // LIMIT may end only a whole compound SELECT: a member with TOP becomes a subquery.
      out.insert(pending.back().selectAt, "SELECT * FROM (");
      out += "LIMIT ";
      out += pending.back().count;
      out += server ? ") AS quv_sub" + std::to_string(++aliases) + " " : std::string(") ");
      pending.pop_back();
    } else if (isWord(t, "SELECT")) {
      // Access: SELECT [DISTINCT|ALL] TOP n ...  ->  SELECT [DISTINCT|ALL] ... LIMIT n
      std::size_t selectAt = out.size();
      std::size_t j = nextSig(i);
      std::size_t top = toks.size();
      if (j < toks.size() && (isWord(toks[j], "DISTINCT") || isWord(toks[j], "ALL"))) j = nextSig(j);
      if (j < toks.size() && isWord(toks[j], "TOP")) top = j;
      std::size_t num = top < toks.size() ? nextSig(top) : toks.size();
      std::size_t after = num < toks.size() ? nextSig(num) : toks.size();
      bool plain = num < toks.size() && toks[num].kind == Tk::Number &&
                   toks[num].text.find_first_not_of("0123456789") == std::string_view::npos &&
                   !(after < toks.size() && isWord(toks[after], "PERCENT"));
      if (plain) {
        for (std::size_t k = i; k < top; ++k) out += toks[k].text;
        pending.push_back({depth, toks[num].text, selectAt});
        i = num;
        if (i + 1 < toks.size() && toks[i + 1].kind == Tk::Space) ++i;
        if (i == lastSig) flushAtDepth(0);
        continue;
      }
    }
    out += t.text;
    if (i == lastSig) flushAtDepth(0);
  }
  flushAtDepth(0);
  if (collate.count(toks.size())) {
    out += " COLLATE ";
    out += collation;
  }
  if (paramCount) *paramCount = params;
  return out;
}

}  // namespace

std::string dbRewrite(std::string_view sql) { return rewrite(sql, false, nullptr); }
std::string dbRewriteServer(std::string_view sql, int* paramCount) { return rewrite(sql, true, paramCount); }

std::string dbQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

namespace {

// What running a statement may do to the ids of tables, for the remembered free ids of dbNewId:
// nothing, free ids of one table, or free ids anywhere. Anything not recognised counts as the last.
struct IdEffect {
  enum Kind { Keep, Table, All } kind = All;
  std::string table;  // lower case, for Table
};

std::string lowerName(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(lowerAscii(static_cast<unsigned char>(c)));
  return out;
}

bool isRowidName(const Token& t) {
  return isWord(t, "ID") || isWord(t, "ROWID") || isWord(t, "OID") || isWord(t, "_ROWID_");
}

IdEffect idEffect(std::string_view sql) {
  std::vector<Token> all = tokenize(sql);
  std::vector<const Token*> t;
  for (const Token& x : all)
    if (x.kind != Tk::Space && !isOp(x, ";")) t.push_back(&x);
  auto word = [&](std::size_t i, std::string_view w) { return i < t.size() && isWord(*t[i], w); };
  // A table named without schema or quotes, else empty.
  auto plainTable = [&](std::size_t i) {
    if (i >= t.size() || t[i]->kind != Tk::Word || (i + 1 < t.size() && isOp(*t[i + 1], "."))) return std::string();
    return lowerName(t[i]->text);
  };
  IdEffect keep{IdEffect::Keep, {}};
  if (t.empty()) return keep;
  for (std::string_view w : {"SELECT", "BEGIN", "SAVEPOINT", "RELEASE", "COMMIT", "END", "PRAGMA", "CREATE", "EXPLAIN"})
    if (word(0, w)) return keep;
  if (word(0, "INSERT")) {
    // INSERT OR REPLACE deletes the row it collides with; an upsert may change it.
    if (word(1, "OR") && !word(2, "IGNORE") && !word(2, "ABORT") && !word(2, "FAIL") && !word(2, "ROLLBACK")) return {};
    for (const Token* x : t)
      if (isWord(*x, "CONFLICT")) return {};
    return keep;
  }
  if (word(0, "DELETE") && word(1, "FROM")) {
    std::string table = plainTable(2);
    if (table.empty()) return {};
    return {IdEffect::Table, table};
  }
  if (!word(0, "UPDATE")) return {};
  std::size_t i = word(1, "OR") ? 3 : 1;
  std::string table = plainTable(i);
  if (table.empty() || !word(i + 1, "SET")) return {};
  // The SET list: an UPDATE that assigns no id keeps every id; one that assigns the id the value it
  // selects by ("SET id = ?1, ... WHERE id = ?1", as the record writers do) keeps it too.
  std::size_t k = i + 2;
  int depth = 0;
  bool target = true, assignsId = false;
  std::vector<std::string_view> idValue;
  bool inIdValue = false;
  for (; k < t.size(); ++k) {
    const Token& x = *t[k];
    if (depth == 0 && (isWord(x, "WHERE") || isWord(x, "FROM") || isWord(x, "RETURNING"))) break;
    if (target) {
      if (x.kind != Tk::Word) return {IdEffect::Table, table};
      if (isRowidName(x)) {
        if (assignsId) return {IdEffect::Table, table};
        assignsId = inIdValue = true;
      }
      target = false;
      ++k;  // the "="
      continue;
    }
    if (isOp(x, "(")) ++depth;
    if (isOp(x, ")")) --depth;
    if (depth == 0 && isOp(x, ",")) {
      target = true;
      inIdValue = false;
      continue;
    }
    if (inIdValue) idValue.push_back(x.text);
  }
  if (!assignsId) return keep;
  // The same number, or the same numbered parameter, on both sides; a bare "?" is another value.
  bool same = word(k, "WHERE") && k + 2 < t.size() && isRowidName(*t[k + 1]) && isOp(*t[k + 2], "=") &&
              t.size() - (k + 3) == idValue.size() && !idValue.empty() && !(idValue.size() == 1 && idValue[0] == "?");
  for (std::size_t j = 0; same && j < idValue.size(); ++j) same = t[k + 3 + j]->text == idValue[j];
  if (same && (idValue.size() == 1 ? t[k + 3]->kind == Tk::Number
                                   : idValue.size() == 2 && idValue[0] == "?" && t[k + 4]->kind == Tk::Number))
    return keep;
  return {IdEffect::Table, table};
}

}  // namespace

DbKind dbDeclaredKind(std::string_view declaredType) {
  std::string u = upper(declaredType);
  std::size_t cut = u.find_first_of(" (");
  std::string w = u.substr(0, cut);
  static const std::unordered_map<std::string, DbKind> kinds = {
      {"INTEGER", DbKind::Integer},  {"INT", DbKind::Integer},       {"LONG", DbKind::Integer},
      {"SHORT", DbKind::Integer},    {"SMALLINT", DbKind::Integer},  {"TINYINT", DbKind::Integer},
      {"BYTE", DbKind::Integer},     {"COUNTER", DbKind::Integer},   {"AUTOINCREMENT", DbKind::Integer},
      {"INTEGER4", DbKind::Integer}, {"INTEGER2", DbKind::Integer},  {"INTEGER1", DbKind::Integer},
      {"BIT", DbKind::Integer},      {"YESNO", DbKind::Integer},     {"LOGICAL", DbKind::Integer},
      {"BOOLEAN", DbKind::Integer},  {"BIGINT", DbKind::Int64},      {"FLOAT", DbKind::Double},
      {"DOUBLE", DbKind::Double},    {"FLOAT8", DbKind::Double},     {"NUMBER", DbKind::Double},
      {"IEEEDOUBLE", DbKind::Double}, {"SINGLE", DbKind::Float},     {"REAL", DbKind::Float},
      {"FLOAT4", DbKind::Float},     {"IEEESINGLE", DbKind::Float},  {"CURRENCY", DbKind::Float},
      {"MONEY", DbKind::Float},      {"DECIMAL", DbKind::Float},     {"NUMERIC", DbKind::Float},
      {"TEXT", DbKind::Text},        {"MEMO", DbKind::Text},         {"CHAR", DbKind::Text},
      {"VARCHAR", DbKind::Text},     {"NCHAR", DbKind::Text},        {"NVARCHAR", DbKind::Text},
      {"CHARACTER", DbKind::Text},   {"STRING", DbKind::Text},       {"LONGTEXT", DbKind::Text},
      {"LONGCHAR", DbKind::Text},    {"NOTE", DbKind::Text},         {"NTEXT", DbKind::Text},
      {"CLOB", DbKind::Text},        {"DATETIME", DbKind::Text},     {"DATE", DbKind::Text},
      {"TIME", DbKind::Text},        {"TIMESTAMP", DbKind::Text},    {"BLOB", DbKind::Blob},
      {"BINARY", DbKind::Blob},      {"VARBINARY", DbKind::Blob},    {"LONGBINARY", DbKind::Blob},
      {"OLEOBJECT", DbKind::Blob},   {"GENERAL", DbKind::Blob},      {"IMAGE", DbKind::Blob},
  };
  auto it = kinds.find(w);
  return it == kinds.end() ? DbKind::Null : it->second;
}

// ---------------------------------------------------------------------------------------------
// Failures.

namespace {

struct DetailSlot {
  std::mutex mutex;
  DbDetailSink sink;
};
DetailSlot& detailSlot() {
  static DetailSlot slot;
  return slot;
}

void reportDetail(const std::string& detail) {
  if (detail.empty()) return;
  DbDetailSink sink;
  {
    std::lock_guard<std::mutex> lock(detailSlot().mutex);
    sink = detailSlot().sink;
  }
  if (sink) sink(detail);
}

DbError kindOfFileCode(int code) {
  switch (code) {
    case SQLITE_CONSTRAINT: return DbError::Refused;
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE: return DbError::OutOfRange;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbError::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return DbError::RightsMissing;
    case SQLITE_FULL: return DbError::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return DbError::Damaged;
    case SQLITE_IOERR: return DbError::InputOutput;
    default: return DbError::Other;
  }
}

}  // namespace

std::string dbErrorText(DbError kind) {
  switch (kind) {
    case DbError::None: return "";
    case DbError::Lost:
      return "Die Verbindung zum Datenbankserver ist unterbrochen. QUV verbindet sich erneut, sobald der Server "
             "wieder erreichbar ist.";
    case DbError::Timeout: return "Der Datenbankserver hat nicht rechtzeitig geantwortet; nichts davon ist gespeichert.";
    case DbError::Cancelled: return "Der Vorgang wurde abgebrochen; nichts davon ist gespeichert.";
    case DbError::Locked:
      return "Ein anderer Arbeitsplatz oder ein anderes Programm hält die Daten gerade gesperrt; bitte gleich noch "
             "einmal versuchen.";
    case DbError::PasswordRefused: return "Der Datenbankserver hat die Anmeldung abgelehnt: Benutzer oder Passwort stimmen nicht.";
    case DbError::ServerAway: return "Der Datenbankserver ist nicht erreichbar: Er lehnt die Verbindung ab oder läuft nicht.";
    case DbError::HostUnknown: return "Der Rechner des Datenbankservers ist nicht bekannt.";
    case DbError::DatabaseMissing: return "Die Datenbank gibt es auf dem Datenbankserver nicht.";
    case DbError::RightsMissing: return "Für diese Änderung fehlen die Rechte an der Datenbank.";
    case DbError::OutOfRange: return "Ein Wert passt nicht in sein Feld (zu groß, zu lang oder in falscher Form).";
    case DbError::Refused:
      return "Der Datensatz wurde abgelehnt: Ein Schlüssel kommt doppelt vor oder ein nötiger Wert fehlt.";
    case DbError::Overtaken: return "Ein anderer Arbeitsplatz hat dieselben Daten inzwischen geändert.";
    case DbError::DiskFull: return "Auf dem Datenträger ist kein Platz mehr für die Datenbank.";
    case DbError::Damaged: return "Die Datenbankdatei ist beschädigt oder keine Datenbank.";
    case DbError::InputOutput: return "Die Datenbankdatei konnte nicht gelesen oder geschrieben werden.";
    case DbError::Other: break;
  }
  return "Die Datenbank hat die Anweisung abgelehnt.";
}

void dbSetDetailSink(DbDetailSink sink) {
  std::lock_guard<std::mutex> lock(detailSlot().mutex);
  detailSlot().sink = std::move(sink);
}

// ---------------------------------------------------------------------------------------------
// Connections.

struct DbConnection : std::enable_shared_from_this<DbConnection> {
  sqlite3* db = nullptr;
  // Set for a database on a PostgreSQL server (then db stays null).
  std::unique_ptr<pg::Link> pg;
  std::string path;
  std::string lastError;
  DbError lastKind = DbError::None;
  int txDepth = 0;
  // A statement of the outermost transaction was overtaken by another desk's commit.
  bool overtaken = false;
  // Failed statements and steps, ever: a caller tells a read that failed from one that found nothing.
  std::uint64_t failures = 0;
  std::array<std::uint64_t, static_cast<std::size_t>(DbError::InputOutput) + 1> failuresOf{};
  // Counts outermost transactions begun by dbBegin.
  std::uint64_t txSerial = 0;

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
    std::uint64_t lastUse = 0;
    IdEffect effect;
  };
  // Prepared statements by their text as the caller wrote it; the least recently used one goes
  // when the cache is full, so the statements in steady use stay prepared.
  std::unordered_map<std::string, Cached, TextHash, std::equal_to<>> cache;
  std::uint64_t useCounter = 0;

  // The server database notes the ids its deletes free (dbServerGuardIds), checked once per connection.
  bool idsGuarded = false;
  // Remembered free ids (dbNewId): per table (lower case) an id below which every id is taken.
  std::unordered_map<std::string, std::int64_t> idHints;
  // The engine's count of commits by other connections when the hints were last checked, and the
  // transaction in which they were: while it lasts, no other connection can write.
  std::int64_t hintsDataVersion = -1;
  std::uint64_t hintsCheckedIn = 0;
  sqlite3_stmt* dataVersion = nullptr;
  // dbChangedElsewhere: the file's change counter when last asked, -1 before the first call.
  std::int64_t seenVersion = -1;

  ~DbConnection() { close(); }

  bool open() const { return db || (pg && pg::isOpen(*pg)); }

  void close() {
    if (pg) {
      pg::disconnect(*pg);
      idHints.clear();
      txDepth = 0;
      return;
    }
    if (!db) return;
    for (auto& [sql, c] : cache)
      if (!c.inUse) sqlite3_finalize(c.stmt);
    cache.clear();
    sqlite3_finalize(dataVersion);
    dataVersion = nullptr;
    idHints.clear();
    // Statements of queries still alive are finalised by them; SQLite closes after the last one.
    sqlite3_close_v2(db);
    db = nullptr;
    txDepth = 0;
  }

  void apply(const IdEffect& e) {
    if (e.kind == IdEffect::All) idHints.clear();
    else if (e.kind == IdEffect::Table) idHints.erase(e.table);
  }

  // A failure: its kind as given, else as the server link noted it, else the kind of the message
  // passed on again; the engine's own words go to the detail sink.
  bool fail(std::string text, std::string* error, DbError kind = DbError::None, const std::string& detail = {}) {
    std::string words = detail;
    if (kind == DbError::None && pg && pg->kind != DbError::None) {
      kind = pg->kind;
      words = pg->detail;
    }
    if (pg) {
      pg->kind = DbError::None;
      pg->detail.clear();
    }
    if (kind == DbError::None) kind = text == lastError && lastKind != DbError::None ? lastKind : DbError::Other;
    if (kind == DbError::Overtaken) overtaken = true;
    ++failures;
    ++failuresOf[static_cast<std::size_t>(kind)];
    lastKind = kind;
    lastError = std::move(text);
    if (error) *error = lastError;
    reportDetail(words);
    return false;
  }
  // The file's failure in QUV's words when its code tells one the user can act on; a statement the
  // engine does not take (a fault of the program) keeps the engine's text.
  bool failCode(int code, std::string engineText, std::string* error) {
    DbError kind = kindOfFileCode(code & 0xff);
    // A trigger's RAISE is no rule of the table's layout: the statement failed, no record was refused.
    if (db && sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_TRIGGER) kind = DbError::Other;
    if (kind == DbError::Other) return fail(std::move(engineText), error, kind);
    return fail(dbErrorText(kind), error, kind, engineText);
  }
  bool failDriver(std::string* error) {
    if (!db) return fail("Die Datenbank ist nicht geöffnet.", error);
    return failCode(sqlite3_errcode(db), sqlite3_errmsg(db), error);
  }

  // Server: the transaction a new id began outside the program's transactions ends with the
  // statement that writes the row (or with any other write).
  void endIdTransaction(std::string_view sql, bool ok) {
    if (!pg || !pg->idTransaction || txDepth > 0) return;
    bool write = false;
    for (const Token& t : tokenize(sql))
      if (t.kind != Tk::Space) {
        write = isWord(t, "INSERT") || isWord(t, "UPDATE") || isWord(t, "DELETE");
        break;
      }
    if (!write) return;
    std::string error;
    if (!ok || !pg::runPlain(*pg, pg::notifySql(*pg) + "; COMMIT", error))
      pg::runPlain(*pg, "ROLLBACK", error);
    pg->idTransaction = false;
    pg->wrote = false;
    pg->locked.clear();
    idHints.clear();
  }
};

struct DbQueryState {
  std::shared_ptr<DbConnection> conn;
  sqlite3_stmt* stmt = nullptr;
  // Server: all rows of the result, and the current one.
  std::unique_ptr<pg::Rows> rows;
  int row = -1;
  DbConnection::Cached* cached = nullptr;  // set when the statement belongs to the cache
  bool firstPending = false;               // the first row was fetched when the query ran
  bool hasRow = false;
  bool done = false;
  // Kind of each column by its declared type, taken once: a statement's declared types do not
  // change from row to row (reading them for every cell cost a fifth of a long read).
  std::vector<DbKind> declared;

  ~DbQueryState() { release(); }
  void release() {
    if (!stmt) return;
    // A closed connection has emptied its cache; its statements are only finalised.
    if (cached && conn->db && cached->stmt == stmt) {
      // Every use binds all parameters again, so the old values need no clearing.
      sqlite3_reset(stmt);
      cached->inUse = false;
      stmt = nullptr;
      return;
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
};

namespace {

constexpr const char* kNulInStatement =
    "Die SQL-Anweisung enthält ein Nullzeichen (Zeichen 0) und wird nicht ausgeführt.";

bool onlyBlanks(std::string_view rest) {
  for (const Token& t : tokenize(rest))
    if (t.kind != Tk::Space && !isOp(t, ";")) return false;
  return true;
}

// Makes room for one more statement: the least recently used free one goes.
void evictOne(DbConnection& c) {
  auto oldest = c.cache.end();
  for (auto e = c.cache.begin(); e != c.cache.end(); ++e)
    if (!e->second.inUse && (oldest == c.cache.end() || e->second.lastUse < oldest->second.lastUse)) oldest = e;
  if (oldest == c.cache.end()) return;
  sqlite3_finalize(oldest->second.stmt);
  c.cache.erase(oldest);
}

// A prepared statement for the text with the parameters bound, from the cache when one is free.
// *cached is the cache entry when the statement belongs to the cache. stmt is null for an empty
// statement. With `forRun` the statement's effect on free ids is noted.
// Texts are bound without a copy when `params` outlive every step (`paramsStay`).
bool prepare(DbConnection& c, std::string_view sql, const DbParams& params, sqlite3_stmt*& stmt,
             DbConnection::Cached*& cached, std::string* error, bool forRun = true, bool paramsStay = false) {
  stmt = nullptr;
  cached = nullptr;
  if (!c.db) return c.fail("Die Datenbank ist nicht geöffnet.", error);
  // SQLite would end the text at the NUL and report a fragment of it.
  if (sql.find('\0') != std::string_view::npos) return c.fail(kNulInStatement, error);
  auto it = c.cache.find(sql);
  if (it != c.cache.end() && !it->second.inUse) {
    stmt = it->second.stmt;
    cached = &it->second;
    if (forRun) c.apply(cached->effect);
  } else {
    std::string rewritten = dbRewrite(sql);
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(c.db, rewritten.c_str(), static_cast<int>(rewritten.size() + 1), &stmt, &tail) !=
        SQLITE_OK) {
      sqlite3_finalize(stmt);
      stmt = nullptr;
      return c.failDriver(error);
    }
    // The Access driver runs one statement per call; so does this layer, so that a text can never
    // carry a second one.
    std::size_t used = tail ? static_cast<std::size_t>(tail - rewritten.c_str()) : rewritten.size();
    if (used < rewritten.size() && !onlyBlanks(std::string_view(rewritten).substr(used))) {
      sqlite3_finalize(stmt);
      stmt = nullptr;
      return c.fail("Zeichen nach dem Ende der SQL-Anweisung gefunden.", error);
    }
    if (!stmt) return true;
    IdEffect effect = idEffect(sql);
    if (forRun) c.apply(effect);
    if (it == c.cache.end()) {
      if (c.cache.size() >= kCacheLimit) evictOne(c);
      auto [ins, ok] = c.cache.emplace(std::string(sql), DbConnection::Cached{stmt, false, 0, std::move(effect)});
      if (ok) cached = &ins->second;
    }
  }
  if (cached) {
    cached->inUse = true;
    cached->lastUse = ++c.useCounter;
  }
  int expected = sqlite3_bind_parameter_count(stmt);
  bool bound = expected == static_cast<int>(params.size());
  for (int i = 0; bound && i < expected; ++i) {
    const auto& v = params[i].v;
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(v)) rc = sqlite3_bind_null(stmt, i + 1);
    else if (auto* n = std::get_if<std::int64_t>(&v)) rc = sqlite3_bind_int64(stmt, i + 1, *n);
    else if (auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(stmt, i + 1, *d);
    else {
      const std::string& s = std::get<std::string>(v);
      rc = sqlite3_bind_text(stmt, i + 1, s.data(), static_cast<int>(s.size()),
                             paramsStay ? SQLITE_STATIC : SQLITE_TRANSIENT);
    }
    bound = rc == SQLITE_OK;
  }
  if (!bound) {
    std::string msg = expected == static_cast<int>(params.size())
                          ? std::string(sqlite3_errmsg(c.db))
                          : "Falsche Anzahl von Parametern: erwartet " + std::to_string(expected) + ", übergeben " +
                                std::to_string(params.size()) + ".";
    DbQueryState cleanup;
    cleanup.conn = c.shared_from_this();
    cleanup.stmt = stmt;
    cleanup.cached = cached;
    cleanup.release();
    stmt = nullptr;
    return c.fail(msg, error);
  }
  return true;
}

// Server: the query's rows while its connection is open.
const pg::Rows* serverRows(const DbQuery& q) {
  const DbQueryState* s = q.state.get();
  return s && s->rows && s->conn->open() ? s->rows.get() : nullptr;
}

// Server: the rows when the query stands on a row and the column exists.
const pg::Rows* serverCell(const DbQuery& q, int col) {
  const pg::Rows* r = serverRows(q);
  if (!r || q.state->row < 0 || q.state->row >= r->count || col < 0 || col >= pg::columnCount(*r)) return nullptr;
  return r;
}

// The query's statement while its connection is open; a closed connection's statements are only
// finalised.
sqlite3_stmt* liveStmt(const DbQuery& q) {
  const DbQueryState* s = q.state.get();
  return s && s->stmt && s->conn->db ? s->stmt : nullptr;
}

sqlite3_stmt* rowStmt(const DbQuery& q, int col) {
  sqlite3_stmt* st = liveStmt(q);
  if (!st || !q.state->hasRow || col < 0 || col >= sqlite3_column_count(st)) return nullptr;
  return st;
}

}  // namespace

namespace {

// The version of the collation's rule, noted in the file (its user_version): indexes made by an
// earlier rule are rebuilt once, or a look-up along them would miss names now equal. 2: the
// equality of the server's collation for Latin, Greek and Cyrillic; 3: the server's collation itself.
constexpr int kCollationRule = 3;

int pragmaInt(sqlite3* raw, const char* sql) {
  sqlite3_stmt* st = nullptr;
  int v = -1;
  if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return v;
}

}  // namespace

bool dbRebuildForCollation(DbConnection& db) {
  if (!db.db) return true;
  sqlite3* raw = db.db;
  const int rule = pragmaInt(raw, "PRAGMA user_version");
  if (rule < 0 || rule >= kCollationRule) return rule >= 0;
  // A new, empty file has nothing to rebuild and stays as it is.
  if (pragmaInt(raw, "SELECT COUNT(*) FROM sqlite_master") <= 0) return true;
  const std::string sql = "BEGIN IMMEDIATE; REINDEX " + std::string(kCollation) + "; PRAGMA user_version = " +
                          std::to_string(kCollationRule) + "; COMMIT;";
  if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  if (!sqlite3_get_autocommit(raw)) sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

DbHandle dbOpen(const std::string& path, std::string* error) {
  auto fail = [&](std::string msg) {
    if (error) *error = std::move(msg);
    return DbHandle();
  };
  if (path.empty()) return fail("Kein Pfad für die Datenbankdatei angegeben.");
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto conn = std::make_shared<DbConnection>();
  conn->db = raw;
  conn->path = path;
  if (rc != SQLITE_OK) {
    std::string text = raw ? sqlite3_errmsg(raw) : "out of memory";
    return fail("Die Datenbankdatei kann nicht geöffnet werden: " + path + " (" + text + ")");
  }
  sqlite3_extended_result_codes(raw, 0);
  // Whatever ends a transaction unfinished (ROLLBACK, or the engine after an error) frees the ids
  // taken in it.
  sqlite3_rollback_hook(
      raw, [](void* c) { static_cast<DbConnection*>(c)->idHints.clear(); }, conn.get());
  sqlite3_busy_timeout(raw, 3000);
  sqlite3_create_collation_v2(raw, kCollation, SQLITE_UTF8, nullptr, collationCallback, nullptr);
  for (int args : {2, 3})
    sqlite3_create_function(raw, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr,
                            nullptr);
  // Reading the schema finds a file that is no database. The journal mode is the file's own: the
  // program switches its databases to WAL itself, and forcing it back here would fail while another
  // connection holds the file in WAL mode.
  char* msg = nullptr;
  rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master; PRAGMA foreign_keys = OFF;", nullptr, nullptr, &msg);
  std::string text = msg ? msg : "";
  sqlite3_free(msg);
  if (rc == SQLITE_NOTADB) return fail("Die Datei ist keine Datenbank oder sie ist beschädigt: " + path);
  if (rc != SQLITE_OK) return fail("Die Datenbankdatei kann nicht geöffnet werden: " + path + " (" + text + ")");
  return conn;
}

DbHandle dbOpenServer(const DbServer& server, std::string* error, DbFailure* failure) {
  auto conn = std::make_shared<DbConnection>();
  DbFailure f;
  conn->pg = pg::connect(server, conn->path, error, &f);
  if (failure) *failure = f;
  if (!conn->pg) {
    reportDetail(f.detail);
    return DbHandle();
  }
  return conn;
}

DbEngine dbEngine(const DbConnection& db) { return db.pg ? DbEngine::Server : DbEngine::File; }

void dbClose(DbConnection& db) { db.close(); }
bool dbIsOpen(const DbConnection& db) { return db.open(); }
const std::string& dbPath(const DbConnection& db) { return db.path; }
const std::string& dbLastError(const DbConnection& db) { return db.lastError; }
DbError dbLastErrorKind(const DbConnection& db) { return db.lastError.empty() ? DbError::None : db.lastKind; }

bool dbOvertaken(const DbConnection& db) { return db.overtaken; }

std::uint64_t dbFailureCount(const DbConnection& db) { return db.failures; }

std::uint64_t dbUnansweredWaits(const DbConnection& db) { return db.pg ? db.pg->unanswered : 0; }

std::string dbQuotedName(std::string_view name) { return pg::quoteName(name); }

std::uint64_t dbFailureCount(const DbConnection& db, DbError kind) {
  return db.failuresOf[static_cast<std::size_t>(kind)];
}

std::int64_t dbChanges(const DbConnection& db) {
  if (db.pg) return db.pg->changes;
  return db.db ? sqlite3_changes64(db.db) : 0;
}

namespace {

// Whether a ";" outside literals is followed by more than blanks. A text with dollar quotes (a
// function body) is left to the server, which refuses a second statement itself.
bool secondStatement(std::string_view sql) {
  if (sql.find('$') != std::string_view::npos) return false;
  const std::vector<Token> tokens = tokenize(sql);
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (isOp(tokens[i], ";"))
      for (std::size_t k = i + 1; k < tokens.size(); ++k)
        if (tokens[k].kind != Tk::Space && !isOp(tokens[k], ";")) return true;
  return false;
}

// Statements that change the stored data or the layout.
bool writes(std::string_view sql) {
  for (const Token& t : tokenize(sql))
    if (t.kind != Tk::Space)
      return isWord(t, "INSERT") || isWord(t, "UPDATE") || isWord(t, "DELETE") || isWord(t, "CREATE") ||
             isWord(t, "ALTER") || isWord(t, "DROP");
  return false;
}

// Server, between transactions: a connection the server closed meanwhile (a restart) or that was
// lost is made again before the next statement, so the first action after the server is back does
// not fail on the old connection. Inside a transaction nothing is made again: its work is gone.
bool serverReady(DbConnection& db, std::string& e, bool asked = false) {
  if (db.txDepth > 0 || db.pg->idTransaction) return true;
  if (!pg::dropped(*db.pg)) return true;
  db.idHints.clear();
  return pg::reconnectIfLost(*db.pg, e, asked);
}

// Server: runs a statement, rows into *rows when given. Between transactions a lost connection is
// made again first.
bool serverRun(DbConnection& db, std::string_view sql, const DbParams& params, std::unique_ptr<pg::Rows>* rows,
               std::string* error) {
  if (sql.find('\0') != std::string_view::npos) return db.fail(kNulInStatement, error);
  // One statement per call, as on the file.
  if (secondStatement(sql)) return db.fail("Zeichen nach dem Ende der SQL-Anweisung gefunden.", error, DbError::Other);
  std::string e;
  if (!serverReady(db, e)) return db.fail(e, error);
  // A statement that may free ids, as on the file.
  db.apply(idEffect(sql));
  bool ok = pg::run(*db.pg, sql, params, rows, e);
  // The failure's kind before anything else runs on the link.
  const DbError kind = db.pg->kind;
  const std::string detail = db.pg->detail;
  const bool write = ok && writes(sql);
  if (write && db.txDepth == 0 && !db.pg->idTransaction) {
    // A write of its own (no transaction): announced at once.
    std::string ignored;
    pg::runPlain(*db.pg, pg::notifySql(*db.pg), ignored);
  } else if (write) {
    db.pg->wrote = true;
  }
  db.endIdTransaction(sql, ok);
  if (!ok) return db.fail(e, error, kind == DbError::None ? DbError::Other : kind, detail);
  db.lastError.clear();
  return true;
}

// The statement with its values filled in as literals, for the trace.
std::string expandParams(std::string_view sql, const DbParams& params) {
  std::string out;
  int next = 0;
  std::vector<Token> toks = tokenize(sql);
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (!isOp(toks[i], "?")) {
      out += toks[i].text;
      continue;
    }
    int n = next + 1;
    if (i + 1 < toks.size() && toks[i + 1].kind == Tk::Number && toks[i + 1].text.size() < 6 &&
        toks[i + 1].text.find_first_not_of("0123456789") == std::string_view::npos) {
      n = std::stoi(std::string(toks[i + 1].text));
      ++i;
    }
    next = std::max(next, n);
    if (n < 1 || n > static_cast<int>(params.size())) {
      out += "NULL";
      continue;
    }
    const auto& v = params[static_cast<std::size_t>(n - 1)].v;
    if (auto* x = std::get_if<std::int64_t>(&v)) out += std::to_string(*x);
    else if (auto* d = std::get_if<double>(&v)) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", *d);
      out += buf;
    } else if (auto* t = std::get_if<std::string>(&v)) out += dbQuote(*t);
    else out += "NULL";
  }
  return out;
}

}  // namespace

namespace {

// Texts are stored and compared in form C on both engines: the parameters as given, or a copy with
// every text in form C where one needs it.
const DbParams& inFormC(const DbParams& params, DbParams& copy) {
  bool all = true;
  for (const DbValue& p : params)
    if (const auto* s = std::get_if<std::string>(&p.v); s && !utf8NfcQuick(*s)) all = false;
  if (all) return params;
  copy = params;
  for (DbValue& p : copy)
    if (auto* s = std::get_if<std::string>(&p.v)) *s = utf8Nfc(*s);
  return copy;
}

}  // namespace

bool dbExec(DbConnection& db, std::string_view sql, const DbParams& given, std::string* error) {
  DbParams copy;
  const DbParams& params = inFormC(given, copy);
  if (db.pg) return serverRun(db, sql, params, nullptr, error);
  sqlite3_stmt* stmt = nullptr;
  DbConnection::Cached* cached = nullptr;
  if (!prepare(db, sql, params, stmt, cached, error, true, true)) return false;
  db.lastError.clear();
  if (!stmt) return true;
  DbQueryState holder;
  holder.conn = db.shared_from_this();
  holder.stmt = stmt;
  holder.cached = cached;
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    // The step's own message; reset would replace it with a general one.
    std::string msg = sqlite3_errmsg(db.db);
    holder.release();
    return db.failCode(rc, msg, error);
  }
  return true;
}

DbQuery::DbQuery() = default;
DbQuery::DbQuery(DbQuery&&) noexcept = default;
DbQuery& DbQuery::operator=(DbQuery&&) noexcept = default;
DbQuery::~DbQuery() = default;

DbQuery dbQuery(DbConnection& db, std::string_view sql, const DbParams& given, std::string* error) {
  DbParams copy;
  const DbParams& params = inFormC(given, copy);
  DbQuery q;
  if (db.pg) {
    auto st = std::make_unique<DbQueryState>();
    if (!serverRun(db, sql, params, &st->rows, error)) return q;
    st->conn = db.shared_from_this();
    q.state = std::move(st);
    return q;
  }
  sqlite3_stmt* stmt = nullptr;
  DbConnection::Cached* cached = nullptr;
  if (!prepare(db, sql, params, stmt, cached, error)) return q;
  db.lastError.clear();
  auto st = std::make_unique<DbQueryState>();
  st->conn = db.shared_from_this();
  st->stmt = stmt;
  st->cached = cached;
  if (!stmt) {
    st->done = true;
  } else {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      st->firstPending = true;
    } else if (rc == SQLITE_DONE) {
      st->done = true;
    } else {
      std::string msg = sqlite3_errmsg(db.db);
      st->release();
      db.failCode(rc, msg, error);
      return q;
    }
  }
  q.state = std::move(st);
  return q;
}

std::string dbExpandedSql(DbConnection& db, std::string_view sql, const DbParams& params) {
  if (db.pg) return expandParams(sql, params);
  sqlite3_stmt* stmt = nullptr;
  DbConnection::Cached* cached = nullptr;
  std::string ignored;
  if (!prepare(db, sql, params, stmt, cached, &ignored, false, true) || !stmt) return std::string(sql);
  DbQueryState holder;
  holder.conn = db.shared_from_this();
  holder.stmt = stmt;
  holder.cached = cached;
  char* expanded = sqlite3_expanded_sql(stmt);
  std::string out = expanded ? expanded : std::string(sql);
  sqlite3_free(expanded);
  return out;
}

bool dbNext(DbQuery& q) {
  if (const pg::Rows* r = serverRows(q)) {
    DbQueryState* s = q.state.get();
    if (s->row < r->count) ++s->row;
    return s->row < r->count;
  }
  if (!liveStmt(q)) return false;
  DbQueryState* s = q.state.get();
  s->hasRow = false;
  if (s->firstPending) {
    s->firstPending = false;
    s->hasRow = true;
    return true;
  }
  if (s->done) return false;
  int rc = sqlite3_step(s->stmt);
  if (rc == SQLITE_ROW) {
    s->hasRow = true;
    return true;
  }
  s->done = true;
  if (rc != SQLITE_DONE) s->conn->failCode(rc, sqlite3_errmsg(s->conn->db), nullptr);
  return false;
}

void dbFinish(DbQuery& q) { q.state.reset(); }

int dbColumnCount(const DbQuery& q) {
  if (const pg::Rows* r = serverRows(q)) return pg::columnCount(*r);
  sqlite3_stmt* st = liveStmt(q);
  return st ? sqlite3_column_count(st) : 0;
}

std::string dbColumnName(const DbQuery& q, int col) {
  if (col < 0 || col >= dbColumnCount(q)) return "";
  if (const pg::Rows* r = serverRows(q)) return pg::columnName(*r, col);
  const char* n = sqlite3_column_name(q.state->stmt, col);
  return n ? n : "";
}

int dbColumnIndex(const DbQuery& q, std::string_view name) {
  int n = dbColumnCount(q);
  if (const pg::Rows* r = serverRows(q)) {
    for (int i = 0; i < n; ++i)
      if (lowerName(pg::columnName(*r, i)) == lowerName(name)) return i;
    return -1;
  }
  for (int i = 0; i < n; ++i) {
    const char* c = sqlite3_column_name(q.state->stmt, i);
    if (c && std::string_view(c).size() == name.size() &&
        sqlite3_strnicmp(c, name.data(), static_cast<int>(name.size())) == 0)
      return i;
  }
  return -1;
}

std::string dbColumnDeclType(const DbQuery& q, int col) {
  if (col < 0 || col >= dbColumnCount(q)) return "";
  if (const pg::Rows* r = serverRows(q)) return pg::columnType(*r, col);
  const char* t = sqlite3_column_decltype(q.state->stmt, col);
  return t ? t : "";
}

DbKind dbColumnKind(const DbQuery& q, int col) {
  if (col < 0 || col >= dbColumnCount(q)) return DbKind::Null;
  if (const pg::Rows* r = serverRows(q)) return pg::columnKind(*r, col);
  std::vector<DbKind>& declared = q.state->declared;
  if (declared.empty()) {
    const int n = dbColumnCount(q);
    declared.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) declared.push_back(dbDeclaredKind(dbColumnDeclType(q, i)));
  }
  DbKind k = declared[static_cast<std::size_t>(col)];
  if (k != DbKind::Null) return k;
  sqlite3_stmt* st = rowStmt(q, col);
  if (!st) return DbKind::Null;
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return DbKind::Integer;
    case SQLITE_FLOAT: return DbKind::Double;
    case SQLITE_TEXT: return DbKind::Text;
    case SQLITE_BLOB: return DbKind::Blob;
    default: return DbKind::Null;
  }
}

bool dbIsNull(const DbQuery& q, int col) {
  if (serverRows(q)) {
    const pg::Rows* r = serverCell(q, col);
    return !r || pg::isNull(*r, q.state->row, col);
  }
  sqlite3_stmt* st = rowStmt(q, col);
  return !st || sqlite3_column_type(st, col) == SQLITE_NULL;
}

int dbGetInt(const DbQuery& q, int col) {
  if (serverRows(q)) return static_cast<int>(dbGetInt64(q, col));
  sqlite3_stmt* st = rowStmt(q, col);
  return st ? sqlite3_column_int(st, col) : 0;
}

std::int64_t dbGetInt64(const DbQuery& q, int col) {
  if (serverRows(q)) {
    const pg::Rows* r = serverCell(q, col);
    return r ? pg::toInt64(*r, q.state->row, col) : 0;
  }
  sqlite3_stmt* st = rowStmt(q, col);
  return st ? sqlite3_column_int64(st, col) : 0;
}

double dbGetDouble(const DbQuery& q, int col) {
  if (serverRows(q)) {
    const pg::Rows* r = serverCell(q, col);
    return r ? pg::toDouble(*r, q.state->row, col) : 0.0;
  }
  sqlite3_stmt* st = rowStmt(q, col);
  return st ? sqlite3_column_double(st, col) : 0.0;
}

std::string dbGetText(const DbQuery& q, int col) {
  return std::string(dbGetTextView(q, col));
}

std::string_view dbGetTextView(const DbQuery& q, int col) {
  if (serverRows(q)) {
    const pg::Rows* r = serverCell(q, col);
    return r ? pg::text(*r, q.state->row, col) : std::string_view();
  }
  sqlite3_stmt* st = rowStmt(q, col);
  if (!st) return {};
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
           : std::string_view();
}

int dbGetInt(const DbQuery& q, std::string_view column) { return dbGetInt(q, dbColumnIndex(q, column)); }
std::int64_t dbGetInt64(const DbQuery& q, std::string_view column) { return dbGetInt64(q, dbColumnIndex(q, column)); }
double dbGetDouble(const DbQuery& q, std::string_view column) { return dbGetDouble(q, dbColumnIndex(q, column)); }
std::string dbGetText(const DbQuery& q, std::string_view column) { return dbGetText(q, dbColumnIndex(q, column)); }

// ---------------------------------------------------------------------------------------------
// Transactions.

namespace {
// An error such as a full disk can make SQLite end the transaction on its own.
void syncDepth(DbConnection& db) {
  if (db.txDepth > 0 && db.db && sqlite3_get_autocommit(db.db)) db.txDepth = 0;
}

// Server: what ends the outermost transaction also ends its table locks and the ids taken under them.
void endServerTransaction(DbConnection& db) {
  db.pg->wrote = false;
  db.pg->locked.clear();
  db.pg->idTransaction = false;
  db.idHints.clear();
}

bool serverBegin(DbConnection& db, std::string* error, const char* begin = "BEGIN") {
  std::string e;
  if (db.txDepth == 0 && db.pg->idTransaction) {
    // The transaction of a new id taken just before becomes the program's.
    db.pg->idTransaction = false;
  } else {
    if (db.txDepth == 0 && !serverReady(db, e)) return db.fail(e, error);
    if (!pg::runPlain(*db.pg, db.txDepth == 0 ? std::string(begin) : "SAVEPOINT quv_" + std::to_string(db.txDepth), e))
      return db.fail(e, error);
  }
  if (db.txDepth == 0) {
    ++db.txSerial;
    db.overtaken = false;
  }
  ++db.txDepth;
  return true;
}

bool serverCommit(DbConnection& db, std::string* error) {
  if (db.txDepth == 0) return db.fail("Es ist keine Transaktion offen.", error);
  std::string e;
  if (db.txDepth == 1) {
    // The server ends a transaction with a failed statement on COMMIT by rolling it back and
    // calls that a success; here it is the failure it is.
    if (pg::txState(*db.pg) == pg::TxState::Failed) {
      pg::runPlain(*db.pg, "ROLLBACK", e);
      db.txDepth = 0;
      endServerTransaction(db);
      return db.fail("Die Transaktion wurde nach einem Fehler zurückgenommen; nichts davon ist gespeichert.", error);
    }
    // What the transaction wrote is announced with its commit (the server delivers it then).
    bool ok = pg::runPlain(*db.pg, db.pg->wrote ? pg::notifySql(*db.pg) + "; COMMIT" : "COMMIT", e);
    db.txDepth = 0;
    endServerTransaction(db);
    return ok ? true : db.fail(e, error);
  }
  if (!pg::runPlain(*db.pg, "RELEASE quv_" + std::to_string(db.txDepth - 1), e)) return db.fail(e, error);
  --db.txDepth;
  return true;
}

bool serverRollback(DbConnection& db, std::string* error) {
  if (db.txDepth == 0) return db.fail("Es ist keine Transaktion offen.", error);
  std::string e;
  if (db.txDepth == 1) {
    // A lost connection has ended the transaction on the server already.
    if (!db.pg->lost) pg::runPlain(*db.pg, "ROLLBACK", e);
    db.txDepth = 0;
    endServerTransaction(db);
    return true;
  }
  std::string name = "quv_" + std::to_string(db.txDepth - 1);
  bool ok = pg::runPlain(*db.pg, "ROLLBACK TO " + name, e) && pg::runPlain(*db.pg, "RELEASE " + name, e);
  if (!ok) return db.fail(e, error);
  db.idHints.clear();
  --db.txDepth;
  return true;
}
}  // namespace

namespace {
// The outermost transaction begins with the statement given, a nested one is a savepoint.
bool fileBegin(DbConnection& db, std::string* error, const char* begin) {
  syncDepth(db);
  std::string sql = db.txDepth == 0 ? std::string(begin) : "SAVEPOINT quv_" + std::to_string(db.txDepth);
  if (!dbExec(db, sql, {}, error)) return false;
  if (db.txDepth == 0) {
    ++db.txSerial;
    db.overtaken = false;
  }
  ++db.txDepth;
  return true;
}
}  // namespace

bool dbBegin(DbConnection& db, std::string* error) {
  if (db.pg) return serverBegin(db, error);
  return fileBegin(db, error, "BEGIN IMMEDIATE");
}

bool dbBeginChecked(DbConnection& db, std::string* error) {
  if (db.pg) return serverBegin(db, error, "BEGIN ISOLATION LEVEL REPEATABLE READ");
  return fileBegin(db, error, "BEGIN IMMEDIATE");
}

bool dbBeginSnapshot(DbConnection& db, bool& begun, std::string* error) {
  begun = false;
  if (!db.pg) syncDepth(db);
  if (db.txDepth > 0) return true;
  // Every statement of the reading sees the database as it stood at its first statement, whatever
  // other desks commit meanwhile. On the file a deferred transaction does so in the write-ahead log
  // without holding up a writer; on the server it takes REPEATABLE READ.
  if (!(db.pg ? serverBegin(db, error, "BEGIN ISOLATION LEVEL REPEATABLE READ") : fileBegin(db, error, "BEGIN")))
    return false;
  begun = true;
  return true;
}

bool dbCommit(DbConnection& db, std::string* error) {
  if (db.pg) return serverCommit(db, error);
  syncDepth(db);
  if (db.txDepth == 0) return db.fail("Es ist keine Transaktion offen.", error);
  std::string sql = db.txDepth == 1 ? "COMMIT" : "RELEASE quv_" + std::to_string(db.txDepth - 1);
  if (!dbExec(db, sql, {}, error)) return false;
  --db.txDepth;
  return true;
}

bool dbRollback(DbConnection& db, std::string* error) {
  if (db.pg) return serverRollback(db, error);
  bool open = db.txDepth > 0;
  syncDepth(db);
  if (open && db.txDepth == 0) return true;  // already rolled back by the engine
  if (db.txDepth == 0) return db.fail("Es ist keine Transaktion offen.", error);
  bool ok;
  if (db.txDepth == 1) {
    ok = dbExec(db, "ROLLBACK", {}, error);
    // A failed statement may already have ended the transaction; it is over either way.
    if (!ok && db.db && sqlite3_get_autocommit(db.db)) ok = true;
  } else {
    std::string name = "quv_" + std::to_string(db.txDepth - 1);
    ok = dbExec(db, "ROLLBACK TO " + name, {}, error) && dbExec(db, "RELEASE " + name, {}, error);
  }
  if (ok) --db.txDepth;
  return ok;
}

int dbTransactionDepth(const DbConnection& db) {
  if (db.pg) return db.txDepth;
  return db.txDepth > 0 && db.db && sqlite3_get_autocommit(db.db) ? 0 : db.txDepth;
}

DbTransaction::DbTransaction(DbConnection& db) : db_(db) { active_ = dbBegin(db_); }

DbTransaction::~DbTransaction() {
  if (active_) dbRollback(db_);
}

bool DbTransaction::commit(std::string* error) {
  if (!active_) return db_.fail("Es ist keine Transaktion offen.", error);
  active_ = false;
  if (dbCommit(db_, error)) return true;
  dbRollback(db_);
  return false;
}

bool DbTransaction::rollback(std::string* error) {
  if (!active_) return db_.fail("Es ist keine Transaktion offen.", error);
  active_ = false;
  return dbRollback(db_, error);
}

// ---------------------------------------------------------------------------------------------
// New ids.

namespace {

// Forgets the remembered free ids when another connection has written since they were taken. The
// write lock of a transaction begun here keeps others out, so one check per transaction does.
bool checkIdHints(DbConnection& db, std::string* error) {
  syncDepth(db);
  if (db.txDepth > 0 && db.hintsCheckedIn == db.txSerial) return true;
  if (!db.dataVersion &&
      sqlite3_prepare_v2(db.db, "PRAGMA data_version", -1, &db.dataVersion, nullptr) != SQLITE_OK)
    return db.failDriver(error);
  int rc = sqlite3_step(db.dataVersion);
  std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(db.dataVersion, 0) : -1;
  if (rc != SQLITE_ROW) db.failDriver(error);
  sqlite3_reset(db.dataVersion);
  if (version < 0) return false;
  if (version != db.hintsDataVersion) db.idHints.clear();
  db.hintsDataVersion = version;
  if (db.txDepth > 0) db.hintsCheckedIn = db.txSerial;
  return true;
}

}  // namespace

bool dbServerGuardIds(DbConnection& db, std::string* error) {
  if (!db.pg) return true;
  std::string e;
  if (!pg::run(*db.pg, "SELECT quv_ids_guard()", {}, nullptr, e)) {
    db.fail(e, error);
    return false;
  }
  db.idsGuarded = true;
  return true;
}

bool dbServerDeskHere(DbConnection& db, std::string* error) {
  if (!db.pg) return true;
  std::string e;
  if (!serverReady(db, e)) return db.fail(e, error);
  if (!pg::markDeskHere(*db.pg, e))
    return db.fail(e, error, db.pg->kind == DbError::None ? DbError::Other : db.pg->kind, db.pg->detail);
  db.lastError.clear();
  return true;
}

std::int64_t dbNewId(DbConnection& db, std::string_view table, std::string* error) {
  bool name = !table.empty() && wordStart(static_cast<unsigned char>(table[0]));
  for (char c : table) name = name && (isAlpha(static_cast<unsigned char>(c)) || isDigit(static_cast<unsigned char>(c)) || c == '_');
  if (!name) {
    db.fail("Ungültiger Tabellenname: " + std::string(table), error);
    return -1;
  }
  if (!db.open()) {
    db.fail("Die Datenbank ist nicht geöffnet.", error);
    return -1;
  }
  const std::string t(table);
  std::string key = lowerName(table);
  if (db.pg) {
    // Several desks insert at once: the id is taken under the table's lock, held by the inserting
    // transaction (one begun here when the program has none, ended by the statement that writes
    // the row). Reads by others go on; their inserts into the table wait.
    std::string e;
    if (db.txDepth == 0 && !db.pg->idTransaction) {
      if (db.pg->lost && !pg::reconnectIfLost(*db.pg, e)) {
        db.fail(e, error);
        return -1;
      }
      if (!pg::runPlain(*db.pg, "BEGIN", e)) {
        db.fail(e, error);
        return -1;
      }
      db.pg->idTransaction = true;
    }
    if (!db.pg->locked.count(key)) {
      if (!pg::runPlain(*db.pg, "LOCK TABLE " + t + " IN EXCLUSIVE MODE", e)) {
        db.fail(e, error);
        if (db.pg->idTransaction) {
          pg::runPlain(*db.pg, "ROLLBACK", e);
          endServerTransaction(db);
        }
        return -1;
      }
      db.pg->locked.insert(key);
      db.idHints.erase(key);
    }
  } else if (!checkIdHints(db, error)) {
    return -1;
  }
  auto hint = db.idHints.find(key);
  DbQuery q;
  if (db.pg && hint == db.idHints.end()) {
    // On the server no id another desk's delete freed comes back (the database notes them, see
    // dbServerGuardIds): the smallest free id above the highest freed one.
    if (!db.idsGuarded && !dbServerGuardIds(db, error)) return -1;
    q = dbQuery(db,
                "SELECT CASE"
                " WHEN (SELECT MAX(id) FROM " + t + ") IS NULL OR (SELECT MAX(id) FROM " + t + ") < f.v THEN f.v"
                " WHEN f.v = 0 AND (SELECT MIN(id) FROM " + t + ") >= 0 AND (SELECT MAX(id) FROM " + t +
                    ") = (SELECT COUNT(*) FROM " + t + ") - 1 THEN (SELECT COUNT(*) FROM " + t + ")"
                    " WHEN NOT EXISTS (SELECT 1 FROM " + t + " WHERE id = f.v) THEN f.v"
                    " ELSE (SELECT a.id + 1 FROM " + t + " a WHERE a.id >= f.v AND NOT EXISTS (SELECT 1 FROM " + t +
                    " b WHERE b.id = a.id + 1) ORDER BY a.id LIMIT 1) END FROM (SELECT quv_ids_floor('" + key +
                    "') AS v) f",
                {}, error);
  } else if (hint != db.idHints.end()) {
    // From the remembered id along the id index to the first gap: usually the remembered id was
    // taken by the insert that followed, and the next one is free.
    std::int64_t next = hint->second;
    q = dbQuery(db, "SELECT id FROM " + t + " WHERE id >= ? ORDER BY id", {next}, error);
    if (!q) return -1;
    while (dbNext(q) && dbGetInt64(q, 0) == next) ++next;
    if (!db.lastError.empty()) {
      db.fail(db.lastError, error);
      return -1;
    }
    hint->second = next;
    return next;
  } else {
    // One indexed statement: a table holding exactly 0..n-1 is recognised by its minimum, maximum and
    // count; otherwise the walk along the id index stops at the first gap.
    q = dbQuery(db,
                "SELECT CASE"
                " WHEN (SELECT MIN(id) FROM " + t + ") IS NULL THEN 0"
                " WHEN (SELECT MIN(id) FROM " + t + ") >= 0 AND (SELECT MAX(id) FROM " + t + ") = (SELECT COUNT(*) FROM " + t +
                    ") - 1 THEN (SELECT COUNT(*) FROM " + t + ")"
                    " WHEN NOT EXISTS (SELECT 1 FROM " + t + " WHERE id = 0) THEN 0"
                    " ELSE (SELECT a.id + 1 FROM " + t + " a WHERE a.id >= 0 AND NOT EXISTS (SELECT 1 FROM " + t +
                    " b WHERE b.id = a.id + 1) ORDER BY a.id LIMIT 1) END",
                {}, error);
  }
  if (!q || !dbNext(q)) {
    if (q) db.fail(db.lastError.empty() ? "Keine neue Id ermittelt." : db.lastError, error);
    return -1;
  }
  std::int64_t id = dbGetInt64(q, 0);
  // Every id below the one handed out is taken; the statement that uses it keeps that true.
  db.idHints[key] = id;
  return id;
}

bool dbReachable(DbConnection& db, std::string* error) {
  if (!db.open()) return db.fail("Die Datenbank ist nicht geöffnet.", error);
  if (!db.pg) return true;
  std::string e;
  if (db.txDepth > 0 || db.pg->idTransaction) {
    if (!db.pg->lost) return true;
    return db.fail(db.lastError.empty() ? "Die Verbindung zum Datenbankserver ist unterbrochen." : db.lastError, error);
  }
  if (!serverReady(db, e, true)) return db.fail(e, error);
  return true;
}

bool dbServerAnswers(DbConnection& db) { return !db.pg || pg::answers(*db.pg); }

bool dbChangedElsewhere(DbConnection& db) {
  if (db.pg) return pg::changedElsewhere(*db.pg);
  if (!db.db) return false;
  DbQuery q = dbQuery(db, "PRAGMA data_version");
  if (!q || !dbNext(q)) return false;
  const std::int64_t version = dbGetInt64(q, 0);
  const bool changed = db.seenVersion >= 0 && version != db.seenVersion;
  db.seenVersion = version;
  return changed;
}

// ---------------------------------------------------------------------------------------------
// The layout read back.

bool dbReadSchema(DbConnection& db, std::vector<DbSchemaTable>& tables, std::vector<std::string>& indexes,
                  std::string* error) {
  tables.clear();
  indexes.clear();
  if (db.pg) {
    std::string e;
    if (!pg::readSchema(*db.pg, tables, indexes, e)) return db.fail(e, error);
    return true;
  }
  DbQuery q = dbQuery(db,
                      "SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p"
                      " WHERE m.type IN ('table', 'view') ORDER BY m.name, p.cid",
                      {}, error);
  if (!q) return false;
  while (dbNext(q)) {
    std::string table = dbGetText(q, 0);
    if (tables.empty() || tables.back().name != table) tables.push_back(DbSchemaTable{table, {}});
    tables.back().columns.push_back(dbGetText(q, 1));
  }
  DbQuery x = dbQuery(db, "SELECT name FROM sqlite_master WHERE type = 'index'", {}, error);
  if (!x) return false;
  while (dbNext(x)) indexes.push_back(dbGetText(x, 0));
  return true;
}

bool dbTableExists(DbConnection& db, std::string_view table) {
  DbQuery q = db.pg ? dbQuery(db,
                              "SELECT 1 FROM pg_tables WHERE schemaname = current_schema() AND lower(tablename) = lower(?)",
                              {std::string(table)})
                    : dbQuery(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                              {std::string(table)});
  return q && dbNext(q);
}

std::vector<std::string> dbIndexesOnColumn(DbConnection& db, std::string_view table, std::string_view column) {
  std::vector<std::string> names;
  // The server drops the indexes of a dropped column itself.
  if (db.pg) return names;
  DbQuery q = dbQuery(db,
                      "SELECT DISTINCT il.name FROM pragma_index_list(?) il, pragma_index_info(il.name) ii "
                      "WHERE il.origin = 'c' AND ii.name = ? COLLATE NOCASE",
                      {std::string(table), std::string(column)});
  while (q && dbNext(q)) names.push_back(dbGetText(q, 0));
  return names;
}

}  // namespace rt
