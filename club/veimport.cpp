// Shared look-ups of the club's file imports.
#include "club/veimport.h"

#include "app/misc.h"
#include "db/db.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
#include "app/log.h"
#include "club/vemeldimp.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/persons.h"
#include "swim/conv.h"

// Works on the view and copies only the part that stays. "  0123\t" ends with b = 2 and e = 6 and
// gives "0123". In a text of nothing but blanks b runs up to e, so the second loop stops at once
// and the result is "". Line ends and other white space are kept.
std::string veimportTrim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return std::string(text.substr(b, e - b));
}

// Only the first row counts, so a statement that can find several needs its own ORDER BY when the
// choice matters. Valid ids must not be negative, because callers tell "no row" and "failed" from
// an id by the sign.
std::int64_t veimportFirstId(const std::string& sql, const rt::DbParams& params) {
  if (!dbExecute(sql, "", 0, -1, params)) return -2;
  const std::int64_t id = dbNextRow() ? dbGetLong(0) : -1;
  dbFinishQuery();
  return id;
}

namespace {

// Names compare without regard to letter case and surrounding blanks.
bool sameName(std::string_view a, std::string_view b) {
  // Blanks inside a name still count; only those at both ends and the letter case are ignored.
  return convToLower(veimportTrim(a)) == convToLower(veimportTrim(b));
}

}  // namespace

// Two stages: by licence code, then by name and birth year. match.id starts at -1 and stays so
// when neither stage finds anyone. A holder noted in the first stage survives into the second, so
// the caller can warn about the licence even when the name leads to an athlete.
VEIMPORT_MATCH veimportMatchAthlete(const VEIMPORT_PERSON& person) {
  VEIMPORT_MATCH match;
  const std::string code = veimportTrim(person.licence);
  // Without any character other than '0' the result is npos, for "" as well as for "000", and the
  // licence stage is skipped. "0012" passes and is looked up as it stands, with its zeros.
  if (code.find_first_not_of('0') != std::string::npos) {
    if (!dbExecute("SELECT sportler.id, adresse.name, adresse.vorname, adresse.geburtstag"
                   " FROM sportler INNER JOIN lizenz ON sportler.jahreslizenz = lizenz.id"
                   " INNER JOIN adresse ON sportler.adresse = adresse.id WHERE lizenz.code = ? ORDER BY sportler.id",
                   "", 0, -1, {code})) {
      match.id = -2;
      return match;
    }
    // Several athletes may refer to the same code. The loop goes on past those whose name or year
    // disagrees and stops at the first who fits.
    while (dbNextRow()) {
      const std::string surname = dbGetString(1), firstName = dbGetString(2);
      // Dates are stored as yyyymmdd, so 20080517 / 10000 gives 2008; a missing date of 0 gives 0,
      // which the comparison below accepts for any year.
      const std::int64_t year = dbGetLong(3) / 10000;
      if (sameName(surname, person.surname) && sameName(firstName, person.firstName) &&
          (year == 0 || person.year == 0 || year == person.year)) {
        match.id = dbGetLong(0);
        match.byLicence = true;
        // An earlier row may already have been noted as holder. Once the right person is found
        // there is nothing to warn about, so that note is withdrawn.
        match.holder = -1;
        break;
      }
      // Only the first athlete who does not fit is remembered; later ones with the same code do
      // not replace him.
      if (match.holder < 0) {
        match.holder = dbGetLong(0);
        match.holderName = surname + ", " + firstName + (year > 0 ? " (" + std::to_string(year) + ")" : "");
      }
    }
    dbFinishQuery();
    if (match.id >= 0) return match;
  }
  // Namesakes: those with a start right for the line's club first, then those without any. A
  // namesake whose licence differs from the line's is another person.
  if (!dbExecute("SELECT sportler.id,"
                 " EXISTS (SELECT 1 FROM startrecht WHERE startrecht.sportler = sportler.id AND startrecht.verein = ?),"
                 " EXISTS (SELECT 1 FROM startrecht WHERE startrecht.sportler = sportler.id),"
                 " COALESCE((SELECT lizenz.code FROM lizenz WHERE lizenz.id = sportler.jahreslizenz), '')"
                 " FROM sportler INNER JOIN adresse ON sportler.adresse = adresse.id"
                 " WHERE adresse.name = ? AND adresse.vorname = ? AND ROUND(adresse.geburtstag / 10000) = ?"
                 " ORDER BY 2 DESC, 3, sportler.id",
                 "", 0, -1, {person.club, person.surname, person.firstName, person.year})) {
    // A holder found in the licence stage may still be set here, so callers have to test for -2
    // before they use it.
    match.id = -2;
    return match;
  }
  // Both keys compared below carry the line's own names and year, because the query has already
  // matched those. Only the licence in the last field can set them apart. The year takes the form
  // of a date without month and day: 2008 becomes 20080000.
  const XM_PERSONKEY line{person.surname, person.firstName, -1, person.year * 10000, code};
  while (dbNextRow()) {
    if (!xmSamePerson(line, {person.surname, person.firstName, -1, person.year * 10000, dbGetString(3)})) continue;
    const bool own = dbGetLong(1) != 0, elsewhere = dbGetLong(2) != 0;
    // The rows come sorted: start right for this club, then no start right at all, then start
    // rights for other clubs only. If the first acceptable row belongs to the last kind, no better
    // one follows, hence -3. With club -1 there is nothing to compare with, and the row's id is
    // taken.
    match.id = person.club >= 0 && !own && elsewhere ? -3 : dbGetLong(0);
    break;
  }
  dbFinishQuery();
  return match;
}

// Drops byLicence and holder; a caller that wants to warn about a licence held by somebody else
// needs veimportMatchAthlete itself. The negative outcomes come through unchanged.
std::int64_t veimportFindAthlete(const std::string& licence, const std::string& surname, const std::string& firstName,
                                 std::int64_t year, std::int64_t club) {
  return veimportMatchAthlete({licence, surname, firstName, year, club}).id;
}

// The cache is asked before any check, so the warnings below appear once per distinct person and
// not once per line. `name` and `line` serve the messages only and are not part of the key.
std::int64_t VeimportAthletes::find(const VEIMPORT_PERSON& person, const std::string& name, const std::string& line) {
  std::string key = veimportTrim(person.licence);
  for (const std::string* part : {&person.surname, &person.firstName}) {
    // The separator keeps neighbouring fields apart: "AB" + "C" and "A" + "BC" would otherwise
    // make the same key.
    key += '\x1f';
    key += *part;
  }
  key += '\x1f' + std::to_string(person.year) + '\x1f' + std::to_string(person.club);
  auto it = cache_.find(key);
  // Negative answers are cached as well: a person who was not found is neither searched nor
  // reported again.
  if (it != cache_.end()) return it->second;
  // One number on two persons of the file of another birth year: two people, each said once. The
  // number names an athlete only with matching names and year, so each finds its own.
  const XM_PERSONKEY self{person.surname, person.firstName, -1, person.year * 10000, veimportTrim(person.licence)};
  const std::string number = xmDsvIdKey(person.licence);
  if (!number.empty()) {
    // The map keeps the first person seen with a number. Everyone who follows is compared with
    // that first one, not with each other.
    auto [seen, fresh] = byNumber_.try_emplace(number, self);
    if (!fresh) {
      const std::vector<std::size_t> partner = xmSharedDsvIds({seen->second, self});
      // The entry at index 1 belongs to `self`, the second person handed in; npos means that the
      // two do not clash.
      if (partner[1] != std::string::npos) {
        // When three persons share a number, the first would be reported twice. said_ lets his
        // message through once. It has no line in front, because only his key was kept, not the
        // line he came from.
        if (said_.insert(number + '\x1f' + seen->second.zName + '\x1f' + seen->second.zVorname).second)
          logAdd(protocol_, xmSharedDsvIdText(seen->second, self, false), 4, "Eine DSV-ID, zwei Personen");
        logAdd(protocol_, line + ": " + xmSharedDsvIdText(self, seen->second, false), 4,
               "Eine DSV-ID, zwei Personen");
      }
    }
  }
  const VEIMPORT_MATCH match = veimportMatchAthlete(person);
  // Returns before the cache is filled, so a failed query is not remembered and the person's next
  // line tries again.
  if (match.id == -2) return -2;
  if (match.holder >= 0) {
    const std::string number = veimportTrim(person.licence);
    const std::string who = name + (person.year > 0 ? " (" + std::to_string(person.year) + ")" : "");
    logAdd(protocol_,
           line + ": " + who + " trägt die Registriernummer " + number + ", die in der Vereinsdatenbank " +
               match.holderName + " gehört. Die Zeile wird daher nach Name, Jahrgang und Verein zugeordnet.",
           4, "Registriernummer " + number + " gehört einer anderen Person");
  }
  std::int64_t id = match.id;
  // Only a match by name can give one athlete to two persons. Example: the database has athlete 17
  // without a licence, and the file has two persons of his name and year with the numbers 123456
  // and 654321. The first gets 17 and is noted in byName_, the second finds that note and gets -1.
  if (id >= 0 && !match.byLicence && !xmDsvIdKey(person.licence).empty()) {
    const std::string who = name + (person.year > 0 ? " (" + std::to_string(person.year) + ")" : "");
    const auto [other, fresh] = byName_.try_emplace(id, person.licence, who);
    if (!fresh && xmDsvIdsDiffer(other->second.first, person.licence)) {
      logAdd(protocol_,
             line + ": " + who + " mit der Registriernummer " + veimportTrim(person.licence) +
                 " ist eine andere Person als " + other->second.second + " mit der Registriernummer " +
                 veimportTrim(other->second.first) +
                 ", die Vereinsdatenbank kennt aber nur einen Sportler dieses Namens ohne Registriernummer. "
                 "Die Zeile wird daher keinem Sportler zugeordnet.",
             4, "Zwei Personen gleichen Namens: " + name);
      id = -1;
    }
  }
  // Also stores the -1 set just above, so further lines of the rejected person stay unmatched
  // without a new warning.
  cache_.emplace(std::move(key), id);
  return id;
}

std::int64_t veimportClubByName(const std::string& name) {
  return veimportFirstId(
      "SELECT verein.id FROM verein INNER JOIN adresse ON verein.adresse = adresse.id WHERE adresse.name = ?", {name});
}

void veimportSplitDsvName(std::string_view full, std::string& surname, std::string& firstName) {
  const std::size_t comma = full.find(',');
  surname = veimportTrim(full.substr(0, comma));
  // Must come before the early return: the caller's string may still hold the first name of the
  // previous line.
  firstName.clear();
  if (comma == std::string_view::npos) return;
  const std::size_t next = full.find(',', comma + 1);
  // "Surname, First, Rest" has its commas at 7 and 14, so 6 characters from position 8 are taken
  // and trimmed to "First". Without a second comma the count is npos and the rest of the text is
  // used.
  firstName = veimportTrim(full.substr(comma + 1, next == std::string_view::npos ? next : next - comma - 1));
}

namespace {

std::int64_t toInt(std::string_view text) {
  return miscTextToInt(std::string(text));
}

const std::string& attr(const LENEX_ELEMENT* e, std::string_view name) {
  return defLenexAttr(e, name);
}


}  // namespace

// Sessions and events are appended and nothing is cleared, so `head` has to come in fresh. Each
// coded value is converted from its DSV form to the database's code as text first and then turned
// into a number.
void veimportReadDsvHead(DSV_DATA& data, VEIMPORT_HEAD& head) {
  head.zName = defDsvValue(data, "veranstaltung", "bezeichnung");
  head.zOrt = defDsvValue(data, "veranstaltung", "ort");
  head.iBahnlaenge = toInt(convCourse(defDsvValue(data, "veranstaltung", "bahnlaenge"), CONV_DSV, CONV_DB));
  head.iZeitnahme = toInt(convTiming(defDsvValue(data, "veranstaltung", "zeitmessung"), CONV_DSV, CONV_DB));
  for (const auto& r : defDsvRecords(data, "abschnitt")) {
    VEIMPORT_SESSION a;
    a.iNr = toInt(r->value("nr"));
    a.iDatum = toInt(convDate(r->value("datum"), CONV_DSV, CONV_DB));
    a.iZeit = toInt(convTimeOfDay(r->value("beginn"), CONV_DSV, CONV_DB, 0));
    a.iRelativ = r->value("relativ") == "J" ? 1 : 0;
    head.mSessions.push_back(a);
  }
  // The file's order decides, not the dates.
  if (!head.mSessions.empty()) {
    // front() and back() need at least one session; without any, both days stay 0.
    head.iDatumVon = head.mSessions.front().iDatum;
    head.iDatumBis = head.mSessions.back().iDatum;
  }
  // Counts through the whole file and does not start again with each session.
  std::int64_t sortpos = 1;
  for (const auto& r : defDsvRecords(data, "wettkampf")) {
    VEIMPORT_EVENT w;
    w.iAbschnittNr = toInt(r->value("absnr"));
    w.iSortpos = sortpos++;
    w.iNr = toInt(r->value("wknr"));
    w.iAnz = toInt(r->value("anzahl"));
    w.iLaenge = toInt(r->value("strecke"));
    w.iSchwimmart = toInt(convStrokeTechnique(r->value("technik"), r->value("ausuebung"), CONV_DSV, CONV_DB, 0));
    w.iGens = toInt(convGender(r->value("geschlecht"), CONV_DSV, CONV_DB));
    w.iArt = toInt(convRound(r->value("wkart"), CONV_DSV, CONV_DB));
    w.iBestenliste = toInt(convRankingCategory(r->value("bestenliste"), CONV_DSV, CONV_DB));
    head.mEvents.push_back(w);
  }
}

// Needs a fresh `head` like the DSV reader, here also because a first or last day of 0 stands for
// "none seen yet".
void veimportReadLenexHead(const LENEX_ELEMENT* meet, VEIMPORT_HEAD& head) {
  head.zName = attr(meet, "name");
  head.zOrt = attr(meet, "city");
  head.iBahnlaenge = toInt(convCourse(attr(meet, "course"), CONV_LENEX, CONV_DB));
  head.iZeitnahme = toInt(convTiming(attr(meet, "timing"), CONV_LENEX, CONV_DB));
  for (LENEX_ELEMENT* s = defLenexNamed(dataFirstSession(meet), "SESSION"); s; s = defLenexNextSame(s)) {
    VEIMPORT_SESSION a;
    a.iNr = toInt(attr(s, "number"));
    a.iDatum = toInt(convDate(attr(s, "date"), CONV_LENEX, CONV_DB));
    a.iZeit = toInt(convTimeOfDay(attr(s, "daytime"), CONV_LENEX, CONV_DB, 0));
    head.mSessions.push_back(a);
    if (a.iDatum > 0) {
      // Without the test for 0 the first day could never be set, as no date is smaller than 0.
      // Sessions on 20240511 and then 20240510 give 20240511 first and 20240510 after the second
      // one, while the last day stays 20240511.
      if (head.iDatumVon == 0 || a.iDatum < head.iDatumVon) head.iDatumVon = a.iDatum;
      if (head.iDatumBis == 0 || a.iDatum > head.iDatumBis) head.iDatumBis = a.iDatum;
    }
    for (LENEX_ELEMENT* e = defLenexNamed(dataFirstEvent(s), "EVENT"); e; e = defLenexNextSame(e)) {
      VEIMPORT_EVENT w;
      // Points into the parsed document and does not own it. veimportReadFile frees that document
      // after the caller's reader has returned, so the pointer must not be used later than that.
      w.pEvent = e;
      w.iAbschnittNr = a.iNr;
      w.iSortpos = toInt(attr(e, "order"));
      w.iNr = toInt(attr(e, "number"));
      w.iArt = toInt(convRound(attr(e, "round"), CONV_LENEX, CONV_DB));
      w.iGens = toInt(convGender(attr(e, "gender"), CONV_LENEX, CONV_DB));
      w.iBestenliste = toInt(convRankingCategory(attr(e, "type"), CONV_LENEX, CONV_DB));
      const LENEX_ELEMENT* style = dataGetSwimStyle(e);
      const std::string& relaycount = attr(style, "relaycount");
      w.iAnz = veimportTrim(relaycount).empty() ? 1 : toInt(relaycount);
      w.iLaenge = toInt(attr(style, "distance"));
      w.iSchwimmart =
          toInt(convStrokeTechnique(attr(style, "stroke"), attr(style, "technique"), CONV_LENEX, CONV_DB, 0));
      head.mEvents.push_back(w);
    }
  }
}

// The caller's reader runs only when the parser succeeded and logged no error. The parser's
// messages are copied before that, so they stand in the protocol ahead of a conversion error and
// are there after a failure too.
int veimportReadFile(const std::string& path, const char* protocol, const std::string& dsvLists,
                     const std::function<int(DSV_DATA&)>& fromDsv, const std::function<int(LENEX_DOCUMENT*)>& fromLenex,
                     const std::function<void(int, const std::string&)>& progress) {
  const auto window = [&progress](int operation, const std::string& title) {
    // Calling an empty std::function would throw, hence the test.
    if (progress) progress(operation, title);
  };
  const std::string converted = " konnten nicht in das interne Datenformat umgewandelt werden.";
  bool failed = false;
  switch (vemeldimpKindOf(path)) {
    case VemeldimpKind::Dsv: {
      window(4, "DSV-Datei wird eingelesen");
      DSV_DATA data;
      // Either sign is enough to fail: a return value other than 1, or an error in the parser's
      // own protocol even though it returned 1.
      failed = dsvReadFile(data, path, dsvLists, -1) != 1 || logCount("quvDsv", 2) > 0;
      logCopy("quvDsv", protocol, 2 | 4, "", "", "");
      if (!failed && !fromDsv(data)) {
        logAdd(protocol, "Die Daten aus der DSV-Datei" + converted, 2, "Datenkonvertierung fehlgeschlagen");
        failed = true;
      }
      window(5, "");
      break;
    }
    case VemeldimpKind::Lenex: {
      window(4, "LENEX-3-Datei wird eingelesen");
      LENEX_DOCUMENT* document = lenexReadFile(path);
      failed = document == nullptr || logCount(kLenexProtocol, 2) > 0;
      logCopy(kLenexProtocol, protocol, 2 | 4, "", "", "");
      if (!failed && !fromLenex(document)) {
        logAdd(protocol, "Die Daten aus der LENEX-Datei" + converted, 2, "Datenkonvertierung fehlgeschlagen");
        failed = true;
      }
      // Reached after success and failure alike. Whatever fromLenex wants to keep, it has to copy
      // before it returns.
      dataFreeDocument(document);
      window(5, "");
      break;
    }
    case VemeldimpKind::Other:
      logAdd(protocol, "Die ausgewählte Datei wird nicht zum Ergebnisimport unterstützt.", 2, "Falsches Dateiformat");
      failed = true;
      break;
  }
  // A parser that gave up without saying why still leaves a reason.
  if (failed && logCount(protocol, 2) == 0)
    logAdd(protocol, "Die Datei " + path + " konnte nicht gelesen werden.", 2, "Einlesen fehlgeschlagen");
  return failed ? 0 : 1;
}

// One pass collects two candidates, the first event of the number and the first of the same round,
// both by sort position. `race` has a meaning only when the returned id is not negative.
std::int64_t veimportStoredEvent(std::int64_t meet, std::int64_t nr, std::int64_t art, bool alone, XM_RACE& race) {
  if (!dbExecute("SELECT id, art, anz, laenge, schwimmart, gens FROM wettkampf WHERE veranstaltung = ? AND nr = ?"
                 " ORDER BY sortpos, id",
                 "", 0, -1, {meet, nr}))
    return -2;
  std::int64_t first = -1, sameRound = -1;
  XM_RACE firstRace, roundRace;
  while (dbNextRow()) {
    const XM_RACE r{dbGetLong(2), dbGetLong(3), dbGetLong(4), dbGetLong(5), 0};
    if (first < 0) {
      first = dbGetLong(0);
      firstRace = r;
    }
    if (sameRound < 0 && dbGetLong(1) == art) {
      sameRound = dbGetLong(0);
      roundRace = r;
    }
  }
  dbFinishQuery();
  if (sameRound >= 0) {
    race = roundRace;
    return sameRound;
  }
  // Example: the file has number 12 as heat and as final, so `alone` is false. If the meet stores
  // only the heat, the final gets -1 here and not the heat's id.
  if (!alone) return -1;
  race = firstRace;
  return first;
}
