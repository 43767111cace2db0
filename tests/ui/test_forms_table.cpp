// The table of docs/forms.md is the declarations of the pages: the walk of every page of both modes
// renders it from the bound forms and the declared choices, and the file must hold exactly that
// between its markers. QUV_WRITE_DOCS=1 writes the rendered table into the file instead.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "all_pages.h"
#include "rt/xml.h"
#include "ui/dlg.h"
#include "ui/uiForm.h"

namespace {

using namespace uitest;
namespace fs = std::filesystem;

const std::string kBegin =
    "<!-- The table is written by tests/ui/test_forms_table.cpp from the declarations; after a change of "
    "them, run test_ui --gtest_filter='FormsTable.*' with QUV_WRITE_DOCS=1. -->";
const std::string kEnd = "<!-- End of the written table. -->";
const char* const kNone = "–";

fs::path repoRoot() { return fs::path(QUV_TEST_DATA).parent_path().parent_path(); }

struct Control {
  std::string id;
  long long page = -1;  // the page container it is shown on
  std::size_t order = 0;  // its place in the page definition
};

// Every control of the page definition, in its order, with the page it belongs to.
void collect(const rt::XmlNode* node, const std::set<long long>& pages, long long page,
             std::map<long long, Control>& out) {
  for (rt::XmlNode* child : rt::xmlChildren(node)) {
    long long here = page;
    if (rt::xmlHasAttr(child, "id")) {
      const long long n = sysLookup(rt::xmlAttr(child, "id"));
      if (pages.count(n)) here = n;
      if (n >= 0 && !out.count(n)) out[n] = {rt::xmlAttr(child, "id"), here, out.size()};
    }
    collect(child, pages, here, out);
  }
}

// The module a control identifier names: "#STR_WKZEITNAHME_ORDNER" is WKZEITNAHME's.
std::string moduleOf(const std::string& id) {
  const std::size_t a = id.find('_');
  if (a == std::string::npos) return {};
  const std::size_t b = id.find('_', a + 1);
  return id.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

// The page file of a module, relative to the repository ("meet/wkprot_page.cpp"); empty if none.
std::string pageFile(const std::string& module) {
  static std::map<std::string, std::string> found;
  if (auto it = found.find(module); it != found.end()) return it->second;
  std::string lower;
  for (char c : module) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string file;
  for (const fs::directory_entry& dir : fs::directory_iterator(repoRoot())) {
    const std::string name = dir.path().filename().string();
    if (!dir.is_directory() || name == "tests" || name == "build" || name.front() == '.') continue;
    if (fs::exists(dir.path() / (lower + "_page.cpp"))) file = name + "/" + lower + "_page.cpp";
  }
  return found[module] = file;
}

// "#STR_WKPROT_BAHN0" -> {"#STR_WKPROT_BAHN", 0}; -1 without a trailing number.
std::pair<std::string, int> numbered(const std::string& id) {
  std::size_t i = id.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(id[i - 1]))) --i;
  if (i == id.size() || id.size() - i > 3) return {id, -1};
  return {id.substr(0, i), std::stoi(id.substr(i))};
}

// The identifiers in backticks, a run of three or more numbered alike as its first and last.
std::string cell(const std::vector<std::string>& ids) {
  if (ids.empty()) return kNone;
  std::string out;
  for (std::size_t i = 0; i < ids.size();) {
    std::size_t j = i + 1;
    const auto [stem, n] = numbered(ids[i]);
    while (n >= 0 && j < ids.size() && numbered(ids[j]) == std::make_pair(stem, n + static_cast<int>(j - i))) ++j;
    if (!out.empty()) out += ", ";
    if (j - i >= 3) {
      out += "`" + ids[i] + "` … `" + ids[j - 1] + "`";
      i = j;
    } else {
      out += "`" + ids[i] + "`";
      ++i;
    }
  }
  return out;
}

struct Row {
  std::string page;
  std::vector<std::string> files;
  std::map<std::size_t, std::string> forms, choices, atOnce;  // by their order in the definition
};

std::vector<std::string> ids(const std::map<std::size_t, std::string>& byOrder) {
  std::vector<std::string> out;
  for (const auto& [order, id] : byOrder) out.push_back(id);
  return out;
}

std::string render(const std::map<long long, Row>& rows) {
  std::vector<std::pair<std::string, std::string>> lines;  // sorted by file, then page
  for (const auto& [container, r] : rows) {
    if (r.forms.empty() && r.choices.empty() && r.atOnce.empty()) continue;
    std::string files;
    for (const std::string& f : r.files) files += (files.empty() ? "`" : ", `") + f + "`";
    lines.emplace_back(r.files.front() + " " + r.page, "| " + r.page + " | " + files + " | " + cell(ids(r.forms)) +
                                                           " | " + cell(ids(r.choices)) + " | " +
                                                           cell(ids(r.atOnce)) + " |\n");
  }
  std::sort(lines.begin(), lines.end());
  std::string table =
      "| page | file | forms (saved by) | choices that store nothing | written at once |\n"
      "|---|---|---|---|---|\n";
  for (const auto& [key, line] : lines) table += line;
  return table;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The rows that differ, each with what the file has and what the declarations give.
std::string difference(const std::string& inFile, const std::string& rendered) {
  auto keyed = [](const std::string& text) {
    std::map<std::string, std::string> byPage;
    for (const std::string& line : splitLines(text)) {
      const std::size_t bar = line.find(" |", 2);
      byPage[bar == std::string::npos ? line : line.substr(0, bar)] = line;
    }
    return byPage;
  };
  const auto had = keyed(inFile), made = keyed(rendered);
  std::set<std::string> pages;
  for (const auto& m : {had, made})
    for (const auto& [page, line] : m) pages.insert(page);
  std::string out;
  for (const std::string& page : pages) {
    const auto h = had.find(page), m = made.find(page);
    if (h != had.end() && m != made.end() && h->second == m->second) continue;
    out += "\n  " + page + ":";
    out += "\n    file:         " + (h == had.end() ? std::string("(no row)") : h->second);
    out += "\n    declarations: " + (m == made.end() ? std::string("(no row)") : m->second);
  }
  if (out.empty()) out = "\n  the rows are alike but stand in another order";
  return out;
}

class FormsTable : public allpages::AllPages {
 protected:
  void SetUp() override { startMode(0); }
};

TEST_F(FormsTable, DocsFormsHoldsTheDeclaredTable) {
  if (HasFatalFailure()) return;
  std::set<long long> pages;
  std::map<long long, std::string> names;
  for (const auto& [name, page] : uiContainerTable()) {
    pages.insert(page.container);
    names[page.container] = name;
  }
  std::map<long long, Control> controls;
  rt::XmlDocument* doc = dlgDocument();
  ASSERT_NE(doc, nullptr);
  collect(rt::xmlRoot(*doc), pages, -1, controls);

  // The forms bound while each view shows, and what they edit or are picked by; the choices stay
  // declared once their page was loaded. A form's field or context is no choice of the table.
  std::map<long long, Row> rows;
  std::set<long long> ofForms;
  auto visit = [&](const std::string&, long long) {
    for (const UI_FORM& f : uiFormList()) {
      if (auto c = controls.find(f.button); c != controls.end()) rows[f.page].forms[c->second.order] = c->second.id;
      ofForms.insert(f.fields.begin(), f.fields.end());
      ofForms.insert(f.contexts.begin(), f.contexts.end());
    }
  };
  everyView(visit);
  uiModeSet(1);
  everyView(visit);
  for (const auto& [g, c] : controls) {
    if (ofForms.count(g)) continue;
    const UiFormRole role = uiFormRoleOf(g);
    if (role == UiFormRole::Choice) rows[c.page].choices[c.order] = c.id;
    if (role == UiFormRole::AtOnce) rows[c.page].atOnce[c.order] = c.id;
  }
  for (auto& [container, r] : rows) {
    ASSERT_TRUE(names.count(container)) << "a declaration outside every page";
    r.page = names[container];
    r.files.push_back(pageFile(r.page));
    EXPECT_FALSE(r.files.front().empty()) << "no page file of " << r.page;
    // Controls another module adds to the page name its file after the page's own.
    for (const auto& byOrder : {r.forms, r.choices, r.atOnce})
      for (const auto& [order, id] : byOrder) {
        const std::string file = pageFile(moduleOf(id));
        if (!file.empty() && std::find(r.files.begin(), r.files.end(), file) == r.files.end())
          r.files.push_back(file);
      }
  }
  const std::string table = render(rows);

  const fs::path path = repoRoot() / "docs" / "forms.md";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream whole;
  whole << in.rdbuf();
  in.close();
  const std::string text = whole.str();
  const std::size_t begin = text.find(kBegin + "\n"), end = text.find(kEnd);
  ASSERT_TRUE(begin != std::string::npos && end != std::string::npos && begin < end)
      << path << " lacks the markers of the table:\n" << kBegin << "\n" << kEnd;
  const std::size_t from = begin + kBegin.size() + 1;
  const std::string inFile = text.substr(from, end - from);
  if (inFile == table) return;

  const char* write = std::getenv("QUV_WRITE_DOCS");
  if (write && std::string(write) == "1") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text.substr(0, from) << table << text.substr(end);
    ASSERT_TRUE(out.good()) << "could not write " << path;
    return;
  }
  ADD_FAILURE() << "docs/forms.md's table differs from the pages' declarations:" << difference(inFile, table)
                << "\nTo write the table from the declarations, run\n  QUV_WRITE_DOCS=1 build/tests/test_ui "
                   "--gtest_filter='FormsTable.*'\nand read the change before committing it.";
}

}  // namespace
