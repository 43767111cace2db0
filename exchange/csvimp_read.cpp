// CSV import page: reading a CSV file into lines and splitting a line into its fields.
#include <cstdint>

#include "exchange/csvimp.h"
#include "rt/fs.h"
#include "rt/utf8.h"

namespace {

// Windows-1252, as spreadsheet programs save "CSV" on many systems.
std::string fromWindows1252(const std::string& s) {
  static const std::uint16_t k80[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                        0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char ch : s) {
    // Plain char may be signed; without the cast bytes from 0x80 up could turn negative, pass as
    // ASCII and never reach the table.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      out += ch;
    else if (c < 0xA0)
      rt::utf8Append(out, k80[c - 0x80]);
    else
      rt::utf8Append(out, c);
  }
  return out;
}

// An empty token matches nowhere, so an empty delimiter turns quoting off and an empty separator
// leaves the rest of the line in one field. The position may equal the text's length but not
// exceed it, since compare throws beyond that.
bool at(const std::string& text, std::size_t i, const std::string& token) {
  return !token.empty() && text.compare(i, token.size(), token) == 0;
}

}  // namespace

bool csvimpReadLines(const std::string& path, std::vector<std::string>& lines, std::string* error,
                     std::string* warning) {
  lines.clear();
  std::string content;
  if (path.empty() || rt::fsIsDir(path) || !rt::fsReadFile(path, content)) {
    if (error) *error = "Die Datei \"" + path + "\" konnte nicht gelesen werden.";
    return false;
  }
  // The byte order mark has to go first, or it would stick to the first field of the first line.
  std::size_t start = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (start) content.erase(0, start);
  // One invalid sequence switches the whole file to Windows-1252; pure ASCII is valid UTF-8 and
  // stays as it is.
  if (!rt::utf8IsValid(content)) {
    content = fromWindows1252(content);
    if (warning)
      *warning =
          "Die Datei ist nicht in UTF-8 kodiert. Sie wurde als Windows-1252 gelesen; bitte prüfen Sie "
          "Umlaute und Sonderzeichen.";
  }
  std::size_t i = 0, n = content.size(), begin = 0;
  while (i < n) {
    char c = content[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(content, begin, i - begin);
      i += (c == '\r' && i + 1 < n && content[i + 1] == '\n') ? 2 : 1;
      begin = i;
    } else {
      ++i;
    }
  }
  // A last line without a line break still counts, while a closing break adds no empty line. An
  // empty file succeeds with no lines.
  if (begin < n) lines.emplace_back(content, begin, n - begin);
  return true;
}

std::string csvimpFirstChar(const std::string& text) {
  return rt::utf8First(text);
}

// With ";" and a double quote as delimiter, the line a;"b;""c"""; gives three fields: a, then
// b;"c", then an empty one, because a separator at the end opens another field. An empty line
// gives one empty field.
std::vector<std::string> csvimpSplitLine(const std::string& line, const std::string& separator,
                                         const std::string& delimiter) {
  std::vector<std::string> fields;
  const std::size_t n = line.size();
  std::size_t i = 0;
  for (;;) {
    std::string field;
    // A delimiter opens quoting only at the start of a field; further on in unquoted text it is an
    // ordinary character.
    if (at(line, i, delimiter)) {
      i += delimiter.size();
      while (i < n) {
        if (at(line, i, delimiter)) {
          if (at(line, i + delimiter.size(), delimiter)) {  // a doubled delimiter stands for one
            field += delimiter;
            i += 2 * delimiter.size();
            continue;
          }
          i += delimiter.size();
          break;
        }
        field += line[i++];
      }
    }
    // Unquoted text, or what follows a closing delimiter, runs to the next separator.
    while (i < n && !at(line, i, separator)) field += line[i++];
    fields.push_back(std::move(field));
    // The loop above stopped either at the end or on a separator, so whatever remains here begins
    // with one to skip.
    if (i >= n) break;
    i += separator.size();
  }
  return fields;
}
