// Water training units: program lines and the storage of units, tasks, shares and attendance.
#include "club/trwasser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/misc.h"
#include "db/db.h"
#include "rt/db.h"
#include "rt/regex.h"

// Turns a typed program line into a water training task and keeps units, tasks, shares and
// attendance in the club database. This table ties each class to its metre and fraction fields, so
// that reading, checking, formatting, rounding and loading can loop over classes by index. A line
// becomes metres and fractions per class, is checked, and is stored as one wasseraufgabe row with
// whole percents in wasserteilarbeit; loading computes fractions and metres back from those
// percents. Attendance of a unit without an id is kept under unit -1 until trwasserSaveUnit
// creates the id.
const TRWASSER_KLASSE kTrwasserKlassen[TRWASSER_KLASSEN] = {
    {&TRWASSER_AUFGABE::fMeterDe, &TRWASSER_AUFGABE::fAnteilDe, "%De", "de", "Delphin"},
    {&TRWASSER_AUFGABE::fMeterRu, &TRWASSER_AUFGABE::fAnteilRu, "%R\xC3\xBC", "ru", "R\xC3\xBC" "cken"},
    {&TRWASSER_AUFGABE::fMeterBr, &TRWASSER_AUFGABE::fAnteilBr, "%Br", "br", "Brust"},
    {&TRWASSER_AUFGABE::fMeterFr, &TRWASSER_AUFGABE::fAnteilFr, "%Fr", "fr", "Freistil"},
    {&TRWASSER_AUFGABE::fMeterHs, &TRWASSER_AUFGABE::fAnteilHs, "%HS", "hs", "Hauptschwimmart"},
    {&TRWASSER_AUFGABE::fMeterNs, &TRWASSER_AUFGABE::fAnteilNs, "%NS", "ns", "Nebenschwimmart"},
    {&TRWASSER_AUFGABE::fMeterSko, &TRWASSER_AUFGABE::fAnteilSko, "%Sko", "sko", "Schwimmkombination"},
    {&TRWASSER_AUFGABE::fMeterAr, &TRWASSER_AUFGABE::fAnteilAr, "%Ar", "ar", "Arme"},
    {&TRWASSER_AUFGABE::fMeterBe, &TRWASSER_AUFGABE::fAnteilBe, "%Be", "be", "Beine"},
    {&TRWASSER_AUFGABE::fMeterStr, &TRWASSER_AUFGABE::fAnteilStr, "%Str", "str", "Strecklage"},
    {&TRWASSER_AUFGABE::fMeterGes, &TRWASSER_AUFGABE::fAnteilGes, "%Ges", "ges", "Gesamt"},
};

namespace {

// Row positions in kTrwasserKlassen. Moving a row there also means changing the numbers in kWords
// and the literal indices in trwasserSaveTasks and trwasserLoadUnit.
constexpr int kClassAr = 7, kClassBe = 8, kClassStr = 9, kClassGes = 10;
constexpr int kLagen = -2;  // the Lagen words: spread over Delphin, Rücken, Brust and Freistil

// The words of a line and the class each stands for.
struct Word {
  const char* text;
  int klasse;
};
// Spellings are compared exactly, so "Lagen" and "LG" are known but "LAGEN" is not. Short and long
// forms of a class carry the same number, so it does not matter which of them the expression
// matches in "Delphin". A literal is split after \xBC because the c that follows would otherwise
// be taken as another hex digit.
constexpr Word kWords[] = {
    {"de", 0},   {"DE", 0},   {"De", 0},    {"Delphin", 0},
    {"Schmetterling", 0},     {"r\xC3\xBC", 1}, {"R\xC3\x9C", 1}, {"R\xC3\xBC", 1},
    {"R\xC3\xBC" "cken", 1},  {"br", 2},    {"BR", 2},    {"Br", 2},
    {"Brust", 2},             {"fr", 3},    {"FR", 3},    {"Fr", 3},
    {"Freistil", 3},          {"lg", kLagen}, {"LG", kLagen}, {"Lg", kLagen},
    {"Lagen", kLagen},        {"hs", 4},    {"HS", 4},    {"Hauptschwimmart", 4},
    {"ns", 5},   {"NS", 5},   {"Nebenschwimmart", 5},     {"sko", 6},
    {"SKO", 6},  {"Sko", 6},  {"Schwimmkombination", 6},  {"ar", 7},
    {"AR", 7},   {"Ar", 7},   {"Arme", 7},  {"be", 8},
    {"BE", 8},   {"Be", 8},   {"Beine", 8}, {"str", 9},
    {"STR", 9},  {"Str", 9},  {"Strecklage", 9},          {"ges", 10},
    {"GES", 10}, {"Ges", 10}, {"Gesamt", 10},
};

// The expressions of the line reader, compiled once.
struct Expressions {
  int zone, repetitions, metres, parts, comment, minutes;
};
// Built on the first call and kept for later ones. The alternatives of parts come from kWords, so
// a spelling added there is also searched for. A match of parts begins with one further character
// that is no opening bracket, normally the blank before the word; an optional percentage and the
// word follow.
const Expressions& expressions() {
  static const Expressions e = [] {
    std::string parts = "[^\\(\\[](\\d{1,3}?\\%|)(";
    for (std::size_t i = 0; i < std::size(kWords); ++i) parts += (i ? "|" : "") + std::string(kWords[i].text);
    parts += ")";
    return Expressions{rt::regexCreate(rt::RegexAutoId, " (BZ|bz|Bz|bZ)[1-8] "),
                       rt::regexCreate(rt::RegexAutoId, " \\d{1,}x"),
                       rt::regexCreate(rt::RegexAutoId, "x?\\d{1,4}m([^i]+|)"),
                       rt::regexCreate(rt::RegexAutoId, parts),
                       rt::regexCreate(rt::RegexAutoId, "\\(.+\\)"),
                       rt::regexCreate(rt::RegexAutoId, " \\d{1,3}min ")};
  }();
  return e;
}

// Strips only the one given character, from both ends, so calls are chained: " 8x" without x is "
// 8", and without blanks "8". A text made of nothing but c becomes empty.
std::string trimChars(std::string s, char c) {
  const std::size_t a = s.find_first_not_of(c);
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(c);
  return s.substr(a, b - a + 1);
}

// Adds in double precision to a single-precision field.
void add(float& field, double value) {
  field = static_cast<float>(static_cast<double>(field) + value);
}

std::string fixed0(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

float groupSum(const TRWASSER_AUFGABE& t, int from, int to) {
  double sum = 0;
  for (int k = from; k < to; ++k) sum += t.*kTrwasserKlassen[k].meter;
  return static_cast<float>(sum);
}

using misc::num;

// The minutes of a task (under a day).
constexpr MiscNumberRule kMinutesRule{0, 1439, false, "eine Zahl von Minuten"};

}  // namespace

// The task must come in zeroed, because shares are added to its fields and a field without a match
// keeps its value. "BZ2 8x50m 50%De 50%Fr (locker)" gives zone 2, 8 repetitions of 50 m, 25 m and
// 0.5 each for Delphin and Freistil, 50 m for Gesamt and the note "locker".
int trwasserParseLine(const std::string& text, TRWASSER_AUFGABE& task, std::string* message) {
  const Expressions& ex = expressions();
  // The added blanks let a zone or a minutes value at the very start or end match, as their
  // expressions ask for a blank on both sides.
  const std::string line = " " + text + " ";
  rt::RegexMatch m;

  if (rt::regexFirst(ex.zone, line, m)) {
    const std::string z = trimChars(m.groups[0].text, ' ');
    task.iBz = z.back() - '0';
  }

  // The first number beyond its rule: the line is refused with its message, nothing is computed
  // from it (a count of 20 digits would overflow the total).
  std::string refused;
  // A number outside its rule counts as 0 and reading goes on; the message kept in refused
  // outranks trwasserCheckTask at the end.
  auto inRange = [&refused](const std::string& text, const MiscNumberRule& rule, const char* label) -> std::int64_t {
    const std::optional<std::int64_t> v = miscIntInRange(text, rule.lo, rule.hi);
    if (!v && refused.empty()) refused = miscNumberMessage(text, rule, label);
    return v.value_or(0);
  };
  task.iWiederholung = 0;
  if (rt::regexFirst(ex.repetitions, line, m))
    task.iWiederholung = inRange(trimChars(trimChars(m.groups[0].text, 'x'), ' '), kMiscNumberCount, "Wiederholungen");
  if (task.iWiederholung == 0) task.iWiederholung = 1;

  if (rt::regexFirst(ex.metres, line, m)) {
    const std::string metres = trimChars(trimChars(m.groups[0].text, 'x'), 'm');
    const double v = miscTextToDouble(metres);
    if (v >= 0 && v <= static_cast<double>(kMiscNumberDistance.hi))
      task.iMeter = std::llround(v);
    else if (refused.empty())
      refused = miscNumberMessage(metres, kMiscNumberDistance, "Meter");
  }

  for (const rt::RegexMatch& part : rt::regexAll(ex.parts, line)) {
    const std::string found = trimChars(part.groups[0].text, ' ');
    // A word without a percentage stands for the whole repetition; "50%De" of 200 m gives the
    // fraction 0.5 and 100 m.
    double fraction = 1;
    std::string word = found;
    const std::size_t pct = found.find('%');
    if (pct != std::string::npos) {
      fraction = static_cast<double>(inRange(trimChars(found.substr(0, pct), ' '), kMiscNumberPercent, "Anteil")) / 100.0;
      word = found.substr(pct + 1);
    }
    const Word* w = std::find_if(std::begin(kWords), std::end(kWords), [&](const Word& x) { return word == x.text; });
    // A word glued to the text before it, such as "mFr" from "50mFr", has no table entry and adds
    // nothing.
    if (w == std::end(kWords)) continue;
    const double metres = static_cast<double>(task.iMeter) * fraction;
    // kLagen is no table index and has to be caught before one is used. "100m Lg" puts 25 m and
    // 0.25 on each of the first four classes.
    if (w->klasse == kLagen) {
      for (int k = 0; k < 4; ++k) {
        add(task.*kTrwasserKlassen[k].meter, metres * 0.25);
        add(task.*kTrwasserKlassen[k].anteil, 0.25 * fraction);
      }
    } else {
      add(task.*kTrwasserKlassen[w->klasse].meter, metres);
      add(task.*kTrwasserKlassen[w->klasse].anteil, fraction);
    }
  }

  // Without a Ges word, Gesamt takes what the other body parts leave: 100 m with 40%Ar gives 60 m.
  // Only the metres are set here; trwasserSaveTasks fills in the fraction.
  if (task.fMeterGes == 0.0f)
    task.fMeterGes = static_cast<float>(static_cast<double>(task.iMeter) - task.fMeterAr - task.fMeterBe -
                                        task.fMeterStr);

  if (rt::regexFirst(ex.comment, line, m))
    task.zAnm = trimChars(trimChars(trimChars(m.groups[0].text, ' '), ')'), '(');

  if (rt::regexFirst(ex.minutes, line, m)) task.iDauer = inRange(m.groups[0].text, kMinutesRule, "Dauer (min)");

  const std::string check = refused.empty() ? trwasserCheckTask(task) : refused;
  if (message) *message = check;
  return check.empty() ? 1 : 0;
}

// The order of the checks decides which message is shown. Strokes and body parts must each add up
// to the metres of one repetition, so 100 m with only 50%De is refused, as 50 is not 100. A group
// whose sum is zero is not compared.
std::string trwasserCheckTask(const TRWASSER_AUFGABE& task) {
  if (task.iBz <= 0 || task.iBz > 8) return "Falscher Bereich f\xC3\xBCr Belastungszone: " + num(task.iBz);
  if (task.iMeter == 0) return "Keine Gesamtmeteranzahl gefunden.";
  const float whole = static_cast<float>(task.iMeter);
  const float strokes = groupSum(task, 0, TRWASSER_SCHWIMMARTEN);
  if (strokes > 0 && strokes != whole)
    return "Die Teilmeterangaben f\xC3\xBCr die Schwimmarten stimmen nicht mit der Gesamtmeteranzahl \xC3\xBC"
           "berein.";
  const float body = groupSum(task, TRWASSER_SCHWIMMARTEN, TRWASSER_KLASSEN);
  if (body > 0 && body != whole)
    return "Die Teilmeterangaben f\xC3\xBCr die Teilbewegungen stimmen nicht mit der Gesamtmeteranzahl \xC3\xBC"
           "berein.";
  return "";
}

// Writes the notation that trwasserParseLine reads, taking the shares from the fractions and not
// from the metres: "BZ2 8x50m 50%De 50%Fr". Zero fractions, zero minutes and an empty note are
// left out. The percent sign is part of the class code.
std::string trwasserFormatTask(const TRWASSER_AUFGABE& task) {
  std::string line = "BZ" + num(task.iBz) + " " + num(task.iWiederholung) + "x" +
                     fixed0(static_cast<double>(task.iMeter)) + "m";
  for (const TRWASSER_KLASSE& k : kTrwasserKlassen) {
    const float fraction = task.*k.anteil;
    if (fraction != 0.0f) line += " " + fixed0(100.0f * fraction) + k.code;
  }
  if (task.iDauer != 0) line += " " + num(task.iDauer) + "min";
  if (!task.zAnm.empty()) line += " (" + task.zAnm + ")";
  return line;
}

std::string trwasserPartsText(const TRWASSER_AUFGABE& task, bool bodyParts) {
  std::string text;
  for (int k = bodyParts ? TRWASSER_SCHWIMMARTEN : 0; k < (bodyParts ? TRWASSER_KLASSEN : TRWASSER_SCHWIMMARTEN);
       ++k) {
    const float metres = task.*kTrwasserKlassen[k].meter;
    if (metres != 0.0f) text += fixed0(metres) + " m " + kTrwasserKlassen[k].name + "; ";
  }
  return trimChars(trimChars(text, ' '), ';');
}

int trwasserZoneColour(std::int64_t bz) {
  static const int kColours[8] = {0xD6F0FB, 0xB4E3F9, 0x94D7F6, 0x70CAF4, 0x4EBEF1, 0x34B4EF, 0x11A2E6, 0x0E8CC6};
  return bz >= 1 && bz <= 8 ? kColours[bz - 1] : -1;
}

std::string trwasserTotalMetresText(const std::vector<TRWASSER_AUFGABE>& tasks) {
  float sum = 0;
  // Stored counts are taken within their rules, so that no product overflows.
  for (const TRWASSER_AUFGABE& t : tasks)
    sum += static_cast<float>(miscClampCount(t.iWiederholung, kMiscNumberCount) *
                              miscClampCount(t.iMeter, kMiscNumberDistance));
  return "Gesamtmeter: " + fixed0(sum) + " m";
}

std::string trwasserTotalMinutesText(const std::vector<TRWASSER_AUFGABE>& tasks) {
  std::int64_t sum = 0;
  for (const TRWASSER_AUFGABE& t : tasks) sum += miscClampCount(t.iDauer, kMinutesRule);
  return "Gesamtdauer: " + num(sum) + " min";
}

// Strokes and body parts are rounded apart. "50%Lg 50%HS" gives four times 12.5 and once 50: the
// floors make 98, two points are missing, and by class order they go to Delphin and R\xC3\xBCcken,
// so the result is 13, 13, 12, 12 and 50.
void trwasserSharePercents(const TRWASSER_AUFGABE& task, std::int64_t (&percents)[TRWASSER_KLASSEN]) {
  // Whole percents by largest remainder within each group, ties in class order: the group keeps
  // its sum (rounded to a whole percent) where rounding each share alone could lose or add one.
  for (const auto& [from, to] : {std::pair{0, TRWASSER_SCHWIMMARTEN}, std::pair{TRWASSER_SCHWIMMARTEN, TRWASSER_KLASSEN}}) {
    double exact[TRWASSER_KLASSEN] = {};
    double sum = 0;
    std::int64_t floors = 0;
    for (int k = from; k < to; ++k) {
      // The float product, cut to what a whole percent can mean: 0.29f gives 29, not 28.99999.
      exact[k] = std::nearbyint(static_cast<double>(100.0f * (task.*kTrwasserKlassen[k].anteil)) * 1e4) / 1e4;
      percents[k] = static_cast<std::int64_t>(std::floor(exact[k]));
      floors += percents[k];
      sum += exact[k];
    }
    // This is the rounded sum of the cut-off fractions. It cannot exceed the number of classes
    // that have such a fraction, and those sort first, so a share that is already whole gets no
    // extra point.
    std::int64_t missing = std::llround(sum) - floors;
    std::vector<int> order;
    for (int k = from; k < to; ++k) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return exact[a] - std::floor(exact[a]) > exact[b] - std::floor(exact[b]);
    });
    for (std::size_t i = 0; i < order.size() && missing > 0; ++i, --missing) ++percents[order[i]];
  }
}

// ---- Storage ---------------------------------------------------------------------------------

int trwasserQueryGroups(std::vector<std::pair<std::int64_t, std::string>>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, name FROM gruppe ORDER BY name")) return 0;
  while (dbNextRow()) out.emplace_back(dbGetLong(0), dbGetString(1));
  dbFinishQuery();
  return 1;
}

// Each result is read to its end and finished before the next statement, as dbNextRow takes no
// query handle. The people are therefore collected first and the ticks asked for one by one
// afterwards. After a failure out holds what was read until then.
int trwasserQueryAttendance(std::int64_t group, std::int64_t unit, TRWASSER_LISTE& out) {
  out = {};
  dbSelect(DB_CLUB);
  auto people = [](const std::string& sql, std::int64_t g, std::vector<TRWASSER_PERSON>& into) {
    if (!dbExecute(sql, "", 0, -1, {g})) return false;
    while (dbNextRow()) into.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), false});
    dbFinishQuery();
    return true;
  };
  if (!people("SELECT adresse.id, adresse.name, adresse.vorname FROM adresse, gruppe, sportler"
              " WHERE gruppe.id = ? AND sportler.gruppe = gruppe.id AND sportler.adresse = adresse.id"
              " ORDER BY adresse.name, adresse.vorname",
              group, out.mSportler))
    return 0;
  if (!people("SELECT adresse.id, adresse.name, adresse.vorname FROM adresse, gruppe, trainer, trainerfuergruppe"
              " WHERE gruppe.id = ? AND trainerfuergruppe.gruppe = gruppe.id"
              " AND trainerfuergruppe.trainer = trainer.id AND trainer.adresse = adresse.id"
              " ORDER BY adresse.name, adresse.vorname",
              group, out.mTrainer))
    return 0;
  // The column name is joined into the statement because a placeholder can only stand for a value;
  // the calls below pass the literals "gruppe" and "adresse".
  auto present = [unit](const std::string& column, std::int64_t value, bool& ticked) {
    if (!dbExecute("SELECT id FROM anwesenheit WHERE " + column + " = ? AND einheit = ?", "", 0, -1, {value, unit}))
      return false;
    ticked = dbNextRow() == 1;
    dbFinishQuery();
    return true;
  };
  if (!present("gruppe", group, out.bGruppe)) return 0;
  for (TRWASSER_PERSON& p : out.mSportler)
    if (!present("adresse", p.iAdresse, p.bAnwesend)) return 0;
  return 1;
}

int trwasserSaveAttendance(std::int64_t unit, const TRWASSER_ANWESENHEIT& list, std::int64_t minutes,
                           std::int64_t* athleteRows) {
  if (athleteRows) *athleteRows = -1;
  dbSelect(DB_CLUB);
  // One row: 1 when written or nothing to write, 0 on failure; changed tells whether it wrote.
  auto row = [&](const std::string& column, std::int64_t value, bool ticked, bool& changed) {
    changed = false;
    if (!dbExecute("SELECT id FROM anwesenheit WHERE einheit = ? AND " + column + " = ?", "", 0, -1, {unit, value}))
      return false;
    const bool found = dbNextRow() == 1;
    dbFinishQuery();
    // A new tick inserts and a removed one deletes. Where table and tick already agree nothing is
    // written, so saving the same list again changes nothing.
    if (ticked && !found) {
      const std::int64_t id = dbNewId("anwesenheit");
      if (id < 0) return false;
      if (!dbExecute("INSERT INTO anwesenheit (id, einheit, " + column + ", stunden) VALUES (?, ?, ?, ?)", "", 1, -1,
                     {id, unit, value, minutes}))
        return false;
      changed = true;
    } else if (!ticked && found) {
      if (!dbExecute("DELETE FROM anwesenheit WHERE einheit = ? AND " + column + " = ?", "", 1, -1, {unit, value}))
        return false;
      changed = true;
    }
    return true;
  };
  bool changed = false;
  if (!row("gruppe", list.iGruppe, list.bGruppe, changed)) return 0;
  for (const auto& [adresse, ticked] : list.mSportler) {
    if (!row("adresse", adresse, ticked, changed)) return 0;
    // The count is taken again after each written athlete, so the last one stands; with no athlete
    // changed, athleteRows stays -1. Count(adresse) leaves out rows whose adresse is null.
    if (!changed) continue;
    if (!dbExecute("SELECT Count(adresse) FROM anwesenheit WHERE einheit = ?", "", 0, -1, {unit})) return 0;
    if (dbNextRow() && athleteRows) *athleteRows = dbGetLong(0);
    dbFinishQuery();
  }
  return 1;
}

// nr follows the order of the vector, and trwasserLoadUnit sorts by it. The wasseraufgabe row
// comes first because the share row refers to its id. A failure midway does not undo the earlier
// inserts by itself, so trwasserSave puts a transaction around the call.
int trwasserSaveTasks(std::int64_t unit, std::vector<TRWASSER_AUFGABE>& tasks) {
  dbSelect(DB_CLUB);
  std::int64_t nr = 0;
  for (TRWASSER_AUFGABE& t : tasks) {
    const std::int64_t id = dbNewId("wasseraufgabe");
    if (id < 0) return 0;
    // This must come before trwasserSharePercents, or the remainder would be missing from the
    // stored body parts. With Ar 0.4 and Be 0.1 Gesamt becomes 0.5; without body parts it becomes
    // 1.
    if (t.fAnteilGes == 0.0f) t.fAnteilGes = 1.0f - t.fAnteilAr - t.fAnteilBe - t.fAnteilStr;
    if (!dbExecute("INSERT INTO wasseraufgabe (id, einheit, nr, bz, dauer, wiederholung, gesamt, anm)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   "", 1, -1,
                   {id, unit, nr, t.iBz, t.iDauer, t.iWiederholung, static_cast<double>(t.iMeter), t.zAnm}))
      return 0;
    std::int64_t p[TRWASSER_KLASSEN];
    trwasserSharePercents(t, p);
    const std::int64_t share = dbNewId("wasserteilarbeit");
    if (share < 0) return 0;
    // The values follow the column list and not the class order: sko is class 6 but stands before
    // hs and ns, classes 4 and 5.
    if (!dbExecute("INSERT INTO wasserteilarbeit (id, wasseraufgabe, be, ar, str, ges, de, ru, br, fr, sko, hs, ns)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   "", 1, -1,
                   {share, id, p[kClassBe], p[kClassAr], p[kClassStr], p[kClassGes], p[0], p[1], p[2], p[3], p[6],
                    p[4], p[5]}))
      return 0;
    ++nr;
  }
  return 1;
}

int trwasserSaveUnit(TRWASSER_EINHEIT& unit, std::vector<TRWASSER_AUFGABE>& tasks) {
  dbSelect(DB_CLUB);
  if (unit.iId < 0) {
    const std::int64_t id = dbNewId("einheit");
    if (id < 0) return 0;
    if (!dbExecute("INSERT INTO einheit (id, datum, zeit, dauer, anm, typ) VALUES (?, ?, ?, ?, ?, 0)", "", 1, -1,
                   {id, unit.iDatum, unit.iZeit, unit.iDauer, unit.zAnm}))
      return 0;
    if (!trwasserSaveTasks(id, tasks)) return 0;
    // Attendance ticked before the unit had an id waits under einheit -1 and is moved to the new
    // id here.
    if (!dbExecute("UPDATE anwesenheit SET einheit = ? WHERE einheit = -1", "", 1, -1, {id})) return 0;
    // Set last, so that a failure above leaves the unit marked as new.
    unit.iId = id;
    return 1;
  }
  if (!dbExecute("UPDATE einheit SET datum = ?, zeit = ?, dauer = ?, anm = ?, typ = 0 WHERE id = ?", "", 1, -1,
                 {unit.iDatum, unit.iZeit, unit.iDauer, unit.zAnm, unit.iId}))
    return 0;
  // The shares go first, because the subselect finds them through the task rows that the next
  // statement deletes. The tasks are then inserted again with new ids.
  if (!dbExecute("DELETE FROM wasserteilarbeit WHERE wasseraufgabe IN (SELECT id FROM wasseraufgabe WHERE einheit = ?)",
                 "", 1, -1, {unit.iId}))
    return 0;
  if (!dbExecute("DELETE FROM wasseraufgabe WHERE einheit = ?", "", 1, -1, {unit.iId})) return 0;
  return trwasserSaveTasks(unit.iId, tasks);
}

int trwasserSave(TRWASSER_EINHEIT& unit, const TRWASSER_ANWESENHEIT& list, std::vector<TRWASSER_AUFGABE>& tasks,
                 std::int64_t* athleteRows) {
  dbSelect(DB_CLUB);
  rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
  if (!db) return 0;
  // The tasks get their Gesamt fractions only once the whole save holds.
  std::vector<TRWASSER_AUFGABE> written = tasks;
  TRWASSER_EINHEIT saved = unit;
  rt::DbTransaction tx(*db);
  if (!tx.ok()) return 0;
  // Attendance is written before the unit: for a new unit its rows go under -1, and
  // trwasserSaveUnit then moves them to the id it creates. In the other order they would stay at
  // -1.
  if (!trwasserSaveAttendance(unit.iId, list, unit.iDauer, athleteRows)) return 0;
  if (!trwasserSaveUnit(saved, written)) return 0;
  std::string error;
  if (!tx.commit(&error)) {
    dbErrorReport(error);
    return 0;
  }
  unit = saved;
  tasks = written;
  return 1;
}

// Tasks are appended to what the vector already holds, and first marks where the new ones begin.
// The task rows are read completely before the shares are queried, one query per task. After a
// failure midway unit and tasks may already be filled in part.
int trwasserLoadUnit(std::int64_t id, TRWASSER_EINHEIT& unit, std::vector<TRWASSER_AUFGABE>& tasks) {
  if (id < 0) return 0;
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, datum, zeit, dauer, anm FROM einheit WHERE typ = 0 AND id = ?", "", 0, -1, {id}))
    return 0;
  if (!dbNextRow()) {
    dbFinishQuery();
    return 0;
  }
  unit = {dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetString(4)};
  dbFinishQuery();
  if (!dbExecute("SELECT id, bz, dauer, wiederholung, gesamt, anm FROM wasseraufgabe WHERE einheit = ? ORDER BY nr ASC",
                 "", 0, -1, {id}))
    return 0;
  const std::size_t first = tasks.size();
  while (dbNextRow()) {
    TRWASSER_AUFGABE t;
    t.iId = dbGetLong(0);
    t.iBz = dbGetLong(1);
    t.iDauer = dbGetLong(2);
    t.iWiederholung = dbGetLong(3);
    t.iMeter = std::lround(dbGetFloat(4));
    t.zAnm = dbGetString(5);
    tasks.push_back(t);
  }
  dbFinishQuery();
  for (std::size_t i = first; i < tasks.size(); ++i) {
    TRWASSER_AUFGABE& t = tasks[i];
    if (!dbExecute("SELECT be, ar, str, ges, de, ru, br, fr, sko, hs, ns FROM wasserteilarbeit WHERE wasseraufgabe = ?",
                   "", 0, -1, {t.iId}))
      return 0;
    if (dbNextRow()) {
      // Maps each column of the SELECT above to its class; column 8, for example, is sko and
      // belongs to class 6. The two orders must change together.
      static const int kColumnClass[TRWASSER_KLASSEN] = {kClassBe, kClassAr, kClassStr, kClassGes, 0, 1,
                                                         2,        3,        6,         4,         5};
      for (int c = 0; c < TRWASSER_KLASSEN; ++c) {
        const TRWASSER_KLASSE& k = kTrwasserKlassen[kColumnClass[c]];
        t.*k.anteil = static_cast<float>(dbGetLong(c)) / 100.0f;
        // Metres per class are not stored but computed: 50 m at 25 percent give 12.5. A task
        // without a share row keeps its zeros.
        t.*k.meter = static_cast<float>(t.iMeter) * (t.*k.anteil);
      }
    }
    dbFinishQuery();
  }
  return 1;
}

// Having nothing pending counts as success and runs no delete. Rows left from a new unit that was
// not saved would otherwise be moved to the next new unit by trwasserSaveUnit.
int trwasserDropPendingAttendance() {
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id FROM anwesenheit WHERE einheit = -1")) return 0;
  const bool found = dbNextRow() == 1;
  dbFinishQuery();
  if (!found) return 1;
  return dbExecute("DELETE FROM anwesenheit WHERE einheit = -1", "", 1);
}
