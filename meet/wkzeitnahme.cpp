#include "meet/wkzeitnahme.h"

#include <algorithm>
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

namespace {

constexpr std::int64_t kX = DB_IGNORE_INT;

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

// "ss,hh" or "ss.hhh" after the last colon: seconds and hundredths (thousandths cut).
bool secondsPart(const std::string& s, std::int64_t& seconds, std::int64_t& hundredths) {
  const std::size_t sep = s.find_first_of(",.");
  if (sep == std::string::npos || sep == 0 || sep > 2 || !digits(s, 0, sep)) return false;
  const std::size_t frac = s.size() - sep - 1;
  if ((frac != 2 && frac != 3) || !digits(s, sep + 1, s.size())) return false;
  seconds = number(s.substr(0, sep));
  hundredths = number(s.substr(sep + 1, 2));
  return true;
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

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = line.find(sep, from);
    out.push_back(trim(line.substr(from, at == std::string::npos ? std::string::npos : at - from)));
    if (at == std::string::npos) break;
    from = at + 1;
  }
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

}  // namespace

bool WKZEITNAHME_LANE::empty() const {
  return iZeit == 0 && iStatus == 0 && Ersatz.empty() && Splits.empty() &&
         std::none_of(bReaktion.begin(), bReaktion.end(), [](bool b) { return b; });
}

bool wkzeitnahmeNameNumbers(const std::string& name, std::int64_t& event, std::int64_t& heat) {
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
    return event > 0 && heat > 0;
  }
  return false;
}

bool wkzeitnahmeReadTime(const std::string& raw, std::int64_t& hundredths) {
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
  std::int64_t seconds = 0, hh = 0;
  if (!secondsPart(parts.back(), seconds, hh) || seconds > 59) return false;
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
  return hundredths > 0;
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
  if (!wkzeitnahmeNameNumbers(name, file.iWettkampfNr, file.iLaufNr)) {
    file.Meldungen.push_back("Datei „" + name +
                             "“: Der Name nennt keinen Wettkampf und Lauf (W<Wettkampf>-L<Lauf>, z. B. W12-L3).");
    return 0;
  }
  const std::string text = toUtf8(bytes);
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t at = text.find('\n', from);
    if (at == std::string::npos) at = text.size();
    std::string line = text.substr(from, at - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    from = at + 1;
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
  // What each column holds.
  enum Kind { kIgnore, kLane, kTime, kSplit, kReaction, kStatus, kBackup };
  struct Column {
    Kind kind = kIgnore;
    std::int64_t value = 0;  // split distance, leg from 0
  };
  std::vector<Column> columns;
  bool hasLane = false;
  std::set<std::string> seen;
  for (const std::string& raw : split(header, sep)) {
    const std::string c = lower(raw);
    Column col;
    if (c == "bahn") {
      col.kind = kLane;
      hasLane = true;
    } else if (c == "zeit") {
      col.kind = kTime;
    } else if (!c.empty() && digits(c, 0, c.size()) && c.size() < 6 && number(c) > 0) {
      col = {kSplit, number(c)};
      file.SplitDistanzen.push_back(col.value);
    } else if (c == "rz" || (c.size() == 3 && c[0] == 'r' && c[1] == 'z' && c[2] >= '1' && c[2] <= '4')) {
      col = {kReaction, c.size() == 3 ? c[2] - '1' : 0};
      if (col.value > 0) file.bStaffel = true;
    } else if (c == "status") {
      col.kind = kStatus;
    } else if (c.size() == 7 && c.compare(0, 6, "ersatz") == 0 && c[6] >= '1' && c[6] <= '3') {
      col = {kBackup, c[6] - '1'};
    }
    if (col.kind != kIgnore && !seen.insert(c).second) {
      file.Meldungen.push_back(where(name, static_cast<std::int64_t>(head) + 1) + "Die Spalte „" + raw +
                               "“ steht zweimal in der Kopfzeile.");
      return 0;
    }
    columns.push_back(col);
  }
  if (!hasLane) {
    file.Meldungen.push_back(where(name, static_cast<std::int64_t>(head) + 1) +
                             "Die Kopfzeile hat keine Spalte „Bahn“; die Datei ist keine Laufdatei.");
    return 0;
  }
  std::sort(file.SplitDistanzen.begin(), file.SplitDistanzen.end());
  std::set<std::int64_t> lanes;
  for (std::size_t n = head + 1; n < lines.size(); ++n) {
    const std::int64_t lineNo = static_cast<std::int64_t>(n) + 1;
    if (trim(lines[n]).empty()) continue;
    const std::vector<std::string> fields = split(lines[n], sep);
    const std::string at = where(name, lineNo);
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
          if (!wkzeitnahmeReadTime(f, t)) error = "„" + f + "“ ist keine Zeit (Spalte Zeit)";
          lane.iZeit = t;
          break;
        case kSplit:
          if (f.empty()) break;
          if (!wkzeitnahmeReadTime(f, t))
            error = "„" + f + "“ ist keine Zeit (Zwischenzeit " + std::to_string(col.value) + " m)";
          lane.Splits.emplace_back(col.value, t);
          break;
        case kReaction:
          if (f.empty()) break;
          if (!wkzeitnahmeReadReaction(f, t)) error = "„" + f + "“ ist keine Reaktionszeit";
          lane.Reaktion[static_cast<std::size_t>(col.value)] = t;
          lane.bReaktion[static_cast<std::size_t>(col.value)] = true;
          break;
        case kStatus: {
          const std::string s = lower(f);
          if (s.empty())
            lane.iStatus = 0;
          else if (s == "na")
            lane.iStatus = -2;
          else if (s == "ds")
            lane.iStatus = -1;
          else if (s == "au")
            lane.iStatus = -4;
          else
            error = "Der Status „" + f + "“ ist unbekannt (erlaubt: leer, NA, DS, AU)";
          break;
        }
        case kBackup:
          if (f.empty()) break;
          if (!wkzeitnahmeReadTime(f, t)) error = "„" + f + "“ ist keine Zeit (Ersatzzeit)";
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

int wkzeitnahmeStore(std::int64_t session, const WKZEITNAHME_FILE& file, WKZEITNAHME_REPORT& report) {
  report = WKZEITNAHME_REPORT{};
  report.zDatei = file.zDatei;
  report.zUhrzeit = now();
  report.iWettkampfNr = file.iWettkampfNr;
  report.iLaufNr = file.iLaufNr;
  report.Meldungen = file.Meldungen;
  const std::string named = "Datei „" + file.zDatei + "“: ";
  dbSelect(DB_COMPETITION);
  // A heat and its final may share the number in one session; the first in the programme counts.
  if (!dbExecute("SELECT wettkampf.id, wettkampf.anz, wettkampf.distanz FROM wettkampf WHERE wettkampf.abschnitt = ?"
                 " AND wettkampf.nr = ? ORDER BY wettkampf.sortpos, wettkampf.id",
                 "", 0, -1, {session, file.iWettkampfNr}))
    return 0;
  std::int64_t anz = 1, distanz = 0;
  if (dbNextRow()) {
    report.iWettkampf = dbGetLong(0);
    anz = std::max<std::int64_t>(dbGetLong(1), 1);
    distanz = dbGetLong(2);
  }
  dbFinishQuery();
  if (report.iWettkampf < 0) {
    report.Meldungen.push_back(named + "Den Wettkampf " + std::to_string(file.iWettkampfNr) +
                               " gibt es in diesem Abschnitt nicht; nichts übernommen.");
    return 1;
  }
  if (!dbExecute("SELECT lauf.id FROM lauf WHERE lauf.wettkampf = ? AND lauf.nr = ? ORDER BY lauf.id", "", 0, -1,
                 {report.iWettkampf, file.iLaufNr}))
    return 0;
  if (dbNextRow()) report.iLauf = dbGetLong(0);
  dbFinishQuery();
  const std::string event = "Wettkampf " + std::to_string(file.iWettkampfNr);
  if (report.iLauf < 0) {
    report.Meldungen.push_back(named + "Den Lauf " + std::to_string(file.iLaufNr) + " gibt es in " + event +
                               " nicht; nichts übernommen.");
    return 1;
  }
  // As far as the file says, it must fit the event: splits inside the race, relay legs in a relay.
  const std::int64_t total = anz * distanz;
  for (std::int64_t d : file.SplitDistanzen)
    if (total > 0 && d >= total) {
      report.Meldungen.push_back(named + "Die Datei passt nicht zu " + event + " über " + std::to_string(total) +
                                 " m (Zwischenzeit bei " + std::to_string(d) +
                                 " m); sie gehört wohl zu einer anderen Veranstaltung. Nichts übernommen.");
      return 1;
    }
  if (file.bStaffel && anz == 1) {
    report.Meldungen.push_back(named + "Die Datei hat Reaktionszeiten von Staffelschwimmern, " + event +
                               " ist aber kein Staffelwettkampf; sie gehört wohl zu einer anderen Veranstaltung. "
                               "Nichts übernommen.");
    return 1;
  }
  struct Held {
    std::int64_t start = -1, endzeit = 0, status = 0;
  };
  std::map<std::int64_t, Held> byLane;
  if (!dbExecute("SELECT start.id, start.bahn, start.endzeit, start.status FROM start WHERE start.lauf = ?"
                 " ORDER BY start.bahn, start.id",
                 "", 0, -1, {report.iLauf}))
    return 0;
  while (dbNextRow()) byLane.emplace(dbGetLong(1), Held{dbGetLong(0), std::max<std::int64_t>(dbGetLong(2), 0), dbGetLong(3)});
  dbFinishQuery();
  report.bOk = true;
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  std::int64_t taken = 0;
  std::vector<std::int64_t> confirm;
  for (const WKZEITNAHME_LANE& lane : file.Lanes) {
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
    const Held& held = it->second;
    const bool gives = lane.iZeit > 0 || lane.iStatus != 0;
    const bool holds = held.endzeit > 0 || held.status != 0;
    if (gives && holds && (held.endzeit != lane.iZeit || held.status != lane.iStatus)) {
      report.Konflikte.push_back({held.start, lane.iBahn, held.endzeit, held.status, lane});
      continue;
    }
    if (!writeLane(held.start, lane)) return 0;
    ++taken;
    if (lane.bErsatz) confirm.push_back(lane.iBahn);
  }
  if (!unit.commit()) return 0;
  report.iUebernommen = taken;
  report.Bestaetigen = confirm;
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
    return 1;
  }
  WKZEITNAHME_FILE file;
  if (!wkzeitnahmeParse(name, bytes, file)) {
    report = WKZEITNAHME_REPORT{};
    report.zDatei = name;
    report.zUhrzeit = now();
    report.iWettkampfNr = file.iWettkampfNr;
    report.iLaufNr = file.iLaufNr;
    report.Meldungen = file.Meldungen;
    return 1;
  }
  return wkzeitnahmeStore(session, file, report);
}

int wkzeitnahmeResolve(const WKZEITNAHME_CONFLICT& conflict, bool takeFile) {
  if (!takeFile) return 1;
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (!writeLane(conflict.iStart, conflict.Lane)) return 0;
  return unit.commit() ? 1 : 0;
}

int wkzeitnahmePoll(WKZEITNAHME_WATCH& watch, std::int64_t session, std::vector<WKZEITNAHME_REPORT>& reports,
                    std::string& error) {
  reports.clear();
  error.clear();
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
  std::set<std::string> present;
  for (const rt::FsEntry& e : entries) {
    std::int64_t event = 0, heat = 0;
    if (e.isDir || e.name.empty() || e.name[0] == '.' || !wkzeitnahmeNameNumbers(e.name, event, heat)) continue;
    present.insert(e.name);
    WKZEITNAHME_WATCH::Seen& seen = watch.Dateien[e.name];
    // Complete when nothing changed since the last look; a file still being written is taken later.
    const bool still = e.size > 0 && seen.iGroesse == e.size && seen.iGeaendert == e.modified;
    seen.iGroesse = e.size;
    seen.iGeaendert = e.modified;
    if (!still) continue;
    const std::string path = rt::fsWithSlash(watch.zOrdner) + e.name;
    std::string bytes;
    if (!rt::fsReadFile(path, bytes)) continue;  // gone or locked: the next look tries again
    const std::size_t hash = std::hash<std::string>{}(bytes) | 1;
    if (seen.bGenommen && seen.iGenommen == hash) continue;
    WKZEITNAHME_REPORT report;
    WKZEITNAHME_FILE file;
    int ok = 1;
    if (wkzeitnahmeParse(e.name, bytes, file)) {
      ok = wkzeitnahmeStore(session, file, report);
    } else {
      report.zDatei = e.name;
      report.zUhrzeit = now();
      report.iWettkampfNr = file.iWettkampfNr;
      report.iLaufNr = file.iLaufNr;
      report.Meldungen = file.Meldungen;
    }
    // A failed write is tried again at the next look.
    if (!ok) continue;
    seen.bGenommen = true;
    seen.iGenommen = hash;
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
  return "Bahn " + std::to_string(c.iBahn) + ": gespeichert " + value(c.iZeitAlt, c.iStatusAlt) + ", Datei " +
         value(c.Lane.iZeit, c.Lane.iStatus);
}
