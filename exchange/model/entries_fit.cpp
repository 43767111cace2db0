// The rules the entry imports of both sides share for files of another meet and other events.
#include "exchange/model/entries_fit.h"

#include <algorithm>

namespace {

// Names and places as a user reads them: letter case and runs of blanks do not count.
std::string key(const std::string& text) {
  std::string out;
  for (char c : convToLower(text)) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool textDiffers(const std::string& a, const std::string& b) {
  const std::string ka = key(a), kb = key(b);
  return !ka.empty() && !kb.empty() && ka != kb;
}

bool numberDiffers(std::int64_t a, std::int64_t b) {
  return a > 0 && b > 0 && a != b;
}

std::string courseText(std::int64_t course) {
  return convCourse(std::to_string(course), CONV_DB, CONV_GERMAN);
}

// All and mixed are one; unknown is -1.
std::int64_t gender(std::int64_t g) {
  return g == CONV_GENDER_ALL ? std::int64_t{CONV_GENDER_MIXED} : g;
}

}  // namespace

// " (abweichend: Name, Ort)", "" when nothing differs.
static std::string differenceNote(const XM_MEETKEY& file, const XM_MEETKEY& chosen) {
  std::string differences;
  for (const std::string& d : xmMeetDifferences(file, chosen))
    differences += (differences.empty() ? "" : ", ") + d;
  return differences.empty() ? "" : " (abweichend: " + differences + ")";
}

std::vector<std::string> xmMeetDifferences(const XM_MEETKEY& file, const XM_MEETKEY& chosen) {
  std::vector<std::string> out;
  if (textDiffers(file.zName, chosen.zName)) out.emplace_back("Name");
  if (textDiffers(file.zOrt, chosen.zOrt)) out.emplace_back("Ort");
  if (numberDiffers(file.iDatum, chosen.iDatum)) out.emplace_back("Datum");
  if (numberDiffers(file.iBahnlaenge, chosen.iBahnlaenge)) out.emplace_back("Bahnlänge");
  return out;
}

std::string xmMeetText(const XM_MEETKEY& meet) {
  std::string parts;
  auto add = [&parts](const std::string& part) {
    if (!part.empty()) parts += (parts.empty() ? "" : ", ") + part;
  };
  add(meet.zOrt);
  if (meet.iDatum > 0) add(convDate(std::to_string(meet.iDatum), CONV_DB, CONV_GERMAN));
  if (meet.iBahnlaenge > 0) add(courseText(meet.iBahnlaenge));
  return "\"" + meet.zName + "\"" + (parts.empty() ? "" : " (" + parts + ")");
}

bool xmMeetSame(const XM_MEETKEY& a, const XM_MEETKEY& b) {
  return key(a.zName) == key(b.zName) && key(a.zOrt) == key(b.zOrt) && a.iDatum == b.iDatum &&
         a.iBahnlaenge == b.iBahnlaenge;
}

bool xmCourseDiffers(std::int64_t a, std::int64_t b) {
  return numberDiffers(a, b);
}

std::string xmOtherMeetText(const std::string& files, bool several, const XM_MEETKEY& file,
                            const XM_MEETKEY& chosen) {
  return std::string(several ? "Die Meldedateien " : "Die Meldedatei ") + (files.empty() ? "" : files + " ") +
         (several ? "sind" : "ist") + " für die Veranstaltung " + xmMeetText(file) +
         " bestimmt, gewählt ist die Veranstaltung " + xmMeetText(chosen) +
         differenceNote(file, chosen) + ".";
}

std::string xmOtherMeetResultsText(const XM_MEETKEY& file, const XM_MEETKEY& chosen) {
  return "Die Ergebnisdatei enthält Ergebnisse der Veranstaltung " + xmMeetText(file) +
         ", gewählt ist die Veranstaltung " + xmMeetText(chosen) +
         differenceNote(file, chosen) + ".";
}

std::string xmRaceText(const XM_RACE& race) {
  std::string text = race.iAnz > 1 ? std::to_string(race.iAnz) + " x " : std::string();
  text += std::to_string(race.iDistanz) + "m " +
          convStrokeTechnique(std::to_string(race.iSchwimmart), "", CONV_DB, CONV_GERMAN, 0);
  if (race.iGens >= 0) text += " " + convGender(std::to_string(gender(race.iGens)), CONV_DB, CONV_GERMAN);
  return text;
}

std::string xmRaceMismatch(std::int64_t nr, const XM_RACE& meet, const XM_RACE& file, const std::string& fileSays) {
  const bool course = numberDiffers(meet.iBahnlaenge, file.iBahnlaenge);
  const bool same = std::max<std::int64_t>(file.iAnz, 1) == std::max<std::int64_t>(meet.iAnz, 1) &&
                    !numberDiffers(file.iDistanz, meet.iDistanz) &&
                    (file.iSchwimmart < 0 || meet.iSchwimmart < 0 || file.iSchwimmart == meet.iSchwimmart) &&
                    (file.iGens < 0 || meet.iGens < 0 || gender(file.iGens) == gender(meet.iGens)) && !course;
  if (same) return {};
  // What the file leaves open is told as the meet has it.
  XM_RACE told = file;
  told.iAnz = std::max<std::int64_t>(file.iAnz, 1);
  if (told.iDistanz <= 0) told.iDistanz = meet.iDistanz;
  if (told.iGens < 0) told.iGens = meet.iGens;
  auto withCourse = [course](const XM_RACE& r) {
    return xmRaceText(r) + (course ? " (" + courseText(r.iBahnlaenge) + ")" : std::string());
  };
  return "Wettkampf " + std::to_string(nr) + " ist " + withCourse(meet) + ", " + fileSays + " " + withCourse(told);
}
