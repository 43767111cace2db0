// Reads the page numbers a written PDF shows in its footers ("Seite 3/7") and checks them: the
// numbers rise by one from page to page and the last page's number is the total on every page.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace testpdf {

inline bool haveTools() {
  return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// The text of every page of the file, in order (pdftotext ends each page with a form feed).
inline std::vector<std::string> pageTexts(const std::string& pdf) {
  std::string all;
  if (FILE* p = popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) all.append(buf.data(), n);
    pclose(p);
  }
  std::vector<std::string> pages;
  std::size_t from = 0;
  for (std::size_t at; (at = all.find('\f', from)) != std::string::npos; from = at + 1)
    pages.push_back(all.substr(from, at - from));
  return pages;
}

struct Footer {
  int page = 0;  // place of the page among the counted pages of the file, from 1
  long number = 0, total = 0;
};

// A page of an unnumbered section shows its tokens as recorded; it neither takes a number nor
// counts.
inline bool unnumbered(const std::string& page) {
  return page.find("{Nb}") != std::string::npos || page.find("{NbTotal}") != std::string::npos;
}

// The footers of the file: the last "Seite n/t" of each page that has one.
inline std::vector<Footer> footers(const std::vector<std::string>& pages) {
  static const std::regex re(R"(Seite\s*(\d+)\s*/\s*(\d+))");
  std::vector<Footer> out;
  int counted = 0;
  for (const std::string& page : pages) {
    if (unnumbered(page)) continue;
    ++counted;
    std::smatch last;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), re); it != std::sregex_iterator(); ++it)
      last = *it;
    if (!last.empty()) out.push_back({counted, std::stol(last[1].str()), std::stol(last[2].str())});
  }
  return out;
}

// Pages without a footer (covers) still count: the number of page k is k plus one offset for the
// whole file, and the file's last counted page carries the total. Without a footer required, a
// file that shows none passes, and so does a file that is no PDF.
inline testing::AssertionResult pageNumbersRight(const std::string& pdf, bool footerRequired = true) {
  const std::vector<std::string> pages = pageTexts(pdf);
  if (pages.empty()) {
    if (footerRequired) return testing::AssertionFailure() << pdf << ": no pages read";
    return testing::AssertionSuccess();
  }
  const std::vector<Footer> found = footers(pages);
  if (found.empty()) {
    if (footerRequired) return testing::AssertionFailure() << pdf << ": no page shows \"Seite n/t\"";
    return testing::AssertionSuccess();
  }
  long counted = 0;
  for (const std::string& page : pages) counted += unnumbered(page) ? 0 : 1;
  auto show = [&] {
    std::string s;
    for (const Footer& f : found)
      s += " [" + std::to_string(f.page) + ": " + std::to_string(f.number) + "/" + std::to_string(f.total) +
           "]";
    return s + " of " + std::to_string(counted) + " numbered pages";
  };
  const long offset = found.front().number - found.front().page;
  for (const Footer& f : found) {
    if (f.number - f.page != offset)
      return testing::AssertionFailure() << pdf << ": numbers do not rise by one:" << show();
    if (f.total != found.front().total)
      return testing::AssertionFailure() << pdf << ": totals differ:" << show();
  }
  if (offset + counted != found.front().total)
    return testing::AssertionFailure() << pdf << ": the last page's number is not the total:" << show();
  return testing::AssertionSuccess();
}

}  // namespace testpdf
