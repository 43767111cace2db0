// Entries <-> LENEX MEET with its CLUBS.
#include "exchange/model/entries_lenex.h"

#include <algorithm>
#include <unordered_map>

#include "app/misc.h"
#include "exchange/model/xmread.h"
#include "exchange/defread.h"
#include "exchange/lenex/lenex.h"

namespace {

std::string num(std::int64_t v) {
  return std::to_string(v);
}

// Wraps the three-argument converters of codes (course, timing, gender, round, ranking category):
// the database code goes in as decimal text and comes out as the LENEX word. Converters that need
// a further argument, such as convTimeOfDay or convStrokeTechnique, don't fit this pointer type
// and are called directly.
std::string lenex(std::string (*conv)(std::string_view, int, int), std::int64_t v) {
  return conv(num(v), CONV_DB, CONV_LENEX);
}

void setAttr(LENEX_ELEMENT* e, std::string_view name, const std::string& value) {
  lenexSetAttribute(e, name, value);
}

// An entry without time is "NT": hosts read "00:00:00.00" as a real, fastest time.
std::string entryTime(std::int64_t time) {
  return time > 0 ? convTime(time, "", CONV_DB, CONV_LENEX) : "NT";
}

// The genders of the events the athlete swims, alone or in a relay of the club, in entry order.
std::vector<std::int64_t> eventGenders(const XM_ENTRIES& e, const XM_CLUB& c, const XM_ATHLETE& a) {
  // Individual starts come first, then the relay legs that name the athlete's id. Genders are not
  // made unique: someone swimming two women's events yields that gender twice, and an athlete
  // without any matching event yields an empty list.
  std::vector<std::int64_t> out;
  auto add = [&](std::int64_t nr) {
    // Matches by event number and goes on after a hit, so when several events carry the same
    // number each of them contributes its gender.
    for (const XM_EVENT& w : e.Events)
      if (w.iNr == nr) out.push_back(w.eGender);
  };
  for (const XM_START& s : a.Starts) add(s.iWkNr);
  for (const XM_RELAY& r : c.Relays)
    for (const XM_START& s : r.Starts)
      for (const XM_LEG& leg : s.Legs)
        if (leg.iAthlete == a.iId) add(s.iWkNr);
  return out;
}

// Shared by athletes with individual starts and by those who swim in relays alone. It sets neither
// the athleteid nor the nation; the callers do that.
void setPerson(LENEX_ELEMENT* athlete, const XM_ATHLETE& a, const std::vector<std::int64_t>& genders) {
  setAttr(athlete, "birthdate", xmLenexBirthDate(a.iGeburt));
  // The format requires the first name: a person without one gets it empty, not left out.
  dataSetAttribute(athlete, "firstname", a.zVorname);
  // Athletes are male or female in LENEX: a diverse athlete goes out as his events' gender.
  setAttr(athlete, "gender", xmLenexAthleteGender(a.eGender, genders));
  setAttr(athlete, "lastname", a.zName);
  setAttr(athlete, "license", a.zLizenz);
}

LENEX_ELEMENT* writeMeet(const XM_ENTRIES& e, LENEX_DOCUMENT* document) {
  LENEX_ELEMENT* m = dataAddMeet(document);
  setAttr(m, "name", e.Meet.zName);
  setAttr(m, "city", e.Meet.zOrt);
  setAttr(m, "nation", "GER");
  setAttr(m, "course", lenex(convCourse, e.Meet.eCourse));
  setAttr(m, "timing", lenex(convTiming, e.Meet.iTiming));
  // A meet without entry deadline has no deadline time either.
  if (e.Meet.iMeldeschlussDatum != 0) {
    setAttr(m, "deadline", convDate(num(e.Meet.iMeldeschlussDatum), CONV_DB, CONV_LENEX));
    setAttr(m, "deadlinetime", convTimeOfDay(num(e.Meet.iMeldeschlussZeit), CONV_DB, CONV_LENEX, 0));
  }
  return m;
}

// The code attribute set here is read back when the officials' ids are put together, so the club
// has to be written before them. The contact's address attributes are set in any case, its name
// only where the club has a contact person.
LENEX_ELEMENT* writeClub(const XM_CLUB& c, LENEX_ELEMENT* m) {
  LENEX_ELEMENT* cl = dataAddClub(m);
  setAttr(cl, "code", num(c.iKennzahl));
  setAttr(cl, "name", c.zName);
  setAttr(cl, "nation", c.zNation);
  setAttr(cl, "region", num(c.iLsv));
  LENEX_ELEMENT* contact = dataAddContact(cl);
  setAttr(contact, "street", c.Address.zStrasse);
  setAttr(contact, "zip", c.Address.zPlz);
  setAttr(contact, "city", c.Address.zOrt);
  setAttr(contact, "phone", c.Address.zTelefon);
  setAttr(contact, "fax", c.Address.zFax);
  setAttr(contact, "email", c.Address.zEmail);
  if (c.bContactPerson) setAttr(contact, "name", xmContactName(c.Address));
  return cl;
}

// Sessions have to be in the document before the events, because each event looks up its SESSION
// element by number to be placed under it.
void writeProgramme(const XM_ENTRIES& e, LENEX_ELEMENT* m) {
  for (const XM_SESSION& s : e.Sessions) {
    LENEX_ELEMENT* session = dataAddSession(m);
    setAttr(session, "number", num(s.iNr));
    setAttr(session, "date", convDate(num(s.iDatum), CONV_DB, CONV_LENEX));
    // A relative session's time counts from the session before: its daytime is unknown.
    if (!s.bRelativ) setAttr(session, "daytime", convTimeOfDay(num(s.iBeginn), CONV_DB, CONV_LENEX, 0));
  }
  std::int64_t order = 1;
  for (const XM_EVENT& w : e.Events) {
    // An event whose session number matches no written session is left out. As the counter
    // advances only further down, it uses up no order number: of three events with the second left
    // out, the others get 1 and 2. The order runs on across sessions.
    LENEX_ELEMENT* s = dataFindSessionByNumber(m, w.iAbschnitt);
    if (!s) continue;
    LENEX_ELEMENT* event = dataAddEvent(s);
    setAttr(event, "eventid", num(w.iId));
    setAttr(event, "gender", lenex(convGender, w.eGender));
    setAttr(event, "number", num(w.iNr));
    setAttr(event, "order", num(order++));
    setAttr(event, "round", lenex(convRound, w.eRound));
    setAttr(event, "type", lenex(convRankingCategory, w.iBestenliste));
    LENEX_ELEMENT* style = dataAddSwimStyle(event);
    setAttr(style, "distance", num(w.iDistanz));
    setAttr(style, "relaycount", num(w.iAnz));
    // Stroke and technique come back as one text, parted by a bar. Without a bar find gives npos,
    // so substr returns the whole text as the stroke and the technique stays empty.
    const std::string stroke = convStrokeTechnique(num(w.iStroke), "", CONV_DB, CONV_LENEX, 0);
    const std::size_t bar = stroke.find('|');
    setAttr(style, "stroke", stroke.substr(0, bar));
    setAttr(style, "technique", bar == std::string::npos ? "" : stroke.substr(bar + 1));
  }
}

// Works in passes over one sorted list: the RELAY elements, their entries, the line-ups, and last
// the ATHLETE elements still missing. The vectors of elements run parallel to the sorted list, so
// a change to the order of one must be made to all. The map arrives holding the athletes already
// written and is extended here.
void writeRelays(const XM_ENTRIES& file, const XM_CLUB& c, LENEX_ELEMENT* cl, std::int64_t year,
                 std::unordered_map<std::int64_t, LENEX_ELEMENT*>& athletes) {
  std::vector<const XM_RELAY*> relays;
  for (const XM_RELAY& r : c.Relays) relays.push_back(&r);
  // Sorts pointers, so the club's own relay order stays as it is. Relays go out by number, and
  // those of the same number by id.
  std::stable_sort(relays.begin(), relays.end(), [](const XM_RELAY* a, const XM_RELAY* b) {
    return a->iNr != b->iNr ? a->iNr < b->iNr : a->iId < b->iId;
  });
  std::vector<LENEX_ELEMENT*> elements;
  for (const XM_RELAY* r : relays) {
    LENEX_ELEMENT* e = dataAddRelay(cl);
    // Bounds are yyyymmdd, and dividing by 10000 leaves the birth year. Ages run against birth
    // years, so the bounds swap: for 2024, iMin 20040101 and iMax 20080101 give agemin 2024 - 2008
    // = 16 and agemax 2024 - 2004 = 20. A bound of 0 is open and goes out as -1, since subtracting
    // it would give an age of 2024.
    const std::int64_t von = r->Ages.iMin / 10000, bis = r->Ages.iMax / 10000;
    setAttr(e, "name", r->zName);
    setAttr(e, "number", num(r->iNr));
    setAttr(e, "agemin", bis == 0 ? "-1" : num(year - bis));
    setAttr(e, "agemax", von == 0 ? "-1" : num(year - von));
    setAttr(e, "agetotalmax", "-1");
    setAttr(e, "agetotalmin", "-1");
    setAttr(e, "gender", lenex(convGender, r->eGender));
    elements.push_back(e);
  }
  // entries[i][k] is the ENTRY of start k of sorted relay i. The line-up pass below finds its
  // element by these two indexes, so each start must add exactly one entry here, in order.
  std::vector<std::vector<LENEX_ELEMENT*>> entries(relays.size());
  for (std::size_t i = 0; i < relays.size(); ++i)
    for (const XM_START& s : relays[i]->Starts) {
      LENEX_ELEMENT* entry = dataAddEntry(elements[i]);
      setAttr(entry, "entrytime", entryTime(s.iZeit));
      setAttr(entry, "eventid", num(s.iEventId));
      entries[i].push_back(entry);
    }
  // Line-ups, relay by relay; swimmers without individual entries become athletes of their own.
  for (std::size_t i = 0; i < relays.size(); ++i)
    for (std::size_t k = 0; k < relays[i]->Starts.size(); ++k)
      for (const XM_LEG& leg : relays[i]->Starts[k].Legs) {
        LENEX_ELEMENT* pos = dataAddRelayPosition(entries[i][k]);
        setAttr(pos, "athleteid", num(leg.iAthlete));
        setAttr(pos, "number", num(leg.iPosition));
      }
  for (std::size_t i = 0; i < relays.size(); ++i)
    for (const XM_START& s : relays[i]->Starts)
      for (const XM_LEG& leg : s.Legs) {
        // Skips swimmers who already have an element, from an individual start or from an earlier
        // leg. Someone swimming in three relays thus gets one ATHLETE.
        if (athletes.count(leg.iAthlete)) continue;
        for (const XM_ATHLETE& a : c.Athletes) {
          if (a.iId != leg.iAthlete) continue;
          LENEX_ELEMENT* e = dataAddAthlete(cl);
          setPerson(e, a, eventGenders(file, c, a));
          setAttr(e, "athleteid", num(a.iId));
          athletes[a.iId] = e;
          break;
        }
      }
}

}  // namespace

// Writes the first club only; without a club the document ends after the constructor and the meet,
// with no programme. The athletes' elements must exist before their handicaps, entries and relays
// are written, because these steps find them through the map of athlete ids.
void xmWriteEntriesLenex(const XM_ENTRIES& e, LENEX_DOCUMENT* document) {
  lenexAddConstructor(document, e.Clubs.empty() ? std::string() : e.Clubs.front().zName);
  LENEX_ELEMENT* m = writeMeet(e, document);
  if (e.Clubs.empty()) return;
  const XM_CLUB& c = e.Clubs.front();
  LENEX_ELEMENT* cl = writeClub(c, m);
  writeProgramme(e, m);

  std::unordered_map<std::int64_t, LENEX_ELEMENT*> athletes;
  for (const XM_ATHLETE& a : c.Athletes) {
    // Athletes without individual starts are passed over here; writeRelays adds those among them
    // who swim in a relay.
    if (a.Starts.empty()) continue;
    LENEX_ELEMENT* element = dataAddAthlete(cl);
    setAttr(element, "athleteid", num(a.iId));
    // Entered in the map before the check for known athletes: an unknown one goes out with the id
    // alone, yet the passes below still need the element for handicap and entries.
    athletes[a.iId] = element;
    if (!a.bKnown) continue;
    setPerson(element, a, eventGenders(e, c, a));
    setAttr(element, "nation", xmNationCode(a.zNation1));
  }
  for (const XM_ATHLETE& a : c.Athletes) {
    // The test for starts must match the one in the loop above. For an id not in the map,
    // operator[] would insert a null element and hand that to dataAddHandicap.
    if (a.Starts.empty() || !a.Handicap) continue;
    LENEX_ELEMENT* h = dataAddHandicap(athletes[a.iId]);
    setAttr(h, "free", convSportClass(a.Handicap->zFrei, CONV_DB, CONV_LENEX, 0));
    setAttr(h, "breast", convSportClass(a.Handicap->zBrust, CONV_DB, CONV_LENEX, 1));
    setAttr(h, "medley", convSportClass(a.Handicap->zLagen, CONV_DB, CONV_LENEX, 2));
    setAttr(h, "exception", a.Handicap->zAusnahme);
  }
  // No test for starts is needed here: the inner loop doesn't run for an athlete without any, so
  // the map is asked only for ids entered above.
  for (const XM_ATHLETE& a : c.Athletes)
    for (const XM_START& s : a.Starts) {
      LENEX_ELEMENT* entry = dataAddEntry(athletes[a.iId]);
      setAttr(entry, "eventid", num(s.iEventId));
      setAttr(entry, "entrytime", entryTime(s.iZeit));
    }
  // Has to follow the individual athletes, since writeRelays takes a swimmer missing from the map
  // for one without an element. The year is that of the meet's age date, which the reader uses
  // too, so 2004 written as age 20 for 2024 is read back as 2004.
  writeRelays(e, c, cl, lenexGetAgeDate(m) / 10000, athletes);

  // Officials; the id is the club code followed by the official's number.
  for (const XM_OFFICIAL& o : c.Officials) {
    LENEX_ELEMENT* element = dataAddOfficial(cl);
    setAttr(element, "lastname", o.zName);
    setAttr(element, "firstname", o.zVorname);
    setAttr(element, "gender", lenex(convGender, o.eGender));
    // The grade is written as the DSV word, not a LENEX one; readClub converts it back from
    // CONV_DSV, so both sides must change together.
    setAttr(element, "grade", convOfficialGroup(num(o.iGruppe), CONV_DB, CONV_DSV));
    setAttr(element, "license", o.zLizenz);
    // Club code 1234 and official 5 give "12345"; readClub cuts the code off again.
    setAttr(element, "officialid", dataGetAttribute(cl, "code") + num(o.iId));
  }
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

const std::string& attr(const LENEX_ELEMENT* element, std::string_view name) {
  return defLenexAttr(element, name);
}

std::int64_t dateValue(const LENEX_ELEMENT* element, std::string_view name) {
  return xmInt(convDate(attr(element, name), CONV_LENEX, CONV_DB));
}

// Strips spaces and tabs at both ends, no other white space; a text of nothing else becomes empty,
// which the callers take as a missing value.
std::string trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return "";
  return text.substr(from, text.find_last_not_of(" \t") + 1 - from);
}

// Event id -> number, the first EVENT of an id; an EVENT without id is named by no entry.
using EventNumbers = std::unordered_map<std::int64_t, std::int64_t>;

// An ENTRY; its event number found through the event id (0 when none, and for an entry without
// id). Withdrawn (WDR) and not started (DNS), in any letter case, stay listed with their status.
XM_START start(const LENEX_ELEMENT* entry, const EventNumbers& numbers, std::int64_t line) {
  // Serves athletes and relays alike: an entry without relay positions simply leaves Legs empty.
  // The line is the caller's running count.
  XM_START s;
  s.iZeile = line;
  const std::string& eventid = attr(entry, "eventid");
  // The event map is built with the same test for blank ids, so an entry without an id can't be
  // matched to an event without one.
  if (!trimmed(eventid).empty()) {
    s.iEventId = dataTextToNumber(eventid);
    auto it = numbers.find(s.iEventId);
    if (it != numbers.end()) s.iWkNr = it->second;
  }
  s.iZeit = xmInt(convTime(0, attr(entry, "entrytime"), CONV_LENEX, CONV_DB));
  const std::string status = convToUpper(trimmed(attr(entry, "status")));
  if (status == "WDR") s.eStatus = CONV_STATUS_WITHDRAWN;
  if (status == "DNS") s.eStatus = CONV_STATUS_NOT_STARTED;
  for (const LENEX_ELEMENT* p = dataFirstRelayPosition(entry); p; p = defLenexNextSame(p))
    s.Legs.push_back({xmInt(attr(p, "athleteid")), xmInt(attr(p, "number"))});
  return s;
}

// The sessions whose JUDGEs name the official's id, in file order, with the DSV word of the role.
void readJudges(const LENEX_ELEMENT* meet, const std::string& id, XM_OFFICIAL& o) {
  if (id.empty()) return;  // an official without id is named by no JUDGE
  for (const LENEX_ELEMENT* s = dataFirstSession(meet); s; s = defLenexNextSame(s))
    for (const LENEX_ELEMENT* j = dataFirstJudge(s); j; j = defLenexNextSame(j)) {
      // Compares the whole id text, club code included, and not the shortened number kept in iId.
      // The search goes on after a hit, so two roles in one session give two records.
      if (attr(j, "officialid") != id) continue;
      const std::string& role = attr(j, "role");
      o.Sessions.push_back({xmInt(attr(s, "number")), role.empty() ? "" : convOfficialPosition(role, CONV_LENEX, CONV_DSV)});
    }
}

// A relay's age bound as a birth year of the age date's year; "-1", an empty text and an age out of
// range (a warning) are open (0).
std::int64_t relayBound(const LENEX_ELEMENT* relay, const char* name, std::int64_t year, const char* protocol,
                        const std::string& where) {
  // With an age date in 2024, agemax 20 gives (2024 - 20) * 10000 = 20040000. Month and day stay
  // zero because only the year counts, and writeRelays divides them away again.
  if (attr(relay, name).empty()) return 0;
  const std::optional<std::int64_t> age = defLenexAge(relay, name, protocol, where + " " + name);
  return age ? (year - *age) * 10000 : 0;
}

void readClub(const LENEX_ELEMENT* meet, const LENEX_ELEMENT* club, std::int64_t year, const EventNumbers& numbers,
              const char* protocol, XM_ENTRIES& e) {
  // Counts the club's entries from 1, first those of the athletes, then on through those of the
  // relays, so a number occurs once within a club and starts afresh with the next.
  std::int64_t line = 0;
  XM_CLUB& c = e.Clubs.emplace_back();
  c.iKennzahl = xmInt(attr(club, "code"));
  c.zName = attr(club, "name");
  c.zNation = attr(club, "nation");
  c.iLsv = xmInt(attr(club, "region"));
  const LENEX_ELEMENT* contact = dataGetContact(club);
  c.bContactPerson = !attr(contact, "name").empty();
  xmSetContactName(c.Address, attr(contact, "name"));
  c.Address.zStrasse = attr(contact, "street");
  c.Address.zPlz = attr(contact, "zip");
  c.Address.zOrt = attr(contact, "city");
  c.Address.zTelefon = attr(contact, "phone");
  c.Address.zFax = attr(contact, "fax");
  c.Address.zEmail = attr(contact, "email");
  for (const LENEX_ELEMENT* x = dataFirstAthlete(club); x; x = defLenexNextSame(x)) {
    XM_ATHLETE& a = c.Athletes.emplace_back();
    a.iId = xmInt(attr(x, "athleteid"));
    a.zName = attr(x, "lastname");
    a.zVorname = attr(x, "firstname");
    a.eGender = xmCode<CONV_GENDER>(convGender, attr(x, "gender"), CONV_LENEX);
    a.iGeburt = dateValue(x, "birthdate");
    a.zLizenz = attr(x, "license");
    a.zNation1 = attr(x, "nation");
    // The handicap is set only where the element exists, so the writer's test for one tells the
    // two cases apart after a round trip. The last argument 0, 1 or 2 goes with free, breast and
    // medley and must be the same in both directions.
    if (const LENEX_ELEMENT* h = dataLookup(x, "HANDICAP"))
      a.Handicap = XM_HANDICAP{"",
                               "",
                               convSportClass(attr(h, "free"), CONV_LENEX, CONV_DB, 0),
                               convSportClass(attr(h, "breast"), CONV_LENEX, CONV_DB, 1),
                               convSportClass(attr(h, "medley"), CONV_LENEX, CONV_DB, 2),
                               attr(h, "exception")};
    for (const LENEX_ELEMENT* entry = dataFirstEntry(x); entry; entry = defLenexNextSame(entry))
      a.Starts.push_back(start(entry, numbers, ++line));
  }
  for (const LENEX_ELEMENT* x = dataFirstRelay(club); x; x = defLenexNextSame(x)) {
    XM_RELAY& r = c.Relays.emplace_back();
    r.iNr = xmInt(attr(x, "number"));
    r.zName = attr(x, "name");
    r.eGender = xmCode<CONV_GENDER>(convGender, attr(x, "gender"), CONV_LENEX);
    // Ages back to birth years of the age date's year: the oldest swimmer gives the earliest.
    const std::string where = "RELAY " + r.zName + " (" + c.zName + ")";
    r.Ages.iMin = relayBound(x, "agemax", year, protocol, where);
    r.Ages.iMax = relayBound(x, "agemin", year, protocol, where);
    for (const LENEX_ELEMENT* entry = dataFirstEntry(x); entry; entry = defLenexNextSame(entry))
      r.Starts.push_back(start(entry, numbers, ++line));
  }
  // The official's number follows the club code in its id.
  const std::string prefix = attr(club, "code");
  for (const LENEX_ELEMENT* x = dataFirstOfficial(club); x; x = defLenexNextSame(x)) {
    XM_OFFICIAL& o = c.Officials.emplace_back();
    const std::string& id = attr(x, "officialid");
    // With code 1234, "12345" becomes 5. An id that doesn't begin with the code, or is shorter
    // than it, is read whole; an empty code matches any id and cuts nothing off.
    o.iId = xmInt(id.compare(0, prefix.size(), prefix) == 0 ? id.substr(prefix.size()) : id);
    o.zName = attr(x, "lastname");
    o.zVorname = attr(x, "firstname");
    o.eGender = xmCode<CONV_GENDER>(convGender, attr(x, "gender"), CONV_LENEX);
    o.iGruppe = xmInt(convOfficialGroup(attr(x, "grade"), CONV_DSV, CONV_DB));
    o.zLizenz = attr(x, "license");
    // Takes the full id, since the judges are matched by the text as the file has it.
    readJudges(meet, id, o);
  }
}

}  // namespace

// Returns 0 and leaves e untouched when there is no document or no meet in it, else 1. Only the
// first meet is read, but all its clubs. Sessions, events and clubs are appended to what e already
// holds; nothing is cleared.
int xmReadEntriesLenex(LENEX_DOCUMENT* document, XM_ENTRIES& e, const char* protocol) {
  const LENEX_ELEMENT* meet = document ? dataFirstMeet(document) : nullptr;
  if (!meet) return 0;
  e.Meet.zName = attr(meet, "name");
  e.Meet.zOrt = attr(meet, "city");
  e.Meet.eCourse = xmCode<XM_COURSE>(convCourse, attr(meet, "course"), CONV_LENEX);
  e.Meet.iTiming = xmInt(convTiming(attr(meet, "timing"), CONV_LENEX, CONV_DB));
  e.Meet.iMeldeschlussDatum = dateValue(meet, "deadline");
  e.Meet.iMeldeschlussZeit = xmInt(convTimeOfDay(attr(meet, "deadlinetime"), CONV_LENEX, CONV_DB, 0));
  for (const LENEX_ELEMENT* session = dataFirstSession(meet); session; session = defLenexNextSame(session)) {
    // The reference stays valid through the inner loop because that adds to the events only. The
    // events take their session number from it.
    XM_SESSION& s = e.Sessions.emplace_back();
    s.iNr = xmInt(attr(session, "number"));
    s.iDatum = dateValue(session, "date");
    s.iBeginn = xmInt(convTimeOfDay(attr(session, "daytime"), CONV_LENEX, CONV_DB, 0));
    for (const LENEX_ELEMENT* event = dataFirstEvent(session); event; event = defLenexNextSame(event)) {
      const LENEX_ELEMENT* style = dataGetSwimStyle(event);
      XM_EVENT& w = e.Events.emplace_back();
      w.iId = dataTextToNumber(attr(event, "eventid"));
      w.iNr = xmInt(attr(event, "number"));
      w.iAbschnitt = s.iNr;
      w.eRound = xmCode<CONV_ROUND>(convRound, attr(event, "round"), CONV_LENEX);
      w.eGender = xmCode<CONV_GENDER>(convGender, attr(event, "gender"), CONV_LENEX);
      w.iBestenliste = xmInt(convRankingCategory(attr(event, "type"), CONV_LENEX, CONV_DB));
      w.iAnz = xmInt(attr(style, "relaycount"));
      w.iDistanz = xmInt(attr(style, "distance"));
      w.iStroke = static_cast<CONV_STROKE_TECHNIQUE>(
          xmInt(convStrokeTechnique(attr(style, "stroke"), attr(style, "technique"), CONV_LENEX, CONV_DB, 0)));
    }
  }
  // Must be complete before the clubs are read, as entries name their event by id. It goes through
  // the document again because the converted id in e.Events no longer shows whether the attribute
  // was blank. emplace keeps the first number when an id occurs twice.
  EventNumbers numbers;
  for (const LENEX_ELEMENT* session = dataFirstSession(meet); session; session = defLenexNextSame(session))
    for (const LENEX_ELEMENT* event = dataFirstEvent(session); event; event = defLenexNextSame(event))
      if (!trimmed(attr(event, "eventid")).empty())
        numbers.emplace(dataTextToNumber(attr(event, "eventid")), xmInt(attr(event, "number")));
  const std::int64_t year = lenexGetAgeDate(meet) / 10000;
  for (const LENEX_ELEMENT* club = dataFirstClub(meet); club; club = defLenexNextSame(club))
    readClub(meet, club, year, numbers, protocol, e);
  return 1;
}
