#include "meet/wkzeitnahme.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>

#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "db/wkcore.h"
#include "meet/wkprot.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/utf8.h"
#include "swim/conv.h"
#include "swim/values.h"

namespace {

constexpr std::int64_t kX = DB_IGNORE_INT;
// A heat file holds a few lines per lane; a larger file is none and is not read.
constexpr std::int64_t kMostBytes = 256 * 1024;
// How much one look at the folder reads before the rest waits for the next look: a count and a size,
// not a time, so that what a look takes never depends on how busy the machine or the server is.
constexpr int kLookFiles = 16;
constexpr std::int64_t kLookBytes = 256 * 1024;
// A rewrite of the same size keeps a file's time within the granule of its file system (two seconds
// on FAT): a read this long after the watch first saw the file as it is, is its last.
constexpr std::int64_t kRecentMs = 2000;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '"')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '"')) --b;
  return s.substr(a, b - a);
}

bool digits(const std::string& s, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

std::int64_t number(const std::string& s) {
  std::int64_t v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// "ss,h", "ss,hh" or "ss.hhh": seconds and hundredths (tenths count ten, thousandths cut), as a
// time's seconds are read.
bool secondsPart(const std::string& s, std::int64_t& seconds, std::int64_t& hundredths) {
  const std::size_t sep = s.find_first_of(",.");
  if (sep == std::string::npos || sep == 0 || sep > 2 || !digits(s, 0, sep)) return false;
  const std::size_t frac = s.size() - sep - 1;
  if (frac < 1 || frac > 3 || !digits(s, sep + 1, s.size())) return false;
  seconds = number(s.substr(0, sep));
  hundredths = frac == 1 ? number(s.substr(sep + 1, 1)) * 10 : number(s.substr(sep + 1, 2));
  return true;
}

// QUV reads and shows swim times below 24 hours; a longer one in a file is no time.
constexpr std::int64_t kDay = 24 * 360000;

// A time of a file, 0 allowed (an unused backup button writes 0:00,00). Seconds above 59 only
// without minutes before them; tenths count ten hundredths, thousandths are cut.
bool parseTime(const std::string& raw, std::int64_t& hundredths) {
  const std::string text = trim(raw);
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(':', from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  if (parts.size() > 3) return false;
  const std::string& last = parts.back();
  const std::size_t sep = last.find_first_of(",.");
  if (sep == std::string::npos || sep == 0 || !digits(last, 0, sep)) return false;
  if (sep > (parts.size() == 1 ? 3u : 2u)) return false;
  const std::size_t frac = last.size() - sep - 1;
  if (frac < 1 || frac > 3 || !digits(last, sep + 1, last.size())) return false;
  const std::int64_t seconds = number(last.substr(0, sep));
  const std::int64_t hh = frac == 1 ? number(last.substr(sep + 1, 1)) * 10 : number(last.substr(sep + 1, 2));
  if (parts.size() >= 2 && seconds > 59) return false;
  std::int64_t minutes = 0, hours = 0;
  if (parts.size() >= 2) {
    const std::string& m = parts[parts.size() - 2];
    if (m.empty() || m.size() > 2 || !digits(m, 0, m.size())) return false;
    minutes = number(m);
    if (parts.size() == 3) {
      const std::string& h = parts[0];
      if (h.empty() || h.size() > 2 || !digits(h, 0, h.size()) || minutes > 59) return false;
      hours = number(h);
    }
  }
  hundredths = ((hours * 60 + minutes) * 60 + seconds) * 100 + hh;
  return hundredths < kDay;
}

std::string toUtf8(const std::string& bytes) {
  std::string text = bytes;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  if (rt::utf8IsValid(text)) return text;
  // Not UTF-8: every byte is a Latin-1 letter.
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (unsigned char c : text) rt::utf8Append(out, c);
  return out;
}

// The fields of a line; a field in double quotes may hold the separator ("" stands for a quote).
std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"')
        field += c;
      else if (i + 1 < line.size() && line[i + 1] == '"')
        field += c, ++i;
      else
        quoted = false;
    } else if (c == '"' && trim(field).empty()) {
      quoted = true;
      field.clear();
    } else if (c == sep) {
      out.push_back(trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(trim(field));
  return out;
}

std::string where(const std::string& file, std::int64_t line) {
  return "Datei „" + file + "“, Zeile " + std::to_string(line) + ": ";
}

std::string timeText(std::int64_t t) {
  return t > 0 ? convTime(t, "", CONV_DB, CONV_GERMAN) : std::string("keine Zeit");
}

std::string statusText(std::int64_t status) {
  switch (status) {
    case -1: return "disqualifiziert";
    case -2: return "nicht angetreten";
    case -3: return "abgemeldet";
    case -4: return "aufgegeben";
    case -5: return "Zeitlimit überschritten";
    default: return "";
  }
}

std::string now() {
  const rt::DateTime t = rt::dateNow();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

// Writes the lane's values to its start: end time and status when the line gives either, every
// split, and the first leg's reaction time (the only one a start keeps).
bool writeLane(std::int64_t start, const WKZEITNAHME_LANE& lane) {
  if (lane.iZeit > 0 || lane.iStatus != 0) {
    if (!wkcoreWriteStart(1, kX, start, kX, kX, kX, kX, kX, lane.iZeit, kX, kX, lane.iStatus,
                          std::string(DB_IGNORE_TEXT), kX))
      return false;
  }
  for (const auto& [distance, zeit] : lane.Splits)
    if (!wkprotWriteSplit(start, distance, zeit)) return false;
  if (lane.bReaktion[0]) {
    dbSelect(DB_COMPETITION);
    if (!dbExecute("DELETE FROM reaktionszeit WHERE start = ?", "", 1, -1, {start})) return false;
    if (!vecoreWriteRow({DB_COMPETITION, "reaktionszeit", ""}, DB_WRITE_INSERT, -1,
                        {{"start", start}, {"zeit", lane.Reaktion[0]}}))
      return false;
  }
  return true;
}

// A hash of a file's content that stays the same from run to run (FNV-1a), as hex text.
std::string version(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string unnamedText(const std::string& name) {
  return "Datei „" + name +
         "“: Der Name nennt keinen Wettkampf und Lauf (W<Wettkampf>-L<Lauf>, z. B. W12-L3); die Datei wird nicht "
         "übernommen.";
}

// What a column of the header holds.
enum Kind { kIgnore, kLane, kTime, kSplit, kReaction, kStatus, kBackup };
struct Column {
  Kind kind = kIgnore;
  std::int64_t value = 0;  // split distance, leg or backup from 0
};

// A header name, German or as consoles write it in English, compared without case, blanks, "_"
// and "-": "Bahn"/"Lane", "Zeit"/"Time", "50"/"050"/"50m"/"50 m", "RZ"/"RZ1".."RZ4"/"RT"/"Reaction",
// "Status", "Ersatz1".."Ersatz3"/"Backup1".."Backup3". Anything else is ignored.
Column columnOf(const std::string& raw) {
  std::string c;
  for (char ch : lower(raw))
    if (ch != ' ' && ch != '_' && ch != '-') c += ch;
  auto numbered = [&](std::initializer_list<const char*> stems, char last, std::int64_t& n) {
    for (const char* stem : stems) {
      const std::string st = stem;
      if (c.size() == st.size() + 1 && c.compare(0, st.size(), st) == 0 && c.back() >= '1' && c.back() <= last) {
        n = c.back() - '1';
        return true;
      }
    }
    return false;
  };
  std::int64_t n = 0;
  if (c == "bahn" || c == "lane") return {kLane, 0};
  if (c == "zeit" || c == "endzeit" || c == "time" || c == "finaltime") return {kTime, 0};
  if (c == "status") return {kStatus, 0};
  if (c == "rz" || c == "rt" || c == "reaction" || c == "reactiontime") return {kReaction, 0};
  if (numbered({"rz", "rt", "reaction"}, '4', n)) return {kReaction, n};
  if (numbered({"ersatz", "backup"}, '3', n)) return {kBackup, n};
  std::string d = c;
  if (!d.empty() && d.back() == 'm') d.pop_back();
  if (!d.empty() && digits(d, 0, d.size()) && d.size() < 6 && number(d) > 0) return {kSplit, number(d)};
  return {};
}

// A status word: empty (counts), NA/DNS, DS/DSQ/DQ, AU/DNF.
bool readStatus(const std::string& text, std::int64_t& status) {
  const std::string s = lower(text);
  if (s.empty()) status = 0;
  else if (s == "na" || s == "dns") status = -2;
  else if (s == "ds" || s == "dsq" || s == "dq") status = -1;
  else if (s == "au" || s == "dnf") status = -4;
  else return false;
  return true;
}

}  // namespace

bool WKZEITNAHME_LANE::empty() const {
  return iZeit == 0 && iStatus == 0 && Ersatz.empty() && Splits.empty() &&
         std::none_of(bReaktion.begin(), bReaktion.end(), [](bool b) { return b; });
}

namespace {

// Where "W<event>-L<heat>" stands in the name: its numbers and the place after it; false none.
bool namePlace(const std::string& name, std::int64_t& event, std::int64_t& heat, std::size_t& after) {
  const std::string s = lower(name);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 'w') continue;
    std::size_t j = i + 1;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j - i <= 6) ++j;
    if (j == i + 1 || j + 2 >= s.size() + 1 || j >= s.size() || s[j] != '-') continue;
    if (j + 1 >= s.size() || s[j + 1] != 'l') continue;
    std::size_t k = j + 2;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9' && k - j - 2 < 6) ++k;
    if (k == j + 2) continue;
    event = number(s.substr(i + 1, j - i - 1));
    heat = number(s.substr(j + 2, k - j - 2));
    after = k;
    return event > 0 && heat > 0;
  }
  return false;
}

// A character of a name that is part of a word: a letter or digit of any script. The blocks of
// Unicode's spaces, dashes, quotes and other punctuation and signs part words, as ASCII's do; every
// other character outside ASCII counts as a letter (a name's words are compared with ASCII words).
bool wordChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  // Latin-1's signs (no-break space, « », °, ¿) are none; ª µ º are letters.
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  if (c == 0xD7 || c == 0xF7) return false;                     // × ÷
  if (c >= 0x2000 && c <= 0x2BFF) return false;                 // spaces, dashes, quotes, arrows, symbols
  if (c >= 0x3000 && c <= 0x303F) return false;                 // CJK spaces and punctuation
  if (c >= 0xFE10 && c <= 0xFE6F) return false;                 // vertical and small forms
  if (c >= 0xFF00 && c <= 0xFF0F) return false;                 // full-width punctuation
  if ((c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65)) return false;
  if (c == 0xFEFF || c == 0x037E || c == 0x0387 || (c >= 0x055A && c <= 0x055F)) return false;
  return true;
}

// The words of a name in lower case, split at every character that is no letter or digit (a name
// that is no valid UTF-8 is read as Latin-1); the extension left out.
std::vector<std::string> words(const std::string& text) {
  std::string t = lower(text);
  if (const std::size_t dot = t.rfind('.'); dot != std::string::npos && t.size() - dot <= 5) t.erase(dot);
  const bool utf8 = rt::utf8IsValid(t);
  std::vector<std::string> out;
  std::string word;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t from = i;
    const char32_t c = utf8 ? rt::utf8Next(t, i) : static_cast<unsigned char>(t[i++]);
    if (wordChar(c)) {
      word.append(t, from, i - from);
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

}  // namespace

bool wkzeitnahmeNameNumbers(const std::string& name, std::int64_t& event, std::int64_t& heat) {
  std::size_t after = 0;
  return namePlace(name, event, heat, after);
}

std::int64_t wkzeitnahmeNameRound(const std::string& name) {
  std::int64_t event = 0, heat = 0;
  std::size_t after = 0;
  if (!namePlace(name, event, heat, after)) return -1;
  // The round stands after event and heat, as whole words: a meet named "Landesfinale" or a file
  // marked "_final" before the numbers names no round.
  const std::vector<std::string> w = words(name.substr(after));
  static const std::pair<const char*, std::int64_t> kWords[] = {
      {"vorlauf", CONV_ROUND_HEATS},      {"heats", CONV_ROUND_HEATS},        {"heat", CONV_ROUND_HEATS},
      {"prelim", CONV_ROUND_HEATS},       {"prelims", CONV_ROUND_HEATS},      {"zwischenlauf", CONV_ROUND_SEMI},
      {"halbfinale", CONV_ROUND_SEMI},    {"semi", CONV_ROUND_SEMI},          {"semifinal", CONV_ROUND_SEMI},
      {"semifinale", CONV_ROUND_SEMI},    {"semifinals", CONV_ROUND_SEMI},    {"finale", CONV_ROUND_FINAL},
      {"final", CONV_ROUND_FINAL},
      {"entscheidung", CONV_ROUND_TIMED_FINAL}, {"ausschwimmen", CONV_ROUND_SWIM_OFF},
      {"swimoff", CONV_ROUND_SWIM_OFF},
  };
  std::int64_t round = -1;
  for (std::size_t i = 0; i < w.size(); ++i) {
    std::int64_t r = -1;
    // Two words for one round: "Timed Final", "Swim-off", "Semi-Final", "Halb-Finale".
    static const struct {
      const char *first, *second;
      std::int64_t art;
    } kPairs[] = {
        {"timed", "final", CONV_ROUND_TIMED_FINAL}, {"swim", "off", CONV_ROUND_SWIM_OFF},
        {"semi", "final", CONV_ROUND_SEMI},         {"semi", "finale", CONV_ROUND_SEMI},
        {"semi", "finals", CONV_ROUND_SEMI},        {"halb", "finale", CONV_ROUND_SEMI},
    };
    const auto pair = std::find_if(std::begin(kPairs), std::end(kPairs), [&](const auto& p) {
      return i + 1 < w.size() && w[i] == p.first && w[i + 1] == p.second;
    });
    if (pair != std::end(kPairs)) {
      r = pair->art;
      ++i;
    } else {
      for (const auto& [word, art] : kWords)
        if (w[i] == word) r = art;
    }
    if (r < 0) continue;
    // Two rounds named: which one cannot be told.
    if (round >= 0 && round != r) return -2;
    round = r;
  }
  return round;
}

std::int64_t wkzeitnahmeNameSession(const std::string& name) {
  const std::vector<std::string> w = words(name);
  for (std::size_t i = 0; i < w.size(); ++i)
    for (const std::string stem : {"abschnitt", "session"}) {
      if (w[i].compare(0, stem.size(), stem) != 0) continue;
      // "Abschnitt2" or "Abschnitt_2".
      std::string n = w[i].substr(stem.size());
      if (n.empty() && i + 1 < w.size()) n = w[i + 1];
      if (!n.empty() && n.size() <= 3 && digits(n, 0, n.size())) return number(n);
    }
  return -1;
}

bool wkzeitnahmeReadTime(const std::string& raw, std::int64_t& hundredths) {
  std::int64_t t = 0;
  if (!parseTime(raw, t) || t <= 0) return false;
  hundredths = t;
  return true;
}

bool wkzeitnahmeReadReaction(const std::string& raw, std::int64_t& hundredths) {
  std::string text = trim(raw);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.erase(0, 1);
  }
  std::int64_t seconds = 0, hh = 0;
  if (!secondsPart(text, seconds, hh) || seconds > 9) return false;
  hundredths = (seconds * 100 + hh) * (negative ? -1 : 1);
  return true;
}

std::int64_t wkzeitnahmeBackupTime(const std::vector<std::int64_t>& given) {
  std::vector<std::int64_t> times;
  for (std::int64_t t : given)
    if (t > 0) times.push_back(t);
  std::sort(times.begin(), times.end());
  if (times.empty()) return 0;
  if (times.size() == 2) return (times[0] + times[1]) / 2;
  // One time stands alone; of three the middle one counts.
  return times[times.size() == 1 ? 0 : 1];
}

int wkzeitnahmeParse(const std::string& name, const std::string& bytes, WKZEITNAHME_FILE& file) {
  file = WKZEITNAHME_FILE{};
  file.zDatei = name;
  file.zVersion = version(bytes);
  if (!wkzeitnahmeNameNumbers(name, file.iWettkampfNr, file.iLaufNr)) {
    file.Meldungen.push_back(unnamedText(name));
    return 0;
  }
  file.iRunde = wkzeitnahmeNameRound(name);
  file.iAbschnittNr = wkzeitnahmeNameSession(name);
  const std::string text = toUtf8(bytes);
  // Lines end with LF, CRLF or CR alone.
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t at = text.find_first_of("\r\n", from);
    if (at == std::string::npos) at = text.size();
    lines.push_back(text.substr(from, at - from));
    from = at + (text.compare(at, 2, "\r\n") == 0 ? 2 : 1);
  }
  std::size_t head = 0;
  while (head < lines.size() && trim(lines[head]).empty()) ++head;
  if (head == lines.size()) {
    file.Meldungen.push_back("Datei „" + name + "“: Die Datei ist leer.");
    return 0;
  }
  const std::string& header = lines[head];
  const char sep = header.find(';') != std::string::npos    ? ';'
                   : header.find('\t') != std::string::npos ? '\t'
                                                            : ',';
  std::vector<Column> columns;
  bool hasLane = false;
  std::map<std::string, std::string> seen;  // what a column holds, by the name it was given first
  for (const std::string& raw : split(header, sep)) {
    const Column col = columnOf(raw);
    if (col.kind == kLane) hasLane = true;
    if (col.kind == kSplit) file.SplitDistanzen.push_back(col.value);
    if (col.kind == kReaction && col.value > 0) file.bStaffel = true;
    const std::string key = std::to_string(col.kind) + ":" + std::to_string(col.value);
    if (col.kind != kIgnore && !seen.emplace(key, raw).second) {
      const std::string& first = seen[key];
      file.Meldungen.push_back(where(name, static_cast<std::int64_t>(head) + 1) + "Die Spalte „" + raw + "“" +
                               (lower(first) == lower(raw) ? "" : " (wie „" + first + "“)") +
                               " steht zweimal in der Kopfzeile.");
      return 0;
    }
    columns.push_back(col);
  }
  if (!hasLane) {
    file.Meldungen.push_back(where(name, static_cast<std::int64_t>(head) + 1) +
                             "Die Kopfzeile hat keine Spalte „Bahn“ (oder „Lane“); die Datei ist keine Laufdatei.");
    return 0;
  }
  std::sort(file.SplitDistanzen.begin(), file.SplitDistanzen.end());
  std::set<std::int64_t> lanes;
  for (std::size_t n = head + 1; n < lines.size(); ++n) {
    const std::int64_t lineNo = static_cast<std::int64_t>(n) + 1;
    if (trim(lines[n]).empty()) continue;
    std::vector<std::string> fields = split(lines[n], sep);
    const std::string at = where(name, lineNo);
    // A separator at the line's end leaves empty fields beyond the header: they say nothing.
    while (fields.size() > columns.size() && fields.back().empty()) fields.pop_back();
    if (fields.size() > columns.size()) {
      file.Meldungen.push_back(at + "Die Zeile hat mehr Felder als die Kopfzeile Spalten; nicht übernommen.");
      continue;
    }
    WKZEITNAHME_LANE lane;
    lane.iZeile = lineNo;
    std::string error;
    bool laneGiven = false;
    for (std::size_t i = 0; i < fields.size() && error.empty(); ++i) {
      const std::string& f = fields[i];
      const Column& col = columns[i];
      std::int64_t t = 0;
      switch (col.kind) {
        case kIgnore: break;
        case kLane:
          if (f.empty() || f.size() > 2 || !digits(f, 0, f.size()))
            error = "Die Bahn „" + f + "“ ist keine Bahnnummer";
          else
            lane.iBahn = number(f), laneGiven = true;
          break;
        case kTime:
          if (f.empty()) break;
          if (!parseTime(f, t)) error = "„" + f + "“ ist keine Zeit (Spalte Zeit)";
          lane.iZeit = t;
          break;
        case kSplit:
          if (f.empty()) break;
          if (!parseTime(f, t))
            error = "„" + f + "“ ist keine Zeit (Zwischenzeit " + std::to_string(col.value) + " m)";
          else if (t > 0)
            lane.Splits.emplace_back(col.value, t);
          break;
        case kReaction:
          if (f.empty()) break;
          if (!wkzeitnahmeReadReaction(f, t)) error = "„" + f + "“ ist keine Reaktionszeit";
          lane.Reaktion[static_cast<std::size_t>(col.value)] = t;
          lane.bReaktion[static_cast<std::size_t>(col.value)] = true;
          break;
        case kStatus:
          if (!readStatus(f, lane.iStatus))
            error = "Der Status „" + f + "“ ist unbekannt (erlaubt: leer, NA oder DNS, DS oder DSQ, AU oder DNF)";
          break;
        case kBackup:
          if (f.empty()) break;
          if (!parseTime(f, t))
            error = "„" + f + "“ ist keine Zeit (Ersatzzeit)";
          else if (t > 0)  // an unused backup button
            lane.Ersatz.push_back(t);
          break;
      }
    }
    if (error.empty() && !laneGiven) error = "Die Zeile nennt keine Bahn";
    if (error.empty() && !lanes.insert(lane.iBahn).second)
      error = "Die Bahn " + std::to_string(lane.iBahn) + " steht zweimal in der Datei";
    if (!error.empty()) {
      file.Meldungen.push_back(at + error + "; die Zeile wird nicht übernommen.");
      continue;
    }
    std::sort(lane.Splits.begin(), lane.Splits.end());
    if (lane.iZeit == 0 && lane.iStatus == 0 && !lane.Ersatz.empty()) {
      lane.iZeit = wkzeitnahmeBackupTime(lane.Ersatz);
      lane.bErsatz = lane.iZeit > 0;
    }
    file.Lanes.push_back(std::move(lane));
  }
  return 1;
}

namespace {

// What the watch did to a lane (table zeitnahmebahn, one row per start).
enum Art : std::int64_t { kStored = 0, kConflict = 1, kToConfirm = 2 };
struct Record {
  bool found = false;
  std::string datei;
  std::int64_t zeit = 0, status = 0;  // stored: what the file stored (-1: no time or status); conflict: what the lane held
  WKZEITNAHME_LANE lane;
  std::int64_t art = kStored;
  std::string grund;
};

// The file's values of a lane as kept with the record: "zeit|status|ersatz|d:t,d:t|r0,r1,r2,r3|b0b1b2b3|bahn".
std::string encode(const WKZEITNAHME_LANE& l) {
  std::string out = std::to_string(l.iZeit) + "|" + std::to_string(l.iStatus) + "|" + (l.bErsatz ? "1" : "0") + "|";
  for (std::size_t i = 0; i < l.Splits.size(); ++i)
    out += (i ? "," : "") + std::to_string(l.Splits[i].first) + ":" + std::to_string(l.Splits[i].second);
  out += "|";
  for (std::size_t i = 0; i < 4; ++i) out += (i ? "," : "") + std::to_string(l.Reaktion[i]);
  out += "|";
  for (bool b : l.bReaktion) out += b ? '1' : '0';
  return out + "|" + std::to_string(l.iBahn);
}

std::int64_t signedNumber(const std::string& s) {
  if (s.empty()) return 0;
  const bool negative = s[0] == '-';
  const std::string d = negative ? s.substr(1) : s;
  if (!digits(d, 0, d.size())) return 0;
  return negative ? -number(d) : number(d);
}

WKZEITNAHME_LANE decode(const std::string& text) {
  WKZEITNAHME_LANE l;
  const std::vector<std::string> f = split(text, '|');
  if (f.size() < 7) return l;
  l.iZeit = signedNumber(f[0]);
  l.iStatus = signedNumber(f[1]);
  l.bErsatz = f[2] == "1";
  if (!f[3].empty())
    for (const std::string& pair : split(f[3], ',')) {
      const std::size_t colon = pair.find(':');
      if (colon != std::string::npos)
        l.Splits.emplace_back(signedNumber(pair.substr(0, colon)), signedNumber(pair.substr(colon + 1)));
    }
  const std::vector<std::string> r = split(f[4], ',');
  for (std::size_t i = 0; i < 4 && i < r.size(); ++i) l.Reaktion[i] = signedNumber(r[i]);
  for (std::size_t i = 0; i < 4 && i < f[5].size(); ++i) l.bReaktion[i] = f[5][i] == '1';
  l.iBahn = signedNumber(f[6]);
  return l;
}

constexpr const char* kRecordColumns =
    "zeitnahmebahn.start, zeitnahmebahn.datei, zeitnahmebahn.zeit, zeitnahmebahn.status, zeitnahmebahn.werte,"
    " zeitnahmebahn.art, zeitnahmebahn.grund";

// The record of the row read; its start in `start`.
Record recordOfRow(std::int64_t& start) {
  Record rec;
  start = dbGetLong(0);
  rec.found = true;
  rec.datei = dbGetString(1);
  rec.zeit = dbGetLong(2);
  rec.status = dbGetLong(3);
  rec.lane = decode(dbGetString(4));
  rec.art = dbGetLong(5);
  rec.grund = dbGetString(6);
  return rec;
}

bool readRecord(std::int64_t start, Record& rec) {
  rec = Record{};
  dbSelect(DB_COMPETITION);
  if (!dbExecute(std::string("SELECT ") + kRecordColumns + " FROM zeitnahmebahn WHERE start = ? ORDER BY id DESC", "",
                 0, -1, {start}))
    return false;
  std::int64_t id = -1;
  if (dbNextRow()) rec = recordOfRow(id);
  dbFinishQuery();
  return true;
}

// The records of the starts of a heat, in one query.
bool readRecords(std::int64_t heat, std::map<std::int64_t, Record>& records) {
  records.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute(std::string("SELECT ") + kRecordColumns +
                     " FROM zeitnahmebahn JOIN start ON start.id = zeitnahmebahn.start WHERE start.lauf = ?"
                     " ORDER BY zeitnahmebahn.id",
                 "", 0, -1, {heat}))
    return false;
  while (dbNextRow()) {
    std::int64_t start = -1;
    Record rec = recordOfRow(start);
    records[start] = std::move(rec);
  }
  dbFinishQuery();
  return true;
}

// One row per start: `known` tells whether it has one (a heat's records are read at once), else the
// row is replaced.
bool writeRecord(std::int64_t start, const std::string& datei, std::int64_t zeit, std::int64_t status,
                 const WKZEITNAHME_LANE& lane, std::int64_t art, const std::string& grund, int known = -1) {
  dbSelect(DB_COMPETITION);
  if (known == 1)
    return dbExecute("UPDATE zeitnahmebahn SET datei = ?, zeit = ?, status = ?, werte = ?, art = ?, grund = ?"
                     " WHERE start = ?",
                     "", 1, -1, {datei, zeit, status, encode(lane), art, grund, start});
  return (known == 0 || dbExecute("DELETE FROM zeitnahmebahn WHERE start = ?", "", 1, -1, {start})) &&
         dbExecute("INSERT INTO zeitnahmebahn (start, datei, zeit, status, werte, art, grund) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   "", 1, -1, {start, datei, zeit, status, encode(lane), art, grund});
}

bool dropRecord(std::int64_t start) {
  dbSelect(DB_COMPETITION);
  return dbExecute("DELETE FROM zeitnahmebahn WHERE start = ?", "", 1, -1, {start});
}

// The end time and status the start holds now.
bool held(std::int64_t start, std::int64_t& zeit, std::int64_t& status, std::int64_t& bahn) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT endzeit, status, bahn FROM start WHERE id = ?", "", 0, -1, {start})) return false;
  zeit = status = bahn = 0;
  if (dbNextRow()) {
    zeit = std::max<std::int64_t>(dbGetLong(0), 0);
    status = dbGetLong(1);
    bahn = dbGetLong(2);
  }
  dbFinishQuery();
  return true;
}

// What the file stored as the record keeps it: its time and status, or -1 when it gave neither.
std::pair<std::int64_t, std::int64_t> storedBy(const WKZEITNAHME_LANE& lane) {
  if (lane.iZeit > 0 || lane.iStatus != 0) return {lane.iZeit, lane.iStatus};
  return {-1, 0};
}

// Stores the lane's values and records them: a time from backup times waits for confirmation.
// A line without time and status records -1: the file owns no time of the lane.
bool storeLane(std::int64_t start, const std::string& datei, const WKZEITNAHME_LANE& lane, int known = -1) {
  if (!writeLane(start, lane)) return false;
  const auto [zeit, status] = storedBy(lane);
  return writeRecord(start, datei, zeit, status, lane, lane.bErsatz && zeit > 0 ? kToConfirm : kStored, "", known);
}

// Every split of `wanted` is among those the lane holds, at the same time.
bool holdsSplits(const std::vector<std::pair<std::int64_t, std::int64_t>>& held,
                 const std::vector<std::pair<std::int64_t, std::int64_t>>& wanted) {
  return std::all_of(wanted.begin(), wanted.end(),
                     [&](const auto& sp) { return std::find(held.begin(), held.end(), sp) != held.end(); });
}

// What a lane holds besides end time and status, as a conflict is compared with it.
struct HeldExtra {
  std::vector<std::pair<std::int64_t, std::int64_t>> splits;
  bool hasReaction = false;
  std::int64_t reaction = 0;
};

bool heldExtra(std::int64_t start, HeldExtra& x) {
  x = HeldExtra{};
  if (!wkprotQuerySplits(start, x.splits)) return false;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT zeit FROM reaktionszeit WHERE start = ? ORDER BY id", "", 0, -1, {start})) return false;
  if (dbNextRow()) {
    x.hasReaction = true;
    x.reaction = dbGetLong(0);
  }
  dbFinishQuery();
  return true;
}

// The lane holds every value of the conflict's line again: end time, status, each split and the
// reaction time. A desk that typed the file's end time alone has not stored its splits: closed
// then, the conflict would drop them.
bool agrees(const WKZEITNAHME_CONFLICT& c, std::int64_t zeit, std::int64_t status, const HeldExtra& x) {
  return zeit == c.Lane.iZeit && status == c.Lane.iStatus && holdsSplits(x.splits, c.Lane.Splits) &&
         (!c.Lane.bReaktion[0] || (x.hasReaction && x.reaction == c.Lane.Reaktion[0]));
}

std::string roundName(std::int64_t art) {
  switch (art) {
    case CONV_ROUND_TIMED_FINAL: return "Entscheidung";
    case CONV_ROUND_HEATS: return "Vorlauf";
    case CONV_ROUND_SEMI: return "Zwischenlauf";
    case CONV_ROUND_RESWIM: return "Nachschwimmen";
    case CONV_ROUND_SWIM_OFF: return "Ausschwimmen";
    case CONV_ROUND_FINAL: return "Finale";
    default: return "Runde " + std::to_string(art);
  }
}

// Why the file's values of a lane wait for the desk although the lane holds nothing else: an end time
// not above a split, a split not above the one before. "" when they are in order.
std::string outOfOrder(const WKZEITNAHME_LANE& lane, std::int64_t total) {
  for (std::size_t i = 1; i < lane.Splits.size(); ++i)
    if (lane.Splits[i].second <= lane.Splits[i - 1].second)
      return "Die Zwischenzeit bei " + std::to_string(lane.Splits[i].first) + " m (" + timeText(lane.Splits[i].second) +
             ") ist nicht größer als die bei " + std::to_string(lane.Splits[i - 1].first) + " m (" +
             timeText(lane.Splits[i - 1].second) + ")";
  if (lane.iZeit > 0)
    if (const auto below = valuesSplitNotBelow(lane.iZeit, total > 0 ? total : INT64_MAX, lane.Splits)) {
      std::string text = valuesSplitNotBelowText(true, below->first, below->second);
      return text.substr(0, text.size() - 1);
    }
  return "";
}

// Every report is kept with the meet, so the list of files taken survives leaving the page.
bool keepReport(std::int64_t session, const WKZEITNAHME_REPORT& r, const std::string& versionText) {
  const std::int64_t meet = wkzeitnahmeMeet(session);
  if (meet < 0) return true;
  const std::string line = wkzeitnahmeReportLine(r);
  const std::size_t cut = r.zUhrzeit.size() + 2 + r.zDatei.size() + 2;
  std::string meldungen;
  for (const std::string& m : r.Meldungen) meldungen += (meldungen.empty() ? "" : "\n") + m;
  dbSelect(DB_COMPETITION);
  return dbExecute("INSERT INTO zeitnahmedatei (veranstaltung, abschnitt, name, version, uhrzeit, ergebnis, meldungen, ok)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   "", 1, -1,
                   {meet, session, r.zDatei, versionText, r.zUhrzeit, cut <= line.size() ? line.substr(cut) : line,
                    meldungen, std::int64_t{r.bOk ? 1 : 0}});
}

// The file's version is the one last taken for the meet (in this run or an earlier one).
bool takenBefore(std::int64_t meet, const std::string& name, const std::string& versionText, bool& taken) {
  taken = false;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT version, ok FROM zeitnahmedatei WHERE veranstaltung = ? AND name = ? ORDER BY id DESC LIMIT 1",
                 "", 0, -1, {meet, name}))
    return false;
  if (dbNextRow()) taken = dbGetString(0) == versionText && dbGetLong(1) == 1;
  dbFinishQuery();
  return true;
}

WKZEITNAHME_REPORT refusedReport(const WKZEITNAHME_FILE& file) {
  WKZEITNAHME_REPORT r;
  r.zDatei = file.zDatei;
  r.zUhrzeit = now();
  r.iWettkampfNr = file.iWettkampfNr;
  r.iLaufNr = file.iLaufNr;
  r.Meldungen = file.Meldungen;
  return r;
}

}  // namespace

std::int64_t wkzeitnahmeMeet(std::int64_t session) {
  if (session < 0) return -1;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT veranstaltung FROM abschnitt WHERE id = ?", "", 0, -1, {session})) return -1;
  std::int64_t meet = -1;
  if (dbNextRow()) meet = dbGetLong(0);
  dbFinishQuery();
  return meet;
}

int wkzeitnahmeStore(std::int64_t session, const WKZEITNAHME_FILE& file, WKZEITNAHME_REPORT& report,
                     bool sessionChosen, bool* takenElsewhere) {
  report = refusedReport(file);
  if (takenElsewhere) *takenElsewhere = false;
  const std::string named = "Datei „" + file.zDatei + "“: ";
  const std::string event = "Wettkampf " + std::to_string(file.iWettkampfNr);
  const std::int64_t meet = wkzeitnahmeMeet(session);
  // What the lanes hold is read in the transaction that stores the file. Two desks watching one
  // folder: the meet's row, written first, makes the second wait until the first has committed; it
  // then finds this version taken and stores nothing.
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (takenElsewhere) {
    dbSelect(DB_COMPETITION);
    if (!dbExecute("UPDATE veranstaltung SET maxstarts = maxstarts WHERE id = ?", "", 1, -1, {meet})) return 0;
    bool taken = false;
    if (!takenBefore(meet, file.zDatei, file.zVersion, taken)) return 0;
    if (taken) {
      *takenElsewhere = true;
      return unit.commit() ? 1 : 0;
    }
  }
  // Every round of the meet with the event number, whichever session the desk shows; lauf -1 where
  // it has no heat of the heat number.
  struct Round {
    std::int64_t wettkampf, anz, distanz, art, abschnitt, abschnittNr, lauf;
  };
  std::vector<Round> all;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT wettkampf.id, wettkampf.anz, wettkampf.distanz, wettkampf.art, wettkampf.abschnitt,"
                 " abschnitt.nr,"
                 " COALESCE((SELECT MIN(lauf.id) FROM lauf WHERE lauf.wettkampf = wettkampf.id AND lauf.nr = ?), -1)"
                 " FROM wettkampf JOIN abschnitt ON abschnitt.id = wettkampf.abschnitt"
                 " WHERE abschnitt.veranstaltung = ? AND wettkampf.nr = ? ORDER BY wettkampf.sortpos, wettkampf.id",
                 "", 0, -1, {file.iLaufNr, meet, file.iWettkampfNr}))
    return 0;
  while (dbNextRow())
    all.push_back(Round{dbGetLong(0), std::max<std::int64_t>(dbGetLong(1), 1), dbGetLong(2), dbGetLong(3),
                        dbGetLong(4), dbGetLong(5), dbGetLong(6)});
  dbFinishQuery();
  const std::string heatName = "W" + std::to_string(file.iWettkampfNr) + "-L" + std::to_string(file.iLaufNr);
  auto refuse = [&](const std::string& why) {
    report.Meldungen.push_back(named + why);
    return keepReport(session, report, file.zVersion) && unit.commit() ? 1 : 0;
  };
  if (all.empty())
    return refuse("Den Wettkampf " + std::to_string(file.iWettkampfNr) +
                  " gibt es in dieser Veranstaltung nicht; nichts übernommen.");
  if (file.iRunde == -2)
    return refuse("Der Dateiname nennt mehr als eine Runde; in welche Runde die Datei gehört, ist nicht zu sagen. "
                  "Nichts übernommen.");
  std::vector<Round> rounds = all;
  if (file.iRunde >= 0) {
    // A final named is the event's final, heats its heats; where the number has no such round, its
    // timed final stands for it (the first round of a heats-and-final event kept as one, a console
    // that calls every last round "Final").
    auto ofArt = [&](std::int64_t art) {
      std::vector<Round> out;
      for (const Round& r : all)
        if (r.art == art) out.push_back(r);
      return out;
    };
    rounds = ofArt(file.iRunde);
    if (rounds.empty() && (file.iRunde == CONV_ROUND_FINAL || file.iRunde == CONV_ROUND_HEATS))
      rounds = ofArt(CONV_ROUND_TIMED_FINAL);
    if (rounds.empty())
      return refuse("Der Dateiname nennt die Runde „" + roundName(file.iRunde) + "“; " + event +
                    " hat keine solche Runde. Nichts übernommen.");
  }
  if (file.iAbschnittNr >= 0) {
    std::erase_if(rounds, [&](const Round& r) { return r.abschnittNr != file.iAbschnittNr; });
    if (rounds.empty())
      return refuse(event + (file.iRunde >= 0 ? " (" + roundName(file.iRunde) + ")" : "") +
                    " gibt es in Abschnitt " + std::to_string(file.iAbschnittNr) +
                    ", den der Dateiname nennt, nicht. Nichts übernommen.");
  }
  std::erase_if(rounds, [](const Round& r) { return r.lauf < 0; });
  if (rounds.empty())
    return refuse("Den Lauf " + std::to_string(file.iLaufNr) + " gibt es in " + event +
                  (file.iRunde >= 0 ? " (" + roundName(file.iRunde) + ")" : "") + " nicht; nichts übernommen.");
  if (rounds.size() > 1 && sessionChosen) {
    // Taken by hand: the desk chose the session the file belongs to.
    std::vector<Round> here;
    for (const Round& r : rounds)
      if (r.abschnitt == session) here.push_back(r);
    if (here.size() == 1) rounds = here;
  }
  if (rounds.size() > 1) {
    // Never into one of them by guess: a heat file rewritten after the desk went on to the final's
    // session would fill the final's lanes.
    const bool oneSession = std::all_of(rounds.begin(), rounds.end(),
                                        [&](const Round& r) { return r.abschnitt == rounds[0].abschnitt; });
    if (file.iRunde >= 0 && oneSession) {
      // The name names the round, and that round is there twice with this heat in one session (a
      // second swim-off): no name tells them apart.
      return refuse(std::to_string(rounds.size()) + " Runden „" + roundName(file.iRunde) + "“ von " + event +
                    " haben einen Lauf " + std::to_string(file.iLaufNr) +
                    " im selben Abschnitt; welche die Datei meint, ist nicht zu sagen. Nichts übernommen; bitte die "
                    "Zeiten von Hand eingeben.");
    }
    std::string which;
    for (const Round& r : rounds)
      which += (which.empty() ? "" : ", ") + roundName(r.art) +
               (oneSession ? "" : " in Abschnitt " + std::to_string(r.abschnittNr));
    return refuse("Lauf " + std::to_string(file.iLaufNr) + " von " + event + " gibt es in mehreren Runden (" + which +
                  "); der Dateiname nennt " +
                  (oneSession ? "die Runde nicht (z. B. „" + heatName + "-Finale.txt“)."
                   : file.iRunde >= 0
                       ? "den Abschnitt nicht (z. B. „Abschnitt" + std::to_string(rounds.back().abschnittNr) + "_" +
                             file.zDatei + "“)."
                       : "weder Runde noch Abschnitt (z. B. „" + heatName + "-Finale.txt“ oder „Abschnitt" +
                             std::to_string(rounds.back().abschnittNr) + "_" + heatName + ".txt“).") +
                  " Nichts übernommen." +
                  (oneSession ? std::string()
                              : " „Datei erneut übernehmen“ übernimmt sie in die Runde des gewählten Abschnitts."));
  }
  const Round round = rounds[0];
  report.iWettkampf = round.wettkampf;
  report.iLauf = round.lauf;
  // As far as the file says, it must fit the event: splits inside the race (one at the finish is
  // the end time), relay legs in a relay.
  const std::int64_t total = round.anz * round.distanz;
  for (std::int64_t d : file.SplitDistanzen)
    if (total > 0 && d > total) {
      report.Meldungen.push_back(named + "Die Datei passt nicht zu " + event + " über " + std::to_string(total) +
                                 " m (Zwischenzeit bei " + std::to_string(d) +
                                 " m); sie gehört wohl zu einer anderen Veranstaltung. Nichts übernommen.");
      return keepReport(session, report, file.zVersion) && unit.commit() ? 1 : 0;
    }
  if (file.bStaffel && round.anz == 1) {
    report.Meldungen.push_back(named + "Die Datei hat Reaktionszeiten von Staffelschwimmern, " + event +
                               " ist aber kein Staffelwettkampf; sie gehört wohl zu einer anderen Veranstaltung. "
                               "Nichts übernommen.");
    return keepReport(session, report, file.zVersion) && unit.commit() ? 1 : 0;
  }
  struct Held {
    std::int64_t start = -1, endzeit = 0, status = 0;
  };
  std::map<std::int64_t, Held> byLane;
  if (!dbExecute("SELECT start.id, start.bahn, start.endzeit, start.status FROM start WHERE start.lauf = ?"
                 " ORDER BY start.bahn, start.id",
                 "", 0, -1, {round.lauf}))
    return 0;
  while (dbNextRow()) byLane.emplace(dbGetLong(1), Held{dbGetLong(0), std::max<std::int64_t>(dbGetLong(2), 0), dbGetLong(3)});
  dbFinishQuery();
  std::map<std::int64_t, Record> records;
  if (!readRecords(round.lauf, records)) return 0;
  report.bOk = true;
  std::int64_t taken = 0;
  std::vector<std::int64_t> confirm;
  for (WKZEITNAHME_LANE lane : file.Lanes) {
    const auto it = byLane.find(lane.iBahn);
    if (it == byLane.end()) {
      // An empty lane's line says nothing; one with a result names a swimmer the heat does not have.
      if (!lane.empty())
        report.Meldungen.push_back(where(file.zDatei, lane.iZeile) + "Auf Bahn " + std::to_string(lane.iBahn) +
                                   " gibt es in Lauf " + std::to_string(file.iLaufNr) + " von " + event +
                                   " keinen Start; die Zeile wird nicht übernommen.");
      continue;
    }
    if (lane.empty()) continue;
    const Held& h = it->second;
    std::string grund;
    // A split at the race distance is the finish: the end time where the line has none, else it must
    // be the end time.
    if (const auto finish = std::find_if(lane.Splits.begin(), lane.Splits.end(),
                                         [&](const auto& sp) { return sp.first == total; });
        total > 0 && finish != lane.Splits.end()) {
      const std::int64_t at = finish->second;
      lane.Splits.erase(finish);
      if (lane.iZeit == 0) {
        lane.iZeit = at;
        lane.bErsatz = false;
      } else if (lane.iZeit != at) {
        grund = "Die Zeit bei " + std::to_string(total) + " m (" + timeText(at) + ") ist nicht die Endzeit";
      }
    }
    if (grund.empty()) grund = outOfOrder(lane, total);
    // An end time alone is compared with the splits the lane holds, as a typed one is.
    if (grund.empty() && lane.iZeit > 0 && lane.Splits.empty()) {
      WKZEITNAHME_LANE stored = lane;
      if (!wkprotQuerySplits(h.start, stored.Splits)) return 0;
      grund = outOfOrder(stored, total);
    }
    const Record rec = records.count(h.start) ? records[h.start] : Record{};
    const bool gives = lane.iZeit > 0 || lane.iStatus != 0;
    const bool holds = h.endzeit > 0 || h.status != 0;
    const bool same = h.endzeit == lane.iZeit && h.status == lane.iStatus;
    // The lane holds what an earlier version of this file stored: the newer version replaces it.
    const bool owned = rec.found && rec.datei == file.zDatei && rec.art != kConflict && rec.zeit >= 0 &&
                       rec.zeit == h.endzeit && rec.status == h.status;
    // Values out of order are asked about unless the lane holds every one of them already (splits
    // included: an end time the lane holds says nothing about the splits).
    bool holdsAll = false;
    if (!grund.empty() && same) {
      std::vector<std::pair<std::int64_t, std::int64_t>> splits;
      if (!wkprotQuerySplits(h.start, splits)) return 0;
      holdsAll = holdsSplits(splits, lane.Splits);
    }
    if ((!grund.empty() && !holdsAll) || (gives && holds && !same && !owned)) {
      WKZEITNAHME_CONFLICT c{h.start, lane.iBahn, h.endzeit, h.status, file.zDatei,
                             "W" + std::to_string(file.iWettkampfNr) + "-L" + std::to_string(file.iLaufNr), grund, lane};
      if (!writeRecord(h.start, file.zDatei, h.endzeit, h.status, lane, kConflict, grund, rec.found ? 1 : 0))
        return 0;
      report.Konflikte.push_back(std::move(c));
      continue;
    }
    if (owned) {
      // Splits of the earlier version that this one no longer gives go with it.
      for (const auto& [distance, zeit] : rec.lane.Splits)
        if (std::none_of(lane.Splits.begin(), lane.Splits.end(), [&](const auto& sp) { return sp.first == distance; })) {
          dbSelect(DB_COMPETITION);
          if (!dbExecute("DELETE FROM zwischenzeit WHERE start = ? AND distanz = ? AND zeit = ?", "", 1, -1,
                         {h.start, distance, zeit}))
            return 0;
        }
      if (!gives && holds && !wkcoreWriteStart(1, kX, h.start, kX, kX, kX, kX, kX, 0, kX, kX, 0,
                                              std::string(DB_IGNORE_TEXT), kX))
        return 0;
    }
    if (!storeLane(h.start, file.zDatei, lane, rec.found ? 1 : 0)) return 0;
    ++taken;
    if (gives) report.Gespeichert.push_back(h.start);
    if (lane.bErsatz) confirm.push_back(lane.iBahn);
  }
  report.iUebernommen = taken;
  report.Bestaetigen = confirm;
  if (!keepReport(session, report, file.zVersion)) return 0;
  if (!unit.commit()) return 0;
  return 1;
}

int wkzeitnahmeTakeFile(std::int64_t session, const std::string& path, WKZEITNAHME_REPORT& report) {
  const std::string name = rt::fsFileName(path);
  std::string bytes, error;
  if (!rt::fsReadFile(path, bytes, &error)) {
    report = WKZEITNAHME_REPORT{};
    report.zDatei = name;
    report.zUhrzeit = now();
    report.Meldungen.push_back("Datei „" + name + "“ kann nicht gelesen werden" +
                               (error.empty() ? std::string(".") : ": " + error));
    return keepReport(session, report, "") ? 1 : 0;
  }
  WKZEITNAHME_FILE file;
  if (!wkzeitnahmeParse(name, bytes, file)) {
    report = refusedReport(file);
    return keepReport(session, report, file.zVersion) ? 1 : 0;
  }
  return wkzeitnahmeStore(session, file, report, true);
}

int wkzeitnahmeResolve(const WKZEITNAHME_CONFLICT& conflict, bool takeFile, bool& changed) {
  changed = false;
  std::int64_t zeit = 0, status = 0, bahn = 0;
  if (!held(conflict.iStart, zeit, status, bahn)) return 0;
  Record rec;
  if (!readRecord(conflict.iStart, rec)) return 0;
  // A newer file version or the lane itself closed or replaced the conflict meanwhile.
  if (!rec.found || rec.art != kConflict || encode(rec.lane) != encode(conflict.Lane)) {
    changed = true;
    return 1;
  }
  HeldExtra extra;
  if (!heldExtra(conflict.iStart, extra)) return 0;
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (agrees(conflict, zeit, status, extra)) {
    // The lane and the file agree again: nothing to choose.
    if (!writeRecord(conflict.iStart, conflict.zDatei, zeit, status, conflict.Lane, kStored, "")) return 0;
  } else if (zeit != conflict.iZeitAlt || status != conflict.iStatusAlt) {
    // Changed since the conflict was listed: the desk sees it anew and chooses again.
    changed = true;
    if (!writeRecord(conflict.iStart, conflict.zDatei, zeit, status, conflict.Lane, kConflict, conflict.zGrund))
      return 0;
  } else if (takeFile) {
    if (!storeLane(conflict.iStart, conflict.zDatei, conflict.Lane)) return 0;
  } else if (!dropRecord(conflict.iStart)) {
    return 0;
  }
  return unit.commit() ? 1 : 0;
}

int wkzeitnahmeResolve(const WKZEITNAHME_CONFLICT& conflict, bool takeFile) {
  bool changed = false;
  return wkzeitnahmeResolve(conflict, takeFile, changed);
}

namespace {

// A lane the watch keeps of one kind (conflict or backup time), with what its start holds now.
struct KeptLane {
  WKZEITNAHME_CONFLICT c;  // iZeitAlt / iStatusAlt: the values the record keeps
  std::int64_t zeit = 0, status = 0;  // what the start holds now
  HeldExtra extra;                    // the splits and reaction time it holds now
};

// The kept lanes of the kind in the meet, in programme, heat and lane order.
bool keptLanes(std::int64_t meet, Art art, std::vector<KeptLane>& lanes) {
  lanes.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT zeitnahmebahn.start, zeitnahmebahn.datei, zeitnahmebahn.zeit, zeitnahmebahn.status,"
                 " zeitnahmebahn.werte, zeitnahmebahn.grund, start.bahn, start.endzeit, start.status, wettkampf.nr,"
                 " lauf.nr FROM zeitnahmebahn JOIN start ON start.id = zeitnahmebahn.start"
                 " JOIN wettkampf ON wettkampf.id = start.wettkampf JOIN abschnitt ON abschnitt.id = wettkampf.abschnitt"
                 " LEFT JOIN lauf ON lauf.id = start.lauf"
                 " WHERE zeitnahmebahn.art = ? AND abschnitt.veranstaltung = ?"
                 " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.id, lauf.nr, start.bahn, start.id",
                 "", 0, -1, {std::int64_t{art}, meet}))
    return false;
  while (dbNextRow()) {
    KeptLane k;
    k.c.iStart = dbGetLong(0);
    k.c.zDatei = dbGetString(1);
    k.c.iZeitAlt = dbGetLong(2);
    k.c.iStatusAlt = dbGetLong(3);
    k.c.Lane = decode(dbGetString(4));
    k.c.zGrund = dbGetString(5);
    k.c.iBahn = dbGetLong(6);
    k.zeit = std::max<std::int64_t>(dbGetLong(7), 0);
    k.status = dbGetLong(8);
    k.c.zLauf = "W" + std::to_string(dbGetLong(9)) + "-L" + std::to_string(dbGetLong(10));
    lanes.push_back(std::move(k));
  }
  dbFinishQuery();
  for (KeptLane& k : lanes)
    if (art == kConflict && !heldExtra(k.c.iStart, k.extra)) return false;
  return true;
}

// A conflict is about what the lane holds now: none once it holds the file's values again.
bool agreesAgain(const KeptLane& k) {
  return agrees(k.c, k.zeit, k.status, k.extra);
}
bool laneChanged(const KeptLane& k) {
  return k.zeit != k.c.iZeitAlt || k.status != k.c.iStatusAlt;
}

}  // namespace

int wkzeitnahmeUpdateConflicts(std::int64_t meet) {
  std::vector<KeptLane> lanes;
  if (!keptLanes(meet, kConflict, lanes)) return 0;
  for (const KeptLane& k : lanes) {
    if (agreesAgain(k)) {
      if (!writeRecord(k.c.iStart, k.c.zDatei, k.zeit, k.status, k.c.Lane, kStored, "")) return 0;
    } else if (laneChanged(k)) {
      if (!writeRecord(k.c.iStart, k.c.zDatei, k.zeit, k.status, k.c.Lane, kConflict, k.c.zGrund)) return 0;
    }
  }
  return 1;
}

int wkzeitnahmeConflicts(std::int64_t meet, std::vector<WKZEITNAHME_CONFLICT>& conflicts) {
  conflicts.clear();
  std::vector<KeptLane> lanes;
  if (!keptLanes(meet, kConflict, lanes)) return 0;
  for (KeptLane& k : lanes) {
    if (agreesAgain(k)) continue;
    k.c.iZeitAlt = k.zeit;
    k.c.iStatusAlt = k.status;
    conflicts.push_back(std::move(k.c));
  }
  return 1;
}

int wkzeitnahmeToConfirm(std::int64_t meet, std::vector<WKZEITNAHME_CONFIRM>& confirm) {
  confirm.clear();
  std::vector<KeptLane> lanes;
  if (!keptLanes(meet, kToConfirm, lanes)) return 0;
  for (const KeptLane& k : lanes) {
    // A time the desk changed since is no backup time any more.
    if (laneChanged(k)) continue;
    WKZEITNAHME_CONFIRM c;
    c.iStart = k.c.iStart;
    c.zDatei = k.c.zDatei;
    c.iZeit = k.c.iZeitAlt;
    c.iBahn = k.c.iBahn;
    c.zText = "Datei „" + c.zDatei + "“: Bahn " + std::to_string(c.iBahn) + " hat keine Endzeit; die Zeit aus den " +
              "Ersatzzeiten (" + timeText(c.iZeit) + ") wurde gespeichert, bitte bestätigen.";
    confirm.push_back(std::move(c));
  }
  return 1;
}

int wkzeitnahmeConfirm(std::int64_t start) {
  dbSelect(DB_COMPETITION);
  return dbExecute("UPDATE zeitnahmebahn SET art = ? WHERE start = ? AND art = ?", "", 1, -1,
                   {std::int64_t{kStored}, start, std::int64_t{kToConfirm}});
}

int wkzeitnahmeTypedOver(std::int64_t start, bool& conflict) {
  conflict = false;
  Record rec;
  if (!readRecord(start, rec)) return 0;
  if (!rec.found || rec.art == kConflict || rec.zeit < 0) return 1;
  std::int64_t zeit = 0, status = 0, bahn = 0;
  if (!held(start, zeit, status, bahn)) return 0;
  if (zeit == rec.zeit && status == rec.status) return 1;
  conflict = true;
  return writeRecord(start, rec.datei, zeit, status, rec.lane, kConflict, "");
}

int wkzeitnahmeTaken(std::int64_t meet, std::vector<WKZEITNAHME_TAKEN>& files) {
  files.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT id, uhrzeit, name, ergebnis, meldungen FROM zeitnahmedatei WHERE veranstaltung = ? ORDER BY id",
                 "", 0, -1, {meet}))
    return 0;
  while (dbNextRow()) {
    WKZEITNAHME_TAKEN t;
    t.iId = dbGetLong(0);
    t.zUhrzeit = dbGetString(1);
    t.zDatei = dbGetString(2);
    t.zErgebnis = dbGetString(3);
    const std::string m = dbGetString(4);
    if (!m.empty()) t.Meldungen = split(m, '\n');
    files.push_back(std::move(t));
  }
  dbFinishQuery();
  return 1;
}

int wkzeitnahmePoll(WKZEITNAHME_WATCH& watch, std::int64_t session, std::vector<WKZEITNAHME_REPORT>& reports,
                    std::string& error) {
  reports.clear();
  error.clear();
  // Inside a transaction a page holds open, what the watch stored would go or stay with the page's
  // work: it looks once that has ended.
  if (dbInTransaction()) return 1;
  if (watch.zOrdner.empty() || !rt::fsIsDir(watch.zOrdner)) {
    error = "Der Ordner der Zeitmessung „" + watch.zOrdner + "“ ist nicht vorhanden oder kein Ordner.";
    return 0;
  }
  std::string listError;
  const std::vector<rt::FsEntry> entries = rt::fsList(watch.zOrdner, "", &listError);
  if (!listError.empty()) {
    error = "Der Ordner der Zeitmessung „" + watch.zOrdner + "“ kann nicht gelesen werden: " + listError;
    return 0;
  }
  const std::int64_t meet = wkzeitnahmeMeet(session);
  // The window waits while a look runs: once a look read files for longer than a frame, the other
  // files wait for the next look (their sizes are still noted, so they count as complete then).
  int readFiles = 0;
  std::int64_t readBytes = 0;
  const std::int64_t nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count();
  const std::int64_t nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  auto lookFull = [&] { return readFiles >= kLookFiles || readBytes >= kLookBytes; };
  std::set<std::string> present;
  for (const rt::FsEntry& e : entries) {
    if (e.isDir || e.name.empty() || e.name[0] == '.') continue;
    present.insert(e.name);
    WKZEITNAHME_WATCH::Seen& seen = watch.Dateien[e.name];
    std::int64_t event = 0, heat = 0;
    if (!wkzeitnahmeNameNumbers(e.name, event, heat)) {
      // Said once per run, not at every look.
      if (seen.bGemeldet) continue;
      seen.bGemeldet = true;
      WKZEITNAHME_REPORT report;
      report.zDatei = e.name;
      report.zUhrzeit = now();
      report.Meldungen.push_back(unnamedText(e.name));
      if (!keepReport(session, report, "")) continue;
      reports.push_back(std::move(report));
      continue;
    }
    // Complete when nothing changed since the last look; a file still being written is taken later.
    // A file of 0 bytes that stays so is read too: "Meldungen" says it is empty.
    const bool still = seen.iGroesse == e.size && seen.iGeaendert == e.modified;
    if (!still) seen.iGesehenMs = nowMs;
    seen.iGroesse = e.size;
    seen.iGeaendert = e.modified;
    if (!still) continue;
    // Read in this state already (for this session; too large for any): not read again. A time of
    // the last two seconds may hide a rewrite of the same size within its second: read again, but
    // only until the watch read it two seconds after it first saw this size and time by its own
    // clock (a console whose clock is ahead writes times that never lie in the past).
    const bool asIs = seen.iGelesenGroesse == e.size && seen.iGelesenGeaendert == e.modified;
    if (asIs && seen.bZuGross) continue;
    const bool recent = e.modified >= nowSeconds - 1 && seen.iGelesenMs - seen.iGesehenMs < kRecentMs;
    if (asIs && !recent && seen.iAbschnitt == session) continue;
    if (lookFull()) continue;
    if (e.size > kMostBytes) {
      seen.iGelesenGroesse = e.size;
      seen.iGelesenGeaendert = e.modified;
      seen.bZuGross = true;
      WKZEITNAHME_REPORT report;
      report.zDatei = e.name;
      report.zUhrzeit = now();
      report.iWettkampfNr = event;
      report.iLaufNr = heat;
      report.Meldungen.push_back("Datei „" + e.name + "“: Mit " + std::to_string((e.size + 1023) / 1024) +
                                 " KB ist sie zu groß für eine Laufdatei (höchstens " +
                                 std::to_string(kMostBytes / 1024) + " KB); sie wird nicht gelesen.");
      if (!keepReport(session, report, "")) continue;
      reports.push_back(std::move(report));
      continue;
    }
    seen.bZuGross = false;
    const std::string path = rt::fsWithSlash(watch.zOrdner) + e.name;
    std::string bytes;
    if (!rt::fsReadFile(path, bytes)) continue;  // gone or locked: the next look tries again
    const std::string versionText = version(bytes);
    auto lookedAt = [&] {
      seen.zVersion = versionText;
      seen.iAbschnitt = session;
      seen.iGelesenGroesse = e.size;
      seen.iGelesenGeaendert = e.modified;
      seen.iGelesenMs = nowMs;
    };
    // Looked at for this session already; a refused file is looked at again for another session.
    // Read again as it was, it spends nothing of the look: files a console keeps dating ahead
    // never hold up the others.
    if (seen.zVersion == versionText && seen.iAbschnitt == session) {
      lookedAt();
      continue;
    }
    ++readFiles;
    readBytes += static_cast<std::int64_t>(bytes.size());
    bool taken = false;
    if (!takenBefore(meet, e.name, versionText, taken)) continue;
    if (taken) {
      lookedAt();
      continue;
    }
    WKZEITNAHME_REPORT report;
    WKZEITNAHME_FILE file;
    int ok = 1;
    if (wkzeitnahmeParse(e.name, bytes, file)) {
      // Another desk watching the folder may take it first: then it is this desk's as taken.
      bool elsewhere = false;
      ok = wkzeitnahmeStore(session, file, report, false, &elsewhere);
      if (ok && elsewhere) {
        lookedAt();
        continue;
      }
    } else {
      report = refusedReport(file);
      ok = keepReport(session, report, versionText) ? 1 : 0;
    }
    // A failed write (its transaction rolled back) is tried again at the next look.
    if (!ok) continue;
    lookedAt();
    reports.push_back(std::move(report));
  }
  std::erase_if(watch.Dateien, [&](const auto& kv) { return !present.count(kv.first); });
  return 1;
}

std::string wkzeitnahmeReportLine(const WKZEITNAHME_REPORT& r) {
  std::string line = r.zUhrzeit + "  " + r.zDatei + "  ";
  if (r.iWettkampfNr > 0)
    line += "Wettkampf " + std::to_string(r.iWettkampfNr) + ", Lauf " + std::to_string(r.iLaufNr) + ": ";
  if (!r.bOk) return line + "nicht übernommen";
  line += std::to_string(r.iUebernommen) + (r.iUebernommen == 1 ? " Bahn" : " Bahnen") + " übernommen";
  if (!r.Konflikte.empty())
    line += ", " + std::to_string(r.Konflikte.size()) + (r.Konflikte.size() == 1 ? " Konflikt" : " Konflikte");
  if (!r.Bestaetigen.empty()) line += ", " + std::to_string(r.Bestaetigen.size()) + " aus Ersatzzeiten";
  if (!r.Meldungen.empty())
    line += ", " + std::to_string(r.Meldungen.size()) + (r.Meldungen.size() == 1 ? " Meldung" : " Meldungen");
  return line;
}

std::string wkzeitnahmeConflictText(const WKZEITNAHME_CONFLICT& c) {
  auto value = [](std::int64_t zeit, std::int64_t status) {
    const std::string s = statusText(status);
    return zeit > 0 ? timeText(zeit) + (s.empty() ? "" : " (" + s + ")") : s.empty() ? timeText(0) : s;
  };
  // Open with the file's end time and status stored: what is missing is the rest of its line.
  const bool rest = c.zGrund.empty() && c.iZeitAlt == c.Lane.iZeit && c.iStatusAlt == c.Lane.iStatus;
  return "Bahn " + std::to_string(c.iBahn) + ": gespeichert " + value(c.iZeitAlt, c.iStatusAlt) + ", Datei " +
         value(c.Lane.iZeit, c.Lane.iStatus) +
         (!c.zGrund.empty() ? " – " + c.zGrund
          : rest            ? std::string(" – Zwischenzeiten oder Reaktionszeit der Datei sind nicht gespeichert")
                            : std::string());
}
