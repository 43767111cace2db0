// Certificates of a hosted meet: the certificate templates (a small XML file each in the templates
// folder, with an optional background picture beside it), their import and deletion, the filling
// of their placeholders and the print document with one certificate per page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "print/VecVi.h"

// One text of a template: a box in mm from the top left corner of the page, the font and a text
// with placeholders such as "{name}".
struct WKURKUNDE_TEXT {
  double dX = 0, dY = 0, dBreite = 0, dHoehe = 0;
  double dGroesse = 5;  // type height in mm, as the page-layout engine measures fonts
  std::string zSchrift = "Arial";
  std::int64_t iStil = 0;  // VECVI_FONT_* flags
  std::int64_t iAusrichtung = VECVI_ALIGN_CENTER;
  std::string zText;
};

struct WKURKUNDE_VORLAGE {
  std::string zDatei;  // file name in the templates folder
  std::string zName;   // shown name ("name" attribute, else the file's base name)
  std::string zFormat = "A4";
  std::int64_t iAusrichtung = 1;  // 1 portrait, 2 landscape
  double dBreite = 210, dHoehe = 297;
  std::string zHintergrund;  // picture file in the templates folder, "" without
  std::vector<WKURKUNDE_TEXT> Texte;
};

// The values of one certificate, by placeholder name (without braces).
using WKURKUNDE_WERTE = std::map<std::string, std::string>;

// The placeholders a template may use, in the order the documentation lists them.
const std::vector<std::string>& wkurkundePlaceholders();

// The folder of the certificate templates ("urkunden/" in the templates folder), with a slash.
std::string wkurkundeFolder();
// The standard template shipped beside the programs.
constexpr const char* kWkurkundeStandard = "quv-urkunde.xml";
// At the first start (the templates folder has no certificate folder yet) the standard template is
// copied there. 1 when copied.
int wkurkundeInstallStandard(const std::string& shippedFolder);

// Reads a template from its text; false with a German reason when it is not a usable template.
bool wkurkundeParse(const std::string& xml, WKURKUNDE_VORLAGE& out, std::string& error);
// Reads a template file (any path); false with a German message naming the file.
bool wkurkundeRead(const std::string& path, WKURKUNDE_VORLAGE& out, std::string& error);

// A template file of the folder as the lists show it.
struct WKURKUNDE_EINTRAG {
  std::string zDatei;
  std::string zName;  // the shown name; the file name when the template cannot be read
  bool bLesbar = false;
};
// Every *.xml file of the templates folder by shown name.
std::vector<WKURKUNDE_EINTRAG> wkurkundeList();

// Takes a template file into the folder, with its background picture from the file's own folder.
// 1 when done (name = its shown name); 0 with a German message, the folder then unchanged.
int wkurkundeImport(const std::string& source, std::string& name, std::string& error);
// Deletes a template of the folder, and its background picture when no other template uses it.
// 1 when done; 0 with a German message.
int wkurkundeDelete(const std::string& file, std::string& error);

// The text with every known placeholder replaced by its value; unknown ones stay as written.
std::string wkurkundeFill(const std::string& text, const WKURKUNDE_WERTE& values);
// The values of the sample certificate of the preview: long ones, as real meets have them, so the
// host sees how the texts fit before printing.
WKURKUNDE_WERTE wkurkundeSample();
// True when a text of the template is left off a certificate: it names placeholders and every one
// of them is empty there (a relay's "Jahrgang {jahrgang}", a single swimmer's "{schwimmer}").
bool wkurkundeOmitted(const std::string& text, const WKURKUNDE_WERTE& values);

// How a filled text is set in its box: the type height and its lines (one, or more when wrapping
// between words lets it stay larger than shrinking it onto one line). Every line's visible width
// fits the box's width and the lines' height its height: a text never runs beyond its box.
struct WKURKUNDE_SATZ {
  double dGroesse = 0;
  double dZeilenhoehe = 0;
  std::vector<std::string> Zeilen;
};
WKURKUNDE_SATZ wkurkundeFit(int font, const WKURKUNDE_TEXT& box, const std::string& text);

// Told after each certificate laid out (done, all); false cancels.
using WKURKUNDE_FORTSCHRITT = std::function<bool(std::size_t done, std::size_t all)>;

// The print document: one page per certificate, the template's texts filled and fitted into their
// boxes, the background picture below them when asked for (held once, shared by every page).
// nullptr with a German message when the picture cannot be read, or when progress said stop
// (error then empty).
VECVI_DOCUMENT* wkurkundeDocument(const WKURKUNDE_VORLAGE& vorlage,
                                  const std::vector<WKURKUNDE_WERTE>& urkunden, bool hintergrund,
                                  std::string& error, const WKURKUNDE_FORTSCHRITT& progress = {});
