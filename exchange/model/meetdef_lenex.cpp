// Meet definition <-> LENEX MEET.
#include "exchange/model/meetdef_lenex.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "app/log.h"
#include "app/misc.h"
#include "exchange/model/xmread.h"
#include "exchange/defread.h"
#include "exchange/lenex/lenex.h"
#include "swim/wertung.h"

namespace {

const std::string& attr(const LENEX_ELEMENT* element, std::string_view name) {
  return defLenexAttr(element, name);
}

std::int64_t timeOfDay(const LENEX_ELEMENT* element, std::string_view name) {
  return xmInt(convTimeOfDay(attr(element, name), CONV_LENEX, CONV_DB, 0));
}

std::int64_t cents(const LENEX_ELEMENT* fee) {
  return xmInt(convAmount(attr(fee, "value"), CONV_LENEX, CONV_DB));
}

// A lane of a POOL. A number that is no lane (outside 0-99) stays 0 (not given), with a warning
// when protocol is given: seeding makes a place for every lane, and a file's 19 digits would
// overflow the count or exhaust the memory.
std::int64_t lane(const LENEX_ELEMENT* pool, const char* name, const char* protocol) {
  const std::string& text = attr(pool, name);
  if (const std::optional<std::int64_t> v = miscIntInRange(text, 0, 99)) return *v;
  if (protocol)
    logAdd(protocol,
           "POOL " + std::string(name) + ": Die Bahn \"" + text + "\" ist keine Bahnnummer und wurde nicht übernommen.",
           4, "Ungültige Bahn", "", protocol);
  return 0;
}

// The currency of the first fee that names one is the meet's.
void noteCurrency(const LENEX_ELEMENT* fee, XM_MEETDEF& d) {
  if (d.zWaehrung.empty()) d.zWaehrung = convToUpper(attr(fee, "currency"));
}

// An AGEGROUP's statement; a Masters group without SINGLE or TOTAL keeps its ages as they stand.
XM_AGES ages(const LENEX_ELEMENT* group, bool masters, std::int64_t ageDate, const char* protocol) {
  std::int64_t typ = 0;
  XM_AGES a;
  defLenexAgeRule(group, masters, ageDate, protocol, typ, a.iMin, a.iMax);
  a.eKind = static_cast<XM_AGEKIND>(typ);
  const std::string& calculate = attr(group, "calculate");
  if (group && masters && calculate != "SINGLE" && calculate != "TOTAL") a.eKind = XM_AGE_UNCALCULATED;
  return a;
}

void readEvent(LENEX_DOCUMENT* document, const LENEX_ELEMENT* event, const XM_SESSION& s, XM_MEETDEF& d,
               const char* protocol, std::vector<const LENEX_ELEMENT*>& skippedLists) {
  const LENEX_ELEMENT* style = dataGetSwimStyle(event);
  XM_EVENT& w = d.Events.emplace_back();
  w.iId = xmInt(attr(event, "eventid"));
  w.iAbschnitt = s.iNr;
  w.iSortPos = xmInt(attr(event, "order"));
  w.iNr = xmInt(attr(event, "number"));
  w.eRound = xmCode<CONV_ROUND>(convRound, attr(event, "round"), CONV_LENEX);
  // An event without gender is open to all (the format's default), which the program calls mixed.
  const std::string& eventGender = attr(event, "gender");
  w.eGender = eventGender.empty() ? CONV_GENDER_MIXED : xmCode<CONV_GENDER>(convGender, eventGender, CONV_LENEX);
  w.iBestenliste = xmInt(convRankingCategory(attr(event, "type"), CONV_LENEX, CONV_DB));
  w.iAnz = xmInt(attr(style, "relaycount"));
  w.iDistanz = xmInt(attr(style, "distance"));
  w.iStroke = static_cast<CONV_STROKE_TECHNIQUE>(
      xmInt(convStrokeTechnique(attr(style, "stroke"), attr(style, "technique"), CONV_LENEX, CONV_DB, 0)));
  if (const LENEX_ELEMENT* fee = dataFirstFee(event)) {
    w.iMeldegeld = cents(fee);
    noteCurrency(fee, d);
  }

  const bool masters = attr(event, "type") == "MASTERS";
  std::int64_t position = 0;
  for (const LENEX_ELEMENT* group = dataFirstAgeGroup(event); group; group = defLenexNextSame(group)) {
    XM_AGEGROUP& g = d.AgeGroups.emplace_back();
    g.iId = xmInt(attr(group, "agegroupid"));
    g.iWkNr = w.iNr;
    g.iSortPos = ++position;
    g.eRound = w.eRound;
    const std::string& gender = attr(group, "gender");
    g.eGender = gender.empty() ? w.eGender : xmCode<CONV_GENDER>(convGender, gender, CONV_LENEX);
    g.Ages = ages(group, masters, d.iAltersstichtag, protocol);
    g.zName = attr(group, "name");
  }
  // An event without AGEGROUP is open to everyone: one open ranking, so it can be entered.
  if (position == 0) {
    XM_AGEGROUP& g = d.AgeGroups.emplace_back();
    g.iWkNr = w.iNr;
    g.iSortPos = 1;
    g.eRound = w.eRound;
    g.eGender = w.eGender;
    g.zName = "offen";
  }
  for (const LENEX_ELEMENT* ref = dataFirstTimeStandardRef(event); ref; ref = defLenexNextSame(ref)) {
    const LENEX_ELEMENT* list = nullptr;
    const LENEX_ELEMENT* standard =
        defLenexFindTimeStandard(document, attr(ref, "timestandardlistid"), style, &list);
    if (!standard) continue;
    // Only the slowest allowed entry times are qualifying times; other lists (minimum and
    // classification standards, ...) do not limit entries.
    const std::string& type = attr(list, "type");
    if (!type.empty() && type != "MAXIMUM") {
      if (protocol && std::find(skippedLists.begin(), skippedLists.end(), list) == skippedLists.end()) {
        skippedLists.push_back(list);
        logAdd(protocol,
               "Die Zeitstandardliste \"" + attr(list, "name") + "\" (Nr. " + attr(list, "timestandardlistid") +
                   ") hat den Typ " + type + " und gibt keine Pflichtzeiten an; ihre Zeiten werden nicht übernommen.",
               1, "Zeitstandardliste " + type);
      }
      continue;
    }
    XM_QUALIFYING& p = d.Qualifying.emplace_back();
    p.iWkNr = w.iNr;
    p.eRound = w.eRound;
    p.iZeit = xmInt(convTime(0, attr(standard, "swimtime"), CONV_LENEX, CONV_DB));
    p.Ages = ages(dataFirstAgeGroup(list), masters, d.iAltersstichtag, protocol);
  }
}

}  // namespace

int xmReadMeetLenex(LENEX_DOCUMENT* document, XM_MEETDEF& d, const char* protocol) {
  const LENEX_ELEMENT* meet = document ? dataFirstMeet(document) : nullptr;
  if (!meet) return 0;
  const LENEX_ELEMENT* contact = dataGetContact(meet);  // absent: empty texts
  XM_CONTACT& a = d.Address.emplace();
  xmSetContactName(a, attr(contact, "name"));
  a.zLand = attr(contact, "country");
  a.zOrt = attr(contact, "city");
  a.zPlz = attr(contact, "zip");
  a.zStrasse = attr(contact, "street");
  a.zTelefon = attr(contact, "phone");
  a.zFax = attr(contact, "fax");
  a.zEmail = attr(contact, "email");
  d.zWeb = attr(contact, "internet");
  d.zName = attr(meet, "name");
  d.zOrt = attr(meet, "city");
  d.zNation = attr(meet, "nation");
  d.eCourse = xmCode<XM_COURSE>(convCourse, attr(meet, "course"), CONV_LENEX);
  d.iMeldeschlussDatum = xmInt(convDate(attr(meet, "deadline"), CONV_LENEX, CONV_DB));
  d.iMeldeschlussZeit = timeOfDay(meet, "deadlinetime");
  d.iTiming = xmInt(convTiming(attr(meet, "timing"), CONV_LENEX, CONV_DB));
  d.iMaxStarts = xmInt(attr(meet, "maxentriesathlete"));
  d.zVeranstalter = attr(meet, "organizer");
  d.zAusrichter = attr(meet, "hostclub");
  d.iAltersstichtag = lenexGetAgeDate(meet);
  // Ages counted by year: an age is the year of the age date minus the birth year, so the bounds
  // are whole birth years.
  if (attr(dataGetAgeDate(meet), "type") == "YEAR") d.iAltersstichtag = d.iAltersstichtag / 10000 * 10000;
  // The last fee of a type counts.
  for (const LENEX_ELEMENT* fee = dataFirstFee(meet); fee; fee = defLenexNextSame(fee)) {
    noteCurrency(fee, d);
    if (attr(fee, "type") == "ATHLETE") d.iEinzelmeldegeld = cents(fee);
    if (attr(fee, "type") == "RELAY") d.iStaffelmeldegeld = cents(fee);
  }
  if (const LENEX_ELEMENT* facility = dataGetFacility(meet)) {
    XM_POOL& venue = d.Venue.emplace();
    venue.zName = attr(facility, "name");
    venue.zStrasse = attr(facility, "street");
    venue.zPlz = attr(facility, "zip");
    venue.zOrt = attr(facility, "city");
    venue.zLand = attr(facility, "nation");
    venue.eCourse = d.eCourse;
  }

  const LENEX_ELEMENT* meetPool = dataGetPool(meet);
  std::vector<const LENEX_ELEMENT*> skippedLists;  // each named once in the protocol
  std::set<const LENEX_ELEMENT*> poolsRead;  // a pool's lanes are warned about once
  std::vector<std::pair<std::size_t, std::int64_t>> previous;  // event index, preveventid
  for (const LENEX_ELEMENT* session = dataFirstSession(meet); session; session = defLenexNextSame(session)) {
    XM_SESSION& s = d.Sessions.emplace_back();
    s.iNr = xmInt(attr(session, "number"));
    s.iDatum = xmInt(convDate(attr(session, "date"), CONV_LENEX, CONV_DB));
    s.iBeginn = timeOfDay(session, "daytime");
    s.iEinschwimmen = timeOfDay(session, "warmupfrom");
    s.iKarisitzung = timeOfDay(session, "officialmeeting");
    s.iMannsitzung = timeOfDay(session, "teamleadermeeting");
    s.iEnde = timeOfDay(session, "endtime");
    const std::string& timing = attr(session, "timing");
    if (!timing.empty()) s.iTiming = xmInt(convTiming(timing, CONV_LENEX, CONV_DB));
    const LENEX_ELEMENT* pool = dataGetPool(session);
    if (!pool) pool = meetPool;
    if (pool) {
      XM_POOL& p = s.Pool.emplace();
      const char* warnTo = poolsRead.insert(pool).second ? protocol : nullptr;
      p.iErsteBahn = lane(pool, "lanemin", warnTo);
      p.iLetzteBahn = lane(pool, "lanemax", warnTo);
      p.zTemperatur = attr(pool, "temperature");
      p.eCourse = d.eCourse;
    }
    // The earliest and the latest session date.
    if (d.iDatumVon == 0 || s.iDatum < d.iDatumVon) d.iDatumVon = s.iDatum;
    if (d.iDatumBis == 0 || s.iDatum > d.iDatumBis) d.iDatumBis = s.iDatum;
    for (const LENEX_ELEMENT* event = dataFirstEvent(session); event; event = defLenexNextSame(event)) {
      readEvent(document, event, d.Sessions.back(), d, protocol, skippedLists);
      const std::string& prev = attr(event, "preveventid");
      if (!prev.empty() && prev != "-1") previous.emplace_back(d.Events.size() - 1, xmInt(prev));
    }
  }
  // The round an event follows, by the other event's id; kept by number and round, as the DSV
  // files name it.
  for (const auto& [i, id] : previous)
    for (const XM_EVENT& e : d.Events)
      if (e.iId == id && &e != &d.Events[i]) {
        d.Events[i].iQualiNr = e.iNr;
        d.Events[i].eQualiRound = e.eRound;
        break;
      }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

std::string num(std::int64_t v) {
  return std::to_string(v);
}

std::string lenex(std::string (*conv)(std::string_view, int, int), std::int64_t v) {
  return conv(num(v), CONV_DB, CONV_LENEX);
}

std::string date(std::int64_t v) {
  return convDate(num(v), CONV_DB, CONV_LENEX);
}

std::string timeText(std::int64_t v) {
  return convTimeOfDay(num(v), CONV_DB, CONV_LENEX, 0);
}

void setAttr(LENEX_ELEMENT* e, std::string_view name, const std::string& value) {
  lenexSetAttribute(e, name, value);
}

std::string minusOneIfOpen(std::int64_t v, std::int64_t shown) {
  return v == 0 ? "-1" : num(shown);
}

std::int64_t leadingNumber(const std::string& text) {
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::int64_t sessionYear(const LENEX_ELEMENT* session) {
  return session ? leadingNumber(dataGetAttribute(session, "date").substr(0, 4)) : 0;
}

// The format has no unknown gender: an event or list without one is open to all (mixed).
std::string genderText(CONV_GENDER gender) {
  return lenex(convGender, gender == CONV_GENDER_UNKNOWN ? CONV_GENDER_MIXED : gender);
}

// A time of day only where there is one.
void setTime(LENEX_ELEMENT* e, std::string_view name, std::int64_t v) {
  if (v != 0) setAttr(e, name, timeText(v));
}

bool hasBirthYears(const XM_MEETDEF& d) {
  for (const XM_AGEGROUP& g : d.AgeGroups)
    if (g.Ages.eKind == XM_AGE_BIRTH && (g.Ages.iMin != 0 || g.Ages.iMax != 0)) return true;
  for (const XM_QUALIFYING& p : d.Qualifying)
    if (p.Ages.eKind == XM_AGE_BIRTH && (p.Ages.iMin != 0 || p.Ages.iMax != 0)) return true;
  return false;
}

// The date ages count at: the first session's date (the meet's age date where it has one), as a
// whole year where birth years are written as ages. Returns the year ages count from; 0 without a
// date.
std::int64_t writeAgeDate(const XM_MEETDEF& d, LENEX_ELEMENT* meet) {
  std::int64_t day = d.iAltersstichtag;
  if (day == 0 && !d.Sessions.empty()) day = d.Sessions.front().iDatum;
  if (day / 10000 == 0) return 0;
  if (day % 10000 == 0) day += 1231;  // a whole year counts at its end
  LENEX_ELEMENT* ageDate = dataGetOrAddChild(meet, "AGEDATE");
  if (hasBirthYears(d)) {
    setAttr(ageDate, "type", "YEAR");
    setAttr(ageDate, "value", date(day / 10000 * 10000 + 1231));
  } else {
    setAttr(ageDate, "type", "DATE");
    setAttr(ageDate, "value", date(day));
  }
  return day / 10000;
}

// agemin, agemax, levelmin, levelmax and calculate of an age group.
void setAges(LENEX_ELEMENT* group, const XM_AGES& a, std::int64_t refYear) {
  switch (a.eKind) {
    case XM_AGE_BIRTH:
      setAttr(group, "agemin", minusOneIfOpen(a.iMax, refYear - a.iMax / 10000));
      setAttr(group, "agemax", minusOneIfOpen(a.iMin, refYear - a.iMin / 10000));
      break;
    case XM_AGE_YEARS:
    case XM_AGE_TOTAL:
      setAttr(group, "agemin", minusOneIfOpen(a.iMin, a.iMin));
      setAttr(group, "agemax", minusOneIfOpen(a.iMax, a.iMax));
      break;
    case XM_AGE_YOUTH:
      setAttr(group, "agemin", "-1");
      setAttr(group, "agemax", "-1");
      if (a.iMin > 0) setAttr(group, "levelmin", lenex(convYouthClass, a.iMin));
      if (a.iMax > 0) setAttr(group, "levelmax", lenex(convYouthClass, a.iMax));
      break;
    case XM_AGE_MASTERS:
      // Class n covers the ages n to n + 4; other programs read the upper bound as an age.
      setAttr(group, "agemin", minusOneIfOpen(a.iMin, a.iMin));
      setAttr(group, "agemax", minusOneIfOpen(a.iMax, wertungMastersTop(a.iMax)));
      break;
    default:
      return;
  }
  setAttr(group, "calculate", a.eKind == XM_AGE_TOTAL ? "TOTAL" : "SINGLE");
}

void setSwimStyle(LENEX_ELEMENT* parent, const XM_EVENT& w) {
  LENEX_ELEMENT* style = dataAddSwimStyle(parent);
  setAttr(style, "relaycount", num(w.iAnz));
  setAttr(style, "distance", num(w.iDistanz));
  const std::string both = convStrokeTechnique(num(w.iStroke), "", CONV_DB, CONV_LENEX, 0);
  const std::size_t bar = both.find('|');
  setAttr(style, "stroke", both.substr(0, bar));
  setAttr(style, "technique", bar == std::string::npos ? "" : both.substr(bar + 1));
}

void setFee(LENEX_ELEMENT* parent, std::int64_t cents, const std::string& currency) {
  LENEX_ELEMENT* fee = dataAddFee(parent);
  setAttr(fee, "currency", currency.empty() ? "EUR" : currency);
  setAttr(fee, "value", lenex(convAmount, cents));
}

const XM_EVENT* eventOf(const XM_MEETDEF& d, std::int64_t nr, CONV_ROUND round) {
  const XM_EVENT* first = nullptr;
  for (const XM_EVENT& w : d.Events) {
    if (w.iNr != nr) continue;
    if (w.eRound == round) return &w;
    if (!first) first = &w;
  }
  return first;
}

void setFacility(LENEX_ELEMENT* facility, const XM_POOL& pool) {
  setAttr(facility, "name", pool.zName);
  setAttr(facility, "street", pool.zStrasse);
  setAttr(facility, "zip", pool.zPlz);
  setAttr(facility, "city", pool.zOrt);
}

void writeSessions(const XM_MEETDEF& d, LENEX_ELEMENT* meet, LENEX_ELEMENT* facility) {
  bool named = false;
  for (const XM_SESSION& s : d.Sessions) {
    LENEX_ELEMENT* session = dataAddSession(meet);
    dataGetOrAddChild(session, "EVENTS");  // required, also when no event of it goes out
    setAttr(session, "number", num(s.iNr));
    setAttr(session, "date", date(s.iDatum));
    setAttr(session, "timing", lenex(convTiming, s.iTiming < 0 ? d.iTiming : s.iTiming));
    // The times of a session that follows the one before are hours after it, which the format
    // cannot say: no time of day is made up for them.
    if (!s.bRelativ) {
      // The format knows no doors-open time; where there is no warm-up time the pool opens for
      // warm-up when its doors open.
      setTime(session, "warmupfrom", s.iEinschwimmen != 0 ? s.iEinschwimmen : s.iEinlass);
      setTime(session, "officialmeeting", s.iKarisitzung);
      setTime(session, "teamleadermeeting", s.iMannsitzung);
      setTime(session, "daytime", s.iBeginn);
      setTime(session, "endtime", s.iEnde);
    }
    const XM_POOL pool = s.Pool.value_or(XM_POOL());
    LENEX_ELEMENT* element = dataAddPool(session);
    setAttr(element, "lanemin", num(pool.iErsteBahn));
    setAttr(element, "lanemax", num(pool.iLetzteBahn));
    setAttr(element, "temperature", pool.zTemperatur);
    // The facility ends as the pool of the last session that names one, else the venue.
    if (pool.zName.empty()) continue;
    setFacility(facility, pool);
    named = true;
  }
  if (!named && d.Venue) setFacility(facility, *d.Venue);
}

// The element written for each event: age groups and qualifying times find theirs by number and
// round, since heats and final of one number are two events.
using WrittenEvents = std::unordered_map<const XM_EVENT*, LENEX_ELEMENT*>;

// Rounds: a final, semi-final or swim-off names the round it follows (preveventid: the round the
// definition named for a final or semi-final, else of its number a semi-final, else heats, else a
// timed final, as the DSV files name the qualifying round), and a swim-off, which has no round code of its own, is named by what it follows (SOS
// after semi-finals, else SOP) with its run when it is not the first.
void linkRounds(const XM_MEETDEF& d, const WrittenEvents& written) {
  std::map<std::int64_t, std::int64_t> swimOffs;  // number -> swim-offs so far
  for (const XM_EVENT& w : d.Events) {
    std::vector<CONV_ROUND> from;
    if (w.eRound == CONV_ROUND_FINAL) from = {CONV_ROUND_SEMI, CONV_ROUND_HEATS, CONV_ROUND_TIMED_FINAL};
    if (w.eRound == CONV_ROUND_SEMI) from = {CONV_ROUND_HEATS, CONV_ROUND_TIMED_FINAL};
    if (w.eRound == CONV_ROUND_SWIM_OFF) from = {CONV_ROUND_SEMI, CONV_ROUND_HEATS, CONV_ROUND_TIMED_FINAL};
    const auto it = written.find(&w);
    if (from.empty() || it == written.end()) continue;
    const XM_EVENT* before = xmNamedQualifying(d.Events, w);
    if (before && !written.count(before)) before = nullptr;
    for (CONV_ROUND round : from) {
      if (before) break;
      for (const XM_EVENT& e : d.Events)
        if (e.iNr == w.iNr && e.eRound == round && written.count(&e)) {
          before = &e;
          break;
        }
      if (before) break;
    }
    // A swim-off numbered as its final, whose qualifying round has a number of its own (heats 3,
    // final 103): it follows the round its final names.
    if (!before && w.eRound == CONV_ROUND_SWIM_OFF)
      for (CONV_ROUND round : {CONV_ROUND_FINAL, CONV_ROUND_SEMI}) {
        for (const XM_EVENT& e : d.Events)
          if (e.iNr == w.iNr && e.eRound == round)
            if (const XM_EVENT* named = xmNamedQualifying(d.Events, e); named && written.count(named)) {
              before = named;
              break;
            }
        if (before) break;
      }
    if (before) setAttr(it->second, "preveventid", num(before->iId));
    if (w.eRound != CONV_ROUND_SWIM_OFF) continue;
    setAttr(it->second, "round", before && before->eRound == CONV_ROUND_SEMI ? "SOS" : "SOP");
    if (const std::int64_t run = ++swimOffs[w.iNr]; run > 1) setAttr(it->second, "run", num(run));
  }
}

WrittenEvents writeEvents(const XM_MEETDEF& d, LENEX_ELEMENT* meet, std::int64_t ageYear) {
  WrittenEvents written;
  for (const XM_EVENT& w : d.Events) {
    LENEX_ELEMENT* session = dataFindSessionByNumber(meet, w.iAbschnitt);
    if (!session) continue;
    LENEX_ELEMENT* event = dataAddEvent(session);
    written.emplace(&w, event);
    setAttr(event, "number", num(w.iNr));
    setAttr(event, "round", lenex(convRound, w.eRound));
    setAttr(event, "gender", genderText(w.eGender));
    setAttr(event, "eventid", num(w.iId));
    setAttr(event, "order", num(w.iSortPos));
    setAttr(event, "type", lenex(convRankingCategory, w.iBestenliste));
    setSwimStyle(event, w);
    setFee(event, w.iMeldegeld, d.zWaehrung);
  }
  linkRounds(d, written);
  for (const XM_AGEGROUP& g : d.AgeGroups) {
    const XM_EVENT* own = eventOf(d, g.iWkNr, g.eRound);
    // Two swim-offs of one number: each its own rankings.
    if (g.iEvent != 0)
      for (const XM_EVENT& w : d.Events)
        if (w.iId == g.iEvent) own = &w;
    auto it = written.find(own);
    LENEX_ELEMENT* event = it == written.end() ? nullptr : it->second;
    LENEX_ELEMENT* session = event ? dataGetSession(event) : nullptr;
    if (!session) continue;
    LENEX_ELEMENT* group = dataAddAgeGroup(event);
    setAttr(group, "agegroupid", num(g.iId));
    setAttr(group, "gender", genderText(g.eGender));
    setAttr(group, "name", g.zName);
    setAges(group, g.Ages, ageYear ? ageYear : sessionYear(session));
  }
  return written;
}

// Qualifying times: one list each, numbered from 0. A reader finds a time through its event's swim
// style, so a list holds one time only: two times of one event in a list would hide the second.
// A list is made only once its event was found, so no list goes out without age group and time.
void writeTimeStandards(const XM_MEETDEF& d, LENEX_DOCUMENT* document, LENEX_ELEMENT* meet,
                        const WrittenEvents& written, std::int64_t ageYear) {
  std::int64_t n = 0;
  const std::string course = dataGetAttribute(meet, "course");
  for (const XM_QUALIFYING& p : d.Qualifying) {
    const XM_EVENT* w = eventOf(d, p.iWkNr, p.eRound);
    auto it = written.find(w);
    LENEX_ELEMENT* event = it == written.end() ? nullptr : it->second;
    if (!event) continue;
    LENEX_ELEMENT* list = dataAddTimeStandardList(document);
    setAttr(list, "timestandardlistid", num(n));
    setAttr(list, "gender", genderText(w->eGender));
    setAttr(list, "type", "MAXIMUM");
    // Required by the format: a name, and the meet's course where it has one.
    setAttr(list, "name", "Pflichtzeiten WK " + num(p.iWkNr));
    if (!course.empty()) setAttr(list, "course", course);
    LENEX_ELEMENT* ref = dataAddTimeStandardRef(event);
    setAttr(ref, "timestandardlistid", num(n));
    setFee(ref, w->iMeldegeldEnm, d.zWaehrung);
    setAges(dataAddAgeGroup(list), p.Ages, ageYear ? ageYear : sessionYear(dataGetSession(event)));
    LENEX_ELEMENT* standard = dataAddTimeStandard(list);
    setAttr(standard, "swimtime", convTime(p.iZeit, "", CONV_DB, CONV_LENEX));
    setSwimStyle(standard, *w);
    ++n;
  }
}

}  // namespace

void xmWriteMeetLenex(const XM_MEETDEF& d, LENEX_DOCUMENT* document) {
  lenexAddConstructor(document, !d.zAusrichter.empty() ? d.zAusrichter : d.zVeranstalter);
  // The meet's nation, else the venue's; the facility's is the venue's, else the meet's.
  const std::string venueNation = d.Venue ? d.Venue->zLand : std::string();
  const std::string nation = d.zNation.empty() ? venueNation : d.zNation;
  LENEX_ELEMENT* meet = dataAddMeet(document);
  const std::int64_t ageYear = writeAgeDate(d, meet);
  setAttr(meet, "name", d.zName);
  setAttr(meet, "city", d.zOrt);
  setAttr(meet, "nation", nation);
  setAttr(meet, "course", lenex(convCourse, d.eCourse));
  setAttr(meet, "organizer", d.zVeranstalter);
  setAttr(meet, "hostclub", d.zAusrichter);
  // A meet without entry deadline has no deadline time either.
  if (d.iMeldeschlussDatum != 0) {
    setAttr(meet, "deadline", date(d.iMeldeschlussDatum));
    setAttr(meet, "deadlinetime", timeText(d.iMeldeschlussZeit));
  }
  LENEX_ELEMENT* contact = dataAddContact(meet);
  setAttr(contact, "internet", d.zWeb);
  LENEX_ELEMENT* facility = dataAddFacility(meet);
  setAttr(facility, "nation", venueNation.empty() ? nation : venueNation);
  if (d.Address) {
    const XM_CONTACT& a = *d.Address;
    if (!a.zName.empty() || !a.zVorname.empty()) setAttr(contact, "name", xmContactName(a));
    setAttr(contact, "street", a.zStrasse);
    setAttr(contact, "zip", a.zPlz);
    setAttr(contact, "city", a.zOrt);
    // A meet read from DSV keeps the venue's nation ("GER"); LENEX wants the country ("DE").
    if (!xmLenexCountry(a.zLand).empty()) setAttr(contact, "country", xmLenexCountry(a.zLand));
    setAttr(contact, "phone", a.zTelefon);
    setAttr(contact, "fax", a.zFax);
    setAttr(contact, "email", a.zEmail);
  }
  writeSessions(d, meet, facility);
  const WrittenEvents written = writeEvents(d, meet, ageYear);
  writeTimeStandards(d, document, meet, written, ageYear);
}
