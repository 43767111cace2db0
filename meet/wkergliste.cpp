// Result list: the places of the chosen competitions laid out.
#include "meet/wkergliste.h"

#include "app/misc.h"
#include "meet/wkmeergexp.h"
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

// One start: its line, then below it in smaller type its splits, its relay's swimmers and the
// reason of a disqualification. A title above the winner and, with newBlock false, what the
// current block holds already stay on one page with it.
void line(VECVI_DOCUMENT* doc, double u, const WKPLATZ_START& s, std::int64_t place, const std::string& title,
          bool newBlock) {
  if (newBlock) vecviBeginBlock(doc, 0);
  if (!title.empty()) {
    vecviSetFont(doc, "Arial", VECVI_FONT_BOLD | VECVI_FONT_ITALIC, 3);
    vecviSp(doc, 8 * u);
    cell(doc, 0, 5, title, VECVI_LN_NEXTLINE);
  }
  // Without a place the time column says why: the status, else the time or nothing.
  std::string time = wkerglisteTime(s.iZeit);
  if (place == 0 && s.iStatus != 0) time = convResultStatus(dec(s.iStatus), CONV_DB, CONV_GERMAN);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  cell(doc, 6 * u, 5, place > 0 ? dec(place) + "." : "", VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
  cell(doc, 2 * u, 5, "", VECVI_LN_RIGHT);
  cell(doc, 38 * u, 5, wkerglisteName(s), VECVI_LN_RIGHT);
  cell(doc, 8 * u, 5, s.bRelay ? "" : wkerglisteYear(s.Person.iDatum), VECVI_LN_RIGHT);
  cell(doc, 30 * u, 5, s.zVerein, VECVI_LN_RIGHT);
  cell(doc, 16 * u, 5, time, VECVI_LN_NEXTLINE, VECVI_ALIGN_RIGHT);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  auto below = [&](const std::string& text) {
    vecviSp(doc, 8 * u);
    vecviParagraphCell(doc, 0, 0, text, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
  };
  if (!s.Splits.empty()) {
    std::string text;
    for (const WKPLATZ_SPLIT& split : s.Splits)
      text += (text.empty() ? "" : "   ") + dec(split.iDistanz) + "m: " + wkerglisteTime(split.iZeit);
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

}  // namespace

std::string wkerglisteTime(std::int64_t hundredths) {
  return hundredths >= 1 ? convTime(hundredths, "", CONV_DB, CONV_GERMAN) : "";
}

std::string wkerglisteTitle(const WKPLATZ_ROUND& r) {
  std::string t = "Wettkampf " + dec(r.iNr) + " - " + r.zName;
  const std::string round = convRound(dec(r.iArt), CONV_DB, CONV_GERMAN);
  if (!round.empty()) t += " (" + round + ")";
  return t;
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
                   std::vector<WKPLATZ_ROUND>& rounds) {
  rounds.clear();
  if (competitions.empty()) return 1;
  WKPLATZ_FILTER filter;
  filter.Wettkaempfe = competitions;
  return wkplatzQuery(meet, rounds, filter);
}

VECVI_DOCUMENT* wkerglisteLayout(std::int64_t meet, const std::vector<WKPLATZ_ROUND>& rounds) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  const EXP_HEADER header = wkmeergexpMeetHeader(meet, "Ergebnisliste");
  expPageFooter(doc, header);
  expPageHeader(doc, header);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4.5);
  cell(doc, 0, 10, "Ergebnisliste", VECVI_LN_NEXTLINE);
  vecviBeginSection(doc, "", 0, 0);
  const double u = vecviGetPageWidth(doc, 0, 1) / 100;
  for (const WKPLATZ_ROUND& r : rounds) {
    bool first = true;
    for (const WKPLATZ_RANKING& w : r.Rankings) {
      // The round's title stays with the heading of its first ranking, a heading with its first line.
      vecviBeginBlock(doc, 0);
      if (first) {
        vecviLn(doc, 3);
        vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4);
        cell(doc, 0, 8, wkerglisteTitle(r), VECVI_LN_NEXTLINE);
        first = false;
      }
      vecviSetFont(doc, "Arial", VECVI_FONT_BOLD | VECVI_FONT_UNDERLINE, 3.2);
      cell(doc, 0, 6, wkerglisteRanking(w), VECVI_LN_NEXTLINE);
      if (w.Entries.empty()) {
        vecviSetFont(doc, "Arial", VECVI_FONT_ITALIC, 3);
        vecviSp(doc, 8 * u);
        cell(doc, 0, 5, "keine Starts in dieser Wertung", VECVI_LN_NEXTLINE);
      }
      bool titled = false, heading = true;
      for (const WKPLATZ_ENTRY& e : w.Entries) {
        const bool winner = e.iPlatz == 1 && !titled && !w.zSieger.empty();
        titled = titled || winner;
        line(doc, u, r.start(e), e.iPlatz, winner ? w.zSieger : "", !heading);
        heading = false;
      }
      vecviBeginBlock(doc, 0);
      vecviLn(doc, 3);
    }
  }
  return doc;
}
