// HTML templates: line filling, the athlete layout, the entry-form layout, reading and writing.
#include <gtest/gtest.h>

#include "app/prefs.h"
#include "app/sys.h"
#include "print/htmltpl.h"
#include "rt/fs.h"
#include "rt/sys.h"

namespace {

// Runs HTML templates through real files and compares the exact bytes that come out. The layout
// cases put template text into the data folder, load it into an HtmlTemplate, let a layout writer
// fill it into an HtmlOutput and read the result back; renderAthletes and the form helper supply
// the values on top of that chain. The file names are fixed, so each run replaces the files of the
// one before. Placeholder filling is also checked directly on single lines, without files.
std::string dataDir() { return rt::sysDataDir(); }

// The name is appended directly, so dataDir() has to end with a separator.
std::string writeTemplate(const std::string& name, const std::string& text) {
  const std::string path = dataDir() + name;
  EXPECT_TRUE(rt::fsWriteFileAtomic(path, text));
  return path;
}

std::string readBack(const std::string& path) {
  std::string data;
  EXPECT_TRUE(rt::fsReadFile(path, data));
  return data;
}

// Runs a layout into a fresh file and returns its text.
template <typename Write>
std::string render(const std::string& templateText, Write write, bool bom = false) {
  HtmlTemplate tpl;
  // ASSERT_TRUE works only in functions without a return value, so a failure here is recorded and
  // the later steps still run.
  EXPECT_TRUE(tpl.open(writeTemplate("t.html", templateText)));
  HtmlOutput out;
  const std::string path = dataDir() + "out.html";
  EXPECT_TRUE(out.create(path, bom));
  EXPECT_TRUE(write(tpl, out));
  // The text is read back only after close(), so the comparison sees the finished file.
  EXPECT_TRUE(out.close());
  return readBack(path);
}

TEST(HtmlTemplate, LineFilling) {
  // The keys are in capitals because the names found in a line are compared in capitals: {{Ort}}
  // finds ORT.
  const HtmlValues values{{"VEREIN", "SV Blau & Weiß <1>"}, {"ORT", "Köln"}, {"NEST", "{{ORT}}!"},
                          {"ÄNDERUNG", "ä"}};
  struct Case {
    const char* line;
    const char* filled;
  } cases[] = {
      {"<td>{{VEREIN}}</td>", "<td>SV Blau &amp; Weiß &lt;1&gt;</td>"},  // values escaped
      {"<a href=\"{{ORT}}\">&nbsp;</a>", "<a href=\"Köln\">&nbsp;</a>"},   // template text kept
      {"{{verein}} in {{Ort}}", "SV Blau &amp; Weiß &lt;1&gt; in Köln"},  // any letter case
      {"{{ORT}}-{{ORT}}", "Köln-Köln"},
      {"a {{UNBEKANNT}} b {{ORT}}", "a  b Köln"},               // unknown names are removed
      {"}} vorher {{ORT}}", "}} vorher {{ORT}}"},               // "}}" before "{{": unchanged
      {"{{ORT}} }} {{ORT}}", "Köln }} {{ORT}}"},                 // from a stray "}}" on: unchanged
      {"{{NEST}}", "{{ORT}}!"},                                  // values are never read again
      {"{{änderung}}", "ä"},                                     // umlauts compare in capitals
      {"kein Platzhalter", "kein Platzhalter"},
      {"{{ offen", "{{ offen"},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlFillLine(c.line, values), c.filled) << c.line;
}

TEST(HtmlTemplate, AValueNamingItsOwnPlaceholderIsWrittenAsItStands) {
  // Filling has to go on behind the inserted value. If the line were searched again from its
  // start, this value would match its own placeholder over and over.
  EXPECT_EQ(htmlFillLine("<b>{{verein}}</b>", {{"VEREIN", "{{VEREIN}}"}}), "<b>{{VEREIN}}</b>");
}

TEST(HtmlTemplate, ReadingSkipsByteOrderMarksAndLineBreaks) {
  // The marks are separate literals because a hex escape takes in every hex digit that follows:
  // joined to the text, the "a" would become part of the last byte.
  struct Case {
    std::string text;
    // An empty line in the middle counts as a line, while the break at the end adds none. The rows
    // with FF FE and FE FF hold single-byte text behind the mark, so the mark is dropped without
    // switching to two-byte characters.
    std::vector<std::string> lines;
  } cases[] = {
      {"\xEF\xBB\xBF" "a\r\nb\r\n", {"a", "b"}},
      {"\xFF\xFE" "a\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"", {}},
      {"\xEF\xBB\xBF", {}},
      {"\xFE\xFF", {}},
      {"\xFE\xFF" "a\r\nb", {"a", "b"}},
      {"a\r", {"a"}},
  };
  for (const Case& c : cases) {
    HtmlTemplate tpl;
    ASSERT_TRUE(tpl.open(writeTemplate("r.html", c.text)));
    EXPECT_EQ(tpl.lines, c.lines);
  }
  HtmlTemplate tpl;
  EXPECT_FALSE(tpl.open(dataDir() + "fehlt.html"));
  EXPECT_FALSE(tpl.open(dataDir()));  // an empty chooser names the folder itself
}

TEST(HtmlTemplate, OutputWritesCrLfAndTheByteOrderMarkOnlyWhenAsked) {
  EXPECT_EQ(render("a\nb\n", [](auto& t, auto& o) { return htmlWriteSimple(t, o, {}); }), "a\r\nb\r\n");
  // The template's last line has no line break, yet its output line ends with one.
  EXPECT_EQ(render("{{X}}", [](auto& t, auto& o) { return htmlWriteSimple(t, o, {{"X", "1"}}); }, true),
            "\xEF\xBB\xBF" "1\r\n");
  // One object goes through both failed create() calls, so writeLine() is also tested without an
  // open file.
  HtmlOutput out;
  EXPECT_FALSE(out.create(dataDir()));                         // a folder
  EXPECT_FALSE(out.create(dataDir() + "fehlt/ordner/x.html"));  // no folder
  EXPECT_FALSE(out.writeLine("x"));
}

// The Schwimmer lines enclose the part for one athlete, the Start lines the part for one entry.
// The closing Start line carries {{WK}} to show that it is repeated and filled with each entry.
const char* kAthleteTemplate =
    "<html>{{WETTKAMPF}}\n"
    "<!-- Wiederholung Schwimmer -->\n"
    "<h2>{{NR}}. {{NAME}}</h2>\n"
    "<!-- Wiederholung Start -->\n"
    "<p>{{WK}} {{NAME}}</p>\n"
    "<!-- Wiederholung Start --> {{WK}}\n"
    "<hr>{{ENDE}}\n"
    "<!-- Wiederholung Schwimmer -->\n"
    "</html>{{ENDE}}\n";

std::string renderAthletes(const std::vector<std::pair<std::string, std::string>>& items,
                           const char* templateText = kAthleteTemplate) {
  return render(templateText, [&](auto& tpl, auto& out) {
    HtmlAthleteItems list;
    list.count = items.size();
    // Neighbouring items with equal keys form one athlete: Anna, Anna, Ben gives two headings.
    list.key = [&](std::size_t i) { return items[i].first; };
    // The number counts athletes, not items: Ben is the third item but gets 2.
    list.athlete = [&](std::size_t i, int no) {
      return HtmlValues{{"NR", std::to_string(no)}, {"NAME", items[i].first}};
    };
    list.entry = [&](std::size_t i) { return HtmlValues{{"WK", items[i].second}}; };
    // ENDE is passed in the tail values alone, so its text in the output shows which lines were
    // filled from them.
    return htmlWriteAthletes(tpl, out, {{"WETTKAMPF", "Pokal"}}, list, {{"ENDE", "Schluss"}});
  });
}

TEST(HtmlTemplate, AthletesRepeatTheirRegionsAndEveryClosingRegionIsFilledWithTheTail) {
  // The opening Start line is not written, while the closing one follows each entry. {{NAME}} in
  // the entry line comes out empty because the entry values hold just WK.
  EXPECT_EQ(renderAthletes({{"Anna", "1"}, {"Anna", "3"}, {"Ben", "2"}}),
            "<html>Pokal\r\n<!-- Wiederholung Schwimmer -->\r\n"
            "<h2>1. Anna</h2>\r\n"
            "<p>1 </p>\r\n<!-- Wiederholung Start --> 1\r\n"
            "<p>3 </p>\r\n<!-- Wiederholung Start --> 3\r\n"
            "<hr>Schluss\r\n<!-- Wiederholung Schwimmer -->\r\n"  // every closing region filled
            "<h2>2. Ben</h2>\r\n"
            "<p>2 </p>\r\n<!-- Wiederholung Start --> 2\r\n"
            "<hr>Schluss\r\n<!-- Wiederholung Schwimmer -->\r\n</html>Schluss\r\n");
}

TEST(HtmlTemplate, NoItemsWriteHeadAndTailOnly) {
  EXPECT_EQ(renderAthletes({}),
            "<html>Pokal\r\n<!-- Wiederholung Schwimmer -->\r\n</html>Schluss\r\n");
}

TEST(HtmlTemplate, ATemplateWithoutMarkersIsFilledToItsEnd) {
  // Without a marker the whole template is filled from the head values, which have no NAME, so the
  // second line is empty. With one unclosed marker, the rest up to the end is the athlete's part
  // and NAME becomes Anna.
  EXPECT_EQ(renderAthletes({{"Anna", "1"}}, "<p>{{WETTKAMPF}}</p>\n{{NAME}}\n"),
            "<p>Pokal</p>\r\n\r\n");
  EXPECT_EQ(renderAthletes({{"Anna", "1"}}, "{{WETTKAMPF}}\n<!-- Wiederholung Schwimmer -->\n{{NAME}}\n"),
            "Pokal\r\n<!-- Wiederholung Schwimmer -->\r\nAnna\r\n");
}

const char* kFormTemplate =
    "{{VEREIN}}\n"
    "<!-- Wiederholung Meldegeld -->\n"
    "<tr>{{POSTEN}} {{VEREIN}}</tr>\n"
    "<!-- Wiederholung Meldegeld -->\n"
    "Summe {{MELDEGELD}}\n"
    "<!-- Wiederholung Kampfrichtermeldung -->\n"
    "<tr>{{LFDNR}} {{KARINAME}}</tr>\n"
    "<!-- Wiederholung Kampfrichtermeldung -->\n"
    "<!-- Falls Erklaerung -->\n"
    "Erklärung {{VEREIN}}\n"
    "<!-- Falls Erklaerung -->\n"
    "{{PROGRAMMHINWEISE}} {{VEREIN}}\n";

TEST(HtmlTemplate, FormRepeatsFeesAndOfficialsAndKeepsTheDeclarationOnlyWhenAsked) {
  // The values are passed in template order: head, fee rows, the sum below them, officials, then
  // the switch for the declaration.
  const auto form = [](std::vector<HtmlValues> fees, std::vector<HtmlValues> officials, bool decl) {
    return render(kFormTemplate, [&](auto& tpl, auto& out) {
      return htmlWriteForm(tpl, out, {{"VEREIN", "SV"}}, fees, {{"MELDEGELD", "9,00 EUR"}}, officials, decl);
    });
  };
  const std::string note = htmlProgramNote();
  // Two fee rows repeat the row between the Meldegeld lines, whose closing marker is dropped.
  // {{VEREIN}} is empty inside a row, which sees just its own values, and stays unfilled in the
  // lines after the officials.
  EXPECT_EQ(form({{{"POSTEN", "A"}}, {{"POSTEN", "B"}}}, {{{"LFDNR", "1"}, {"KARINAME", "Muster, Max"}}}, true),
            "SV\r\n<!-- Wiederholung Meldegeld -->\r\n<tr>A </tr>\r\n<tr>B </tr>\r\n"
            "Summe 9,00 EUR\r\n<!-- Wiederholung Kampfrichtermeldung -->\r\n<tr>1 Muster, Max</tr>\r\n"
            "<!-- Falls Erklaerung -->\r\nErklärung {{VEREIN}}\r\n<!-- Falls Erklaerung -->\r\n" +
                note + " {{VEREIN}}\r\n");
  EXPECT_EQ(form({}, {}, false),
            "SV\r\n<!-- Wiederholung Meldegeld -->\r\nSumme 9,00 EUR\r\n"
            "<!-- Wiederholung Kampfrichtermeldung -->\r\n<!-- Falls Erklaerung -->\r\n" + note +
                " {{VEREIN}}\r\n");
}

TEST(HtmlTemplate, TemplateNamesListHtmlFilesOfTheSettingsFolder) {
  prefsStr("Vorlagen-Pfad", 1, dataDir() + "vorlagen/");
  const std::string folder = htmlTemplateFolder("/meldeliste");
  // Starts as true, so the false below must come from the call, which finds no folder yet.
  bool listed = true;
  EXPECT_TRUE(htmlTemplateNames(folder, &listed).empty());
  EXPECT_FALSE(listed);
  // Creates the template folder as well, and in it a folder whose name ends in .html, which must
  // not be listed.
  ASSERT_TRUE(rt::fsMakeDirs(folder + "/ordner.html"));
  // b.html is written before a.html, so the expected order is not the order of creation.
  ASSERT_TRUE(rt::fsWriteFileAtomic(folder + "/b.html", "x"));
  ASSERT_TRUE(rt::fsWriteFileAtomic(folder + "/a.html", "x"));
  ASSERT_TRUE(rt::fsWriteFileAtomic(folder + "/c.txt", "x"));
  EXPECT_EQ(htmlTemplateNames(folder, &listed), (std::vector<std::string>{"a.html", "b.html"}));
  EXPECT_TRUE(listed);
}

}  // namespace
