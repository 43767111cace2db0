// Result list: the places of the chosen competitions laid out.
#include "meet/wkergliste.h"

#include <algorithm>
#include <map>

#include "app/misc.h"
#include "meet/wkmeergexp.h"
#include "meet/wkpick.h"
#include "meet/wkverexp.h"
#include "print/exp.h"
#include "swim/conv.h"

namespace {

std::string dec(std::int64_t v) {
  return std::to_string(v);
}

void cell(VECVI_DOCUMENT* doc, double w, double h, const std::string& text, std::int64_t ln,
          std::int64_t align = VECVI_ALIGN_LEFT) {
  vecviTextCell(doc, w, h, text, ln, VECVI_BORDER_NONE, align, VECVI_VALIGN_CENTER, 0);
}

// The columns of a start's line, in hundredths of the printable width.
constexpr double kPlaceW = 6, kGapW = 2, kNameW = 38, kYearW = 8, kClubW = 30, kTimeW = 16;

// One start: its line, then below it in smaller type its splits, its relay's swimmers and the
// reason of a disqualification. A title above the winner and, with newBlock false, what the
// current block holds already stay on one page with it.
void line(VECVI_DOCUMENT* doc, double u, const WKPLATZ_START& s, std::int64_t place, const std::string& title,
          bool newBlock, const std::string& mark) {
  if (newBlock) vecviBeginBlock(doc, 0);
  if (!title.empty()) {
    vecviSetFont(doc, "Arial", VECVI_FONT_BOLD | VECVI_FONT_ITALIC, 3);
    vecviSp(doc, 8 * u);
    cell(doc, 0, 5, title, VECVI_LN_NEXTLINE);
  }
  // Without a place the time column says why: the status, else the time or nothing.
  std::string time = wkerglisteTime(s.iZeit);
  if (place == 0 && s.iStatus != 0) time = convResultStatus(dec(s.iStatus), CONV_DB, CONV_GERMAN);
  if (!mark.empty()) time += " " + mark;
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  const std::string name = wkerglisteName(s);
  const std::string placeText = place > 0 ? dec(place) + "." : "";
  const std::string year = s.bRelay ? "" : wkerglisteYear(s.Person.iDatum);
  const double margins = doc->CellMargin.dLeft + doc->CellMargin.dRight;
  const bool wraps = vecviGetTextWidth(doc, name) > kNameW * u - margins ||
                     vecviGetTextWidth(doc, s.zVerein) > kClubW * u - margins;
  if (!wraps) {
    cell(doc, kPlaceW * u, 5, placeText, VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
    cell(doc, kGapW * u, 5, "", VECVI_LN_RIGHT);
    cell(doc, kNameW * u, 5, name, VECVI_LN_RIGHT);
    cell(doc, kYearW * u, 5, year, VECVI_LN_RIGHT);
    cell(doc, kClubW * u, 5, s.zVerein, VECVI_LN_RIGHT);
    cell(doc, kTimeW * u, 5, time, VECVI_LN_NEXTLINE, VECVI_ALIGN_RIGHT);
  } else {
    // A long name or club is wrapped within its column; the line grows, its columns keep one top.
    const double h = std::max({5.0, vecviGetParagraphHeight(doc, name, kNameW * u),
                               vecviGetParagraphHeight(doc, s.zVerein, kClubW * u)});
    auto para = [&](double w, const std::string& text, std::int64_t ln, std::int64_t align) {
      vecviParagraphCell(doc, w * u, h, text, ln, VECVI_BORDER_NONE, align, 0);
    };
    para(kPlaceW, placeText, VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
    para(kGapW, "", VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    para(kNameW, name, VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    para(kYearW, year, VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    para(kClubW, s.zVerein, VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    para(kTimeW, time, VECVI_LN_NEXTLINE, VECVI_ALIGN_RIGHT);
  }
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  auto below = [&](const std::string& text) {
    vecviSp(doc, 8 * u);
    vecviParagraphCell(doc, 0, 0, text, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
  };
  if (!s.Splits.empty()) {
    // A no-break space ties each distance to its time: the line wraps only between splits.
    std::string text;
    for (const WKPLATZ_SPLIT& split : s.Splits)
      text += (text.empty() ? "" : "   ") + dec(split.iDistanz) + "m:\u00A0" + wkerglisteTime(split.iZeit);
    below(text);
  }
  if (!s.Swimmers.empty()) {
    std::string text;
    for (const WKPLATZ_PERSON& p : s.Swimmers) {
      const std::string y = wkerglisteYear(p.iDatum);
      text += (text.empty() ? "" : ", ") + miscFormatName(p.zName, p.zVorname) +
              (y.empty() ? "" : " (" + y + ")");
    }
    below(text);
  }
  if (s.iStatus == -1 && !s.zDisqBem.empty()) {
    vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
    below(s.zDisqBem);
  }
}

// The round's title and the ranking's heading.
void headings(VECVI_DOCUMENT* doc, const std::string& title, const std::string& ranking) {
  if (!title.empty()) {
    vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4);
    cell(doc, 0, 8, title, VECVI_LN_NEXTLINE);
  }
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD | VECVI_FONT_UNDERLINE, 3.2);
  cell(doc, 0, 6, ranking, VECVI_LN_NEXTLINE);
}

bool rankingPrinted(const WKPLATZ_ROUND& r, const WKPLATZ_RANKING& w) {
  return !wkerglisteLines(r, w).empty();
}

}  // namespace

std::string wkerglisteTime(std::int64_t hundredths) {
  return hundredths >= 1 ? convTime(hundredths, "", CONV_DB, CONV_GERMAN) : "";
}

std::string wkerglisteTitle(const WKPLATZ_ROUND& r) {
  return "Wettkampf " + wkpickEventText(r.iNr, r.zName, r.iArt, true);
}

std::string wkerglisteName(const WKPLATZ_START& s) {
  return s.bRelay ? s.zStaffelAnzeige : miscFormatName(s.Person.zName, s.Person.zVorname);
}

std::string wkerglisteYear(std::int64_t date) {
  return date >= 10000 ? dec(date / 10000) : "";
}

std::string wkerglisteRanking(const WKPLATZ_RANKING& w) {
  return w.zName.empty() ? wkverexpRankingLabel(w.iTyp, w.iWertMin, w.iWertMax) : w.zName;
}

int wkerglisteRead(std::int64_t meet, const std::vector<std::int64_t>& competitions,
                   std::vector<WKPLATZ_ROUND>& rounds, std::int64_t club) {
  rounds.clear();
  if (competitions.empty()) return 1;
  WKPLATZ_FILTER filter;
  filter.Wettkaempfe = competitions;
  if (!wkplatzQuery(meet, rounds, filter)) return 0;
  wkplatzKeepClub(rounds, club);
  return 1;
}

std::string wkerglisteMark(const WKPLATZ_ROUND& r, const WKPLATZ_START& s) {
  if (!s.bWeiter) return "";
  return r.iWeiterArt == 5 ? "Finale" : r.iWeiterArt == 2 ? "Q" : "";
}

std::vector<std::size_t> wkerglisteOrder(const std::vector<WKPLATZ_ROUND>& rounds) {
  // Rounds linked by qualifying (heats, semi-final, finals, swim-offs), at the place of the chain's
  // first round in the list.
  std::map<std::int64_t, std::size_t> grouped;
  for (std::size_t i = 0; i < rounds.size(); ++i)
    if (rounds[i].iKette >= 0) grouped.emplace(rounds[i].iKette, i);
  auto key = [&](std::size_t i) {
    const WKPLATZ_ROUND& r = rounds[i];
    const auto it = r.iKette >= 0 ? grouped.find(r.iKette) : grouped.end();
    if (it == grouped.end()) return std::make_pair(i, 0);
    const int art = r.iArt == 5 ? 0 : r.iArt == 2 ? 1 : r.iArt == 1 ? 2 : 3;
    return std::make_pair(it->second, art);
  };
  std::vector<std::size_t> order(rounds.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  return order;
}

bool wkerglistePrinted(const WKPLATZ_START& s) {
  return s.bErgebnis && s.iStatus != -3;
}

std::vector<WKPLATZ_ENTRY> wkerglisteLines(const WKPLATZ_ROUND& r, const WKPLATZ_RANKING& w) {
  std::vector<WKPLATZ_ENTRY> lines;
  for (const WKPLATZ_ENTRY& e : w.Entries)
    if (wkerglistePrinted(r.start(e))) lines.push_back(e);
  return lines;
}

bool wkerglisteHasLines(const std::vector<WKPLATZ_ROUND>& rounds) {
  for (const WKPLATZ_ROUND& r : rounds)
    for (const WKPLATZ_RANKING& w : r.Rankings)
      if (rankingPrinted(r, w)) return true;
  return false;
}

std::vector<std::string> wkerglisteIncomplete(const std::vector<WKPLATZ_ROUND>& rounds) {
  std::vector<std::string> titles;
  for (const WKPLATZ_ROUND& r : rounds)
    if (std::any_of(r.Starts.begin(), r.Starts.end(),
                    [](const WKPLATZ_START& s) { return !s.bErgebnis && s.iStatus != -3 && !s.reserve(); }))
      titles.push_back(wkerglisteTitle(r));
  return titles;
}

VECVI_DOCUMENT* wkerglisteLayout(std::int64_t meet, const std::vector<WKPLATZ_ROUND>& rounds,
                                 const std::string& club) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  const EXP_HEADER header = wkmeergexpMeetHeader(meet, "Ergebnisliste");
  expPageFooter(doc, header);
  expPageHeader(doc, header);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4.5);
  cell(doc, 0, 10, "Ergebnisliste", VECVI_LN_NEXTLINE);
  if (!club.empty()) {
    // A club's own list says whose it is on every page.
    vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3.5);
    vecviParagraphCell(doc, 0, 0, "Verein: " + club, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
  }
  vecviBeginSection(doc, "", 0, 0);
  const double u = vecviGetPageWidth(doc, 0, 1) / 100;
  const std::vector<std::string> open = wkerglisteIncomplete(rounds);
  if (!open.empty()) {
    vecviBeginBlock(doc, 1);
    vecviSetFont(doc, "Arial", VECVI_FONT_ITALIC, 3);
    std::string text = open.size() == 1 ? "Noch nicht vollständig ist " : "Noch nicht vollständig sind ";
    for (std::size_t i = 0; i < open.size(); ++i)
      text += (i == 0 ? "" : i + 1 == open.size() ? " und " : ", ") + open[i];
    vecviParagraphCell(doc, 0, 0, text + ".", VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
    vecviLn(doc, 2);
  }
  for (std::size_t index : wkerglisteOrder(rounds)) {
    const WKPLATZ_ROUND& r = rounds[index];
    bool first = true;
    const std::string title = wkerglisteTitle(r);
    for (const WKPLATZ_RANKING& w : r.Rankings) {
      // Rankings and rounds without a start to print are left out.
      if (!rankingPrinted(r, w)) continue;
      // The round's title stays with the heading of its first ranking, a heading with its first line.
      vecviBeginBlock(doc, 0);
      if (first) vecviLn(doc, 3);
      headings(doc, first ? title : "", wkerglisteRanking(w));
      first = false;
      bool titled = false, heading = true;
      for (const WKPLATZ_ENTRY& e : wkerglisteLines(r, w)) {
        const WKPLATZ_START& s = r.start(e);
        const bool winner = e.iPlatz == 1 && !titled && !w.zSieger.empty();
        titled = titled || winner;
        line(doc, u, s, e.iPlatz, winner ? w.zSieger : "", !heading, wkerglisteMark(r, s));
        if (heading) {
          // The lines that follow repeat both headings where they continue on the next page.
          vecviBeginRepeat(doc);
          headings(doc, title + " (Fortsetzung)", wkerglisteRanking(w));
        }
        heading = false;
      }
      vecviEndRepeat(doc);
      vecviBeginBlock(doc, 0);
      vecviLn(doc, 3);
    }
  }
  return doc;
}
