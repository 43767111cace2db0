/*
 * Reads and writes what a lane panel needs about a start: the lane list of a heat, the entrant and
 * possible replacements, relay legs, status and disqualification, and split times with laps. Most
 * functions select the competition database, run one parameterised query, copy the row into the
 * caller's structure and close the query before the next statement. They return 0 when a statement
 * fails, while a missing row still counts as success and shows in a found flag or in default
 * values. Changes to a start go through the shared wkcore writer, with ignore markers for the
 * columns that stay. The disqualification part works without the database: it filters text
 * templates by codes in their names and then fills their placeholders, asking the user where a
 * number is needed.
 */
#include "meet/wkprot_lane.h"

#include <algorithm>
#include <map>

#include "app/misc.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "db/wkcore.h"
#include "meet/wkmeergexp.h"
#include "meet/wkprot.h"
#include "swim/conv.h"

namespace {

// Passed to wkcoreWriteStart for each numeric column an update is to leave alone; kIgnore does the
// same for the disqualification text, where an empty string would be a real value.
constexpr std::int64_t kX = DB_IGNORE_INT;
const std::string kIgnore(DB_IGNORE_TEXT);

std::string genderWord(std::int64_t gens) {
  return convGender(std::to_string(gens), CONV_DB, CONV_GERMAN);
}

// A relay team as the choices show it: its name (club and number when it has none) and gender word.
std::string relayText(const std::string& name, const std::string& club, std::int64_t nr, std::int64_t gens) {
  return wkmeergexpTeamName(name, club, nr) + " " + genderWord(gens);
}

// A template name holds "Disq-ABCD-EFGHIJ"; the ten digits, false when it does not.
bool reasonDigits(const std::string& name, int digits[10]) {
  for (std::size_t at = name.find("Disq-"); at != std::string::npos; at = name.find("Disq-", at + 1)) {
    const std::string rest = name.substr(at + 5);
    if (rest.size() < 11 || rest[4] != '-') continue;
    bool ok = true;
    for (int i = 0, p = 0; i < 10 && ok; ++i, ++p) {
      // Steps over the dash at offset 4, so digit 4 is read from offset 5 and digit 9 from offset
      // 10, the last of the 11 characters checked for above.
      if (p == 4) ++p;
      ok = rest[static_cast<std::size_t>(p)] >= '0' && rest[static_cast<std::size_t>(p)] <= '9';
      if (ok) digits[i] = rest[static_cast<std::size_t>(p)] - '0';
    }
    if (ok) return true;
  }
  return false;
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // cannot loop forever.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

// Merges the starts, sorted by lane, with the lanes of the pool: `next` is the lowest lane not yet
// listed, and gaps before a start and after the last one become placeholder items with start id
// -1. With lanes 1 to 4 and starts on 2, 2 and 4 the list reads 1 empty, 2, 2, 3 empty, 4. A start
// outside the pool's range is listed too.
int wkprotQueryLaneItems(std::int64_t session, std::int64_t heat, std::vector<WKPROT_LANE_ITEM>& items) {
  items.clear();
  std::int64_t first = 0, last = 0;
  bool found = false;
  if (!wkprotQueryLaneRange(session, first, last, found)) return 0;
  if (!found) first = last = 0;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.id, start.bahn, start.sportler, sportler.name, sportler.vorname, start.staffel,"
                 " staffel.name, staffel.gens, COALESCE(staffel.nr, -1), verein.name"
                 " FROM ((start LEFT JOIN sportler ON start.sportler = sportler.id)"
                 " LEFT JOIN staffel ON start.staffel = staffel.id)"
                 " LEFT JOIN verein ON staffel.verein = verein.id"
                 " WHERE start.lauf = ? ORDER BY start.bahn ASC, start.id",
                 "", 0, -1, {heat}))
    return 0;
  auto empty = [&](std::int64_t lane) { items.push_back({lane, -1, "Bahn " + std::to_string(lane) + ": < keine Meldung >"}); };
  std::int64_t next = first;
  while (dbNextRow()) {
    const std::int64_t lane = dbGetLong(1);
    for (; next < lane && next <= last; ++next) empty(next);
    WKPROT_LANE_ITEM item;
    item.iBahn = lane;
    item.iStart = dbGetLong(0);
    // The athlete decides first. The query turns a missing relay number into -1, so 0 or more
    // means that a relay row was joined; a start with neither shows the lane with an empty name.
    const std::string name = dbGetLong(2) >= 0   ? miscFormatName(dbGetString(3), dbGetString(4))
                             : dbGetLong(8) >= 0 ? relayText(dbGetString(6), dbGetString(9), dbGetLong(8), dbGetLong(7))
                                                 : std::string();
    item.zText = "Bahn " + std::to_string(lane) + ": " + name;
    items.push_back(item);
    // Only moves forward: a second start on the same lane leaves `next` where it is, so no
    // placeholder appears between the two.
    if (lane + 1 > next) next = lane + 1;
  }
  dbFinishQuery();
  for (; next <= last; ++next) empty(next);
  return 1;
}

// The structure is reset first, so nothing of a previously shown start survives when this one is
// gone.
int wkprotQueryStartInfo(std::int64_t start, WKPROT_START_INFO& info) {
  info = WKPROT_START_INFO{};
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.sportler, sportler.verein, start.staffel, staffel.verein, start.meldezeit, start.status,"
                 " start.disqbem, start.disqzeit FROM (start LEFT JOIN sportler ON start.sportler = sportler.id)"
                 " LEFT JOIN staffel ON start.staffel = staffel.id WHERE start.id = ?",
                 "", 0, -1, {start}))
    return 0;
  if (dbNextRow()) {
    info.bFound = true;
    info.iSportler = dbGetLong(0);
    info.iStaffel = dbGetLong(2);
    // The club is that of the athlete, else that of the relay, else -1; both joined columns are
    // read by the same query because a start may hold either kind.
    info.iVerein = info.iSportler >= 0 ? dbGetLong(1) : info.iStaffel >= 0 ? dbGetLong(3) : -1;
    info.iMeldezeit = dbGetLong(4);
    info.iStatus = dbGetLong(5);
    info.zDisqbem = dbGetString(6);
    info.iDisqzeit = dbGetLong(7);
  }
  dbFinishQuery();
  return 1;
}

// Offers the club's athletes and relays that fit the competition's gender. Only 0 and 1 restrict
// the choice; any other value lists everyone. A competition without row counts as 0 and is
// therefore filtered as well.
int wkprotQueryEntrants(std::int64_t competition, std::int64_t club, std::vector<WKPROT_ENTRANT>& athletes,
                        std::vector<WKPROT_ENTRANT>& relays) {
  athletes.clear();
  relays.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT wettkampf.gens FROM wettkampf WHERE wettkampf.id = ?", "", 0, -1, {competition})) return 0;
  const std::int64_t gens = dbNextRow() ? dbGetLong(0) : 0;
  dbFinishQuery();
  const bool filter = gens == 0 || gens == 1;
  // Both queries below share these parameters, so their placeholders must stay in the order club,
  // then gender, and the second one may exist only when the filter is on.
  const rt::DbParams params = filter ? rt::DbParams{club, gens} : rt::DbParams{club};
  if (!dbExecute(std::string("SELECT DISTINCT sportler.id, sportler.name, sportler.vorname, sportler.datum, sportler.gens"
                             " FROM sportler WHERE sportler.verein = ?") +
                     (filter ? " AND sportler.gens = ?" : "") + " ORDER BY sportler.name, sportler.vorname",
                 "", 0, -1, params))
    return 0;
  // Dates are numbers of the form yyyymmdd, so dividing by 10000 leaves the year: 20080512 gives
  // 2008.
  while (dbNextRow())
    athletes.push_back({dbGetLong(0),
                        miscFormatName(dbGetString(1), dbGetString(2)) + " (" + std::to_string(dbGetLong(3) / 10000) + ")",
                        dbGetLong(4)});
  dbFinishQuery();
  if (!dbExecute(std::string("SELECT staffel.id, staffel.name, staffel.gens, staffel.nr, verein.name"
                             " FROM staffel LEFT JOIN verein ON staffel.verein = verein.id WHERE staffel.verein = ?") +
                     (filter ? " AND staffel.gens = ?" : "") + " ORDER BY staffel.nr",
                 "", 0, -1, params))
    return 0;
  while (dbNextRow())
    relays.push_back(
        {dbGetLong(0), relayText(dbGetString(1), dbGetString(4), dbGetLong(3), dbGetLong(2)), dbGetLong(2)});
  dbFinishQuery();
  return 1;
}

// Looks for another start of the same entrant in this competition. Athlete and relay are both
// compared, so the unused one must be passed with the value the table stores for it. The start's
// own id is excluded, which lets an unchanged entry pass. Heat number and lane are set only when
// found is true.
int wkprotFindDuplicate(std::int64_t competition, std::int64_t start, std::int64_t sportler, std::int64_t staffel,
                        bool& found, std::int64_t& laufNr, std::int64_t& bahn) {
  found = false;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT lauf.nr, start.bahn FROM start INNER JOIN lauf ON start.lauf = lauf.id"
                 " WHERE start.wettkampf = ? AND start.sportler = ? AND start.staffel = ? AND start.id <> ?",
                 "", 0, -1, {competition, sportler, staffel, start}))
    return 0;
  if (dbNextRow()) {
    found = true;
    laufNr = dbGetLong(0);
    bahn = dbGetLong(1);
  }
  dbFinishQuery();
  return 1;
}

// Three results: -1 when the lane already has as many starts as the heat allows, 0 after a
// failure, otherwise the writer's result. Callers must not test it as a plain true or false, since
// -1 counts as true.
int wkprotInsertStart(std::int64_t competition, std::int64_t heat, std::int64_t lane, std::int64_t sportler,
                      std::int64_t staffel, std::int64_t meldezeit) {
  std::vector<std::int64_t> holders;
  const int room = wkcoreLaneRoom(heat);
  if (room == 0 || !wkcoreLaneHolders(heat, lane, -1, holders)) return 0;
  if (static_cast<int>(holders.size()) >= room) return -1;
  return wkcoreWriteStart(0, competition, -1, sportler, staffel, heat, lane, meldezeit, -1, 0, -1, 0, "", -1);
}

// Exchanges the entrant and entry time in place: heat, lane, status and disqualification keep
// their stored values because their columns get the ignore markers.
int wkprotUpdateEntry(std::int64_t start, std::int64_t competition, std::int64_t sportler, std::int64_t staffel,
                      std::int64_t meldezeit) {
  return wkcoreWriteStart(1, competition, start, sportler, staffel, kX, kX, meldezeit, kX, kX, kX, kX, kIgnore, kX);
}

int wkprotRemoveStart(std::int64_t start) {
  return dbDeleteCascadeWk("start", "id", start, "");
}

// Builds one row per leg, using the stored position as index, so legs without a swimmer show up as
// empty rows. The list covers at least the competition's number of legs and grows further when a
// swimmer is stored at a higher position. A relay of four with swimmers on 1 and 3 gives rows 1 to
// 4, with 2 and 4 empty.
int wkprotQueryRelaySwimmers(std::int64_t competition, std::int64_t start, std::vector<WKPROT_SWIMMER_ROW>& rows,
                             std::int64_t& totalAge) {
  rows.clear();
  totalAge = 0;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT wettkampf.anz, abschnitt.datum FROM wettkampf INNER JOIN abschnitt"
                 " ON wettkampf.abschnitt = abschnitt.id WHERE wettkampf.id = ?",
                 "", 0, -1, {competition}))
    return 0;
  std::int64_t anz = 0, datum = 0;
  if (dbNextRow()) {
    anz = dbGetLong(0);
    datum = dbGetLong(1);
  }
  dbFinishQuery();
  if (!dbExecute("SELECT staffelsportler.position, sportler.id, sportler.name, sportler.vorname, sportler.datum,"
                 " sportler.gens FROM staffelsportler INNER JOIN sportler ON staffelsportler.sportler = sportler.id"
                 " WHERE staffelsportler.start = ? ORDER BY staffelsportler.position, staffelsportler.id",
                 "", 0, -1, {start}))
    return 0;
  while (dbNextRow()) {
    const std::int64_t position = std::max<std::int64_t>(dbGetLong(0), 0);
    if (position > 1000) continue;  // a broken position would make the list endless
    if (rows.size() < static_cast<std::size_t>(position + 1)) rows.resize(static_cast<std::size_t>(position + 1));
    // Taken only after the resize above, which may move the rows and would leave an earlier
    // reference dangling.
    WKPROT_SWIMMER_ROW& r = rows[static_cast<std::size_t>(position)];
    r.iSportler = dbGetLong(1);
    r.zName = miscFormatName(dbGetString(2), dbGetString(3));
    r.iJahr = dbGetLong(4) / 10000;
    r.iGens = dbGetLong(5);
    // Age counts by calendar year, without regard to the birthday: a session in 2024 and birth
    // year 2008 add 16.
    totalAge += datum / 10000 - r.iJahr;
  }
  dbFinishQuery();
  // The sign test comes before the cast, since a negative count could turn into a huge unsigned
  // size.
  if (anz >= 0 && rows.size() < static_cast<std::size_t>(anz + 1)) rows.resize(static_cast<std::size_t>(anz + 1));
  // Numbered while the index still equals the position; after the removal of row 0 below, the
  // index would be one too low.
  for (std::size_t p = 0; p < rows.size(); ++p) rows[p].iPosition = static_cast<std::int64_t>(p);
  // Legs count from 1: an empty row 0 would read as a fifth place of a four-leg relay.
  if (!rows.empty() && rows.front().iSportler < 0) rows.erase(rows.begin());
  return 1;
}

// The position is written only when the swimmer is in the relay, so callers must look at found
// before using it.
int wkprotSwimmerPosition(std::int64_t start, std::int64_t sportler, bool& found, std::int64_t& position) {
  found = false;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT staffelsportler.position FROM staffelsportler"
                 " WHERE staffelsportler.start = ? AND staffelsportler.sportler = ?",
                 "", 0, -1, {start, sportler}))
    return 0;
  if (dbNextRow()) {
    found = true;
    position = dbGetLong(0);
  }
  dbFinishQuery();
  return 1;
}

// Clears the leg before filling it, so a position does not end up with two swimmers; if the delete
// fails nothing is inserted. A negative athlete id just empties the leg.
int wkprotSetSwimmer(std::int64_t start, std::int64_t position, std::int64_t sportler) {
  if (!dbDeleteCascadeWk("staffelsportler", "start", start, "position = " + std::to_string(position))) return 0;
  if (sportler < 0) return 1;
  return wkcoreWriteStaffelsportler(0, -1, sportler, start, position);
}

// A start that no longer exists reads as status 0 with empty text and still returns 1; use
// wkprotQueryStartInfo where the difference matters.
int wkprotReadStatus(std::int64_t start, std::int64_t& status, std::string& disqbem) {
  status = 0;
  disqbem.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.status, start.disqbem FROM start WHERE start.id = ?", "", 0, -1, {start})) return 0;
  if (dbNextRow()) {
    status = dbGetLong(0);
    disqbem = dbGetString(1);
  }
  dbFinishQuery();
  return 1;
}

// Also resets the disqualification text to empty and its time to -1, so a reason does not outlive
// the status it belonged to. When both are to be stored, call this before
// wkprotWriteDisqualification, or the new reason is wiped.
int wkprotWriteStatus(std::int64_t start, std::int64_t status) {
  return wkcoreWriteStart(1, kX, start, kX, kX, kX, kX, kX, kX, kX, kX, status, "", -1);
}

int wkprotWriteDisqualification(std::int64_t start, const std::string& disqbem, std::int64_t disqzeit) {
  return wkcoreWriteStart(1, kX, start, kX, kX, kX, kX, kX, kX, kX, kX, kX, disqbem, disqzeit);
}

// The inner joins require a session and a pool, so a competition lacking either is reported as not
// found.
int wkprotQueryReasonCompetition(std::int64_t competition, WKPROT_REASON_WK& wk, bool& found) {
  found = false;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT wettkampf.anz, wettkampf.schwimmart, wettkampf.gens, wettkampf.distanz, anlage.bahnlaenge"
                 " FROM (wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
                 " INNER JOIN anlage ON abschnitt.anlage = anlage.id WHERE wettkampf.id = ?",
                 "", 0, -1, {competition}))
    return 0;
  if (dbNextRow()) {
    found = true;
    // Filled by position: the order of the selected columns has to match the order of the members
    // of WKPROT_REASON_WK.
    wk = {dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)};
  }
  dbFinishQuery();
  return 1;
}

// The order is fixed by wkprotDisqReasons, whose four result lists use the same indexes.
const std::vector<std::string>& wkprotReasonHeadings() {
  static const std::vector<std::string> headings = {"Start", "Wende", "Zielanschlag", "Strecke/Sonstiges"};
  return headings;
}

// Returns, per heading, indexes into `templates`, which are valid only as long as that list is
// unchanged. The first four digits of a name choose the headings, and one template can stand under
// several; the last six say for which races it is offered.
std::vector<std::vector<std::size_t>> wkprotDisqReasons(const std::vector<PG_TEXT_ITEM>& templates,
                                                      const WKPROT_REASON_WK& wk) {
  std::vector<std::vector<std::size_t>> out(4);
  const std::int64_t s = wk.iSchwimmart;
  for (std::size_t i = 0; i < templates.size(); ++i) {
    int d[10] = {};
    if (!reasonDigits(templates[i].zName, d)) continue;
    // Digits 4 to 8 each stand for one remainder of the stroke code modulo 5, so codes five apart
    // share their reasons: code 8 gives (8 - 3) % 5 = 0 and is matched by digit 4, just like code
    // 3. Digit 9 adds the template for competitions with more than one swimmer, whatever the
    // stroke.
    const bool offered = (d[4] && (s - 3) % 5 == 0) || (d[5] && (s - 2) % 5 == 0) || (d[6] && (s - 1) % 5 == 0) ||
                         (d[7] && s % 5 == 0) || (d[8] && (s - 4) % 5 == 0) || (d[9] && wk.iAnz > 1);
    if (!offered) continue;
    if (d[0]) out[0].push_back(i);
    // A race of one pool length has no turn; its turn reasons are left out.
    if (d[1] && wk.iDistanz == wk.iBahnlaenge) continue;
    if (d[1]) out[1].push_back(i);
    if (d[2]) out[2].push_back(i);
    if (d[3]) out[3].push_back(i);
  }
  // Each reason went in directly below its heading: the last one listed stands first.
  for (auto& heading : out) std::reverse(heading.begin(), heading.end());
  return out;
}

// Fills the {{NAME}} placeholders of a template. Gender 0 takes the first word of a pair, any
// other value the second. Mode 1 puts bracketed markers where a number belongs and asks nothing;
// otherwise `ask` is called, and without a callback the number counts as 0 and its place stays
// empty.
std::string wkprotDisqText(const std::string& text, std::int64_t gender, int mode,
                           const std::function<std::string(const std::string& question)>& ask) {
  static const std::map<std::string, std::pair<const char*, const char*>> words = {
      {"S", {"Schwimmerin", "Schwimmer"}},
      {"SG", {"Die Schwimmerin", "Der Schwimmer"}},
      {"SK", {"die Schwimmerin", "der Schwimmer"}},
      {"SKG", {"der Schwimmerin", "des Schwimmers"}},
      {"BG", {"Die", "Der"}},
      {"BK", {"die", "der"}},
      {"SKU", {"eine Schwimmerin", "ein Schwimmer"}},
      {"SGU", {"Eine Schwimmerin", "Ein Schwimmer"}},
      {"G", {"der", "des"}},
      {"GS", {"Schwimmerin", "Schwimmers"}},
  };
  static const char* const ordinals[] = {"ersten", "zweiten", "dritten", "vierten", "fünften", "sechsten",
                                         "siebten", "achten", "neunten", "zehnten", "elften", "zwölften"};
  // Read by the rule of its kind: an answer beyond it is asked again, with the rule's message
  // above the question; an empty answer (or a cancel) leaves the place empty.
  auto number = [&](const std::string& question, const MiscNumberRule& rule, const char* label) -> std::int64_t {
    if (!ask) return 0;
    std::string asked = question;
    for (;;) {
      const std::string answer = ask(asked);
      std::int64_t value = 0;
      std::string message;
      if (miscReadNumber(answer, rule, label, value, message)) return value;
      asked = message + "\n\n" + question;
    }
  };
  std::string out = text;
  for (std::size_t p = out.find("{{"); p != std::string::npos; p = out.find("{{", p + 1)) {
    const std::size_t close = out.find("}}", p);
    // Without closing braces the name is empty; the replacement then looks for "{{}}", and the
    // loop ends below with the unclosed rest kept as it is.
    const std::string name = close == std::string::npos ? "" : out.substr(p + 2, close - p - 2);
    std::string with;
    if (auto it = words.find(name); it != words.end()) {
      with = gender == 0 ? it->second.first : it->second.second;
    } else if (name == "METER") {
      if (mode == 1) {
        with = "[nach X m]";
      } else if (const std::int64_t m = number("Verstoß nach wie vielen Metern Schwimmstrecke?", kMiscNumberDistance, "Meter");
                 m != 0) {
        with = "nach " + std::to_string(m) + " m";
      }
    } else if (name == "WENDE") {
      if (mode == 1) {
        with = "[Nr.]";
      } else if (const std::int64_t w = number("Verstoß bei welcher Wende", kMiscNumberCount, "Wende"); w >= 1 && w <= 12) {
        with = ordinals[w - 1];
      } else if (w != 0) {
        with = std::to_string(w) + ".";
      }
    }
    // Replaces all occurrences at once, so a number asked for once serves every repetition of its
    // placeholder. The braces belong to the search text, which keeps "S" from matching inside
    // "SG". An unknown name is replaced by nothing.
    out = replaceAll(out, "{{" + name + "}}", with);
    if (close == std::string::npos) break;
  }
  return out;
}

// One row for each planned split point, whether a time is recorded or not; recorded distances that
// are not planned points do not appear. A competition without split points succeeds with an empty
// list and without reading the splits.
int wkprotSplitRows(std::int64_t competition, std::int64_t start, std::vector<WKPROT_SPLIT_ROW>& rows) {
  rows.clear();
  const std::int64_t k = wkprotSplitCount(competition);
  if (k == 0) return 1;
  std::vector<std::pair<std::int64_t, std::int64_t>> splits;
  if (!wkprotQuerySplits(start, splits)) return 0;
  std::map<std::int64_t, std::int64_t> byDistance(splits.begin(), splits.end());
  std::int64_t previous = 0;
  for (std::int64_t i = 1; i <= k; ++i) {
    WKPROT_SPLIT_ROW r;
    r.iNr = i;
    r.iDistanz = wkprotSplitDistance(competition, i);
    if (auto it = byDistance.find(r.iDistanz); it != byDistance.end()) r.iZeit = it->second;
    const std::int64_t t = r.iZeit < 0 ? 0 : r.iZeit;
    // A lap needs a time in this row and in the one directly before it. Times 3120 and 6533 give a
    // lap of 3413 in the second row; if the second time is missing, neither the second nor the
    // third row gets one, so a lap never spans two sections.
    if (previous > 0 && t - previous > 0) r.iLap = t - previous;
    previous = t;
    rows.push_back(r);
  }
  return 1;
}

// Deletes by start and distance together, so the other splits of the start stay, unlike with
// wkprotDeleteSplits.
int wkprotRemoveSplit(std::int64_t start, std::int64_t distance) {
  dbSelect(DB_COMPETITION);
  return dbExecute("DELETE FROM zwischenzeit WHERE start = ? AND distanz = ?", "", 1, -1, {start, distance});
}
