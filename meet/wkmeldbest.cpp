// Entry confirmations: club counts, the participants of a club and the confirmation document.
#include "meet/wkmeldbest.h"

#include <algorithm>
#include <map>

#include "app/misc.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "meet/wkfinale.h"
#include "meet/wkmeergexp.h"
#include "meet/wkmeldedit.h"
#include "print/exp.h"
#include "swim/conv.h"

namespace {

// The first column of a one-row count query; false after a reported failure.
bool count(const std::string& sql, std::int64_t club, std::int64_t& out) {
  // Every placeholder of the count statements stands for the club.
  const rt::DbParams params(static_cast<std::size_t>(std::count(sql.begin(), sql.end(), '?')), rt::DbValue(club));
  // Runs on the database selected last, so the caller calls dbSelect first.
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  out = dbNextRow() ? dbGetLong(0) : 0;
  dbFinishQuery();
  return true;
}

// Finds the participant with this pair of ids or appends it. The id that does not apply is -1, so
// athlete 7 (7, -1) and relay 7 (-1, 7) stay apart. Because the search covers the whole list, a
// later pass over rejected entries adds them to the participant its starts created. The reference
// points into the vector and holds only until the next participant is appended.
CONFIRMATION_PARTICIPANT& participant(std::vector<CONFIRMATION_PARTICIPANT>& list, std::int64_t sportler,
                                      std::int64_t staffel) {
  for (CONFIRMATION_PARTICIPANT& p : list)
    if (p.iSportler == sportler && p.iStaffel == staffel) return p;
  list.push_back({});
  list.back().iSportler = sportler;
  list.back().iStaffel = staffel;
  return list.back();
}

// Status of a withdrawn start.
bool withdrawn(std::int64_t status) {
  return status == -3;
}

// Dates are stored as yyyymmdd, so dividing by 10000 leaves the year: 20080315 gives 2008.0315,
// rounded to 2008. The fraction stays below 0.5, so rounding never reaches the next year. Within a
// gender the youngest year comes first, then the name; the competition order last sorts the
// entries of one athlete.
constexpr const char* kAthleteOrder =
    " ORDER BY sportler.gens, ROUND(sportler.datum / 10000) DESC, sportler.name, sportler.vorname,"
    " wettkampf.sortpos, wettkampf.nr";
// Teams go by their number, not by name, and the entries of teams with the same number by
// competition order.
constexpr const char* kRelayOrder = " ORDER BY staffel.nr, wettkampf.sortpos, wettkampf.nr";

// The starts confirmed and billed: a final's reserves are no entries.
std::string entries(bool rejected) {
  // The text is appended to a WHERE clause that already has a condition, hence the leading AND.
  // Rejected entries are read from their own table and take no such condition.
  return rejected ? "" : " AND " + wkfinaleEntryCondition();
}

// Reads the club's starts or its rejected entries with one statement shape. Both variants return
// twelve columns in the same order: a start supplies an empty remark and its status, a rejected
// entry its remark and a constant 0, so it never counts as withdrawn. The rows are added to the
// list without clearing it.
bool collectAthletes(std::int64_t club, bool rejected, std::vector<CONFIRMATION_PARTICIPANT>& list) {
  const std::string table = rejected ? "rueckweisung" : "start";
  if (!dbExecute("SELECT sportler.id, sportler.name, sportler.vorname, sportler.datum / 10000, sportler.gens,"
                 " sportler.dsvid, wettkampf.nr, wettkampf.name, wettkampf.meldegeld, " +
                     table + ".meldezeit, " + (rejected ? "rueckweisung.bemerkung, 0" : "'', start.status") +
                     " FROM (sportler INNER JOIN " + table + " ON " + table +
                     ".sportler = sportler.id)"
                     " INNER JOIN wettkampf ON " +
                     table + ".wettkampf = wettkampf.id WHERE sportler.verein = ?" + entries(rejected) +
                     kAthleteOrder,
                 "", 0, -1, {club}))
    return false;
  while (dbNextRow()) {
    CONFIRMATION_PARTICIPANT& p = participant(list, dbGetLong(0), -1);
    // An empty name marks a participant just appended. Its personal data is taken from the first
    // row only; later rows, including those of the rejected pass, add just an entry.
    if (p.zName.empty()) {
      p.zName = miscFormatName(dbGetString(1), dbGetString(2));
      p.iJahrgang = dbGetLong(3);
      p.iGens = dbGetLong(4);
      // Without a positive number the text stays empty, and participantBlock leaves a gap in its
      // place.
      p.zDsvId = dbGetLong(5) > 0 ? std::to_string(dbGetLong(5)) : "";
    }
    // The values follow the member order of the entry, which has the entry time before the fee.
    // The statement selects them the other way round, so column 9 is read before column 8.
    p.Entries.push_back({dbGetLong(6), dbGetString(7), dbGetLong(9), dbGetLong(8), rejected, dbGetString(10),
                         withdrawn(dbGetLong(11))});
  }
  dbFinishQuery();
  return true;
}

// The relay counterpart of collectAthletes, with its own column order. The club is joined with
// LEFT JOIN so that a team whose club row is missing still appears, then with an empty club name.
bool collectRelays(std::int64_t club, bool rejected, std::vector<CONFIRMATION_PARTICIPANT>& list) {
  const std::string table = rejected ? "rueckweisung" : "start";
  if (!dbExecute("SELECT staffel.id, staffel.name, staffel.gens, wettkampf.nr, wettkampf.name, wettkampf.meldegeld, " +
                     table + ".meldezeit, " + (rejected ? "rueckweisung.bemerkung, 0" : "'', start.status") +
                     ", staffel.nr, verein.name"
                     " FROM ((staffel INNER JOIN " +
                     table + " ON " + table +
                     ".staffel = staffel.id)"
                     " INNER JOIN wettkampf ON " +
                     table +
                     ".wettkampf = wettkampf.id)"
                     " LEFT JOIN verein ON staffel.verein = verein.id WHERE staffel.verein = ?" +
                     entries(rejected) + kRelayOrder,
                 "", 0, -1, {club}))
    return false;
  while (dbNextRow()) {
    CONFIRMATION_PARTICIPANT& p = participant(list, -1, dbGetLong(0));
    if (p.zName.empty()) {
      // The club name and the team number are selected only for this text, which needs them when
      // the team has no name of its own.
      p.zName = wkmeergexpTeamName(dbGetString(1), dbGetString(10), dbGetLong(9));
      p.iGens = dbGetLong(2);
    }
    // As for athletes, the entry time (column 6) goes before the fee (column 5).
    p.Entries.push_back(
        {dbGetLong(3), dbGetString(4), dbGetLong(6), dbGetLong(5), rejected, dbGetString(7), withdrawn(dbGetLong(8))});
  }
  dbFinishQuery();
  return true;
}

void cell(VECVI_DOCUMENT* doc, double width, const std::string& text, std::int64_t ln,
          std::int64_t align = VECVI_ALIGN_LEFT) {
  vecviTextCell(doc, width, 5, text, ln, VECVI_BORDER_NONE, align, VECVI_VALIGN_CENTER, 0);
}

// The sums of one club: participantBlock adds to them entry by entry and clubSection prints them.
// Confirmed and rejected entries are counted apart, and the fee covers only the confirmed ones.
struct Totals {
  std::int64_t einzel = 0, staffel = 0, einzelRueck = 0, staffelRueck = 0, meldegeld = 0;
};

// The contact block; false when the club has no contact person (then nothing is added).
bool contactBlock(VECVI_DOCUMENT* doc, std::int64_t club, bool& failed) {
  if (!dbExecute("SELECT verein.name, person.name, person.vorname, person.adresse, person.plz, person.ort,"
                 " person.email FROM verein, person WHERE verein.kontakt = person.id AND verein.id = ?",
                 "", 0, -1, {club})) {
    // The return value is false for a failed query as well as for a missing contact, so the caller
    // has to look at this flag to tell them apart.
    failed = true;
    return false;
  }
  if (!dbNextRow()) {
    dbFinishQuery();
    return false;
  }
  // The row is copied before the query is finished, and drawing starts only afterwards. An empty
  // field still yields its line, so the block has the same height for each club.
  const std::vector<std::string> lines = {miscFormatName(dbGetString(1), dbGetString(2)), dbGetString(3),
                                          dbGetString(4) + " " + dbGetString(5), dbGetString(6)};
  const std::string name = dbGetString(0);
  dbFinishQuery();
  vecviLn(doc, 3);
  vecviSetFontStyle(doc, VECVI_FONT_BOLD);
  cell(doc, 0, name, VECVI_LN_BELOW);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  for (const std::string& l : lines) cell(doc, 0, l, VECVI_LN_BELOW);
  vecviLn(doc, 5);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 5);
  return true;
}

// Draws one participant with its entries and adds them to the club's totals. The columns are 10
// for the running number, 50 for the ID, 20 for the competition number, w - 110 for its name, and
// the remaining 30 for the time.
void participantBlock(VECVI_DOCUMENT* doc, double w, const CONFIRMATION_PARTICIPANT& p, std::int64_t number,
                      Totals& t) {
  const bool relay = p.iStaffel >= 0;
  vecviBeginBlock(doc, 0);
  vecviSetFontStyle(doc, VECVI_FONT_UNDERLINE);
  vecviLn(doc, 2);
  cell(doc, 10, std::to_string(number), VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
  const std::string gender = convGender(std::to_string(p.iGens), CONV_DB, CONV_DSV);
  if (relay) {
    // A relay team says its gender as a word: "(X)" alone read like a name.
    cell(doc, 0, p.zName + " (" + convGender(std::to_string(p.iGens), CONV_DB, CONV_GERMAN) + ")", VECVI_LN_NEXTLINE);
  } else {
    cell(doc, 0, p.zName + " (" + gender + ", " + std::to_string(p.iJahrgang) + ")", VECVI_LN_BELOW);
    vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
    // The gap is as wide as the ID cell, so the first entry starts at 10 + 50 = 60 with or without
    // an ID.
    if (!p.zDsvId.empty())
      cell(doc, 50, "ID: " + p.zDsvId, VECVI_LN_RIGHT);
    else
      vecviSp(doc, 50);
  }
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  for (std::size_t i = 0; i < p.Entries.size(); ++i) {
    const CONFIRMATION_ENTRY& e = p.Entries[i];
    // An athlete's first entry continues the line of the ID. The other lines, and each line of a
    // relay, start at the margin and need the indent of 60 to meet the same column.
    if (relay || i > 0) vecviSp(doc, 60);
    const std::string time = convTime(e.iMeldezeit, "", CONV_DB, CONV_GERMAN);
    if (!e.bRejected) {
      cell(doc, 20, "WK " + std::to_string(e.iNr), VECVI_LN_RIGHT);
      cell(doc, w - 110, e.zName, VECVI_LN_RIGHT);
      vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
      // A withdrawn start stays listed and charged, marked as the entry list marks it.
      cell(doc, 0, e.bAbgemeldet ? "abgemeldet  " + time : time, VECVI_LN_NEXTLINE);
      // The conditional yields the counter itself, not a copy, so the increment lands in the
      // totals. Withdrawn starts are counted here as well.
      ++(relay ? t.staffel : t.einzel);
      t.meldegeld += miscAmountStored(e.iMeldegeld);
    } else {
      // A rejected entry is struck out, adds no fee and goes to its own counter. Its remark
      // follows on a separate line, not struck out, indented by 60 + 20 = 80 so that it stands
      // under the competition's name.
      vecviSetFontStyle(doc, VECVI_FONT_STRIKEOUT);
      cell(doc, 20, "WK " + std::to_string(e.iNr), VECVI_LN_RIGHT);
      cell(doc, w - 110, e.zName, VECVI_LN_RIGHT);
      vecviSetFontStyle(doc, VECVI_FONT_ITALIC | VECVI_FONT_STRIKEOUT);
      cell(doc, 0, time, VECVI_LN_NEXTLINE);
      vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
      if (!e.zBemerkung.empty()) {
        vecviSp(doc, 80);
        cell(doc, 0, e.zBemerkung, VECVI_LN_NEXTLINE);
      }
      ++(relay ? t.staffelRueck : t.einzelRueck);
    }
    // The next entry begins with the competition number in regular type, so the italic of the time
    // or remark must end here.
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  }
}

void totalLine(VECVI_DOCUMENT* doc, const std::string& label, const std::string& value) {
  cell(doc, 60, label, VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
  cell(doc, 40, value, VECVI_LN_NEXTLINE);
}

// The meet's bank block; false after a reported failure. A meet without its row or without any bank
// data shows none: a heading over empty lines tells the club nothing.
bool bankBlock(VECVI_DOCUMENT* doc, std::int64_t meet) {
  if (!dbExecute("SELECT bankinhaber, bankinstitut, bankbic, bankiban FROM veranstaltung WHERE id = ?", "", 0, -1,
                 {meet}))
    return false;
  if (!dbNextRow()) {
    dbFinishQuery();
    return true;
  }
  // The values are copied first because the query is finished before the check and the drawing.
  const std::vector<std::string> values = {dbGetString(0), dbGetString(1), dbGetString(2), dbGetString(3)};
  dbFinishQuery();
  // Spaces and tabs count as empty. One filled field is enough to show the block, and then all
  // four lines are printed, the empty ones included.
  if (std::all_of(values.begin(), values.end(), [](const std::string& v) {
        return v.find_first_not_of(" \t") == std::string::npos;
      }))
    return true;
  vecviBeginBlock(doc, 0);
  vecviLn(doc, 5);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 5);
  cell(doc, 0, "Bankverbindung für die Überweisung des Meldegeldes:", VECVI_LN_NEXTLINE);
  for (const std::string& v : values) cell(doc, 0, v, VECVI_LN_NEXTLINE);
  return true;
}

// Adds one club to the document: optional contact block, numbered participants, totals and
// optional bank block. False means a query failed, and the caller then discards the whole
// document, so a half-drawn section does no harm.
bool clubSection(VECVI_DOCUMENT* doc, std::int64_t meet, std::int64_t club, bool first, double w,
                 const std::string& currency, const WKMELDBEST_OPTIONS& o) {
  std::vector<CONFIRMATION_PARTICIPANT> participants;
  if (!wkmeldbestCollect(club, o.bRueckweisung, participants)) return false;
  // With bSparen the clubs follow one another in a single section; otherwise each gets its own.
  // Three clubs thus give one section or three. The first club opens a section in either case,
  // since there is none to continue.
  if (first || !o.bSparen) vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  bool failed = false;
  if (o.bKontakt) {
    // A club without contact person is confirmed without the block.
    contactBlock(doc, club, failed);
    if (failed) return false;
  }
  // Totals and running number start anew for each club.
  Totals t;
  std::int64_t number = 1;
  for (const CONFIRMATION_PARTICIPANT& p : participants) participantBlock(doc, w, p, number++, t);
  vecviBeginBlock(doc, 1);
  vecviLn(doc, 5);
  vecviBeginBlock(doc, 0);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 5);
  totalLine(doc, "Einzelmeldungen gesamt:", std::to_string(t.einzel));
  totalLine(doc, "Staffelmeldungen gesamt:", std::to_string(t.staffel));
  // Without this option the rejected entries were not even collected, so their counters would only
  // show 0.
  if (o.bRueckweisung) {
    totalLine(doc, "zurückgewiesene Einzelmeldungen:", std::to_string(t.einzelRueck));
    totalLine(doc, "zurückgewiesene Staffelmeldungen:", std::to_string(t.staffelRueck));
  }
  if (o.bMeldegeld)
    totalLine(doc, "Meldegeld:", convAmount(std::to_string(t.meldegeld), CONV_DB, CONV_GERMAN) + " " + currency);
  // The bank data is queried only when the option asks for it; without it the section is complete
  // here.
  return !o.bBank || bankBlock(doc, meet);
}

}  // namespace

// Lists the clubs of the meet by name, each with its numbers of athletes, single entries, relay
// entries and rejections. After a failed count the result is 0, but the list keeps its clubs with
// the counts read so far.
int wkmeldbestQueryClubs(std::int64_t meet, std::vector<WKMELDBEST_CLUB>& clubs) {
  clubs.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT verein.id, verein.name FROM verein WHERE verein.veranstaltung = ? ORDER BY name", "", 0, -1,
                 {meet}))
    return 0;
  while (dbNextRow()) {
    WKMELDBEST_CLUB c;
    c.iId = dbGetLong(0);
    c.zName = dbGetString(1);
    clubs.push_back(std::move(c));
  }
  // The club query is read to its end and finished before counting starts, because count() runs
  // queries of its own through the same database calls, which take no query handle.
  dbFinishQuery();
  for (WKMELDBEST_CLUB& c : clubs) {
    // The entry counts use the same condition as the document, so a final's reserves are missing
    // from both. A rejection refers to an athlete or a relay: both are joined with the club in the
    // join condition, and the row counts when either one matched. That statement has two
    // placeholders, and count() fills both with the club.
    if (!count("SELECT COUNT(sportler.id) FROM sportler WHERE sportler.verein = ?", c.iId, c.iSportler) ||
        !count("SELECT COUNT(start.id) FROM start"
               " INNER JOIN sportler ON (start.sportler = sportler.id AND sportler.verein = ?) WHERE " +
                   wkfinaleEntryCondition(),
               c.iId, c.iEinzel) ||
        !count("SELECT COUNT(start.id) FROM start"
               " INNER JOIN staffel ON (start.staffel = staffel.id AND staffel.verein = ?) WHERE " +
                   wkfinaleEntryCondition(),
               c.iId, c.iStaffel) ||
        !count("SELECT COUNT(rueckweisung.id) FROM (rueckweisung"
               " LEFT JOIN sportler ON (rueckweisung.sportler = sportler.id AND sportler.verein = ?))"
               " LEFT JOIN staffel ON (rueckweisung.staffel = staffel.id AND staffel.verein = ?)"
               " WHERE sportler.id IS NOT NULL OR staffel.id IS NOT NULL",
               c.iId, c.iRueckweisung))
      return 0;
  }
  return 1;
}

// False stands for an unknown club as well as for a failed query; the name is left untouched in
// both cases.
bool wkmeldbestClubName(std::int64_t club, std::string& name) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT name FROM verein WHERE id = ?", "", 0, -1, {club})) return false;
  const bool found = dbNextRow() == 1;
  if (found) name = dbGetString(0);
  dbFinishQuery();
  return found;
}

// The order of the four passes is the order of the document: athletes with starts, then athletes
// who have only rejected entries, then the relays in the same way. An athlete with two starts and
// one rejection stays a single participant with three entries, the rejected one last. The first
// failing pass ends the chain, and the participants read until then remain in the list.
int wkmeldbestCollect(std::int64_t club, bool withRejected, std::vector<CONFIRMATION_PARTICIPANT>& participants) {
  participants.clear();
  dbSelect(DB_COMPETITION);
  return collectAthletes(club, false, participants) && (!withRejected || collectAthletes(club, true, participants)) &&
                 collectRelays(club, false, participants) &&
                 (!withRejected || collectRelays(club, true, participants))
             ? 1
             : 0;
}

// Builds the document with one part per club, in the order of the given ids. The caller receives
// the finished document and has to release it with vecviFree; nullptr means that the currency, the
// document or one of the clubs failed.
VECVI_DOCUMENT* wkmeldbestCreateDocument(std::int64_t meet, const std::string& title,
                                         const std::vector<std::int64_t>& clubs, const WKMELDBEST_OPTIONS& options) {
  std::map<std::string, std::string> facts;
  wkcoreReadMeetHeader(meet, facts, -1);
  // A fact missing from the header reads as an empty string, because operator[] of the map adds it
  // on access.
  const std::string sub =
      expDateRange(facts["Von"], facts["Bis"]) + expPlaceText(facts["Anlage"], facts["Ort"]);
  std::string currency;
  // Read before the document is created, so that a failure here leaves nothing to free.
  if (!wkmeldeditMeetCurrency(meet, currency)) return nullptr;
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  if (!doc) return nullptr;
  EXP_HEADER header;
  header.zTitle = title;
  expHeaderAddLine(header, kExpLineSubHeading, sub, "");
  expHeaderAddLine(header, kExpLineHeading, facts["Name"], "");
  // The usable width is asked once and passed down; the competition name column of each entry is
  // computed from it.
  const double w = vecviGetPageWidth(doc, 0, 1);
  expPageFooter(doc, header);
  expPageHeader(doc, header);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  for (std::size_t i = 0; i < clubs.size(); ++i) {
    if (!clubSection(doc, meet, clubs[i], i == 0, w, currency, options)) {
      // One failing club discards the whole document, including the clubs already drawn, so the
      // caller never gets a partial one.
      vecviFree(doc);
      return nullptr;
    }
  }
  return doc;
}
