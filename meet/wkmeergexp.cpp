// Meet documents: the shared frame, the start list of one competition, the cover page, the document
// run and the competition tree with its check states.
#include "meet/wkmeergexp.h"
#include "meet/wkpick.h"

#include <map>

#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "meet/wkfinale.h"
#include "meet/wkmeergexp_frame.h"
#include "swim/conv.h"

namespace wkmeergexp {

std::string timeOfDay(std::int64_t value) {
  return convTimeOfDay(dec(value), CONV_DB, CONV_GERMAN, 0);
}

std::string date(std::int64_t value) {
  return convDate(dec(value), CONV_DB, CONV_GERMAN);
}

std::string entryTime(std::int64_t hundredths) {
  return hundredths >= 1 ? convTime(hundredths, "", CONV_DB, CONV_GERMAN) : "";
}

// The map is taken by non-const reference because operator[] adds a missing key as an empty
// string, so a field that was never read simply counts as empty here.
std::string subHeading(std::map<std::string, std::string>& h) {
  // A meet without sessions has no dates at all; it gets no date phrase.
  std::string text = h["Von"].empty() && h["Bis"].empty() ? "" : expDateRange(h["Von"], h["Bis"]);
  return text + expPlaceText(h["Anlage"], h["Ort"]);
}

// Creates an A4 page document for one table printed on its own and fills the caller's header with
// the meet's lines. The lines go in before expPageFooter, since that call already receives the
// header.
VECVI_DOCUMENT* aloneDocument(std::int64_t meet, std::int64_t session, EXP_HEADER& header) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  std::map<std::string, std::string> h;
  wkcoreReadMeetHeader(meet, h, session);
  expHeaderAddLine(header, kExpLineSubHeading, subHeading(h), "");
  expHeaderAddLine(header, kExpLineHeading, h["Name"], "");
  expPageFooter(doc, header);
  return doc;
}

}  // namespace wkmeergexp

using namespace wkmeergexp;

// Same two lines as in aloneDocument, but read with session -1, so the header speaks for the whole
// meet. It touches no document, so one header can serve a whole run.
EXP_HEADER wkmeergexpMeetHeader(std::int64_t meet, const std::string& title) {
  EXP_HEADER header;
  header.zTitle = title;
  std::map<std::string, std::string> h;
  wkcoreReadMeetHeader(meet, h, -1);
  expHeaderAddLine(header, kExpLineSubHeading, subHeading(h), "");
  expHeaderAddLine(header, kExpLineHeading, h["Name"], "");
  return header;
}

// A team's own name wins. Otherwise club and number form it: club "SV Nord" with number 2 gives
// "SV Nord 2", and without a club the result is "Staffel 2".
std::string wkmeergexpTeamName(const std::string& name, const std::string& club, std::int64_t nr) {
  if (!name.empty()) return name;
  return (club.empty() ? std::string("Staffel") : club) + " " + dec(nr);
}

// ---------------------------------------------------------------------------------------------
// Start list

namespace {

// Yellow green 153, 205, 49 (alpha, blue, green, red from the top byte down).
constexpr std::int64_t kMarkColor = 0xFF31CD99;

// One printed row, filled by readLine from a query row. The defaults matter: iStaffelNr stays -1
// for an athlete, which is how lineName tells the two kinds apart, and iVerein -1 finds no club
// name.
struct StartLine {
  std::int64_t iBahn = 0;
  std::string zName, zVorname, zJahrgang;
  std::int64_t iVerein = -1;
  std::int64_t iMeldezeit = 0;
  std::int64_t iStaffelNr = -1;  // team number of a relay start, -1 for an athlete's
  std::string zErsatz;           // a final's reserve: "1. Ersatz"
};

// A heat with its rows in print order. A competition that is not seeded uses a single Heat with
// iId -1 merely as a container for its list.
struct Heat {
  std::int64_t iId = -1, iNr = 0, iZeit = 0, iDoppel = 0, iPause = 0;
  std::string zPause;
  std::vector<StartLine> Lines;
};

// Columns 4.. of the start query: start.sportler, start.staffel, sportler.name, sportler.vorname,
// sportler.datum, sportler.verein, staffel.name, staffel.verein, start.meldezeit, start.bahn, staffel.nr.
bool readLine(int c, StartLine& line) {
  // An athlete id of 0 or more decides the kind of the row first. Only when there is none is the
  // relay id looked at, so a start carrying both is printed as the athlete's.
  if (dbGetLong(c) >= 0) {
    line.zName = dbGetString(c + 2);
    line.zVorname = dbGetString(c + 3);
    // The date is a number whose last four digits are month and day, so the integer division keeps
    // the year: 20080315 / 10000 = 2008.
    line.zJahrgang = dec(dbGetLong(c + 4) / 10000);
    line.iVerein = dbGetLong(c + 5);
  } else if (dbGetLong(c + 1) >= 0) {
    line.zName = dbGetString(c + 6);
    line.iVerein = dbGetLong(c + 7);
    line.iStaffelNr = dbGetLong(c + 10);
  } else {
    return false;  // neither athlete nor relay team
  }
  // Entry time and lane belong to the start itself, so both kinds of row share them. When false is
  // returned they stay unset and the callers drop the line.
  line.iMeldezeit = dbGetLong(c + 8);
  line.iBahn = dbGetLong(c + 9);
  return true;
}

// readLine addresses these eleven columns by offset, so their order is fixed. Placed after four
// leading columns they fill 4 to 14, and the heat query's two pause columns therefore sit at 15
// and 16. A column added here shifts those two.
const char* const kLineColumns =
    "start.sportler, start.staffel, sportler.name, sportler.vorname, sportler.datum, sportler.verein,"
    " staffel.name, staffel.verein, start.meldezeit, start.bahn, staffel.nr";

// A club missing from the map is passed on as an empty name, so an unnamed team still prints as
// "Staffel" and its number instead of a blank cell.
std::string lineName(const StartLine& line, const std::map<std::int64_t, std::string>& clubs) {
  if (line.iStaffelNr < 0)
    return line.zVorname.empty() ? line.zName : miscFormatName(line.zName, line.zVorname);
  auto club = clubs.find(line.iVerein);
  return wkmeergexpTeamName(line.zName, club == clubs.end() ? std::string() : club->second, line.iStaffelNr);
}

// Prints one table row. The six widths 4, 3, 41, 12, 25 and 15 add up to 100 u, so widening one
// column means narrowing another. The last cell ends the line; a negative number leaves the first
// cell blank.
void startLine(VECVI_DOCUMENT* doc, double u, std::int64_t number, const StartLine& line,
               const std::map<std::int64_t, std::string>& clubs, std::int64_t mark) {
  // The test for mark >= 0 is needed because -1 also stands for "no club" in a line. Without it, a
  // run with no marked club would highlight the rows that have none.
  const std::int64_t fill = mark >= 0 && line.iVerein == mark ? 1 : 0;
  auto club = clubs.find(line.iVerein);
  cell(doc, 4 * u, 5, number >= 0 ? dec(number) : "", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT, fill);
  cell(doc, 3 * u, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, fill);
  cell(doc, 41 * u, 5, (line.zErsatz.empty() ? "" : line.zErsatz + ": ") + lineName(line, clubs), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, fill);
  cell(doc, 12 * u, 5, line.zJahrgang, VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, fill);
  cell(doc, 25 * u, 5, club == clubs.end() ? "" : club->second, VECVI_LN_RIGHT, VECVI_BORDER_NONE,
       VECVI_ALIGN_LEFT, fill);
  cell(doc, 15 * u, 5, entryTime(line.iMeldezeit), VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT, fill);
}

// A text of its own replaces the whole phrase, so the length of the pause is then printed only if
// that text mentions it.
std::string pauseText(const std::string& text, std::int64_t pause) {
  return text.empty() ? "Pause (" + timeOfDay(pause) + " h)" : text;
}

}  // namespace

// Works in two stages: first everything is read into memory, then it is printed. A failed query
// returns 0 before the document has been touched, so no half-printed start list is left behind.
int wkmeergexpExportStartliste(std::int64_t kind, std::int64_t meet, std::int64_t competition, std::int64_t club,
                               std::int64_t firstPage, VECVI_DOCUMENT* doc, const EXP_HEADER& header,
                               const WKMEERGEXP_OPTIONS& o) {
  dbSelect(DB_COMPETITION);
  // Number, name and addition do not depend on the pool; a session without one has lanes 0 to 0.
  if (!dbExecute("SELECT wettkampf.nr, wettkampf.name, wettkampf.zusatz, wettkampf.pausenach, wettkampf.pausetext,"
                 " wettkampf.status, anlage.erstebahn, anlage.letztebahn, wettkampf.art"
                 " FROM (wettkampf LEFT JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
                 " LEFT JOIN anlage ON abschnitt.anlage = anlage.id WHERE wettkampf.id = ?",
                 "", 0, -1, {competition}))
    return 0;
  // These defaults stay in force when the competition is not found. Status 0 then leads into the
  // branch for an unseeded list.
  std::int64_t nr = 0, pause = 0, status = 0, first = 0, last = 0;
  std::string name, zusatz, pauseTextAfter;
  if (dbNextRow()) {
    nr = dbGetLong(0);
    name = dbGetString(1);
    zusatz = dbGetString(2);
    pause = dbGetLong(3);
    pauseTextAfter = dbGetString(4);
    status = dbGetLong(5);
    first = dbGetLong(6);
    last = dbGetLong(7);
    // Heats, final and swim-off of one number: the name line says which this is.
    name += wkpickRoundSuffix(dbGetLong(8));
  }
  dbFinishQuery();
  sysStatus("Meldeergebnis für Wettkampf Nr. " + dec(nr) + " wird exportiert...", -1);

  // Club names are loaded once for the meet and looked up by id per row, which spares the start
  // queries two further joins, one for athletes and one for teams.
  std::map<std::int64_t, std::string> clubs;
  if (!dbExecute("SELECT verein.id, verein.name FROM verein WHERE verein.veranstaltung = ?", "", 0, -1, {meet}))
    return 0;
  while (dbNextRow()) clubs[dbGetLong(0)] = dbGetString(1);
  dbFinishQuery();

  // Seeded is the status bit of a finished seeding.
  const bool seeded = (status & 2) != 0;
  std::vector<Heat> heats;
  std::int64_t heatCount = 0;
  if (!seeded) {
    // The container is added before the query, so heats.front() exists at printing time even when
    // the competition has no starts.
    heats.emplace_back();
    // The three zeros hold the places of the heat columns, so readLine can start at column 4 in
    // both branches. The start id settles equal entry times and keeps the order the same from one
    // export to the next.
    if (!dbExecute(std::string("SELECT start.id, 0, 0, 0, ") + kLineColumns +
                       " FROM (start LEFT JOIN sportler ON start.sportler = sportler.id)"
                       " LEFT JOIN staffel ON start.staffel = staffel.id"
                       " WHERE start.wettkampf = ? AND " + wkfinaleEntryCondition() +
                       " ORDER BY start.meldezeit, start.id",
                   "", 0, -1, {competition}))
      return 0;
    while (dbNextRow()) {
      StartLine line;
      if (readLine(4, line)) heats.back().Lines.push_back(std::move(line));
    }
    dbFinishQuery();
  } else {
    // The total is counted from the heats themselves. The query below reaches heats through their
    // starts, so a heat without starts is not printed but still counts in "Lauf 1 von 4".
    if (!dbExecute("SELECT COUNT(*) FROM lauf WHERE lauf.wettkampf = ?", "", 0, -1, {competition})) return 0;
    if (dbNextRow()) heatCount = dbGetLong(0);
    dbFinishQuery();
    if (!dbExecute(std::string("SELECT lauf.id, lauf.nr, lauf.zeit, lauf.doppel, ") + kLineColumns +
                       ", lauf.pausenach, lauf.pausetext"
                       " FROM ((start INNER JOIN lauf ON start.lauf = lauf.id)"
                       " LEFT JOIN sportler ON start.sportler = sportler.id)"
                       " LEFT JOIN staffel ON start.staffel = staffel.id"
                       " WHERE start.wettkampf = ? ORDER BY lauf.nr, start.bahn, start.id",
                   "", 0, -1, {competition}))
      return 0;
    while (dbNextRow()) {
      // A new heat begins where the id differs from the previous row's. This needs the rows of a
      // heat to be adjacent, which the ordering by lauf.nr gives as long as heat numbers are
      // distinct within the competition.
      if (heats.empty() || heats.back().iId != dbGetLong(0)) {
        Heat h;
        h.iId = dbGetLong(0);
        h.iNr = dbGetLong(1);
        h.iZeit = dbGetLong(2);
        h.iDoppel = dbGetLong(3);
        // Columns 15 and 16 follow the eleven of kLineColumns, which start at 4.
        h.iPause = dbGetLong(15);
        h.zPause = dbGetString(16);
        heats.push_back(std::move(h));
      }
      StartLine line;
      // The heat was added before its row is judged, so a heat whose rows are all rejected still
      // appears with its title.
      if (readLine(4, line)) heats.back().Lines.push_back(std::move(line));
    }
    dbFinishQuery();
  }
  // The reserves of a final wait beside its heats, named under them (also where the seeding was
  // undone: they are no entries of the list above).
  // A final ranked per age group names each reserve's ranking and lists them by ranking.
  std::vector<StartLine> reserves;
  {
    std::vector<WKFINALE_RESERVE> marks;
    if (!wkfinaleQueryReserves(competition, marks)) return 0;
    // Keyed by start id, so that each reserve mark can find its printed data. The map's own order
    // is not used for printing.
    std::map<std::int64_t, StartLine> lines;
    // The database is selected again because the wkfinale call came in between. The query must not
    // depend on which one that call left selected.
    dbSelect(DB_COMPETITION);
    if (!dbExecute(std::string("SELECT start.id, 0, 0, 0, ") + kLineColumns +
                       " FROM (start LEFT JOIN sportler ON start.sportler = sportler.id)"
                       " LEFT JOIN staffel ON start.staffel = staffel.id"
                       " WHERE start.wettkampf = ? AND start.ersatz > 0 AND start.lauf < 0 AND start.status <> -3",
                   "", 0, -1, {competition}))
      return 0;
    while (dbNextRow()) {
      StartLine line;
      if (readLine(4, line)) lines.emplace(dbGetLong(0), std::move(line));
    }
    dbFinishQuery();
    // Walking the marks rather than the map keeps the order wkfinaleQueryReserves delivered. A
    // mark whose start is not among the rows just read, for instance because it has a heat by now,
    // is passed over.
    for (const WKFINALE_RESERVE& m : marks)
      if (auto it = lines.find(m.iStart); it != lines.end()) {
        it->second.zErsatz = m.zText;
        reserves.push_back(it->second);
      }
  }
  // A kind that builds nothing has still run all the queries above, so their failures are
  // reported. Having nothing to print into is a success, not an error.
  if (!builds(kind) || !doc) return 1;

  expPageFooter(doc, header);
  // Set once for the whole list. startLine only switches the fill on or off per cell and relies on
  // this colour being current.
  vecviSetFillColor(doc, kMarkColor);
  expPageHeader(doc, header);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4.5);
  cell(doc, 0, 10, "Wettkampf " + dec(nr), VECVI_LN_NEXTLINE);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  vecviSetYPos(doc, -2, 1);
  cell(doc, 0, 6, name, VECVI_LN_NEXTLINE);
  if (!zusatz.empty()) {
    vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
    cell(doc, 0, 6, zusatz, VECVI_LN_NEXTLINE);
  }
  vecviLn(doc, 4);
  vecviBeginSection(doc, "", 0, firstPage);
  const double u = unit(doc);

  if (!seeded) {
    vecviSetFont(doc, "Arial", VECVI_FONT_UNDERLINE, 3);
    vecviBeginBlock(doc, 1);
    cell(doc, 0, 5, "Startliste", VECVI_LN_NEXTLINE);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    std::int64_t n = 0;
    // Without lanes the first column carries a running number from 1 in entry-time order.
    for (const StartLine& line : heats.front().Lines) startLine(doc, u, ++n, line, clubs, club);
    vecviLn(doc, 3);
    return 1;
  }

  for (const Heat& h : heats) {
    std::string title = "Lauf " + dec(h.iNr);
    // heatCount is the total of the competition, not the number of heats printed here.
    if (o.bLaufGesamt) title += " von " + dec(heatCount);
    vecviBeginBlock(doc, 0);
    vecviSetFont(doc, "Arial", VECVI_FONT_UNDERLINE, 3);
    cell(doc, 30 * u, 5, title, VECVI_LN_RIGHT);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    // A start time of 0 or less is not set.
    if (o.bLaufZeit && h.iZeit > 0) cell(doc, 0, 5, "(ca. " + timeOfDay(h.iZeit) + " Uhr)", VECVI_LN_RIGHT);
    vecviLn(doc, 5);
    // The two heats of a pair point at each other by number: heat 3 with value 1 names heat 4 and
    // the left side, heat 4 with value 2 names heat 3 and the right side. This assumes the
    // partners are numbered consecutively.
    if (h.iDoppel == 1 || h.iDoppel == 2) {
      vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
      cell(doc, 0, 5,
           h.iDoppel == 1 ? "Start in Doppelbahnbelegung zusammen mit Lauf " + dec(h.iNr + 1) + "; linke Seite"
                          : "Start in Doppelbahnbelegung zusammen mit Lauf " + dec(h.iNr - 1) + "; rechte Seite",
           VECVI_LN_NEXTLINE);
    }
    // The pool's lanes in order, then every start that found no lane of its own (outside the pool,
    // or a second start on a lane) in lane order, so that no start is left out.
    std::vector<bool> shown(h.Lines.size(), false);
    // Example for lanes 1 to 6 with starts on 3, 3 and 8: lane 3 takes the first of its two
    // starts, and the loop below prints the other one and then lane 8. With lanes 0 to 0 only lane
    // 0 is visited here and the remaining starts follow below.
    for (std::int64_t lane = first; lane <= last; ++lane) {
      std::size_t i = 0;
      while (i < h.Lines.size() && (shown[i] || h.Lines[i].iBahn != lane)) ++i;
      if (i < h.Lines.size()) {
        shown[i] = true;
        startLine(doc, u, lane, h.Lines[i], clubs, club);
      } else if (o.bBahnLeer) {
        // An empty lane shows only its number, and the feed of 5 matches the height of a full row.
        // With the option off the lane is skipped without a gap.
        cell(doc, 4 * u, 5, dec(lane), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
        vecviLn(doc, 5);
      }
    }
    for (std::size_t i = 0; i < h.Lines.size(); ++i)
      if (!shown[i]) startLine(doc, u, h.Lines[i].iBahn, h.Lines[i], clubs, club);
    vecviLn(doc, 3);
    // The heat's pause is the extra pause on top of the competition's pause per heat.
    if (h.iPause > 0) {
      vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
      cell(doc, 0, 5, pauseText(h.zPause, h.iPause), VECVI_LN_NEXTLINE);
      vecviLn(doc, 3);
    }
  }
  if (!reserves.empty()) {
    vecviBeginBlock(doc, 0);
    vecviSetFont(doc, "Arial", VECVI_FONT_UNDERLINE, 3);
    cell(doc, 0, 5, "Ersatz", VECVI_LN_NEXTLINE);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    // A reserve has no lane, so -1 leaves the number blank; its rank text stands in front of the
    // name instead.
    for (const StartLine& line : reserves) startLine(doc, u, -1, line, clubs, club);
    vecviLn(doc, 3);
  }
  // The competition's own pause comes last, after heats and reserves, because it follows the
  // competition as a whole.
  if (pause > 0) {
    vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
    cell(doc, 0, 5, pauseText(pauseTextAfter, pause), VECVI_LN_NEXTLINE);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Cover page

int wkmeergexpExportDeckblatt(std::int64_t kind, std::int64_t code, std::int64_t meet, std::int64_t session,
                              std::int64_t firstPage, VECVI_DOCUMENT*& doc) {
  sysStatus("Deckblatt wird exportiert...", -1);
  std::map<std::string, std::string> h;
  dbSelect(DB_COMPETITION);
  // The session is read ahead of the builds test, so a failing query returns 0 even when nothing
  // is to be printed.
  if (session >= 0) {
    if (!dbExecute("SELECT abschnitt.nr, abschnitt.datum FROM abschnitt WHERE abschnitt.id = ?", "", 0, -1,
                   {session}))
      return 0;
    if (dbNextRow()) {
      h["Abschnitt-Nr"] = dec(dbGetLong(0));
      h["Abschnitt-Datum"] = date(dbGetLong(1));
    }
    dbFinishQuery();
  }
  if (!builds(kind)) return 1;
  // doc is a reference to the caller's pointer: a cover printed alone creates its document here
  // and hands it back, while a run passes in the one it is filling.
  if (!doc) doc = vecviCreate("210,297", 1);
  wkcoreReadMeetHeader(meet, h, session);
  const double u = unit(doc);
  if (code != kWkmeergexpCoverShort && code != kWkmeergexpCoverPage) return 1;

  // A session's cover names its number and day, the meet's cover the range of dates. The place is
  // added to both.
  std::string occasion =
      session >= 0 ? h["Abschnitt-Nr"] + ". Abschnitt, " + h["Abschnitt-Datum"] : expDateRange(h["Von"], h["Bis"]);
  occasion += expPlaceText(h["Anlage"], h["Ort"]);
  // Eight lanes of 50 metres read "Wettkampfanlage: 8-x-50-m-Bahn".
  const std::string lanes = "Wettkampfanlage: " + h["Bahnen"] + "-x-" + h["Bahn"] + "-m-Bahn";

  // Header and footer are opened and left empty before the section starts, so that the cover does
  // not carry the ones the run set up. The start list sets its own again on each call.
  vecviBeginHeader(doc);
  vecviBeginFooter(doc);
  vecviBeginSection(doc, "", 0, firstPage > 0 ? firstPage : 0);
  vecviBeginBlock(doc, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 8);
  // The thick line size serves the two rules that frame the title block. It is put back to 0.2
  // after the second one, so the short cover's later rule is thin.
  vecviSetLineSize(doc, 0.8);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 8);
  vecviTextCell(doc, 0, 12, "M E L D E E R G E B N I S", VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_CENTER,
                VECVI_VALIGN_CENTER, 0);
  vecviLn(doc, 5);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 7);
  // A long meet name or pool takes the lines it needs.
  vecviParagraphCell(doc, 0, 0, h["Name"], VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_CENTER, 0);
  vecviLn(doc, 5);
  vecviSetFontSize(doc, 5);
  vecviParagraphCell(doc, 0, 0, occasion, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_CENTER, 0);
  vecviLn(doc, 8);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviSetLineSize(doc, 0.2);
  auto centred = [&](const std::string& text) {
    vecviTextCell(doc, 0, 6, text, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_CENTER, VECVI_VALIGN_CENTER, 0);
  };
  if (code == kWkmeergexpCoverShort) {
    vecviLn(doc, 4);
    vecviSetFontSize(doc, 4);
    centred("Veranstalter: " + h["Veranstalter"]);
    centred("Ausrichter: " + h["Ausrichter"]);
    vecviLn(doc, 3);
    vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
    vecviLn(doc, 3);
    vecviSetFontSize(doc, 3);
    // On the short cover the pool data forms one wrapping paragraph, which saves height for a
    // table below it. Depth, temperature and lane lines are left out when empty; the timing is
    // added regardless.
    std::string pool = lanes;
    if (!h["Tiefe"].empty()) pool += ", Wassertiefe: " + h["Tiefe"];
    if (!h["Temperatur"].empty()) pool += ", Temperatur: " + h["Temperatur"];
    if (!h["Leinen"].empty()) pool += ", Leinen: " + h["Leinen"];
    pool += ", " + h["Zeitnahme"];
    vecviParagraphCell(doc, 100 * u, 0, pool, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
    return 1;
  }
  vecviSetFontSize(doc, 4);
  vecviLn(doc, 10);
  centred("Veranstalter: " + h["Veranstalter"]);
  centred("Ausrichter: " + h["Ausrichter"]);
  // The large feed moves the pool data to the lower part of the page. It is tuned to the heights
  // above, so a meet name that wraps over more lines pushes this block further down.
  vecviLn(doc, 155);
  vecviSetFontSize(doc, 4);
  auto poolLine = [&](const std::string& text) {
    vecviTextCell(doc, 0, 6, text, VECVI_LN_BELOW, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
  };
  poolLine(lanes);
  if (!h["Tiefe"].empty()) poolLine("Wassertiefe: " + h["Tiefe"]);
  if (!h["Temperatur"].empty()) poolLine("Temperatur: " + h["Temperatur"]);
  if (!h["Leinen"].empty()) poolLine("Leinen: " + h["Leinen"]);
  poolLine(h["Zeitnahme"]);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Document run

namespace {

// Relies on the order of the cover codes: "none" must stay below kWkmeergexpCoverShort, and a new
// kind of cover must lie above it.
bool cover(std::int64_t code) {
  return code >= kWkmeergexpCoverShort;
}

}  // namespace

// Mirrors the choices of wkmeergexpBuildRun without building anything, so the two must change
// together. Documents for the whole meet count even with nothing checked in the tree, whereas
// session documents need a session that is checked or partly checked.
bool wkmeergexpRunHasContent(const WKMEERGEXP_RUN& r) {
  if (cover(r.iDeckGesamt1) || cover(r.iDeckGesamt2) || r.bGesAnzahl || r.bGesZtplan || r.bGesWkfolge) return true;
  const bool sessionDocs = cover(r.iDeckAbs1) || cover(r.iDeckAbs2) || r.bAbsAnzahl || r.bAbsZtplan || r.bAbsWkfolge;
  for (const WKMEERGEXP_TREE_ITEM& item : r.Tree) {
    if (item.iLevel == 1 && (item.iState & kWkmeergexpChecked)) return true;
    if (item.iLevel == 0 && sessionDocs && (item.iState & (kWkmeergexpChecked | kWkmeergexpPartly))) return true;
  }
  return false;
}

// Builds the whole run into one document and returns it, or nullptr for a kind that builds none.
// The meet's documents come first, then the tree in its given order.
VECVI_DOCUMENT* wkmeergexpBuildRun(std::int64_t kind, const WKMEERGEXP_RUN& r, const WKMEERGEXP_OPTIONS& o) {
  if (!builds(kind)) return nullptr;
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  const EXP_HEADER header = wkmeergexpMeetHeader(r.iMeet, "Meldeergebnis");
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  // The first section of the run takes the page number of the first page.
  std::int64_t firstPage = r.iFirstPage;
  // Hands out the page number once and 0 from then on: with a first page of 5 the calls yield 5,
  // 0, 0. It is called only in the argument list of a document really exported, so a deselected
  // one does not use the number up.
  auto first = [&] {
    const std::int64_t f = firstPage;
    firstPage = 0;
    return f;
  };
  // Prints one level, the meet or a session, in a fixed order: covers, entry counts, schedule,
  // competition order. The flag passes from one table to the next, so the order of these steps
  // matters.
  auto level = [&](std::int64_t session, std::int64_t cover1, std::int64_t cover2, bool anzahl, bool ztplan,
                   bool wkfolge) {
    if (cover(cover1)) wkmeergexpExportDeckblatt(kind, cover1, r.iMeet, session, first(), doc);
    if (cover(cover2)) wkmeergexpExportDeckblatt(kind, cover2, r.iMeet, session, first(), doc);
    // Only a short first cover without a second one leaves room below it on its page.
    int flag = cover1 >= kWkmeergexpCoverPage || cover(cover2) ||
                       (cover1 == kWkmeergexpCoverNone && cover2 == kWkmeergexpCoverNone)
                   ? 1
                   : 0;
    if (anzahl) {
      wkmeergexpExportMeldungsanzahl(kind, r.iMeet, session, first(), doc, &header, flag, o);
      flag = 1;
    }
    if (ztplan) {
      wkmeergexpExportZeitplan(kind, r.iMeet, session, first(), doc, &header, flag, o);
      flag = 1;
    }
    if (wkfolge) wkmeergexpExportWettkampffolge(kind, r.iMeet, session, first(), doc, &header, flag, o);
  };
  level(-1, r.iDeckGesamt1, r.iDeckGesamt2, r.bGesAnzahl, r.bGesZtplan, r.bGesWkfolge);
  // Session items are expected ahead of their competitions, which places a session's covers and
  // tables before its start lists. A partly checked session gets its documents too, but a
  // competition needs the full check.
  for (const WKMEERGEXP_TREE_ITEM& item : r.Tree) {
    if (item.iLevel == 1 && (item.iState & kWkmeergexpChecked))
      wkmeergexpExportStartliste(kind, r.iMeet, item.iId, r.iClub, first(), doc, header, o);
    else if (item.iLevel == 0 && (item.iState & (kWkmeergexpChecked | kWkmeergexpPartly)))
      level(item.iId, r.iDeckAbs1, r.iDeckAbs2, r.bAbsAnzahl, r.bAbsZtplan, r.bAbsWkfolge);
  }
  return doc;
}

// ---------------------------------------------------------------------------------------------
// Competition tree

int wkmeergexpQueryTree(std::int64_t meet, std::vector<WKMEERGEXP_TREE_ROW>& rows) {
  rows.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT abschnitt.id, abschnitt.nr, abschnitt.datum, wettkampf.id, wettkampf.nr, wettkampf.name,"
                 " wettkampf.art FROM abschnitt INNER JOIN wettkampf ON wettkampf.abschnitt = abschnitt.id"
                 " WHERE abschnitt.veranstaltung = ? ORDER BY abschnitt.nr, wettkampf.sortpos",
                 "", 0, -1, {meet}))
    return 0;
  std::int64_t session = -1;
  bool any = false;
  while (dbNextRow()) {
    // The flag any makes the first row open a head whatever its session id is; comparing with the
    // initial -1 alone would miss a session with that id.
    if (!any || dbGetLong(0) != session) {
      session = dbGetLong(0);
      any = true;
      rows.push_back({0, session, "Abschnitt " + dec(dbGetLong(1)) + " - " + date(dbGetLong(2))});
    }
    rows.push_back({1, dbGetLong(3), "WK " + wkpickEventText(dbGetLong(4), dbGetString(5), dbGetLong(6))});
  }
  dbFinishQuery();
  return 1;
}

// Reconciles the check boxes after a change by comparing the states now with those remembered. A
// changed session passes its state down to its competitions, then the session's state is worked
// out anew from them. Rows beyond the remembered list, or before the first session, keep what was
// read.
std::vector<unsigned> wkmeergexpSyncStates(const std::vector<int>& levels, const std::vector<unsigned>& now,
                                           const std::vector<unsigned>& remembered) {
  constexpr unsigned kOn = kWkmeergexpChecked, kPart = kWkmeergexpPartly;
  std::vector<unsigned> read(now.size());
  // Other state bits are masked off so that the comparisons by equality below work. The result
  // therefore holds only these two bits.
  for (std::size_t i = 0; i < now.size(); ++i) read[i] = now[i] & (kOn | kPart);
  std::vector<unsigned> out = read;
  std::size_t session = 0;
  unsigned sessionNew = 0, sessionOld = 0;
  bool inSession = false;
  std::size_t firstCompetition = 0;
  for (std::size_t i = 0; i < read.size() && i < levels.size(); ++i) {
    if (i >= remembered.size()) continue;
    if (levels[i] == 0) {
      session = i;
      sessionNew = read[i];
      sessionOld = remembered[i] & (kOn | kPart);
      inSession = true;
      firstCompetition = i + 1;
      continue;
    }
    if (!inSession) continue;
    const unsigned old = remembered[i] & (kOn | kPart);
    // A competition has nothing beneath it and cannot be partly checked, so it takes its session's
    // state, or unchecked if the session is partly checked as well.
    if (read[i] == kPart) {
      out[i] = sessionNew == kPart ? 0 : sessionNew;
    } else if (read[i] == old) {
      if (sessionNew == kOn && sessionOld != kOn)
        out[i] = kOn;
      else if (sessionNew != kOn && sessionNew != kPart && sessionOld != 0)
        out[i] = 0;
    }
    // The session is settled at its last competition, when out holds the final state of all of
    // them. A session without competitions never gets here and keeps its state as read.
    const bool lastOfSession = i + 1 >= read.size() || i + 1 >= levels.size() || levels[i + 1] == 0;
    if (!lastOfSession) continue;
    const std::size_t n = i + 1 - firstCompetition;
    std::size_t count = 0;
    if (sessionNew == kOn) {
      // Counts the unchecked ones: of three competitions with one just cleared the count is 1, so
      // a checked session drops to partly checked; at 3 it becomes unchecked, and at 0 it stays
      // checked.
      for (std::size_t k = firstCompetition; k <= i; ++k) count += (out[k] & (kOn | kPart)) == 0;
      if (count == n)
        out[session] = 0;
      else if (count > 0)
        out[session] = kPart;
    } else if (sessionNew == kPart) {
      // Counts competitions equal to the one before, the first always counting. Checked, unchecked
      // gives 1 of 2 and the session stays partly checked; once the second is checked too, 2 of 2
      // means all are alike and the session need not be partial.
      for (std::size_t k = firstCompetition; k <= i; ++k) count += k == firstCompetition || out[k] == out[k - 1];
      if (count == n)
        out[session] = read[i];
      else if (count > 0)
        out[session] = kPart;
    } else {
      // Counts the checked ones under an unchecked session: one of three makes it partly checked,
      // three of three checked, and none leaves it as it is.
      for (std::size_t k = firstCompetition; k <= i; ++k) count += out[k] == kOn;
      if (count == n)
        out[session] = kOn;
      else if (count > 0)
        out[session] = kPart;
    }
    inSession = false;
  }
  return out;
}
