// The PDF library alone, as the floor of the program's PDF outputs: pages of text lines in the
// program's fonts (embedded TrueType, UTF-8 texts, compressed), written to a file.
#pragma once

#include <hpdf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A font file of the system's fonts by name, "" when there is none.
inline std::string fontFile(const std::string& name) {
  std::error_code ec;
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"})
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == name) return it->path().string();
  return "";
}

// A document of the library: compressed, UTF-8 texts, its embedded fonts loaded on first use.
class BareDoc {
 public:
  BareDoc() : pdf_(HPDF_New(nullptr, nullptr)) {
    if (!pdf_) return;
    HPDF_SetCompressionMode(pdf_, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(pdf_);
  }
  ~BareDoc() {
    if (pdf_) HPDF_Free(pdf_);
  }
  BareDoc(const BareDoc&) = delete;
  BareDoc& operator=(const BareDoc&) = delete;
  HPDF_Doc doc() const { return pdf_; }
  // The sans font of the file name ("LiberationSans-Bold.ttf"); null when it is missing.
  HPDF_Font font(const std::string& file) {
    auto it = fonts_.find(file);
    if (it != fonts_.end()) return it->second;
    // The font folders are searched once per name, not in the measured part.
    static std::map<std::string, std::string> paths;
    auto known = paths.find(file);
    if (known == paths.end()) known = paths.emplace(file, fontFile(file)).first;
    const std::string& path = known->second;
    HPDF_Font f = nullptr;
    if (pdf_ && !path.empty())
      if (const char* name = HPDF_LoadTTFontFromFile(pdf_, path.c_str(), HPDF_TRUE)) f = HPDF_GetFont(pdf_, name, "UTF-8");
    return fonts_[file] = f;
  }
  bool save(const std::string& path) { return pdf_ && HPDF_SaveToFile(pdf_, path.c_str()) == HPDF_OK; }

 private:
  HPDF_Doc pdf_;
  std::map<std::string, HPDF_Font> fonts_;
};

// `pages` A4 pages, each a heading line and `lines` lines of the cells, in the regular and the bold
// sans font. False when the library failed.
inline bool barePdf(const std::string& path, int pages, int lines, const std::vector<std::string>& cells) {
  BareDoc pdf;
  HPDF_Font plain = pdf.font("LiberationSans-Regular.ttf");
  HPDF_Font heavy = pdf.font("LiberationSans-Bold.ttf");
  if (!plain || !heavy) return false;
  const float mm = 72.0f / 25.4f;
  for (int p = 0; p < pages; ++p) {
    HPDF_Page page = HPDF_AddPage(pdf.doc());
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, heavy, 12);
    HPDF_Page_TextOut(page, 15 * mm, 280 * mm, ("Seite " + std::to_string(p + 1)).c_str());
    HPDF_Page_SetFontAndSize(page, plain, 9);
    for (int l = 0; l < lines; ++l) {
      float x = 15 * mm;
      const float y = (270 - 5 * l) * mm;
      for (const std::string& c : cells) {
        HPDF_Page_TextOut(page, x, y, c.c_str());
        x += 180 * mm / static_cast<float>(cells.size());
      }
    }
    HPDF_Page_EndText(page);
  }
  return pdf.save(path);
}

// A line of given text: its cells side by side in one of the sans fonts.
struct BareLine {
  enum Font { Regular, Bold, Italic } font = Regular;
  std::vector<std::string> cells;
};

// The lines spread evenly over `pages` A4 pages, each page a heading line first; a font is
// embedded only when a line uses it. False when the library failed.
inline bool barePdfLines(const std::string& path, int pages, const std::vector<BareLine>& lines) {
  static const char* const kFiles[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                       "LiberationSans-Italic.ttf"};
  BareDoc pdf;
  if (!pdf.font(kFiles[BareLine::Bold])) return false;
  const float mm = 72.0f / 25.4f;
  pages = std::max(pages, 1);
  const std::size_t perPage = (lines.size() + static_cast<std::size_t>(pages) - 1) / static_cast<std::size_t>(pages);
  std::size_t next = 0;
  for (int p = 0; p < pages; ++p) {
    HPDF_Page page = HPDF_AddPage(pdf.doc());
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, pdf.font(kFiles[BareLine::Bold]), 12);
    HPDF_Page_TextOut(page, 15 * mm, 280 * mm, ("Seite " + std::to_string(p + 1)).c_str());
    for (std::size_t l = 0; l < perPage && next < lines.size(); ++l, ++next) {
      const BareLine& line = lines[next];
      HPDF_Font f = pdf.font(kFiles[line.font]);
      if (!f) return false;
      HPDF_Page_SetFontAndSize(page, f, 9);
      float x = 15 * mm;
      const float y = (270 - 5 * static_cast<float>(l)) * mm;
      for (const std::string& c : line.cells) {
        if (!c.empty()) HPDF_Page_TextOut(page, x, y, c.c_str());
        x += 180 * mm / static_cast<float>(line.cells.size());
      }
    }
    HPDF_Page_EndText(page);
  }
  return pdf.save(path);
}

}  // namespace bench
