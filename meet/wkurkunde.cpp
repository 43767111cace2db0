// Certificate templates and the certificates document.
#include "meet/wkurkunde.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "app/prefs.h"
#include "rt/collate.h"
#include "rt/draw/draw.h"
#include "rt/fs.h"
#include "rt/xml.h"

namespace {

// Turns XML certificate templates into print documents and manages the folder that holds them.
// wkurkundeRead checks the file and its size and hands the content to wkurkundeParse for
// validation; listing, import and deletion all build on it. wkurkundeDocument takes a parsed
// template and one value map per certificate, and each text passes through wkurkundeOmitted,
// wkurkundeFill and wkurkundeFit, in that order, before it is placed. No template is cached: the
// folder is read again on each call. Failures come back as a message in error for the caller to
// show.
constexpr std::int64_t kMaxFileSize = 1 << 20;  // a template is a few kilobytes
constexpr std::size_t kMaxTexts = 200;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A number of the file: plain decimal (point or comma), finite; false for anything else.
bool number(const std::string& text, double& out) {
  std::string t = text;
  // "12,5" becomes 12.5. "1.234,5" ends up with two points, so strtod stops early and the end
  // check refuses it.
  std::replace(t.begin(), t.end(), ',', '.');
  if (t.empty() || t.size() > 20) return false;
  // strtod would also take leading blanks, exponents, "inf" and "nan"; admitting only digits,
  // points and minus signs shuts them out. A misplaced minus as in "1-2" fails at the end check.
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A picture name of a template: a plain file name of the templates folder, PNG or JPEG.
bool pictureName(const std::string& name) {
  // The name is later appended to a folder path as it stands, so separators and a leading dot, as
  // in "..", are refused here.
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 32) return false;
  const std::string ext = lower(rt::fsExtension(name));
  return ext == "png" || ext == "jpg" || ext == "jpeg";
}

bool style(const std::string& text, std::int64_t& out) {
  out = 0;
  std::string word;
  // The added blank closes the last word, since a word is judged only at a separator. "fett,
  // kursiv" sets both flags; an empty text gives 0.
  const std::string t = lower(text) + " ";
  for (char c : t) {
    if (c != ' ' && c != ',') {
      word += c;
      continue;
    }
    if (word.empty()) continue;
    if (word == "fett")
      out |= VECVI_FONT_BOLD;
    else if (word == "kursiv")
      out |= VECVI_FONT_ITALIC;
    else if (word == "unterstrichen")
      out |= VECVI_FONT_UNDERLINE;
    else if (word != "normal")
      return false;
    word.clear();
  }
  return true;
}

// An empty text counts as centred, the same default as in WKURKUNDE_TEXT.
bool alignment(const std::string& text, std::int64_t& out) {
  const std::string t = lower(text);
  if (t.empty() || t == "mitte")
    out = VECVI_ALIGN_CENTER;
  else if (t == "links")
    out = VECVI_ALIGN_LEFT;
  else if (t == "rechts")
    out = VECVI_ALIGN_RIGHT;
  else
    return false;
  return true;
}

std::string pos(std::size_t i) {
  return "Text " + std::to_string(i + 1) + ": ";
}

// Fills t from one text element and checks its box against the page size in v, which must
// therefore already be turned to its orientation. On failure t may be half filled; wkurkundeParse
// then drops it.
bool readText(rt::XmlNode* el, std::size_t i, const WKURKUNDE_VORLAGE& v, WKURKUNDE_TEXT& t,
              std::string& error) {
  struct Num {
    const char* name;
    double* target;
    bool required;
  } nums[] = {{"x", &t.dX, true},
              {"y", &t.dY, true},
              {"breite", &t.dBreite, true},
              {"hoehe", &t.dHoehe, true},
              {"groesse", &t.dGroesse, false}};
  for (const Num& n : nums) {
    if (!rt::xmlHasAttr(el, n.name)) {
      // An optional number left out keeps the field's default, 5 mm for "groesse".
      if (!n.required) continue;
      error = pos(i) + "die Angabe \"" + n.name + "\" fehlt.";
      return false;
    }
    if (!number(rt::xmlAttr(el, n.name), *n.target)) {
      error = pos(i) + "\"" + rt::xmlAttr(el, n.name) + "\" ist keine Zahl (" + n.name + ").";
      return false;
    }
  }
  // The 1e-9 mm absorbs binary rounding: 0.1 + 0.2 comes out slightly above 0.3, and a box ending
  // exactly at the page edge must still pass.
  if (t.dX < 0 || t.dY < 0 || t.dBreite <= 0 || t.dHoehe <= 0 || t.dX + t.dBreite > v.dBreite + 1e-9 ||
      t.dY + t.dHoehe > v.dHoehe + 1e-9) {
    error = pos(i) + "das Feld liegt nicht ganz auf der Seite.";
    return false;
  }
  // The lower bound also matters to wkurkundeFit, which divides by this size.
  if (t.dGroesse < 1 || t.dGroesse > 100) {
    error = pos(i) + "die Schriftgröße muss zwischen 1 und 100 mm liegen.";
    return false;
  }
  // Leaving the attribute out keeps Arial; writing it empty is an error.
  if (rt::xmlHasAttr(el, "schrift")) t.zSchrift = rt::xmlAttr(el, "schrift");
  if (t.zSchrift.empty() || t.zSchrift.size() > 64) {
    error = pos(i) + "die Schrift ist nicht gültig.";
    return false;
  }
  if (!style(rt::xmlAttr(el, "stil"), t.iStil)) {
    error =
        pos(i) + "der Stil \"" + rt::xmlAttr(el, "stil") + "\" ist unbekannt (fett, kursiv, unterstrichen).";
    return false;
  }
  if (!alignment(rt::xmlAttr(el, "ausrichtung"), t.iAusrichtung)) {
    error = pos(i) + "die Ausrichtung \"" + rt::xmlAttr(el, "ausrichtung") +
            "\" ist unbekannt (links, mitte, rechts).";
    return false;
  }
  t.zText = rt::xmlText(el);
  return true;
}

std::string message(const std::string& file, const std::string& reason) {
  return "Die Urkundenvorlage \"" + file + "\" kann nicht gelesen werden.\n" + reason;
}

}  // namespace

const std::vector<std::string>& wkurkundePlaceholders() {
  static const std::vector<std::string> names = {"veranstaltung", "datum", "ort",      "wettkampf",
                                                 "wertung",       "platz", "name",     "jahrgang",
                                                 "verein",        "zeit",  "schwimmer"};
  return names;
}

std::string wkurkundeFolder() {
  return rt::fsWithSlash(prefsStr("Vorlagen-Pfad")) + "urkunden/";
}

int wkurkundeInstallStandard(const std::string& shippedFolder) {
  const std::string folder = wkurkundeFolder();
  const std::string shipped = rt::fsWithSlash(shippedFolder) + kWkurkundeStandard;
  // Only at the first start: a standard template the user deleted stays deleted.
  if (rt::fsExists(folder) || !rt::fsExists(shipped)) return 0;
  std::string data;
  if (!rt::fsMakeDirs(folder) || !rt::fsReadFile(shipped, data)) return 0;
  return rt::fsWriteFileAtomic(folder + kWkurkundeStandard, data) ? 1 : 0;
}

// Builds the template in a local v and moves it to out only at the end, so a refused text leaves
// out untouched. Format and orientation are settled before the texts because readText measures
// their boxes against the page: landscape A4 is 297 x 210 by then.
bool wkurkundeParse(const std::string& xml, WKURKUNDE_VORLAGE& out, std::string& error) {
  WKURKUNDE_VORLAGE v;
  rt::XmlDocument doc;
  std::string xmlError;
  if (!rt::xmlParse(xml, doc, &xmlError)) {
    error = xmlError;
    return false;
  }
  rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root || rt::xmlName(root) != "urkundenvorlage") {
    error = "Die Datei ist keine Urkundenvorlage (das Element \"urkundenvorlage\" fehlt).";
    return false;
  }
  v.zName = rt::xmlAttr(root, "name");
  v.zFormat = rt::xmlAttr(root, "format", "A4");
  const std::string f = lower(v.zFormat);
  if (f == "a4") {
    v.dBreite = 210;
    v.dHoehe = 297;
  } else if (f == "a5") {
    v.dBreite = 148;
    v.dHoehe = 210;
  } else {
    error = "Das Seitenformat \"" + v.zFormat + "\" ist unbekannt (A4, A5).";
    return false;
  }
  const std::string a = lower(rt::xmlAttr(root, "ausrichtung", "hoch"));
  if (a == "quer") {
    v.iAusrichtung = 2;
    std::swap(v.dBreite, v.dHoehe);
  } else if (a != "hoch") {
    error = "Die Ausrichtung \"" + a + "\" ist unbekannt (hoch, quer).";
    return false;
  }
  v.zHintergrund = rt::xmlAttr(root, "hintergrund");
  if (!v.zHintergrund.empty() && !pictureName(v.zHintergrund)) {
    error = "Das Hintergrundbild \"" + v.zHintergrund +
            "\" muss eine PNG- oder JPEG-Datei im Ordner der Vorlage sein (ein Dateiname ohne Ordner).";
    return false;
  }
  const std::vector<rt::XmlNode*> texts = rt::xmlChildren(root, "text");
  if (texts.empty()) {
    error = "Die Vorlage enthält keinen Text.";
    return false;
  }
  if (texts.size() > kMaxTexts) {
    error = "Die Vorlage enthält mehr als " + std::to_string(kMaxTexts) + " Texte.";
    return false;
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    WKURKUNDE_TEXT t;
    if (!readText(texts[i], i, v, t, error)) return false;
    v.Texte.push_back(std::move(t));
  }
  out = std::move(v);
  return true;
}

bool wkurkundeRead(const std::string& path, WKURKUNDE_VORLAGE& out, std::string& error) {
  const std::string file = rt::fsFileName(path);
  const std::int64_t size = rt::fsSize(path);
  std::string data;
  if (size < 0 || rt::fsIsDir(path)) {
    error = message(file, "Die Datei ist nicht vorhanden.");
    return false;
  }
  // Checked before the content is loaded, so an oversized file is not read into memory; exactly
  // 1048576 bytes still pass.
  if (size > kMaxFileSize) {
    error = message(file, "Die Datei ist zu groß für eine Urkundenvorlage.");
    return false;
  }
  std::string readError;
  if (!rt::fsReadFile(path, data, &readError)) {
    error = message(file, readError);
    return false;
  }
  std::string reason;
  if (!wkurkundeParse(data, out, reason)) {
    error = message(file, reason);
    return false;
  }
  // The XML does not carry its own file name, so these are set after parsing; wkurkundeImport
  // takes its target name from zDatei.
  out.zDatei = file;
  if (out.zName.empty()) out.zName = rt::fsBaseName(path);
  return true;
}

std::vector<WKURKUNDE_EINTRAG> wkurkundeList() {
  std::vector<WKURKUNDE_EINTRAG> rows;
  for (const rt::FsEntry& e : rt::fsList(wkurkundeFolder(), "*.xml")) {
    if (e.isDir) continue;
    WKURKUNDE_EINTRAG row;
    row.zDatei = e.name;
    WKURKUNDE_VORLAGE v;
    std::string error;
    // Readable means that the whole file parses as a template; whether its background picture
    // exists is not checked here.
    row.bLesbar = wkurkundeRead(wkurkundeFolder() + e.name, v, error);
    row.zName = row.bLesbar ? v.zName : e.name;
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const WKURKUNDE_EINTRAG& a, const WKURKUNDE_EINTRAG& b) {
    return rt::textCompare(a.zName, b.zName) < 0;
  });
  return rows;
}

// Checks and reads everything first and writes last, so a refusal leaves the folder alone.
// wkurkundeRead also sets v.zDatei to the bare file name, from which the target path is built.
int wkurkundeImport(const std::string& source, std::string& name, std::string& error) {
  WKURKUNDE_VORLAGE v;
  if (!wkurkundeRead(source, v, error)) return 0;
  const std::string folder = wkurkundeFolder();
  const std::string target = folder + v.zDatei;
  if (lower(rt::fsExtension(v.zDatei)) != "xml") {
    error = "Eine Urkundenvorlage muss die Dateiendung \".xml\" haben.";
    return 0;
  }
  if (rt::fsExists(target)) {
    error = "Im Vorlagenordner gibt es bereits eine Vorlage \"" + v.zDatei +
            "\". Bitte benennen Sie die Datei um oder löschen Sie zuerst die vorhandene Vorlage.";
    return 0;
  }
  std::string picture;
  if (!v.zHintergrund.empty()) {
    const std::string from = rt::fsDirName(source) + v.zHintergrund;
    // Loaded only to prove that the picture can be decoded; its bytes are copied unchanged below.
    const long long image = rt::fsSize(from) >= 0 ? rt::drawImageLoad(from) : 0;
    if (!image) {
      error = message(v.zDatei, "Das Hintergrundbild \"" + v.zHintergrund +
                                    "\" fehlt neben der Vorlage oder ist kein lesbares Bild.");
      return 0;
    }
    rt::drawImageFree(image);
    if (!rt::fsReadFile(from, picture, &error)) return 0;
    // An existing picture of the same name is accepted when its bytes are equal, and both
    // templates then share it. One that cannot be read counts as different.
    std::string present;
    if (rt::fsExists(folder + v.zHintergrund) &&
        (!rt::fsReadFile(folder + v.zHintergrund, present) || present != picture)) {
      error = "Im Vorlagenordner gibt es bereits ein anderes Bild \"" + v.zHintergrund +
              "\". Bitte benennen Sie das Hintergrundbild der neuen Vorlage um.";
      return 0;
    }
  }
  std::string data;
  if (!rt::fsReadFile(source, data, &error)) return 0;
  if (!rt::fsMakeDirs(folder, &error)) return 0;
  // The picture is written before the template, so the template does not appear in the folder
  // without it. The flag is fixed before writing, so a failed template write takes back only a
  // picture this call added.
  const bool newPicture = !picture.empty() && !rt::fsExists(folder + v.zHintergrund);
  if (newPicture && !rt::fsWriteFileAtomic(folder + v.zHintergrund, picture, &error)) return 0;
  if (!rt::fsWriteFileAtomic(target, data, &error)) {
    if (newPicture) rt::fsDelete(folder + v.zHintergrund);
    return 0;
  }
  name = v.zName;
  return 1;
}

int wkurkundeDelete(const std::string& file, std::string& error) {
  // Only a plain name of the folder: nothing outside it is ever deleted.
  if (file.empty() || file.find('/') != std::string::npos || file[0] == '.' ||
      lower(rt::fsExtension(file)) != "xml") {
    error = "Die Vorlage \"" + file + "\" ist nicht im Vorlagenordner.";
    return 0;
  }
  const std::string folder = wkurkundeFolder();
  WKURKUNDE_VORLAGE v;
  std::string readError;
  // Read before the deletion, because only the template names its picture. An unreadable template
  // can still be deleted, but its picture then stays.
  const bool readable = wkurkundeRead(folder + file, v, readError);
  if (!rt::fsDelete(folder + file, &error)) return 0;
  if (readable && !v.zHintergrund.empty()) {
    bool used = false;
    // The deleted file is already gone from this list, so it cannot count as a user of its own
    // picture.
    for (const WKURKUNDE_EINTRAG& e : wkurkundeList()) {
      WKURKUNDE_VORLAGE other;
      std::string ignored;
      if (e.bLesbar && wkurkundeRead(folder + e.zDatei, other, ignored) &&
          other.zHintergrund == v.zHintergrund)
        used = true;
    }
    if (!used) rt::fsDelete(folder + v.zHintergrund);
  }
  return 1;
}

// Scans once from left to right. Inserted values go straight to out and are not searched again, so
// braces inside a value stay plain text.
std::string wkurkundeFill(const std::string& text, const WKURKUNDE_WERTE& values) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    out.append(text, at, open - at);
    const auto it = values.find(text.substr(open + 1, close - open - 1));
    if (it != values.end()) {
      out += it->second;
      at = close + 1;
    } else {
      // Only the brace is passed over, so a known placeholder behind a stray one is still found:
      // with the name "Anna", "{{name}" becomes "{Anna".
      out += '{';
      at = open + 1;
    }
  }
  out.append(text, at, std::string::npos);
  return out;
}

WKURKUNDE_WERTE wkurkundeSample() {
  return {
      {"veranstaltung", "Internationale Schweizer Masters-Meisterschaften Langbahn"},
      {"datum", "30.06.2024 - 02.07.2024"},
      {"ort", "Schwimmsportzentrum Musterstadt"},
      {"wettkampf", "Wettkampf 23 - 200m Lagen weiblich (Finale)"},
      {"wertung", "Altersklasse 45 (45-49 Jahre)"},
      {"platz", "1"},
      {"name", "Müller-Lüdenscheidt, Anna-Katharina"},
      {"jahrgang", "1978"},
      {"verein", "Schwimmklub Musterstadt und Umgebung – Société de Natation Régionale Masters Ouest"},
      {"zeit", "2:45,43"},
      {"schwimmer", "Anna-Katharina Müller-Lüdenscheidt, Thérèse Weiß, Zoë Ärgerlich-Groß, Marie Dupont"}};
}

// One filled value is enough to keep the text, unknown names are ignored, and a text without known
// placeholders is kept too. With an empty jahrgang, "{name} {jahrgang}" stays as long as the name
// is filled.
bool wkurkundeOmitted(const std::string& text, const WKURKUNDE_WERTE& values) {
  bool named = false;
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    const auto it = values.find(text.substr(open + 1, close - open - 1));
    if (it == values.end()) continue;
    if (!it->second.empty()) return false;
    named = true;
  }
  return named;
}

namespace {

std::string collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank) {
      // A blank is written only after a non-blank, so leading ones vanish and runs shrink to one.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The lines of the text at a size when it wraps between words only and every line fits the width.
bool wrapped(int font, double size, const std::string& text, double width, std::vector<std::string>& lines) {
  lines.clear();
  std::string joined;
  for (const rt::DrawTextLine& l : rt::drawWrapText(font, size, text, width)) {
    // Returning here leaves lines partly filled, so a caller may use them only after true.
    if (rt::drawTextInk(font, size, l.text).width > width) return false;
    const std::string line = collapsed(l.text);
    if (line.empty()) continue;
    // Joining with blanks exposes a broken word: "Muster" and "stadt" give "Muster stadt", which
    // differs from "Musterstadt".
    joined += (joined.empty() ? "" : " ") + line;
    lines.push_back(line);
  }
  // A word broken between characters does not count as fitting.
  return joined == collapsed(text);
}

}  // namespace

// Finds the size for a single line first. If that had to shrink and there is a blank to break at,
// it tries sizes from the template's downward, each 5 % smaller, and takes the first whose wrapped
// lines fit; if none does, the single line stands. Line heights are scaled from one measurement at
// dGroesse, which must not be 0.
WKURKUNDE_SATZ wkurkundeFit(int font, const WKURKUNDE_TEXT& box, const std::string& text) {
  WKURKUNDE_SATZ satz;
  const std::string line = collapsed(text);
  const double g = box.dGroesse;
  const double lh = rt::drawLineHeight(font, g);  // grows with the size
  const double ink = rt::drawTextInk(font, g, line).width;
  // On one line: as large as the template asks, or shrunk until its width and height fit.
  double one = g;
  if (ink > box.dBreite) one = g * box.dBreite / ink;
  if (lh > 0 && lh * one / g > box.dHoehe) one = g * box.dHoehe / lh;
  one *= 0.999;  // rounding of the measurements must not push a shrunk text over the edge
  // Takes the margin back when nothing had to shrink, as one is then g * 0.999; a reduced size
  // lies below that and stays.
  if (one >= g * 0.999) one = g;
  satz.dGroesse = one;
  satz.dZeilenhoehe = lh * one / g;
  satz.Zeilen = {line};
  if (one >= g || line.find(' ') == std::string::npos) return satz;
  // Wrapped between words it may stay larger: the largest size whose lines fit wins.
  std::vector<std::string> lines;
  for (double size = g; size > one; size *= 0.95) {
    const double h = lh * size / g;
    // Sizes above one do not fit on a single line, so at least two lines must have room. With 12
    // mm lines at 10 mm type and a 20 mm box, the fifth size tried, 8.15 mm with 9.77 mm lines, is
    // the first to pass.
    if (h * 2 > box.dHoehe) continue;
    if (wrapped(font, size, line, box.dBreite, lines) && lines.size() * h <= box.dHoehe) {
      satz.dGroesse = size;
      satz.dZeilenhoehe = h;
      satz.Zeilen = lines;
      break;
    }
  }
  return satz;
}

// The caller owns the returned document and releases it with vecviFree. The picture is loaded
// before the document is created, so a missing one returns with nothing to clean up.
VECVI_DOCUMENT* wkurkundeDocument(const WKURKUNDE_VORLAGE& v, const std::vector<WKURKUNDE_WERTE>& urkunden,
                                  bool hintergrund, std::string& error,
                                  const WKURKUNDE_FORTSCHRITT& progress) {
  long long image = 0;
  if (hintergrund && !v.zHintergrund.empty()) {
    const std::string path = wkurkundeFolder() + v.zHintergrund;
    image = rt::fsSize(path) >= 0 ? rt::drawImageLoad(path) : 0;
    if (!image) {
      error = message(v.zDatei.empty() ? v.zName : v.zDatei,
                      "Das Hintergrundbild \"" + v.zHintergrund + "\" fehlt oder ist kein lesbares Bild.");
      return nullptr;
    }
  }
  // The sides go in portrait order with the orientation beside them: landscape A4, held as 297 x
  // 210, passes "210,297" and 2.
  const std::string format =
      v.iAusrichtung == 2
          ? std::to_string(static_cast<int>(v.dHoehe)) + "," + std::to_string(static_cast<int>(v.dBreite))
          : std::to_string(static_cast<int>(v.dBreite)) + "," + std::to_string(static_cast<int>(v.dHoehe));
  VECVI_DOCUMENT* doc = vecviCreate(format, v.iAusrichtung);
  // The template places its boxes from the paper's edge, and a box shows its text from its own.
  for (std::int64_t side : {VECVI_TOP, VECVI_RIGHT, VECVI_BOTTOM, VECVI_LEFT}) {
    vecviSetMargin(doc, side, 0, VECVI_MARGIN_PAGE, 1);
    vecviSetMargin(doc, side, 0, VECVI_MARGIN_CELL, 1);
  }
  std::size_t done = 0;
  for (const WKURKUNDE_WERTE& values : urkunden) {
    vecviBeginSection(doc, "", 0, 0);
    vecviBeginBlock(doc, 0);
    if (image) {
      vecviSetXPos(doc, 0, 0);
      vecviSetYPos(doc, 0, 0);
      vecviImageCell(doc, v.dBreite, v.dHoehe, v.dBreite, v.dHoehe, image, VECVI_LN_STAY, VECVI_BORDER_NONE,
                     VECVI_ALIGN_LEFT, VECVI_VALIGN_TOP, 0);
    }
    for (const WKURKUNDE_TEXT& t : v.Texte) {
      if (wkurkundeOmitted(t.zText, values)) continue;
      const std::string text = wkurkundeFill(t.zText, values);
      vecviSetFont(doc, t.zSchrift, t.iStil, t.dGroesse);
      // The fit measures with the document's current font, so vecviSetFont must come first; the
      // size found then replaces the template's.
      const WKURKUNDE_SATZ satz = wkurkundeFit(static_cast<int>(doc->iCurrentFont), t, text);
      vecviSetFontSize(doc, satz.dGroesse);
      if (satz.Zeilen.size() <= 1) {
        vecviSetXPos(doc, t.dX, 0);
        vecviSetYPos(doc, t.dY, 0);
        vecviTextCell(doc, t.dBreite, t.dHoehe, satz.Zeilen.empty() ? "" : satz.Zeilen[0], VECVI_LN_STAY,
                      VECVI_BORDER_NONE, t.iAusrichtung, VECVI_VALIGN_CENTER, 0);
        continue;
      }
      // Wrapped lines stand centred in the box as one block.
      const double top = t.dY + (t.dHoehe - satz.dZeilenhoehe * static_cast<double>(satz.Zeilen.size())) / 2;
      // Two lines of 8 mm in a 20 mm box at y = 100 start at 102 and 110.
      for (std::size_t i = 0; i < satz.Zeilen.size(); ++i) {
        vecviSetXPos(doc, t.dX, 0);
        vecviSetYPos(doc, top + satz.dZeilenhoehe * static_cast<double>(i), 0);
        vecviTextCell(doc, t.dBreite, satz.dZeilenhoehe, satz.Zeilen[i], VECVI_LN_STAY, VECVI_BORDER_NONE,
                      t.iAusrichtung, VECVI_VALIGN_CENTER, 0);
      }
    }
    // Hundreds of pages: each keeps only the room its elements take.
    doc->Sections.back()->Blocks.back().Elements.shrink_to_fit();
    ++done;
    // Asked after the last certificate too, so a stop there discards a complete document. The
    // cleared error lets the caller tell a stop from a failure.
    if (progress && !progress(done, urkunden.size())) {
      if (image) rt::drawImageFree(image);
      vecviFree(doc);
      error.clear();
      return nullptr;
    }
  }
  if (image) rt::drawImageFree(image);
  return doc;
}
