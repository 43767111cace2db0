// Results <- DSV "Wettkampfergebnisliste" and "Vereinsergebnisliste".
#include "exchange/model/results_dsv.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/misc.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
#include "exchange/model/meetdef_dsv.h"
#include "exchange/model/xmread.h"

namespace {

constexpr const char* kStatus[] = {"DS", "NA", "AB", "AU", "ZU"};  // codes -1 .. -5

// where names the line in the protocol's warning about a birth year that is no year.
XM_RESULT_ATHLETE person(const DSV_RECORD& r, const char* protocol, const std::string& where) {
  XM_RESULT_ATHLETE a;
  a.iId = xmInt(r.value("persid"));
  const std::string name(r.value("name"));
  xmSplitPersonName(name, a.zName, a.zVorname);
  a.eGender = xmCode<CONV_GENDER>(convGender, r.value("geschlecht"), CONV_DSV);
  a.iGeburt = xmYearOrOpen(std::string(r.value("jg")), protocol, where + " " + name);
  a.zLizenz = std::string(r.value("dsvid"));
  return a;
}

XM_RESULT result(const DSV_RECORD& r, std::int64_t line) {
  XM_RESULT e;
  e.iWkNr = xmInt(r.value("wknr"));
  e.eRound = xmCode<CONV_ROUND>(convRound, r.value("wkart"), CONV_DSV);
  e.iPlatz = xmInt(r.value("platz"));
  e.iZeit = xmInt(convTime(0, r.value("zeit"), CONV_DSV, CONV_DB));
  e.iZeile = line;
  std::string status(r.value("nichtwertung"));
  status.erase(0, status.find_first_not_of(" \t"));
  status.erase(status.find_last_not_of(" \t") + 1);
  if (status.empty()) return e;
  e.iZeit = 0;
  for (int i = 0; i < 5; ++i)
    if (status == kStatus[i]) e.eStatus = static_cast<CONV_RESULT_STATUS>(-(i + 1));
  return e;
}

// Where the athletes are: club and position.
using Place = std::pair<std::size_t, std::size_t>;

// Names as a user reads them: letter case and blanks around do not count.
std::string nameKey(std::string_view name) {
  std::size_t b = 0, e = name.size();
  while (b < e && (name[b] == ' ' || name[b] == '\t')) ++b;
  while (e > b && (name[e - 1] == ' ' || name[e - 1] == '\t')) --e;
  return convToLower(std::string(name.substr(b, e - b)));
}

// The club of a result line: by its number, and where several clubs share the number (foreign
// clubs are written with 0 or 0000) by number and name. -1 when the file lists none such.
std::ptrdiff_t clubOfLine(const XM_RESULTS& results, const std::multimap<std::int64_t, std::size_t>& byNumber,
                          std::int64_t number, std::string_view name) {
  auto [from, to] = byNumber.equal_range(number);
  if (from == to) return -1;
  if (std::next(from) == to) return static_cast<std::ptrdiff_t>(from->second);
  const std::string key = nameKey(name);
  for (auto it = from; it != to; ++it)
    if (nameKey(results.Clubs[it->second].zName) == key) return static_cast<std::ptrdiff_t>(it->second);
  return -1;
}

XM_RESULT_ATHLETE& athleteAt(XM_RESULTS& results, const Place& at) {
  return results.Clubs[at.first].Athletes[at.second];
}

// A split time goes to the first result of its event and round among the athletes of its number.
void readSplits(DSV_DATA& data, XM_RESULTS& results, const std::multimap<std::int64_t, Place>& byNumber) {
  for (const auto& r : defDsvRecords(data, "pnzwischenzeit")) {
    const std::int64_t wknr = xmInt(r->value("wknr"));
    const auto round = xmCode<CONV_ROUND>(convRound, r->value("wkart"), CONV_DSV);
    XM_RESULT* first = nullptr;
    auto [from, to] = byNumber.equal_range(xmInt(r->value("persid")));
    for (auto it = from; it != to; ++it)
      for (XM_RESULT& e : athleteAt(results, it->second).Results)
        if (e.iWkNr == wknr && e.eRound == round && (!first || e.iZeile < first->iZeile)) first = &e;
    if (first)
      first->Splits.push_back({xmInt(r->value("distanz")), xmInt(convTime(0, r->value("zeit"), CONV_DSV, CONV_DB))});
  }
}

}  // namespace

void xmReadResultsDsv(DSV_DATA& data, XM_RESULTS& results, const char* protocol) {
  results.zName = defDsvValue(data, "veranstaltung", "bezeichnung");
  results.zOrt = defDsvValue(data, "veranstaltung", "ort");
  std::multimap<std::int64_t, std::size_t> clubOf;  // club number -> its clubs, in file order
  for (const auto& r : defDsvRecords(data, "verein")) {
    XM_RESULT_CLUB& club = results.Clubs.emplace_back();
    club.zName = std::string(r->value("bezeichnung"));
    club.iKennzahl = xmInt(r->value("kennzahl"));
    club.iLsv = xmInt(r->value("lsv"));
    clubOf.emplace(results.Clubs.back().iKennzahl, results.Clubs.size() - 1);
  }
  // The lines of one athlete share number, club and person: a number given to two persons makes two.
  std::map<std::tuple<std::int64_t, std::size_t, std::string, std::string, std::string>, Place> athletes;
  std::multimap<std::int64_t, Place> byNumber;
  const bool clubList = !defDsvRecords(data, "personenergebnis").empty();
  // persid -> first person record and its place among the person lines
  std::map<std::int64_t, std::pair<const DSV_RECORD*, std::size_t>> persons;
  std::size_t personLine = 0;
  for (const auto& p : defDsvRecords(data, "person"))
    persons.emplace(xmInt(p->value("persid")), std::make_pair(p.get(), ++personLine));
  std::int64_t line = 0;
  for (const auto& r : defDsvRecords(data, clubList ? "personenergebnis" : "pnergebnis")) {
    ++line;
    const std::int64_t persid = xmInt(r->value("persid"));
    const DSV_RECORD* p = r.get();
    std::string where = std::to_string(line) + ". PNERGEBNIS-Zeile";
    std::size_t club = 0;
    if (clubList) {
      auto it = persons.find(persid);
      if (it == persons.end() || results.Clubs.empty()) continue;
      p = it->second.first;
      where = std::to_string(it->second.second) + ". PERSON-Zeile";
    } else {
      const std::ptrdiff_t at = clubOfLine(results, clubOf, xmInt(r->value("kennzahl")), r->value("verein"));
      if (at < 0) continue;
      club = static_cast<std::size_t>(at);
    }
    const auto key = std::make_tuple(persid, club, std::string(p->value("name")), std::string(p->value("jg")),
                                     std::string(p->value("dsvid")));
    auto at = athletes.find(key);
    if (at == athletes.end()) {
      std::vector<XM_RESULT_ATHLETE>& list = results.Clubs[club].Athletes;
      list.push_back(person(*p, protocol, where));
      at = athletes.emplace(key, Place(club, list.size() - 1)).first;
      byNumber.emplace(persid, at->second);
    }
    athleteAt(results, at->second).Results.push_back(result(*r, line));
  }
  readSplits(data, results, byNumber);
  // Relay results: those of a club list all belong to its club, those of a meet list to the club
  // of their number and name. A result is counted once, not once per ranking it is placed in.
  std::set<std::tuple<std::int64_t, std::int64_t, std::string>> relays;  // team, event, round
  if (!results.Clubs.empty())
    for (const auto& r : defDsvRecords(data, "staffelergebnis"))
      if (relays.emplace(xmInt(r->value("stafid")), xmInt(r->value("wknr")), std::string(r->value("wkart"))).second)
        ++results.Clubs.front().iStaffelergebnisse;
  std::set<std::tuple<std::size_t, std::int64_t, std::int64_t, std::int64_t, std::string>> clubRelays;
  for (const auto& r : defDsvRecords(data, "stergebnis")) {
    const std::ptrdiff_t at = clubOfLine(results, clubOf, xmInt(r->value("kennzahl")), r->value("verein"));
    if (at < 0) continue;
    if (clubRelays
            .emplace(static_cast<std::size_t>(at), xmInt(r->value("stafid")), xmInt(r->value("wknr")),
                     xmInt(r->value("nr")), std::string(r->value("wkart")))
            .second)
      ++results.Clubs[static_cast<std::size_t>(at)].iStaffelergebnisse;
  }
}

// ---------------------------------------------------------------------------------------------
// Writers

namespace {

std::string num(std::int64_t v) {
  return std::to_string(v);
}

std::string dsv(std::string (*conv)(std::string_view, int, int), std::int64_t v) {
  return conv(num(v), CONV_DB, CONV_DSV);
}

std::string swimTime(std::int64_t t) {
  return convTime(std::max<std::int64_t>(t, 0), "", CONV_DB, CONV_DSV);
}

std::string statusCode(CONV_RESULT_STATUS status) {
  return status <= -1 && status >= -5 ? kStatus[-status - 1] : "";
}

std::string personName(const XM_RESULT_ATHLETE& a) {
  return a.zVorname.empty() ? a.zName : a.zName + ", " + a.zVorname;
}

// A person's gender as the format has it: "M", "W" or "D".
std::string personGender(CONV_GENDER g) {
  return g == CONV_GENDER_MALE ? "M" : g == CONV_GENDER_DIVERSE ? "D" : "W";
}

// A nation code only where it is one; the format allows three capitals.
std::string nation(const std::string& code) {
  const std::string up = convToUpper(code);
  if (up.size() != 3) return "";
  for (char c : up)
    if (c < 'A' || c > 'Z') return "";
  return up;
}

// The relay swimmer who swims at the distance (counted from the relay's start).
std::int64_t legAt(std::int64_t distance, std::int64_t legLength, std::int64_t swimmers) {
  if (legLength <= 0 || distance <= 0) return 1;
  return std::clamp<std::int64_t>((distance - 1) / legLength + 1, 1, std::max<std::int64_t>(swimmers, 1));
}

class Writer {
 public:
  Writer(const XM_RESULTS& r, DSV_DATA& data, bool clubList)
      : r_(r),
        data_(data),
        clubList_(clubList),
        definition_(dsvGetDefinition(7, clubList ? "Vereinsergebnisliste" : "Wettkampfergebnisliste")) {
    for (const XM_RESULT_CLUB& c : r.Clubs)
      for (const XM_RESULT_ATHLETE& a : c.Athletes) athletes_.emplace(a.iId, &a);
    for (std::size_t i = 0; i < r.Meet.Events.size(); ++i) {
      const XM_EVENT& e = r.Meet.Events[i];
      events_.emplace(std::make_pair(e.iNr, static_cast<int>(e.eRound)), i);
    }
    for (std::size_t i = 0; i < r.Meet.AgeGroups.size(); ++i) groups_.emplace(r.Meet.AgeGroups[i].iId, i);
  }

  void header() {
    const XM_MEETDEF& m = r_.Meet;
    set0("veranstaltung", "bezeichnung", r_.zName);
    set0("veranstaltung", "ort", r_.zOrt);
    set0("veranstaltung", "bahnlaenge", dsv(convCourse, m.eCourse));
    set0("veranstaltung", "zeitmessung", dsv(convTiming, m.iTiming));
    set0("veranstalter", "name", m.zVeranstalter);
    set0("ausrichter", "name", m.zAusrichter);
    xmDsvSetContact(data_, "ausrichter", "kontakt", m.Contact.value_or(XM_CONTACT()));
    for (const XM_SESSION& s : m.Sessions) {
      add("abschnitt");
      set("abschnitt", "nr", num(s.iNr));
      set("abschnitt", "datum", convDate(num(s.iDatum), CONV_DB, CONV_DSV));
      set("abschnitt", "beginn", convTimeOfDay(num(s.iBeginn), CONV_DB, CONV_DSV, 0));
      set("abschnitt", "relativ", s.bRelativ ? "J" : "N");
    }
    for (const XM_RESULT_OFFICIAL& o : r_.Officials) {
      add("kampfgericht");
      set("kampfgericht", "absnr", num(o.iAbsNr));
      set("kampfgericht", "position", o.zPosition);
      set("kampfgericht", "name", o.zName);
      set("kampfgericht", "verein", o.zVerein);
    }
    for (std::size_t i = 0; i < m.Events.size(); ++i) {
      const XM_EVENT& w = m.Events[i];
      add("wettkampf");
      set("wettkampf", "wknr", num(w.iNr));
      set("wettkampf", "wkart", dsv(convRound, w.eRound));
      set("wettkampf", "absnr", num(w.iAbschnitt));
      set("wettkampf", "anzahl", num(w.iAnz));
      set("wettkampf", "strecke", num(w.iDistanz));
      const auto [technik, ausuebung] = xmDsvStroke(w.iStroke);
      set("wettkampf", "technik", technik);
      set("wettkampf", "ausuebung", ausuebung);
      // A club's list knows no diverse events: they are open to all there.
      const std::string gender = xmDsvGender(w.eGender);
      set("wettkampf", "geschlecht", clubList_ && gender == "D" ? "X" : gender);
      // The format ranks every mixed event in the swimming best list.
      set("wettkampf", "bestenliste", gender == "X" || (clubList_ && gender == "D") ? "SW" : category(w.iBestenliste));
      xmDsvSetQualifyingRound(data_, "wettkampf", m.Events, i);
    }
    const std::int64_t refYear = m.Sessions.empty() ? 0 : m.Sessions.front().iDatum / 10000;
    for (const XM_AGEGROUP& g : m.AgeGroups) {
      // A club's list has rankings of heats, semi-finals, finals and timed finals only; the
      // results of the others are left out of it (see listed()).
      if (!listed(g.eRound)) continue;
      add("wertung");
      set("wertung", "wknr", num(g.iWkNr));
      set("wertung", "wkart", dsv(convRound, g.eRound));
      set("wertung", "wertid", num(g.iId));
      // The ages count in the year the places were given in.
      xmDsvSetAges(data_, "wertung", g.Ages, g.iJahr > 0 ? g.iJahr : refYear);
      const std::string gender = xmDsvGender(g.eGender);
      set("wertung", "geschlecht", gender == "D" ? "" : gender);
      set("wertung", "name", g.zName);
    }
  }

  void club(const XM_RESULT_CLUB& c) {
    add("verein");
    set("verein", "bezeichnung", c.zName);
    set("verein", "kennzahl", num(c.iKennzahl));
    set("verein", "lsv", num(c.iLsv));
    const std::string fina = nation(c.zNation);
    set("verein", "fina", fina.empty() ? "GER" : fina);
  }

  // Result lines of the clubs, ranking by ranking in the order of the meet's rankings.
  void meetResults() {
    struct Line {
      std::size_t group;
      std::int64_t order;
      const XM_RESULT_CLUB* club;
      const XM_RESULT_ATHLETE* athlete;
      const XM_RESULT_RELAY* relay;
      const XM_RESULT* result;
      const XM_RESULT_PLACE* place;
    };
    std::vector<Line> lines;
    for (const XM_RESULT_CLUB& c : r_.Clubs) {
      for (const XM_RESULT_ATHLETE& a : c.Athletes)
        for (const XM_RESULT& e : a.Results)
          for (const XM_RESULT_PLACE& p : e.Places) lines.push_back({groupPos(p), p.iOrder, &c, &a, nullptr, &e, &p});
      for (const XM_RESULT_RELAY& t : c.Relays)
        for (const XM_RESULT& e : t.Results)
          for (const XM_RESULT_PLACE& p : e.Places) lines.push_back({groupPos(p), p.iOrder, &c, nullptr, &t, &e, &p});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& x, const Line& y) { return std::tie(x.group, x.order) < std::tie(y.group, y.order); });
    for (const Line& l : lines) {
      Record line(*this, l.athlete ? "pnergebnis" : "stergebnis");
      resultHead(line, *l.result, *l.place);
      if (l.athlete) {
        person(line, *l.athlete);
        line.set("ak", mastersClass(*l.place));
      } else {
        line.set("nr", num(l.relay->iNr));
        line.set("stafid", num(l.relay->iId));
      }
      line.set("verein", l.club->zName);
      line.set("kennzahl", num(l.club->iKennzahl));
      line.set("zeit", swimTime(l.result->iZeit));
      if (l.relay) line.set("startnr", disqualifiedLeg(*l.result));
      line.set("bemerkung", l.result->zBemerkung);
      line.append();
    }
    for (const XM_RESULT_CLUB& c : r_.Clubs) details(c);
  }

  // The persons, results and relays of one club, as its own list has them.
  void clubResults(const XM_RESULT_CLUB& c) {
    for (const XM_RESULT_ATHLETE& a : c.Athletes) {
      if (std::none_of(a.Results.begin(), a.Results.end(), [this](const XM_RESULT& e) { return listed(e.eRound); }))
        continue;
      Record line(*this, "person");
      person(line, a);
      // The Masters class of the first Masters ranking the person is placed in.
      std::string ak;
      for (const XM_RESULT& e : a.Results)
        for (const XM_RESULT_PLACE& p : e.Places)
          if (ak.empty() && listed(e.eRound)) ak = mastersClass(p);
      line.set("ak", ak);
      line.append();
      for (const XM_RESULT& e : a.Results)
        for (const XM_RESULT_PLACE& p : e.Places) {
          if (!listed(e.eRound)) continue;
          Record result(*this, "personenergebnis");
          result.set("persid", num(a.iId));
          resultHead(result, e, p);
          result.set("zeit", swimTime(e.iZeit));
          result.set("bemerkung", e.zBemerkung);
          result.append();
        }
    }
    for (const XM_RESULT_RELAY& t : c.Relays) {
      if (std::none_of(t.Results.begin(), t.Results.end(), [this](const XM_RESULT& e) { return listed(e.eRound); }))
        continue;
      add("staffel");
      set("staffel", "nr", num(t.iNr));
      set("staffel", "stafid", num(t.iId));
      xmDsvSetAges(data_, "staffel", t.Ages, r_.Meet.Sessions.empty() ? 0 : r_.Meet.Sessions.front().iDatum / 10000);
      for (const XM_RESULT& e : t.Results)
        for (const XM_RESULT_PLACE& p : e.Places) {
          if (!listed(e.eRound)) continue;
          Record result(*this, "staffelergebnis");
          result.set("stafid", num(t.iId));
          resultHead(result, e, p);
          result.set("zeit", swimTime(e.iZeit));
          result.set("startnr", disqualifiedLeg(e));
          result.set("bemerkung", e.zBemerkung);
          result.append();
        }
    }
    details(c);
  }

  // The athletes a relay result names in a DSV list (none unless every leg is named).
  std::vector<std::int64_t> relaySwimmers(const XM_RESULT& e) const {
    std::vector<std::int64_t> ids;
    for (const auto& [a, leg] : swimmers(e)) ids.push_back(a->iId);
    return ids;
  }

 private:
  // A club's list knows no rankings of re-swims and swim-offs.
  bool listed(CONV_ROUND round) const {
    return !clubList_ || (round != CONV_ROUND_RESWIM && round != CONV_ROUND_SWIM_OFF);
  }

  // A disqualified relay names the leg of the swimmer disqualified, 0 for a reason of the team.
  static std::string disqualifiedLeg(const XM_RESULT& e) {
    return e.eStatus == CONV_STATUS_DISQUALIFIED ? num(std::max<std::int64_t>(e.iDisqLeg, 0)) : "";
  }

  // A relay's swimmers go out when the result names one for every leg, each once; otherwise none
  // (a part of a team would read as the whole).
  std::vector<std::pair<const XM_RESULT_ATHLETE*, std::int64_t>> swimmers(const XM_RESULT& e) const {
    const XM_EVENT* w = event(e);
    const std::int64_t legs = w ? w->iAnz : 0;
    std::vector<std::pair<const XM_RESULT_ATHLETE*, std::int64_t>> out;
    std::vector<bool> seen(static_cast<std::size_t>(std::max<std::int64_t>(legs, 0)) + 1, false);
    for (const XM_RESULT_LEG& l : e.Legs) {
      auto it = athletes_.find(l.iAthlete);
      if (it == athletes_.end() || l.iPosition < 1 || l.iPosition > legs) return {};
      const auto at = static_cast<std::size_t>(l.iPosition);
      if (seen[at]) return {};
      seen[at] = true;
      out.emplace_back(it->second, l.iPosition);
    }
    if (static_cast<std::int64_t>(out.size()) != legs) return {};
    return out;
  }

  void add(const char* element) { dsvAddRecord(data_, element); }
  void set(const char* element, const char* attribute, const std::string& value) {
    dsvSetValue(data_, element, -1, attribute, value);
  }
  void set0(const char* element, const char* attribute, const std::string& value) {
    dsvSetValue(data_, element, 0, attribute, value);
  }

  // The format's categories; one it does not list (open water) goes out as "no category".
  static std::string category(std::int64_t code) {
    const std::string text = dsv(convRankingCategory, code);
    for (const char* known : {"SW", "MS", "KG", "EW", "PA", "XX"})
      if (text == known) return text;
    return "XX";
  }

  // "20" for a place in the Masters ranking of class 20 (the ages 20 to 24), as masters meets'
  // lists name a swimmer's class; "" for a ranking of another kind.
  std::string mastersClass(const XM_RESULT_PLACE& p) const {
    const std::size_t g = groupPos(p);
    if (g >= r_.Meet.AgeGroups.size()) return {};
    const XM_AGES& ages = r_.Meet.AgeGroups[g].Ages;
    return ages.eKind == XM_AGE_MASTERS && ages.iMin > 0 ? num(ages.iMin) : std::string();
  }

  std::size_t groupPos(const XM_RESULT_PLACE& p) const {
    auto it = groups_.find(p.iWertId);
    return it == groups_.end() ? groups_.size() : it->second;
  }

  // One line of the many (results, splits, swimmers): its values gathered by the position of their
  // attributes and stored at once, as the reader stores a line; set by name one after the other,
  // each value would copy the values before it.
  class Record {
   public:
    Record(Writer& w, const char* element) : data_(w.data_), element_(element), def_(w.definition(element)) {
      if (def_)
        values_.resize(def_->Attribute.size());
      else
        dsvAddRecord(data_, element);
    }
    void set(std::string_view attribute, std::string value) {
      if (!def_) {
        dsvSetValue(data_, element_, -1, std::string(attribute), value);
        return;
      }
      // A name the element does not have is not written, as with a value set by name.
      for (std::size_t i = 0; i < values_.size(); ++i)
        if (def_->Attribute[i].zName == attribute) {
          values_[i] = std::move(value);
          return;
        }
    }
    // Appends the line to its element's records and makes it the current one.
    void append() {
      if (!def_) return;
      const std::vector<std::string_view> views(values_.begin(), values_.end());
      DSV_ELEMENT_DATA& records = data_.mElemente[element_];
      records.Datensaetze.push_back(DSV_RECORD::packed(*def_, views));
      records.iAktuell = static_cast<int>(records.Datensaetze.size()) - 1;
    }

   private:
    DSV_DATA& data_;
    const char* element_;
    const DSV_ELEMENT_DEF* def_;
    std::vector<std::string> values_;
  };

  const DSV_ELEMENT_DEF* definition(std::string_view element) const {
    if (definition_)
      for (const DSV_ELEMENT_DEF& e : definition_->Elemente)
        if (e.zName == element) return &e;
    return nullptr;
  }

  static void resultHead(Record& line, const XM_RESULT& e, const XM_RESULT_PLACE& p) {
    line.set("wknr", num(e.iWkNr));
    line.set("wkart", dsv(convRound, e.eRound));
    line.set("wertid", num(p.iWertId));
    line.set("platz", num(p.iPlatz));
    line.set("nichtwertung", statusCode(e.eStatus));
  }

  // A relay's swimmer goes without the person's number.
  static void person(Record& line, const XM_RESULT_ATHLETE& a, bool withNumber = true) {
    line.set("name", personName(a));
    line.set("dsvid", num(xmLeadingInteger(a.zLizenz)));
    if (withNumber) line.set("persid", num(a.iId));
    line.set("geschlecht", personGender(a.eGender));
    line.set("jg", num(a.iGeburt / 10000));
    line.set("nat1", nation(a.zNation1));
    line.set("nat2", nation(a.zNation2));
    line.set("nat3", nation(a.zNation3));
  }

  // Splits, reaction times and relay swimmers of the club's results: one set per result.
  void details(const XM_RESULT_CLUB& c) {
    for (const XM_RESULT_ATHLETE& a : c.Athletes)
      for (const XM_RESULT& e : a.Results) {
        if (!listed(e.eRound)) continue;
        const std::string wknr = num(e.iWkNr), wkart = dsv(convRound, e.eRound), persid = num(a.iId);
        for (const XM_SPLIT& s : e.Splits) {
          Record line(*this, "pnzwischenzeit");
          line.set("persid", persid);
          line.set("wknr", wknr);
          line.set("wkart", wkart);
          line.set("distanz", num(s.iDistanz));
          line.set("zeit", swimTime(s.iZeit));
          line.append();
        }
        if (e.bReaktion) {
          Record line(*this, "pnreaktion");
          line.set("persid", persid);
          line.set("wknr", wknr);
          line.set("wkart", wkart);
          line.set("art", e.iReaktion < 0 ? "-" : "+");
          line.set("zeit", swimTime(std::abs(e.iReaktion)));
          line.append();
        }
      }
    for (const XM_RESULT_RELAY& t : c.Relays)
      for (const XM_RESULT& e : t.Results) {
        if (!listed(e.eRound)) continue;
        const XM_EVENT* w = event(e);
        const std::int64_t leg = w ? w->iDistanz : 0, legs = w ? w->iAnz : 1;
        const std::string stafid = num(t.iId), wknr = num(e.iWkNr), wkart = dsv(convRound, e.eRound);
        for (const auto& [athlete, position] : swimmers(e)) {
          Record line(*this, "staffelperson");
          line.set("stafid", stafid);
          line.set("wknr", wknr);
          line.set("wkart", wkart);
          person(line, *athlete, false);
          line.set("startnr", num(position));
          line.append();
        }
        for (const XM_SPLIT& s : e.Splits) {
          Record line(*this, "stzwischenzeit");
          line.set("stafid", stafid);
          line.set("wknr", wknr);
          line.set("wkart", wkart);
          line.set("startnr", num(legAt(s.iDistanz, leg, legs)));
          line.set("distanz", num(s.iDistanz));
          line.set("zeit", swimTime(s.iZeit));
          line.append();
        }
        // The relay's reaction time is its first swimmer's.
        if (e.bReaktion) {
          Record line(*this, "stabloese");
          line.set("stafid", stafid);
          line.set("wknr", wknr);
          line.set("wkart", wkart);
          line.set("startnr", "1");
          line.set("art", e.iReaktion < 0 ? "-" : "+");
          line.set("zeit", swimTime(std::abs(e.iReaktion)));
          line.append();
        }
      }
  }

  const XM_EVENT* event(const XM_RESULT& e) const {
    auto it = events_.find(std::make_pair(e.iWkNr, static_cast<int>(e.eRound)));
    return it == events_.end() ? nullptr : &r_.Meet.Events[it->second];
  }

  const XM_RESULTS& r_;
  DSV_DATA& data_;
  bool clubList_;
  const DSV_DEFINITION* definition_;
  std::map<std::int64_t, const XM_RESULT_ATHLETE*> athletes_;
  std::map<std::pair<std::int64_t, int>, std::size_t> events_;
  std::map<std::int64_t, std::size_t> groups_;
};

}  // namespace

void xmWriteResultsDsv(const XM_RESULTS& results, DSV_DATA& data) {
  Writer w(results, data, false);
  w.header();
  for (const XM_RESULT_CLUB& c : results.Clubs) w.club(c);
  w.meetResults();
}

void xmWriteClubResultsDsv(const XM_RESULTS& results, std::size_t club, DSV_DATA& data) {
  Writer w(results, data, true);
  w.header();
  if (club >= results.Clubs.size()) return;
  w.club(results.Clubs[club]);
  w.clubResults(results.Clubs[club]);
}

std::set<std::int64_t> xmResultsDsvAthletes(const XM_RESULTS& results) {
  DSV_DATA unused;
  const Writer w(results, unused, false);
  std::set<std::int64_t> ids;
  for (const XM_RESULT_CLUB& c : results.Clubs) {
    for (const XM_RESULT_ATHLETE& a : c.Athletes)
      if (!a.Results.empty()) ids.insert(a.iId);
    for (const XM_RESULT_RELAY& t : c.Relays)
      for (const XM_RESULT& e : t.Results)
        for (std::int64_t id : w.relaySwimmers(e)) ids.insert(id);
  }
  return ids;
}
