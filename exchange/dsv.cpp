// DSV reader, accessors and writer.
#include "exchange/dsv.h"

#include <climits>
#include <string_view>
#include <unordered_map>

#include "app/log.h"
#include "app/sys.h"
#include "rt/fs.h"
#include "rt/regex.h"

const char* const DSV_KONTAKT = "kontakt@quv.de";

namespace {

const char* const kProtocol = "quvDsv";

std::string upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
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

// ---------------------------------------------------------------------------------------------
// Encoding

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool utf8Valid(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + len > n) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Windows-1252, the superset of Latin-1 that older DSV6 files are written in.
std::string windows1252ToUtf8(const std::string& s) {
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

// ---------------------------------------------------------------------------------------------
// Comments "(* ... *)": at least one character inside, never across a line end.

bool isBreak(char c) {
  return c == '\r' || c == '\n';
}

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// End (behind "*)") of the comment opening at i, or npos when it is not closed on its line;
// *stop is then the position of the line end (or the text's end).
std::size_t commentEnd(const std::string& s, std::size_t i, std::size_t* stop) {
  std::size_t n = s.size();
  for (std::size_t k = i + 2; k < n; ++k) {
    if (isBreak(s[k])) {
      *stop = k;
      return std::string::npos;
    }
    if (k >= i + 3 && s[k] == '*' && k + 1 < n && s[k + 1] == ')') return k + 2;
  }
  *stop = n;
  return std::string::npos;
}

bool opensComment(const std::string& s, std::size_t i) {
  return i + 1 < s.size() && s[i] == '(' && s[i + 1] == '*';
}

// A comment that starts a line goes with the line break behind it; then every other comment goes.
std::string stripComments(const std::string& in) {
  std::string pass1;
  pass1.reserve(in.size());
  std::size_t n = in.size(), i = 0, stop = 0;
  bool lineStart = true;
  while (i < n) {
    if (lineStart && opensComment(in, i)) {
      std::size_t end = commentEnd(in, i, &stop);
      if (end != std::string::npos) {
        i = end;
        lineStart = false;
        if (i < n && in[i] == '\r') ++i, lineStart = true;
        if (i < n && in[i] == '\n') ++i, lineStart = true;
        continue;
      }
    }
    char c = in[i++];
    pass1.push_back(c);
    lineStart = c == '\n' || (c == '\r' && !(i < n && in[i] == '\n'));
  }

  std::string out;
  out.reserve(pass1.size());
  n = pass1.size();
  i = 0;
  while (i < n) {
    if (opensComment(pass1, i)) {
      std::size_t end = commentEnd(pass1, i, &stop);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
      // No comment can close before this line ends.
      out.append(pass1, i, stop - i);
      i = stop;
      continue;
    }
    out.push_back(pass1[i++]);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Lines with their 1-based start position in UTF-16 code units.

struct Line {
  std::size_t offset;  // byte offset in the text
  std::size_t length;  // bytes, without the line break
  std::size_t position;
};

std::vector<Line> splitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t n = text.size(), start = 0, units = 0, startUnits = 0;
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      lines.push_back({start, i - start, startUnits + 1});
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i, ++units;
      ++units;
      start = i + 1;
      startUnits = units;
      continue;
    }
    if ((c & 0xC0) != 0x80) ++units;
    if (c >= 0xF0) ++units;  // outside the BMP: a surrogate pair
  }
  if (start < n) lines.push_back({start, n - start, startUnits + 1});
  return lines;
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
bool cleanValue(const std::string& value, std::string& out) {
  if (value.find_first_of(";\r\n") == std::string::npos) return false;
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

}  // namespace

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
  static const int format = rt::regexCreate(
      rt::RegexAutoId, "^FORMAT[ \\t]*:[ \\t]*(?<listart>[^;\\r\\n]+)[ \\t]*;[ \\t]*(?<version>\\d+)[ \\t]*;",
      rt::RegexNoCase | rt::RegexLines);
  rt::RegexMatch match;
  bool found = rt::regexFirst(format, text, match);
  header["listart"] = found ? match.group(rt::regexGroupNumber(format, "listart")) : "";
  header["dversion"] = found ? match.group(rt::regexGroupNumber(format, "version")) : "";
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

int dsvReadFile(DSV_DATA& data, const std::string& path, const std::string& listart, int version) {
  logCreate(kProtocol);
  std::string content;
  if (rt::fsIsDir(path) || !rt::fsReadFile(path, content)) {
    fail("Dateizugriff verweigert", "Der Zugriff auf die Datei " + path + " wurde verweigert.");
    return 0;
  }
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
  return dsvParseText(content, data, version, listart);
}

int dsvParseText(const std::string& input, DSV_DATA& data, int version, const std::string& listart) {
  std::string converted;
  const std::string* source = &input;
  if (!utf8Valid(input)) {
    converted = windows1252ToUtf8(input);
    source = &converted;
    warn("Zeichenkodierung umgewandelt",
         "Die DSV-Datei ist nicht in UTF-8 kodiert. Sie wurde als Windows-1252 (Latin-1) gelesen und "
         "umgewandelt; bitte prüfen Sie Umlaute und Sonderzeichen.");
  }
  const std::string& text = *source;

  sysStatus("Dateityp wird gelesen...");
  std::map<std::string, std::string> header;
  dsvReadHeader(header, text);
  const std::string& fileListart = header["listart"];
  const std::string& fileVersion = header["dversion"];
  long long fileVersionNumber = numberOf(fileVersion);

  if (version >= 0 && fileVersionNumber != version) {
    fail("Falsche Formatversion " + fileVersion, "Die zu lesende DSV-Datei hat die Formatversion " +
                                                     fileVersion + ", jedoch wird Version " +
                                                     std::to_string(version) + " benötigt.");
    return 0;
  }
  // The list type is compared by its name in any case; messages quote it as the file writes it.
  const std::string knownListart = dsvListTypeName(fileListart);
  if (!listart.empty() && (knownListart.empty() || listart.find(knownListart) == std::string::npos)) {
    fail("Falsche Listenart " + fileListart, "Die zu lesende DSV-Datei hat die Listenart " + fileListart +
                                                 ", jedoch wird die Listart " + listart + " benötigt.");
    return 0;
  }
  const DSV_DEFINITION* definition = dsvGetDefinition(static_cast<int>(fileVersionNumber), knownListart);
  if (!definition) {
    fail("Fehlendes Dateischema", "Für die angegebene Listenart " + fileListart +
                                      " ist kein Interpretationsschema für Version " + fileVersion +
                                      " hinterlegt.");
    return 0;
  }

  sysStatus("Daten werden vorbereitet...");
  const std::string clean = stripComments(text);
  const std::vector<Line> lines = splitLines(clean);

  // Which elements a line may belong to: by its leading keyword, and elements without attributes
  // by prefix (their pattern is the keyword alone).
  const auto& elements = definition->Elemente;
  std::unordered_map<std::string, std::vector<std::size_t>> byKeyword;
  std::vector<std::size_t> bare;
  std::vector<const DsvLinePattern*> patterns;
  std::vector<DSV_ELEMENT_DATA*> targets;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    patterns.push_back(&dsvElementPattern(elements[e]));
    targets.push_back(nullptr);  // entered with its first record
    if (elements[e].Attribute.empty())
      bare.push_back(e);
    else
      byKeyword[upper(elements[e].zName)].push_back(e);
  }

  std::vector<int> counts(elements.size(), 0);
  std::vector<std::vector<std::pair<std::string, std::string>>> attributeWarnings(elements.size());
  std::vector<bool> interpreted(lines.size(), false);
  std::vector<bool> unterminated(lines.size(), false);
  std::vector<std::size_t> candidates;
  rt::RegexMatch match;

  auto take = [&](std::size_t e, std::size_t lineIndex, const rt::RegexMatch* m) {
    const DSV_ELEMENT_DEF& def = elements[e];
    int count = ++counts[e];
    if (count == 1 || count % 1000 == 0)
      sysStatus("Aktuell: " + upper(def.zName) + " (" + std::to_string(count) + ")");
    if (!targets[e]) targets[e] = &data.mElemente[def.zName];
    DSV_RECORD& record = addRecord(*targets[e]);
    for (std::size_t a = 0; a < def.Attribute.size(); ++a) {
      const DSV_ATTRIBUTE_DEF& attribute = def.Attribute[a];
      int group = patterns[e]->Gruppen[a];
      std::string value;
      if (m && group > 0 && static_cast<std::size_t>(group) < m->groups.size() &&
          m->groups[group].offset >= 0)
        value = m->groups[group].text;
      if (!attribute.iPflicht && value.empty() && !attribute.zStandard.empty()) value = attribute.zStandard;
      if (attribute.iPflicht && value.empty())
        attributeWarnings[e].emplace_back("Fehlendes Pflichtattribut im Element " + upper(def.zName),
                                          "Das Attribut " + attribute.zName + " des Elements " +
                                              upper(def.zName) + " ist nach Definition des DSV-Standards " +
                                              definition->zVersion +
                                              " ein Pflichtattribut, wurde aber nicht gefunden.");
      record.mWerte[attribute.zName] = std::move(value);
    }
    interpreted[lineIndex] = true;
  };

  for (std::size_t l = 0; l < lines.size(); ++l) {
    std::string_view line(clean.data() + lines[l].offset, lines[l].length);
    std::size_t w = 0;
    while (w < line.size() && isWordChar(line[w])) ++w;
    if (w == 0) continue;
    std::string keyword = upper(std::string(line.substr(0, w)));
    candidates.clear();
    if (auto it = byKeyword.find(keyword); it != byKeyword.end()) candidates = it->second;
    for (std::size_t e : bare) {
      const std::string key = upper(elements[e].zName);
      if (keyword.compare(0, key.size(), key) == 0) candidates.push_back(e);
    }
    for (std::size_t e : candidates) {
      if (elements[e].Attribute.empty()) {
        take(e, l, nullptr);
      } else if (rt::regexFirst(patterns[e]->iRegex, line, match) && match.offset() == 0) {
        take(e, l, &match);
      }
    }
    if (interpreted[l] || candidates.empty()) continue;
    // Some programs end lines without the final ";": such a line is read, with a warning.
    std::string completed(line);
    completed += ';';
    for (std::size_t e : candidates)
      if (rt::regexFirst(patterns[e]->iRegex, completed, match) && match.offset() == 0) {
        take(e, l, &match);
        unterminated[l] = true;
      }
  }

  for (std::size_t e = 0; e < elements.size(); ++e) {
    const DSV_ELEMENT_DEF& def = elements[e];
    const std::string name = upper(def.zName);
    for (const auto& [title, description] : attributeWarnings[e]) warn(title, description);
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

  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (unterminated[l]) {
      const std::string position = std::to_string(lines[l].position);
      warn("Zeile ohne abschließendes Semikolon (Pos. " + position + ")",
           "Der folgenden Dateizeile (Startposition: " + position +
               ") fehlt das abschließende \";\"; sie wurde dennoch gelesen: \r\n" +
               clean.substr(lines[l].offset, lines[l].length));
    }
    if (interpreted[l]) continue;
    const std::string position = std::to_string(lines[l].position);
    warn("Nicht interpretierbare Zeile (Pos. " + position + ")",
         "Die folgende Dateizeile (Startposition: " + position + ") konnte nicht interpretiert werden: \r\n" +
             clean.substr(lines[l].offset, lines[l].length));
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Read accessors

std::string dsvGetValue(DSV_DATA& data, const std::string& element, const std::string& attribute, int index) {
  DSV_ELEMENT_DATA& records = data.mElemente[element];
  DSV_RECORD* record = index >= 0 ? selectRecord(records, index) : currentRecord(records);
  if (!record) return "";
  auto it = record->mWerte.find(attribute);
  return it == record->mWerte.end() ? std::string() : it->second;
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
  record->mWerte[attribute] = value;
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
          auto value = record->mWerte.find(attribute.zName);
          if (value != record->mWerte.end()) {
            if (cleanValue(value->second, cleaned)) {
              text += cleaned;
              if (replaced)
                replaced->push_back("Der Wert des Attributs " + attribute.zName + " im Element " + keyword +
                                    " (Datensatz " + std::to_string(number) +
                                    ") enthielt \";\" oder einen Zeilenumbruch und wurde als \"" + cleaned +
                                    "\" geschrieben.");
            } else {
              text += value->second;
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
