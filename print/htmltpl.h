// HTML output from user-kept templates ("HTML-Vorlage"): placeholders "{{NAME}}" filled from a
// table per region, repeated regions between marker comments. The HTML is never parsed; lines are
// filled and written one by one, so any template the user edits keeps its own layout.
#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Placeholder values by name in capitals ("DATUM-BEGINN").
using HtmlValues = std::unordered_map<std::string, std::string>;

inline constexpr const char* kHtmlMarkAthlete = "<!-- Wiederholung Schwimmer -->";
inline constexpr const char* kHtmlMarkEntry = "<!-- Wiederholung Start -->";
inline constexpr const char* kHtmlMarkFee = "<!-- Wiederholung Meldegeld -->";
inline constexpr const char* kHtmlMarkOfficial = "<!-- Wiederholung Kampfrichtermeldung -->";
inline constexpr const char* kHtmlMarkDeclaration = "<!-- Falls Erklaerung -->";

// Fills the placeholders of one line from left to right. A name the table does not know is
// removed; a value that holds a placeholder is filled in turn. A line whose first "}}" stands
// before its first "{{" stays as it is.
std::string htmlFillLine(std::string line, const HtmlValues& values);

// "erstellt mit QUV Version " and the program's version text.
std::string htmlProgramNote();

// The template folder of a document: the setting "Vorlagen-Pfad" joined with sub ("/meldeliste").
std::string htmlTemplateFolder(const std::string& sub);
// File names of the "*.html" files in the folder (folders left out). *listed is false when the
// folder cannot be listed.
std::vector<std::string> htmlTemplateNames(const std::string& folder, bool* listed = nullptr);

// A template read whole into lines (a UTF-8 or UTF-16 byte-order mark skipped, line breaks
// "\n" or "\r\n" dropped). Positions are line numbers.
struct HtmlTemplate {
  std::vector<std::string> lines;
  bool open(const std::string& path);
};

// The output file: every line is written followed by CR LF. Failures stick: once a write failed,
// ok() stays false and the document ends.
class HtmlOutput {
 public:
  // Creates the file new (an existing one is replaced); with bom the UTF-8 byte-order mark first.
  bool create(const std::string& path, bool bom = false);
  bool writeLine(std::string_view line);
  bool ok() const { return ok_; }
  bool close();

 private:
  std::ofstream out_;
  bool ok_ = false;
};

// Athletes with their entries (entry list, meet statistics): head, athlete region, entry region,
// athlete closing region, tail. Items come grouped by athlete; an item starts a new athlete when
// its key differs from the item before. The athlete table gets the running athlete number from 1.
struct HtmlAthleteItems {
  std::size_t count = 0;
  std::function<std::string(std::size_t item)> key;
  std::function<HtmlValues(std::size_t item, int athleteNo)> athlete;
  std::function<HtmlValues(std::size_t item)> entry;
};
bool htmlWriteAthletes(const HtmlTemplate& tpl, HtmlOutput& out, const HtmlValues& head,
                       const HtmlAthleteItems& items, const HtmlValues& tail);

// The entry form: head through the fee marker, a region per fee item, the middle through the
// officials marker, a region per official, then the tail in which only "{{PROGRAMMHINWEISE}}" is
// replaced and the lines from the first declaration marker up to the second are kept only with
// a declaration.
bool htmlWriteForm(const HtmlTemplate& tpl, HtmlOutput& out, const HtmlValues& head,
                   const std::vector<HtmlValues>& fees, const HtmlValues& middle,
                   const std::vector<HtmlValues>& officials, bool declaration);

// No regions: every line filled with one table (bank transfer sheet).
bool htmlWriteSimple(const HtmlTemplate& tpl, HtmlOutput& out, const HtmlValues& values);
