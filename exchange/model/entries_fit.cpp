// The rules the entry imports of both sides share for files of another meet and other events.
#include "exchange/model/entries_fit.h"

#include <algorithm>
#include <string>

#include "app/misc.h"
#include "swim/wertung.h"

namespace {

// Names and places as a user reads them: letter case and runs of blanks do not count.
std::string key(const std::string& text) {
  std::string out;
  for (char c : convToLower(text)) {
    const bool blank = c == ' ' || c == '\t';
    // Skips blanks at the start and after another blank, and a tab becomes a space. " Bad  Ort "
    // turns into "bad ort " here.
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  // At most one blank can be left at the end, because runs were already reduced to one.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// An empty text on either side means unknown and is no difference. The test is on the keys, so a
// name made of blanks counts as empty too.
bool textDiffers(const std::string& a, const std::string& b) {
  const std::string ka = key(a), kb = key(b);
  return !ka.empty() && !kb.empty() && ka != kb;
}

// Zero and negative numbers mean unknown: 50 against 25 differs, 50 against 0 does not.
bool numberDiffers(std::int64_t a, std::int64_t b) {
  return a > 0 && b > 0 && a != b;
}

std::string courseText(std::int64_t course) {
  return convCourse(std::to_string(course), CONV_DB, CONV_GERMAN);
}

// All and mixed are one; unknown is -1.
std::int64_t gender(std::int64_t g) {
  // Applied to both sides of a comparison so that the two codes meet; other values, including the
  // unknown -1, pass unchanged.
  return g == CONV_GENDER_ALL ? std::int64_t{CONV_GENDER_MIXED} : g;
}

}  // namespace

// " (abweichend: Name, Ort)", "" when nothing differs.
static std::string differenceNote(const XM_MEETKEY& file, const XM_MEETKEY& chosen) {
  std::string differences;
  for (const std::string& d : xmMeetDifferences(file, chosen))
    differences += (differences.empty() ? "" : ", ") + d;
  return differences.empty() ? "" : " (abweichend: " + differences + ")";
}

// An empty result means that no known value contradicts another, which also holds when one side
// says nothing at all. The order of the tests is the order in which the user reads the
// differences.
std::vector<std::string> xmMeetDifferences(const XM_MEETKEY& file, const XM_MEETKEY& chosen) {
  std::vector<std::string> out;
  if (textDiffers(file.zName, chosen.zName)) out.emplace_back("Name");
  if (textDiffers(file.zOrt, chosen.zOrt)) out.emplace_back("Ort");
  if (numberDiffers(file.iDatum, chosen.iDatum)) out.emplace_back("Datum");
  if (numberDiffers(file.iBahnlaenge, chosen.iBahnlaenge)) out.emplace_back("Bahnlänge");
  return out;
}

// Only known parts appear in the brackets, and the brackets vanish if there are none.
std::string xmMeetText(const XM_MEETKEY& meet) {
  std::string parts;
  auto add = [&parts](const std::string& part) {
    if (!part.empty()) parts += (parts.empty() ? "" : ", ") + part;
  };
  add(meet.zOrt);
  if (meet.iDatum > 0) add(convDate(std::to_string(meet.iDatum), CONV_DB, CONV_GERMAN));
  if (meet.iBahnlaenge > 0) add(courseText(meet.iBahnlaenge));
  return "\"" + meet.zName + "\"" + (parts.empty() ? "" : " (" + parts + ")");
}

// Stricter than xmMeetDifferences, because unknown values are compared like others: a date of 0
// against 20240511 is no difference there, but makes the meets unequal here.
bool xmMeetSame(const XM_MEETKEY& a, const XM_MEETKEY& b) {
  return key(a.zName) == key(b.zName) && key(a.zOrt) == key(b.zOrt) && a.iDatum == b.iDatum &&
         a.iBahnlaenge == b.iBahnlaenge;
}

bool xmCourseDiffers(std::int64_t a, std::int64_t b) {
  return numberDiffers(a, b);
}

// The flag switches noun and verb together. An empty list of files simply leaves the names out of
// the sentence.
std::string xmOtherMeetText(const std::string& files, bool several, const XM_MEETKEY& file,
                            const XM_MEETKEY& chosen) {
  return std::string(several ? "Die Meldedateien " : "Die Meldedatei ") + (files.empty() ? "" : files + " ") +
         (several ? "sind" : "ist") + " für die Veranstaltung " + xmMeetText(file) +
         " bestimmt, gewählt ist die Veranstaltung " + xmMeetText(chosen) +
         differenceNote(file, chosen) + ".";
}

std::string xmOtherMeetResultsText(const XM_MEETKEY& file, const XM_MEETKEY& chosen) {
  return "Die Ergebnisdatei enthält Ergebnisse der Veranstaltung " + xmMeetText(file) +
         ", gewählt ist die Veranstaltung " + xmMeetText(chosen) +
         differenceNote(file, chosen) + ".";
}

std::string xmRaceText(const XM_RACE& race) {
  // Counts of 0 and 1 both mean an individual race and get no prefix, while 4 gives "4 x ".
  std::string text = race.iAnz > 1 ? std::to_string(race.iAnz) + " x " : std::string();
  text += std::to_string(race.iDistanz) + "m " +
          convStrokeTechnique(std::to_string(race.iSchwimmart), "", CONV_DB, CONV_GERMAN, 0);
  if (race.iGens >= 0) text += " " + convGender(std::to_string(gender(race.iGens)), CONV_DB, CONV_GERMAN);
  return text;
}

std::string xmRaceMismatch(std::int64_t nr, const XM_RACE& meet, const XM_RACE& file, const std::string& fileSays) {
  // Kept apart from the other tests because it also decides whether the message mentions the
  // courses.
  const bool course = numberDiffers(meet.iBahnlaenge, file.iBahnlaenge);
  // A count of 0 equals 1, and a distance, stroke or gender that one side leaves open cannot cause
  // a mismatch. A file that gives only 100 m therefore fits any individual 100 m race.
  const bool same = std::max<std::int64_t>(file.iAnz, 1) == std::max<std::int64_t>(meet.iAnz, 1) &&
                    !numberDiffers(file.iDistanz, meet.iDistanz) &&
                    (file.iSchwimmart < 0 || meet.iSchwimmart < 0 || file.iSchwimmart == meet.iSchwimmart) &&
                    (file.iGens < 0 || meet.iGens < 0 || gender(file.iGens) == gender(meet.iGens)) && !course;
  if (same) return {};
  // What the file leaves open is told as the meet has it.
  XM_RACE told = file;
  told.iAnz = std::max<std::int64_t>(file.iAnz, 1);
  if (told.iDistanz <= 0) told.iDistanz = meet.iDistanz;
  if (told.iGens < 0) told.iGens = meet.iGens;
  // The course is added to both races only if it differs, and then both values are known to be
  // positive.
  auto withCourse = [course](const XM_RACE& r) {
    return xmRaceText(r) + (course ? " (" + courseText(r.iBahnlaenge) + ")" : std::string());
  };
  return "Wettkampf " + std::to_string(nr) + " ist " + withCourse(meet) + ", " + fileSays + " " + withCourse(told);
}

// ---------------------------------------------------------------------------------------------
// Age classes of rankings and relay teams, as age ranges of a year

namespace {

// An inclusive range of ages. The flags tell whether a bound exists; lo and hi mean nothing while
// their flag is open, so bounds are to be set through the setters, which clear it.
struct AgeRange {
  bool loOpen = true, hiOpen = true;
  std::int64_t lo = 0, hi = 0;
  void setLo(std::int64_t v) { loOpen = false, lo = v; }
  void setHi(std::int64_t v) { hiOpen = false, hi = v; }
};

// The last argument selects which end of the class is wanted, its lowest or its highest age.
std::int64_t youthAge(std::int64_t youthClass, int which) {
  return miscTextToInt(convYouthClass(std::to_string(youthClass), CONV_DB, which));
}

// false for a kind that has no age range.
bool ageRange(const XM_AGECLASS& c, std::int64_t year, AgeRange& r) {
  switch (c.iTyp) {
    case WERTUNG_JAHRGANG:  // the latest birth year gives the youngest age
      // Birth bounds swap sides when they become ages. In 2024, iMax 20140000 gives the lowest age
      // 10 and iMin 20100000 the highest age 14.
      if (c.iMax > 0) r.setLo(year - c.iMax / 10000);
      if (c.iMin > 0) r.setHi(year - c.iMin / 10000);
      return true;
    case WERTUNG_ALTER:
      if (c.iMin > 0) r.setLo(c.iMin);
      if (c.iMax > 0) r.setHi(c.iMax);
      return true;
    case WERTUNG_JUGEND:  // an unknown class number gives no age and stays open
      if (c.iMin > 0 && youthAge(c.iMin, CONV_AGE_MIN) > 0) r.setLo(youthAge(c.iMin, CONV_AGE_MIN));
      if (c.iMax > 0 && youthAge(c.iMax, CONV_AGE_MAX) > 0) r.setHi(youthAge(c.iMax, CONV_AGE_MAX));
      return true;
    case WERTUNG_MASTERS:
      if (c.iMin > 0) r.setLo(c.iMin);
      // The upper bound is not used as it stands but replaced by the top age wertungMastersTop
      // gives for it; the lower bound is taken directly.
      if (c.iMax > 0) r.setHi(wertungMastersTop(c.iMax));
      return true;
    // Masters relay classes end here too, since they limit the sum of ages and not a single age.
    // Callers that support them use totalRange instead.
    default:
      return false;
  }
}

// Total ages: a team's class is named by its lowest total ("100+" covers 100 to 119).
AgeRange totalRange(const XM_AGECLASS& c, bool team) {
  // A ranking with only a lower bound stays open upwards, but a team is closed at its own lower
  // bound. A team of "100+" becomes 100 to 100 and so lies inside a ranking of 100 to 119; with an
  // open top it would not.
  AgeRange r;
  if (c.iMin > 0) r.setLo(c.iMin);
  if (c.iMax > 0) r.setHi(c.iMax);
  else if (team && c.iMin > 0) r.setHi(c.iMin);
  return r;
}

// The meet's birth years as ages in the year.
AgeRange hullOf(const XM_MEETAGES& meet, std::int64_t year) {
  // The latest birth year gives the youngest age: for 2024, births from 2006 to 2014 become the
  // ages 10 to 18.
  AgeRange hull;
  if (meet.iBis > 0) hull.setLo(year - meet.iBis);
  if (meet.iVon > 0) hull.setHi(year - meet.iVon);
  return hull;
}

// The team's range lies inside the group's. An open bound of the team fits a group bound that is
// open, or (given the meet's ages) one reaching the meet's closed bound on that side.
bool inside(const AgeRange& team, const AgeRange& group, const AgeRange* hull = nullptr) {
  // With a meet starting at age 10, a team without a lower bound fits a group from 10 but not one
  // from 12, which would shut out part of the possible swimmers. Without a hull, an open team
  // bound fits only an open group bound.
  const bool lo = group.loOpen || (team.loOpen ? hull && !hull->loOpen && group.lo <= hull->lo : team.lo >= group.lo);
  const bool hi = group.hiOpen || (team.hiOpen ? hull && !hull->hiOpen && group.hi >= hull->hi : team.hi <= group.hi);
  return lo && hi;
}

bool ageInside(std::int64_t age, const AgeRange& r) {
  return (r.loOpen || age >= r.lo) && (r.hiOpen || age <= r.hi);
}

bool statementFits(const XM_AGECLASS& ranking, const XM_MEETAGES& meet, const XM_AGECLASS& team,
                   std::int64_t year, std::int64_t anz) {
  if (ranking.iTyp == WERTUNG_MASTERS_STAFFEL || team.iTyp == WERTUNG_MASTERS_STAFFEL) {
    // A team given by total age fits no ranking by single ages; the reverse case is worked out
    // below.
    if (ranking.iTyp != WERTUNG_MASTERS_STAFFEL) return false;
    if (team.iTyp == WERTUNG_MASTERS_STAFFEL) return inside(totalRange(team, true), totalRange(ranking, false));
    // Ages of the statement times the swimmers: the youngest team and the oldest.
    AgeRange ages, total;
    if (anz <= 0 || !ageRange(team, year, ages)) return false;
    // Four swimmers stated as 20 to 24 can total 80 to 96, and this whole span must lie inside the
    // ranking. An open side stays open and fits only a ranking open on that side.
    if (!ages.loOpen) total.setLo(anz * ages.lo);
    if (!ages.hiOpen) total.setHi(anz * ages.hi);
    return inside(total, totalRange(ranking, false));
  }
  AgeRange t, group;
  if (!ageRange(ranking, year, group)) return false;
  // The result is not needed: a kind without an age range leaves t open at both ends, and inside
  // then decides by the group's bounds and the meet's ages.
  ageRange(team, year, t);
  const AgeRange hull = hullOf(meet, year);
  return inside(t, group, &hull);
}

bool swimmersFit(const XM_AGECLASS& ranking, const std::vector<std::int64_t>& years, std::int64_t year,
                 std::int64_t anz) {
  if (ranking.iTyp == WERTUNG_MASTERS_STAFFEL) {
    if (anz > 0 && static_cast<std::int64_t>(years.size()) != anz) return false;  // the sum needs every leg
    // Ages are the year minus the birth year. In 2024 the years 1994, 1999, 1984 and 1989 add up
    // to 30 + 25 + 40 + 35 = 130, which fits a ranking from 120 to 159.
    std::int64_t sum = 0;
    for (std::int64_t y : years) sum += year - y;
    return ageInside(sum, totalRange(ranking, false));
  }
  AgeRange group;
  if (!ageRange(ranking, year, group)) return false;
  // Here each swimmer must fit alone, so an incomplete line-up can be judged as well.
  return std::all_of(years.begin(), years.end(), [&](std::int64_t y) { return ageInside(year - y, group); });
}

// A single unknown birth year makes the line-up count as not named, and the team's age statement
// then decides alone.
bool named(const std::vector<std::int64_t>& years) {
  return !years.empty() && std::none_of(years.begin(), years.end(), [](std::int64_t y) { return y <= 0; });
}

std::string list(const std::vector<XM_AGECLASS>& rankings) {
  std::string out;
  for (const XM_AGECLASS& c : rankings) out += (out.empty() ? "" : ", ") + xmAgeClassText(c);
  return out;
}

}  // namespace

void xmMeetAgesAdd(XM_MEETAGES& ages, const XM_AGECLASS& ranking, std::int64_t year) {
  // A ranking without an age range adds nothing. Otherwise the span is only ever widened, with 0
  // standing for not yet set. For 2024, ages 10 to 12 and then 13 to 14 give births 2012 to 2014
  // first and 2010 to 2014 after both. An open bound leaves its side as it was.
  AgeRange r;
  if (!ageRange(ranking, year, r)) return;
  // The youngest age gives the latest birth year.
  if (!r.loOpen && (ages.iBis <= 0 || year - r.lo > ages.iBis)) ages.iBis = year - r.lo;
  if (!r.hiOpen && (ages.iVon <= 0 || year - r.hi < ages.iVon)) ages.iVon = year - r.hi;
}

XM_MEETAGES xmMeetAges(const std::vector<XM_AGECLASS>& rankings, std::int64_t year) {
  XM_MEETAGES ages;
  for (const XM_AGECLASS& r : rankings) xmMeetAgesAdd(ages, r, year);
  return ages;
}

bool xmAthleteFits(const XM_AGECLASS& c, std::int64_t birthYear, std::int64_t year) {
  AgeRange group;
  // A class without an age range lets every athlete in, unlike the relay checks above, which
  // refuse a ranking they cannot turn into ages.
  if (!ageRange(c, year, group)) return true;
  return ageInside(year - birthYear, group);
}

std::string xmAgeClassText(const XM_AGECLASS& c) {
  // With both bounds unset the kind is left out; with one unset, only that bound reads "offen".
  if (c.iMin <= 0 && c.iMax <= 0) return "offen";
  static const char* const kKinds[] = {"Jahrgang", "Alter", "Jugend", "Masters", "Masters-Staffel"};
  // The kind indexes the table directly, so the table must follow the numbering of the class
  // types. Numbers outside it are shown as they are.
  const std::string kind = c.iTyp >= 0 && c.iTyp <= 4 ? kKinds[c.iTyp] : "Art " + std::to_string(c.iTyp);
  auto bound = [&c](std::int64_t b) { return b > 0 ? wertungBoundFormText(c.iTyp, b) : std::string("offen"); };
  return kind + " " + bound(c.iMin) + "–" + bound(c.iMax);
}

int xmRelayFit(const XM_AGECLASS& ranking, const XM_MEETAGES& meet, const XM_AGECLASS& team,
               const std::vector<std::int64_t>& swimmerYears, std::int64_t year, std::int64_t anz) {
  // The statement is judged first, but known swimmers can overrule it. If they do not fit, the
  // team is refused even with a fitting statement; if only they fit, the result is
  // XM_RELAY_BY_SWIMMERS. Without complete birth years the statement alone counts.
  const bool byStatement = statementFits(ranking, meet, team, year, anz);
  if (!named(swimmerYears)) return byStatement ? XM_RELAY_TAKEN : XM_RELAY_REFUSED;
  if (!swimmersFit(ranking, swimmerYears, year, anz)) return XM_RELAY_REFUSED;
  return byStatement ? XM_RELAY_TAKEN : XM_RELAY_BY_SWIMMERS;
}

XM_RELAYVERDICT xmJudgeRelay(const std::vector<XM_AGECLASS>& eventRankings, const XM_MEETAGES& meet,
                             const XM_AGECLASS& team, const std::vector<std::int64_t>& swimmerYears,
                             std::int64_t year, std::int64_t anz) {
  XM_RELAYVERDICT verdict;
  std::vector<XM_AGECLASS> bySwimmers;
  for (const XM_AGECLASS& r : eventRankings) {
    const int fit = xmRelayFit(r, meet, team, swimmerYears, year, anz);
    if (fit == XM_RELAY_TAKEN) return {XM_RELAY_TAKEN, ""};
    // Only remembered for now, because a later ranking may still be met by the statement, and that
    // result takes precedence.
    if (fit == XM_RELAY_BY_SWIMMERS) bySwimmers.push_back(r);
  }
  if (!bySwimmers.empty())
    return {XM_RELAY_BY_SWIMMERS, "Altersangabe der Staffel (" + xmAgeClassText(team) +
                                      ") passt zu keiner Wertung, ihre gemeldeten Schwimmer passen zu " +
                                      list(bySwimmers)};
  std::string text = "keine passende Wertung gefunden";
  if (!eventRankings.empty()) {
    std::string swimmers;
    if (named(swimmerYears)) {
      // Dereferencing is allowed because named has ruled out an empty list. The years 2010 and
      // 2012 are shown as "2010–2012", equal years just once.
      const auto [lo, hi] = std::minmax_element(swimmerYears.begin(), swimmerYears.end());
      swimmers = ", Schwimmer Jahrgang " + std::to_string(*lo) + (*lo == *hi ? "" : "–" + std::to_string(*hi));
    }
    text += " (Staffel " + xmAgeClassText(team) + swimmers + ", " +
            (eventRankings.size() > 1 ? "Wertungen " : "Wertung ") + list(eventRankings) + ")";
  }
  // Only the text is set; the kind of verdict keeps the default value of XM_RELAYVERDICT.
  verdict.zText = text;
  return verdict;
}
