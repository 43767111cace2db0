// The PDF library alone, as the floor of the program's PDF outputs: pages of text lines in the
// program's fonts (embedded TrueType, UTF-8 texts, compressed), written to a file.
#pragma once

#include <hpdf.h>

#include <filesystem>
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

// `pages` A4 pages, each a heading line and `lines` lines of the cells, in the regular and the bold
// sans font. False when the library failed.
inline bool barePdf(const std::string& path, int pages, int lines, const std::vector<std::string>& cells) {
  static const std::string regular = fontFile("LiberationSans-Regular.ttf");
  static const std::string bold = fontFile("LiberationSans-Bold.ttf");
  if (regular.empty() || bold.empty()) return false;
  HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
  if (!pdf) return false;
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_UseUTFEncodings(pdf);
  HPDF_Font plain = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, regular.c_str(), HPDF_TRUE), "UTF-8");
  HPDF_Font heavy = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, bold.c_str(), HPDF_TRUE), "UTF-8");
  const float mm = 72.0f / 25.4f;
  for (int p = 0; p < pages; ++p) {
    HPDF_Page page = HPDF_AddPage(pdf);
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
  const bool ok = HPDF_SaveToFile(pdf, path.c_str()) == HPDF_OK;
  HPDF_Free(pdf);
  return ok;
}

}  // namespace bench
