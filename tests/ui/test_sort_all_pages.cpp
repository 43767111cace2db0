// Every page of both modes with data in its lists: rows chosen and ticked, then every registered
// list sorted by every column in both directions by a click on its header. A sort only reorders
// the rows: the chosen row stays the chosen record, the ticks stay on their records, no row comes
// or goes, and not one stored row of either database changes.
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "all_pages.h"

namespace {

using namespace uitest;
using namespace allpages;

// The lists the steps of all_pages.h reach, per page: fewer means a step no longer leads to rows.
const std::map<std::string, int> kLeastSorted = {
    {"WKPROT", 2},     {"VEERGEDIT", 1},  {"TESTDOKU", 2}, {"TESTEDIT", 1}, {"TESTAUSW", 1},
    {"TESTTYP", 1},    {"VESTAFFEL", 2},  {"NORMTAB", 1},  {"ZPUNKTE", 1},  {"VEMELDEDIT", 8},
    {"WKMELDEDIT", 8}, {"WKSTAMM", 3},    {"TRWASSER", 2}, {"VEVEREIN", 2},
};

// Pages whose lists show rows only from a file, a mail server or the portal: visited, not sorted.
const std::map<std::string, std::string> kNoRows = {
    {"CSVIMP", "the columns of a chosen text file"},
    {"CSVEXP", "the fields of a chosen export definition file"},
    {"VEERGIMP", "the records of a chosen result file"},
    {"VEERGEXP", "the records of an export to a chosen file"},
    {"VEMELDIMP", "the records of a chosen entries file"},
    {"WKMELDIMP", "the records of a chosen entries file"},
    {"WEBVER", "the meets the portal sends"},
    {"WEBPERS", "the persons the portal sends"},
    {"MAIL", "recipients and attachments of a mail being written"},
};

// A row as a user and the page know it: its record (item data) and its texts.
std::string rowKey(std::int64_t list, int row) {
  if (row < 0 || row >= rt::guiCountItems(list)) return "(none)";
  std::string key = std::to_string(rt::guiGetItemData(list, row));
  const int columns = std::max(1, rt::guiCountColumns(list));
  for (int c = 0; c < columns; ++c) key += "|" + rt::guiGetItemText(list, row, c);
  return key;
}

// What a sort must leave as it is: the chosen row, the ticked rows and the set of rows.
struct ListState {
  std::int64_t chosen = -1;
  std::string chosenRow;
  std::vector<std::string> ticked, rows;
  bool operator==(const ListState&) const = default;
};
ListState stateOf(std::int64_t list) {
  ListState s;
  s.chosen = pagekit::chosenRecord(list);
  s.chosenRow = rowKey(list, static_cast<int>(rt::guiGetState(list)));
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    s.rows.push_back(rowKey(list, row));
    if (rt::guiGetItemState(list, row) & rt::kGuiItemChecked) s.ticked.push_back(rowKey(list, row));
  }
  std::sort(s.rows.begin(), s.rows.end());
  std::sort(s.ticked.begin(), s.ticked.end());
  return s;
}
std::string describe(const ListState& before, const ListState& after) {
  if (before.chosen != after.chosen || before.chosenRow != after.chosenRow)
    return "chosen row [" + before.chosenRow + "] became [" + after.chosenRow + "]";
  if (before.ticked != after.ticked)
    return "ticked " + std::to_string(before.ticked.size()) + " rows, now " +
           std::to_string(after.ticked.size()) + " other ones";
  return "rows changed (" + std::to_string(before.rows.size()) + " before, " +
         std::to_string(after.rows.size()) + " after)";
}

bool checkable(std::int64_t list) {
  auto* tree = userkeys::tree(list);
  return tree && tree->topLevelItemCount() > 0 &&
         tree->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid();
}

class SortAllPages : public allpages::AllPages, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override { startMode(GetParam()); }

  // Ticks and chooses rows of every list of the page in sight that has rows, then sorts each by
  // every column both ways; what went wrong goes into the page's findings.
  void sortLists(const std::string& name, long long container) {
    const UI_CONTAINER* rec = uiContainerRecord(name);
    if (!rec || rec->lists.empty()) return;
    pickFirst(name, container);
    std::vector<std::int64_t> lists;
    for (const UI_LIST& l : rec->lists) lists.push_back(l.control);
    // A list may fill only once a row of another is chosen: round again while a list was new.
    for (bool more = true; more;) {
      more = false;
      for (std::int64_t list : lists) {
        QWidget* w = rt::guiGadgetWidget(list);
        if (!w || !w->isVisible() || rt::guiCountItems(list) == 0 || rt::guiDisabled(list)) continue;
        if (!visited.insert({name, list}).second) continue;
        more = true;
        const int count = rt::guiCountItems(list);
        // A ticked row is chosen where there is one: that is where a page holds typed values.
        if (checkable(list))
          for (int row = 0; row < count && row < 3; row += 2)
            if (!(rt::guiGetItemState(list, row) & rt::kGuiItemChecked)) userkeys::clickTick(list, row);
        if (!w->isVisible() || rt::guiCountItems(list) == 0) continue;
        int chosen = rt::guiCountItems(list) / 2;
        for (int row = rt::guiCountItems(list) - 1; row >= 0; --row)
          if (rt::guiGetItemState(list, row) & rt::kGuiItemChecked) {
            chosen = row;
            break;
          }
        if (chosenByTable(name, list) >= 0) chosen = chosenByTable(name, list);
        userkeys::clickRow(list, chosen);
        if (!w->isVisible() || rt::guiCountItems(list) == 0 || uiContainerStack(3) != container) {
          uiContainerShow(container, 0, -1);
          userkeys::settle();
          continue;
        }
        boxes->take();
        ++listsSorted;
        ++sortedOn[name];
        checkColumnsShowTheirRows(name, list);
        const auto ve = dump(dbDatabaseVe()), wk = dump(dbDatabaseWk()), tables = dumpTables();
        const ListState before = stateOf(list);
        const UI_LIST* registered = uiListRecord(name, list);
        std::vector<std::pair<std::int64_t, std::string>> columns;
        for (const auto& [index, column] : registered->columns) columns.emplace_back(index, column.title);
        bool reported = false;
        const std::string where = "list " + std::to_string(list) + " (" + std::to_string(count) + " rows)";
        for (const auto& [index, title] : columns) {
          for (const char* direction : {"auf", "ab"}) {
            if (!userkeys::clickHeader(list, static_cast<int>(index))) break;
            ++clicks;
            const ListState after = stateOf(list);
            if (!reported && !(after == before)) {
              findings[name].push_back(where + ", \"" + title + "\" " + direction + ": " +
                                       describe(before, after));
              reported = true;
            }
          }
        }
        const std::vector<std::string> shown = boxes->take();
        for (const std::string& box : std::set<std::string>(shown.begin(), shown.end()))
          findings[name].push_back(where + ": a sort showed the box \"" + box + "\"");
        const std::string stored = difference(ve, dump(dbDatabaseVe())) +
                                   difference(wk, dump(dbDatabaseWk())) + difference(tables, dumpTables());
        if (!stored.empty()) findings[name].push_back(where + ": sorting stored" + stored);
      }
    }
  }

  // What a list shows is readable at the window's opening size: a column is cut only where the
  // others have no room to give (none is wider than its rows need), and a number column never is.
  void checkColumnsShowTheirRows(const std::string& name, std::int64_t list) {
    userkeys::settle();
    const UI_LIST* registered = uiListRecord(name, list);
    if (!registered) return;
    std::vector<std::string> cut;
    bool room = false;
    for (const auto& [index, column] : registered->columns) {
      if (column.width <= 0) continue;
      const int c = static_cast<int>(index);
      const int width = rt::guiGetColumnWidth(list, c), need = rt::guiColumnContentWidth(list, c);
      const bool number = column.pattern == R"(\d+)" || column.pattern == R"(\d+\.?\d*)";
      if (width > std::max(need, rt::guiColumnMinWidth(list, c, ""))) room = true;
      if (width < need && number)
        findings[name].push_back("list " + std::to_string(list) + ": the numbers of \"" + column.title +
                                 "\" are cut (" + std::to_string(width) + " of " + std::to_string(need) + " px)");
      else if (width < need)
        cut.push_back("\"" + column.title + "\" (" + std::to_string(width) + " of " + std::to_string(need) + " px)");
    }
    if (room && !cut.empty()) {
      std::string text;
      for (const std::string& c : cut) text += " " + c;
      findings[name].push_back("list " + std::to_string(list) + ": cut while another column has room:" + text);
    }
  }

  std::set<std::pair<std::string, std::int64_t>> visited;
  std::map<std::string, std::vector<std::string>> findings;
  std::map<std::string, int> sortedOn;  // lists sorted per page
  int listsSorted = 0, clicks = 0;
};

TEST_P(SortAllPages, AHeaderClickOnlyReordersTheRows) {
  everyView([&](const std::string& name, long long container) { sortLists(name, container); });
  EXPECT_GE(listsSorted, 60) << "lists with rows were sorted";
  EXPECT_GE(clicks, 450);
  for (const auto& [page, lists] : kLeastSorted)
    EXPECT_GE(sortedOn[page], lists) << page << ": lists its steps reach";
  const std::string mode = GetParam() ? "host mode" : "club mode";
  std::string pages;
  for (const auto& [page, lists] : sortedOn) pages += " " + page + ":" + std::to_string(lists);
  std::cout << "[ sorted ] " << mode << ", " << listsSorted << " lists, " << clicks << " header clicks;"
            << pages << "\n";
  // The registered lists no step reached, but on the pages that may show none.
  std::map<std::string, int> unsorted;
  for (const auto& [name, page] : uiContainerTable())
    for (const UI_LIST& l : uiContainerRecord(name)->lists)
      if (!visited.count({name, l.control}) && !kNoRows.count(name)) ++unsorted[name];
  std::string left;
  for (const auto& [page, lists] : unsorted) left += " " + page + ":" + std::to_string(lists);
  std::cout << "[ unsorted ] " << mode << ":" << left << "\n";
  for (const auto& [page, found] : findings) {
    std::string text;
    for (const std::string& f : found) text += "\n  " + f;
    ADD_FAILURE() << mode << ", page " << page << ":" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, SortAllPages, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param ? "Host" : "Club";
                         });

}  // namespace
