// Start cards: heats and lanes into cards, starts placed on them, filters, orders and the document.
#include "meet/wkstartk.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "meet/wkmeergexp.h"
#include "meet/wkpick.h"
#include "swim/conv.h"

namespace {

std::string dec(std::int64_t v) {
  return std::to_string(v);
}

// Placing key of a card: competition, heat number, lane.
using CardKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
using HeatKey = std::pair<std::int64_t, std::int64_t>;

// Both ends are inclusive. The 0 to 0 default still yields one card per heat, and placeStarts
// needs that card as the anchor for starts whose lane has no card.
struct LaneRange {
  std::int64_t first = 0, last = 0;
};

// Session id text -> lanes of its pool. One statement for all sessions.
bool readLaneRanges(const WKSTARTK_CHOICE& c, std::map<std::string, LaneRange>& ranges) {
  std::string sql =
      "SELECT abschnitt.id, anlage.erstebahn, anlage.letztebahn FROM anlage"
      " INNER JOIN abschnitt ON abschnitt.anlage = anlage.id WHERE abschnitt.veranstaltung = ?";
  // The parameters follow the order of the question marks in the statement, so each condition
  // appended below pushes its value in the same step.
  rt::DbParams params{c.iMeet};
  if (c.iSession >= 0) {
    sql += " AND abschnitt.id = ?";
    params.push_back(c.iSession);
  }
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  // Lanes stored beyond any pool make no endless cards.
  while (dbNextRow())
    ranges[dec(dbGetLong(0))] = {miscClampCount(dbGetLong(1), kMiscNumberLane),
                                 miscClampCount(dbGetLong(2), kMiscNumberLane)};
  dbFinishQuery();
  return true;
}

// The common conditions on session and competitions.
void scope(const WKSTARTK_CHOICE& c, const std::string& list, std::string& sql, rt::DbParams& params) {
  // Appends to a statement that already ends in a WHERE condition and names both abschnitt and
  // wettkampf. readHeats and placeStarts share it, so the cards and the starts placed on them
  // cover the same sessions and competitions.
  if (c.iSession >= 0) {
    sql += " AND abschnitt.id = ?";
    params.push_back(c.iSession);
  }
  // The list holds ids read from the database, written in decimal.
  if (!list.empty()) sql += " AND wettkampf.id IN (" + list + ")";
}

// One card per lane of every heat, in base order.
bool readHeats(const WKSTARTK_CHOICE& c, const std::string& list, std::map<std::string, LaneRange>& ranges,
               std::vector<START_CARD>& cards) {
  std::string sql =
      "SELECT abschnitt.id, wettkampf.nr, lauf.nr, wettkampf.id FROM (wettkampf"
      " INNER JOIN lauf ON lauf.wettkampf = wettkampf.id)"
      " INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id WHERE abschnitt.veranstaltung = ?";
  rt::DbParams params{c.iMeet};
  scope(c, list, sql, params);
  // This order is the base order. The later sorts are stable and keep it among equal cards, so
  // changing it changes all print orders.
  sql += " ORDER BY abschnitt.nr, wettkampf.sortpos, lauf.nr";
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  while (dbNextRow()) {
    // A session without a pool row gets lanes 0 to 0.
    const LaneRange& r = ranges[dec(dbGetLong(0))];
    for (std::int64_t lane = r.first; lane <= r.last; ++lane) {
      START_CARD card;
      // The id identifies the competition when starts are placed; the number is only printed,
      // because heats and final can share one number.
      card.iWettkampf = dbGetLong(3);
      card.iWkNr = dbGetLong(1);
      card.iLaufNr = dbGetLong(2);
      card.iBahn = lane;
      cards.push_back(std::move(card));
    }
  }
  dbFinishQuery();
  return true;
}

// Reads the current row of the query in placeStarts by column position, so the column list there
// and the indexes here must change together. Competition number, heat and lane are not set here;
// they come from readHeats or from the extra card.
void fill(START_CARD& card) {
  card.iStart = dbGetLong(0);
  card.iMeldezeit = dbGetLong(11);
  card.zWkName = dbGetString(13);
  // Heats and final of one number share it: the card names its round, as the start list does.
  card.zWkName += wkpickRoundSuffix(dbGetLong(16));
  // The athlete id decides first, the relay id second. The joined columns of the other kind hold
  // nothing useful for this row.
  if (dbGetLong(3) >= 0) {
    card.zStarter = miscFormatName(dbGetString(5), dbGetString(6));
    // The date is stored as year, month and day in one number: 20080514 / 10000 gives 2008.
    card.iJahrgang = dbGetLong(7) / 10000;
    // Only the club id is known here; clubNames later swaps the text for the name.
    card.zVerein = dec(dbGetLong(8));
  } else if (dbGetLong(4) >= 0) {
    card.zStarter = dbGetString(9);
    card.iStaffelNr = dbGetLong(15);
    card.iJahrgang = 0;
    card.zVerein = dec(dbGetLong(10));
  }
}

// Places the starts on their cards through a lookup of (competition, heat, lane). A start without
// a free card of its own gets an extra card behind its heat's lane cards, so no start is lost.
bool placeStarts(const WKSTARTK_CHOICE& c, const std::string& list, std::vector<START_CARD>& cards) {
  // A start refers to an athlete or to a relay team, hence the two LEFT JOINs: inner joins would
  // drop each start that lacks one of them. The inner join on lauf leaves out starts without a
  // heat.
  std::string sql =
      "SELECT start.id, lauf.nr, start.bahn, start.sportler, start.staffel, sportler.name, sportler.vorname,"
      " sportler.datum, sportler.verein, staffel.name, staffel.verein, start.meldezeit, wettkampf.nr,"
      " wettkampf.name, wettkampf.id, staffel.nr, wettkampf.art"
      " FROM ((((start INNER JOIN lauf ON start.lauf = lauf.id)"
      " INNER JOIN wettkampf ON start.wettkampf = wettkampf.id)"
      " INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
      " LEFT JOIN sportler ON start.sportler = sportler.id)"
      " LEFT JOIN staffel ON start.staffel = staffel.id WHERE abschnitt.veranstaltung = ?";
  rt::DbParams params{c.iMeet};
  scope(c, list, sql, params);
  // The club hangs on the athlete or on the relay team, so the same id is compared with both and
  // pushed twice.
  if (c.iClub >= 0) {
    sql += " AND (sportler.verein = ? OR staffel.verein = ?)";
    params.push_back(c.iClub);
    params.push_back(c.iClub);
  }
  if (c.iAthlete >= 0) {
    sql += " AND start.sportler = ?";
    params.push_back(c.iAthlete);
  }
  if (c.iRelay >= 0) {
    sql += " AND start.staffel = ?";
    params.push_back(c.iRelay);
  }
  if (c.iLane >= 0) {
    sql += " AND start.bahn = ?";
    params.push_back(c.iLane);
  }
  // The order by start.id decides who gets the regular card when two starts share a lane: the
  // lower id is read first, the other becomes an extra card.
  sql += " ORDER BY abschnitt.nr, wettkampf.sortpos, lauf.nr, start.bahn, start.id";

  std::map<CardKey, std::size_t> lookup;
  std::map<HeatKey, std::size_t> heatEnd;  // index of the heat's last lane card
  // Cards of one heat are adjacent and in lane order, so the last write to heatEnd leaves the
  // index of the highest lane.
  for (std::size_t i = 0; i < cards.size(); ++i) {
    lookup.emplace(CardKey{cards[i].iWettkampf, cards[i].iLaufNr, cards[i].iBahn}, i);
    heatEnd[{cards[i].iWettkampf, cards[i].iLaufNr}] = i;
  }
  // Extras are collected apart because inserting them into cards while reading would shift the
  // indexes held in lookup and heatEnd.
  std::map<std::size_t, std::vector<START_CARD>> extras;  // behind the card with this index

  if (!dbExecute(sql, "", 0, -1, params)) return false;
  while (dbNextRow()) {
    const std::int64_t wk = dbGetLong(14), heat = dbGetLong(1), lane = dbGetLong(2);
    auto it = lookup.find({wk, heat, lane});
    // fill sets iStart, so a card that already took a start no longer counts as empty and a second
    // start on the lane falls through to the extra card.
    if (it != lookup.end() && cards[it->second].iStart == kStartCardEmpty) {
      fill(cards[it->second]);
      continue;
    }
    auto end = heatEnd.find({wk, heat});
    if (end == heatEnd.end()) continue;  // not reached: every heat has a card
    // With lanes 1 to 8, a start on lane 9 gets a card of its own behind the card of lane 8. The
    // fields readHeats would have set are copied here from the row.
    START_CARD extra;
    extra.iWettkampf = wk;
    extra.iWkNr = dbGetLong(12);
    extra.iLaufNr = heat;
    extra.iBahn = lane;
    fill(extra);
    extras[end->second].push_back(std::move(extra));
  }
  dbFinishQuery();
  if (extras.empty()) return true;
  std::vector<START_CARD> merged;
  merged.reserve(cards.size() + extras.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    merged.push_back(std::move(cards[i]));
    auto e = extras.find(i);
    if (e != extras.end())
      for (START_CARD& x : e->second) merged.push_back(std::move(x));
  }
  cards = std::move(merged);
  return true;
}

// Club ids into names, each club read once.
bool clubNames(std::vector<START_CARD>& cards) {
  // Keyed by the club id as text, the form fill leaves in zVerein. Run this once per collection:
  // afterwards zVerein holds a name and can no longer be looked up as an id.
  std::map<std::string, std::string> names;
  for (START_CARD& card : cards) {
    if (card.iStart < 0) continue;
    auto it = names.find(card.zVerein);
    if (it == names.end()) {
      if (!dbExecute("SELECT verein.name FROM verein WHERE verein.id = ?", "", 0, -1,
                     {std::int64_t(std::strtoll(card.zVerein.c_str(), nullptr, 10))}))
        return false;
      // An id without a row gives an empty name, which is cached as well.
      std::string name = dbNextRow() ? dbGetString(0) : "";
      dbFinishQuery();
      it = names.emplace(card.zVerein, std::move(name)).first;
    }
    // The name must be in place before the team name is built from it in the next step.
    card.zVerein = it->second;
    if (card.iStaffelNr >= 0)
      card.zStarter = wkmeergexpTeamName(card.zStarter, card.zVerein, card.iStaffelNr);
  }
  return true;
}

// Stability keeps the base order within a lane, which stackWise relies on when it numbers the
// cards.
void byLane(std::vector<START_CARD>& cards) {
  std::stable_sort(cards.begin(), cards.end(),
                   [](const START_CARD& a, const START_CARD& b) { return a.iBahn < b.iBahn; });
}

// Compares bytes, not dictionary order: a name starting with an umlaut comes after one starting
// with Z. Cards of one club keep the order they had before.
void byClub(std::vector<START_CARD>& cards) {
  std::stable_sort(cards.begin(), cards.end(),
                   [](const START_CARD& a, const START_CARD& b) { return a.zVerein < b.zVerein; });
}

// Every lane fills pages of its own: its top thirds, then middle, then bottom thirds read the
// lane's cards in base order; blank slots fill the lane's last page.
void stackWise(std::vector<START_CARD>& cards) {
  byLane(cards);
  std::vector<START_CARD> out;
  out.reserve(cards.size() + 2 * cards.size() / 3 + 2);
  // Number of slots used by the lanes already done. It stays a multiple of three, so each lane
  // starts on a new page.
  std::int64_t base = 0;
  std::size_t i = 0;
  while (i < cards.size()) {
    std::size_t j = i;
    while (j < cards.size() && cards[j].iBahn == cards[i].iBahn) ++j;
    const std::int64_t n = static_cast<std::int64_t>(j - i);
    // stack is the third of the page being filled (1 top, 2 middle, 3 bottom), position the slot
    // within this lane's pages. For seven cards the slots run 1, 4, 7, then 2, 5, then 3, 6.
    std::int64_t stack = 1, position = 1;
    for (std::size_t k = i; k < j; ++k) {
      cards[k].iStapel = base + position;
      // True when position + 3 would pass n, meaning this third has no further card. The next card
      // then starts the following third on the lane's first page.
      if (position + 2 >= n) {
        if (stack < 3) {
          ++stack;
          position = stack;
        }
      } else {
        position += 3;
      }
      out.push_back(std::move(cards[k]));
    }
    // Seven cards leave 7 % 3 = 1, so two blanks take slots 8 and 9; six cards need none.
    const std::int64_t fillers = (3 - n % 3) % 3;
    for (std::int64_t f = 1; f <= fillers; ++f) {
      START_CARD filler;
      filler.iStart = kStartCardFiller;
      filler.iBahn = out.back().iBahn;
      filler.iStapel = base + n + f;
      out.push_back(std::move(filler));
    }
    base += n + fillers;
    i = j;
  }
  // Until here the cards stand in lane order and only carry their slot number; this sort turns the
  // numbers into the print sequence.
  std::stable_sort(out.begin(), out.end(),
                   [](const START_CARD& a, const START_CARD& b) { return a.iStapel < b.iStapel; });
  cards = std::move(out);
}

void cell(VECVI_DOCUMENT* doc, double width, double height, const std::string& text, std::int64_t ln,
          std::int64_t align = VECVI_ALIGN_LEFT) {
  vecviTextCell(doc, width, height, text, ln, VECVI_BORDER_NONE, align, VECVI_VALIGN_CENTER, 0);
}

// Draws one card in the current block; u is one percent of the page width, so the cells of a row
// add up to 100. Feeds and row heights sum to 89, with cells side by side counted once. An added
// row must still fit the third of a page that each card is given.
void card(VECVI_DOCUMENT* doc, double u, const START_CARD& c) {
  const bool start = c.iStart >= 0;
  static const std::string kTimes = "___:___,___   /   ___:___,___   /   ___:___,___   /   ___:___,___";
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD | VECVI_FONT_UNDERLINE, 4);
  vecviLn(doc, 7);
  cell(doc, 0, 5, "S T A R T K A R T E", VECVI_LN_NEXTLINE, VECVI_ALIGN_CENTER);
  vecviLn(doc, 5);
  vecviSetFontStyle(doc, VECVI_FONT_BOLD);
  cell(doc, 10 * u, 5, "WK:", VECVI_LN_RIGHT);
  cell(doc, 60 * u, 5, dec(c.iWkNr), VECVI_LN_RIGHT);
  cell(doc, 10 * u, 5, "Lauf:", VECVI_LN_RIGHT);
  cell(doc, 20 * u, 5, dec(c.iLaufNr), VECVI_LN_NEXTLINE);
  vecviSp(doc, 10 * u);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  cell(doc, 60 * u, 5, c.zWkName, VECVI_LN_RIGHT);
  vecviSetFontStyle(doc, VECVI_FONT_BOLD);
  cell(doc, 10 * u, 5, "Bahn:", VECVI_LN_RIGHT);
  cell(doc, 20 * u, 5, dec(c.iBahn), VECVI_LN_NEXTLINE);
  vecviLn(doc, 5);
  cell(doc, 10 * u, 5, "Starter:", VECVI_LN_RIGHT);
  cell(doc, 60 * u, 5, c.zStarter, VECVI_LN_RIGHT);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  // A relay team has no year; its cell stays empty like an empty lane's.
  cell(doc, 30 * u, 5, start && c.iJahrgang > 0 ? "(" + dec(c.iJahrgang) + ")" : "", VECVI_LN_NEXTLINE);
  vecviSp(doc, 10 * u);
  cell(doc, 90 * u, 5, c.zVerein, VECVI_LN_RIGHT);
  vecviLn(doc, 5);
  vecviSetFontStyle(doc, VECVI_FONT_BOLD);
  cell(doc, 0, 5, "Zeiten:", VECVI_LN_NEXTLINE);
  vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
  // An entry without a time leaves the cell empty, as the start list does.
  cell(doc, 30 * u, 5,
       start && c.iMeldezeit >= 1 ? "(Meldezeit: " + convTime(c.iMeldezeit, "", CONV_DB, CONV_GERMAN) + ")"
                                  : "",
       VECVI_LN_RIGHT);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  // The first three rows step straight down within the right-hand column beside the entry time;
  // the fourth returns to the left margin.
  for (int i = 0; i < 3; ++i) cell(doc, 70 * u, 6, kTimes, VECVI_LN_BELOW, VECVI_ALIGN_RIGHT);
  cell(doc, 70 * u, 6, kTimes, VECVI_LN_NEXTLINE, VECVI_ALIGN_RIGHT);
  vecviLn(doc, 5);
  cell(doc, 30 * u, 6, "Unterschrift", VECVI_LN_RIGHT);
  cell(doc, 70 * u, 6, "Endzeit: ___:___,___", VECVI_LN_NEXTLINE, VECVI_ALIGN_RIGHT);
  vecviLn(doc, 7);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
}

}  // namespace

// Walks the meet in running order and starts at whichever of the two ids comes first. With the
// order 4, 9, 7, 2, both (7, 9) and (9, 7) give "9,7".
std::string wkcoreCompetitionIdsBetween(std::int64_t meet, std::int64_t a, std::int64_t b) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT wettkampf.id FROM wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id"
                 " WHERE abschnitt.veranstaltung = ? ORDER BY abschnitt.nr, wettkampf.sortpos",
                 "", 0, -1, {meet}))
    return "";
  std::string text;
  std::int64_t other = -1;
  bool collecting = false;
  while (dbNextRow()) {
    const std::int64_t id = dbGetLong(0);
    if (!collecting && (id == a || id == b)) {
      collecting = true;
      // The end is the id not yet met. If a equals b, it is the current id and the loop stops
      // after one entry.
      other = id == a ? b : a;
    }
    if (!collecting) continue;
    text += dec(id) + ",";
    if (id == other) break;
  }
  dbFinishQuery();
  while (!text.empty() && text.back() == ',') text.pop_back();
  return text;
}

// Builds a card for every lane first, places the starts on them, then removes unwanted cards,
// resolves the clubs and sorts. Removal has to follow placing, because empty lanes are only known
// then, and sorting has to follow clubNames, because two orders compare club names.
int wkstartkCollect(const WKSTARTK_CHOICE& c, std::vector<START_CARD>& cards) {
  cards.clear();
  dbSelect(DB_COMPETITION);
  sysStatus("Wettkämpfe werden bezogen...", -1);
  std::string list;
  // A second competition without a first one sets no restriction.
  if (c.iFirst >= 0 && c.iSecond < 0)
    list = dec(c.iFirst);
  else if (c.iFirst >= 0 && c.iSecond >= 0)
    list = wkcoreCompetitionIdsBetween(c.iMeet, c.iFirst, c.iSecond);
  sysStatus("Bahnanzahl wird ermittelt...", -1);
  std::map<std::string, LaneRange> ranges;
  if (!readLaneRanges(c, ranges)) return 0;
  sysStatus("Wettkampffolge wird abgerufen...", -1);
  bool ok = readHeats(c, list, ranges, cards);
  if (ok) {
    sysStatus("Starts werden bezogen...", -1);
    ok = placeStarts(c, list, cards);
  }
  if (!ok) {
    cards.clear();
    return 0;
  }
  // With a club, athlete or relay filter, other people's starts are not read and their lanes would
  // look empty, so no empty card is kept. In the club orders a card without a club would sort to
  // the front.
  const bool keepEmpty =
      c.bEmptyLanes && c.iOrder >= 0 && c.iOrder <= 2 && c.iClub < 0 && c.iAthlete < 0 && c.iRelay < 0;
  if (!keepEmpty) {
    sysStatus("Leere Bahnen werden entfernt...", -1);
    std::erase_if(cards, [](const START_CARD& x) { return x.iStart == kStartCardEmpty; });
  }
  // The lane condition in placeStarts limits only the starts; the empty cards of the other lanes
  // are still here.
  if (c.iLane >= 0) {
    sysStatus("Nicht zu exportierende Bahnen werden entfernt...", -1);
    std::erase_if(cards, [&](const START_CARD& x) { return x.iBahn != c.iLane; });
  }
  sysStatus("Vereine werden ermittelt...", -1);
  if (!clubNames(cards)) {
    cards.clear();
    return 0;
  }
  sysStatus("Startkarten werden sortiert...", -1);
  wkstartkSort(cards, c.iOrder);
  return 1;
}

void wkstartkSort(std::vector<START_CARD>& cards, std::int64_t order) {
  switch (order) {
    case 0:
      byLane(cards);
      break;
    case 1:
      stackWise(cards);
      break;
    case 3:
      byClub(cards);
      break;
    // Sorting by the minor key first and by the major key with a stable sort gives club, then
    // lane, then base order.
    case 4:
      byLane(cards);
      byClub(cards);
      break;
    default:
      break;
  }
}

// Returns null when the document cannot be created; otherwise the document passes to the caller
// and is not released here.
VECVI_DOCUMENT* wkstartkDocument(const std::vector<START_CARD>& cards) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  if (!doc) return nullptr;
  vecviSetMargin(doc, VECVI_TOP, 12, VECVI_MARGIN_PAGE, 1);
  vecviBeginSection(doc, "", 0, 0);
  // Measured after the margin is set, so that width and height describe the area left for the
  // cards.
  const double u = vecviGetPageWidth(doc, 0, 1) / 100;
  const double t = vecviGetPageHeight(doc, 0, 1) / 3;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    sysStatus("Startkarten werden ausgegeben", static_cast<std::int64_t>(i * 100 / cards.size()));
    vecviBeginBlock(doc, 0);
    // A blank slot has to advance by a full third, or the next lane's stack would not start at the
    // top of a page.
    if (cards[i].iStart == kStartCardFiller)
      vecviLn(doc, t);
    else
      card(doc, u, cards[i]);
  }
  return doc;
}

int wkstartkQueryStarters(std::int64_t meet, std::int64_t club, std::vector<WKSTARTK_STARTER>& athletes,
                          std::vector<WKSTARTK_STARTER>& relays) {
  athletes.clear();
  relays.clear();
  dbSelect(DB_COMPETITION);
  rt::DbParams params{meet};
  // Both statements below join verein, so they share this condition and the same parameters.
  std::string where = " WHERE verein.veranstaltung = ?";
  if (club >= 0) {
    where += " AND verein.id = ?";
    params.push_back(club);
  }
  if (!dbExecute("SELECT sportler.id, sportler.name, sportler.vorname, sportler.gens FROM sportler"
                 " INNER JOIN verein ON sportler.verein = verein.id" +
                     where + " ORDER BY sportler.name, sportler.vorname",
                 "", 0, -1, params))
    return 0;
  while (dbNextRow()) athletes.push_back({dbGetLong(0), miscFormatName(dbGetString(1), dbGetString(2)), dbGetLong(3)});
  dbFinishQuery();
  if (!dbExecute("SELECT staffel.id, staffel.name, verein.name, staffel.nr FROM staffel"
                 " INNER JOIN verein ON staffel.verein = verein.id" +
                     where + " ORDER BY staffel.nr, staffel.name",
                 "", 0, -1, params))
    return 0;
  while (dbNextRow())
    relays.push_back({dbGetLong(0), wkmeergexpTeamName(dbGetString(1), dbGetString(2), dbGetLong(3)), 2});
  dbFinishQuery();
  return 1;
}

// Lists the whole span from lowest to highest lane, gaps included: starts on lanes 2, 3 and 6 give
// 2, 3, 4, 5, 6.
int wkstartkQueryLanes(std::int64_t meet, std::vector<std::int64_t>& lanes) {
  lanes.clear();
  dbSelect(DB_COMPETITION);
  // Starts without a lane hold -1; they name no lane.
  if (!dbExecute("SELECT MIN(start.bahn), MAX(start.bahn), COUNT(start.id) FROM (start"
                 " INNER JOIN wettkampf ON start.wettkampf = wettkampf.id)"
                 " INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id"
                 " WHERE abschnitt.veranstaltung = ? AND start.bahn >= 0",
                 "", 0, -1, {meet}))
    return 0;
  // The aggregate returns a row even without matching starts, with MIN and MAX being NULL; the
  // count tells that case apart from a real lane 0.
  if (dbNextRow() && dbGetLong(2) > 0)
    for (std::int64_t n = dbGetLong(0); n <= dbGetLong(1); ++n) lanes.push_back(n);
  dbFinishQuery();
  return 1;
}
