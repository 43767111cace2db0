// Results <- DSV "Wettkampfergebnisliste" and "Vereinsergebnisliste".
#include "exchange/model/results_dsv.h"

#include <map>
#include <tuple>

#include "app/misc.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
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
  std::map<std::int64_t, std::size_t> clubOf;  // club number -> first club of it
  for (const auto& r : defDsvRecords(data, "verein")) {
    results.Clubs.push_back({std::string(r->value("bezeichnung")), xmInt(r->value("kennzahl")),
                             xmInt(r->value("lsv")), {}});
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
      auto it = clubOf.find(xmInt(r->value("kennzahl")));
      if (it == clubOf.end()) continue;
      club = it->second;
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
  // of their number.
  if (!results.Clubs.empty())
    results.Clubs.front().iStaffelergebnisse += static_cast<std::int64_t>(defDsvRecords(data, "staffelergebnis").size());
  for (const auto& r : defDsvRecords(data, "stergebnis")) {
    auto it = clubOf.find(xmInt(r->value("kennzahl")));
    if (it != clubOf.end()) ++results.Clubs[it->second].iStaffelergebnisse;
  }
}
