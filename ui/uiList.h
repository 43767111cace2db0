// Multi-column lists of the main window: column registry per page, building and re-sizing the
// columns, sorting by a column's pattern with header marks, and the small list operations.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// One registered column of a list.
struct UI_LIST_COLUMN {
  std::int64_t sortState = -1;  // -1 never sorted, 0 last sorted ascending, 1 descending
  std::string title;
  std::string pattern;          // validation pattern; selects the sort key
  std::int64_t alignment = -1;  // 1 right, 2 centre, 0 left; negative sets nothing
  std::int64_t width = 0;       // percent of the usable list width
  std::string widest;           // a text the column shows whole; empty: the pattern's widest value
};

// One registered list, kept in its page's record in the order of registration.
struct UI_LIST {
  std::int64_t control = -1;
  std::int64_t handle = 0;
  std::map<std::int64_t, UI_LIST_COLUMN> columns;  // by column index, 0 upwards without gaps
  // Whether a row heads the rows below it (up to the next heading); none: the list has no groups.
  std::function<bool(std::int64_t list, int row)> heading;
};

// Registers or replaces a column of the list named by its UI identifier ("#LII_..."); the
// column's sort state becomes -1. Alignment: 1 right, 2 centre, -1 left.
void uiListAddColumn(const std::string& list, std::int64_t column, const std::string& title,
                     std::int64_t width, const std::string& pattern, std::int64_t alignment);
// Gives a registered column a text it must show whole (its longest fixed text); what it needs
// beyond its share comes from the columns with room to spare.
void uiListColumnFits(const std::string& list, std::int64_t column, const std::string& text);
// Gives a registered list heading rows: each heads the rows below it up to the next one, and a
// sort orders the rows within each group, the headings and the groups staying where they stand.
void uiListHeadingRows(const std::string& list, std::function<bool(std::int64_t list, int row)> heading);
// Builds the columns of every registered list of every page (once, after the "UiLoaded" hooks),
// or of one page's lists (the page given by module name in upper case, when it is built).
void uiListBuildColumns(const std::string& page = {});
// Re-sizes the registered columns of the lists of the page on top of the page stack.
void uiListRelayout();
// Handler of the column-click event of every built list: sorts by the clicked column.
void uiListColumnClick();
// Sorts the list by the column (within its groups, when it has heading rows), toggles the
// direction and marks the header; the page hears
// nothing of it (the chosen row stays the chosen record). 1, or 0 when the page has no
// registered list with that number.
int uiListSort(const std::string& page, std::int64_t list, std::int64_t column);
// Removes the sort marks from the header titles of the list (-1: the page on top).
void uiListSortMarksClear(std::int64_t list);
// Ends the list's type-ahead filter, then mode 0 removes all rows, any other mode keeps the rows
// and clears their states; the sort marks go. Nothing for a number that is no control.
void uiListClear(std::int64_t list, std::int64_t mode);
// Check marks of every item of a list icon or tree: 1 check all, 0 uncheck all, 2 invert. Rows a
// type-ahead filter hides are left as they are.
void uiListCheckAll(std::int64_t gadget, std::int64_t mode);
// The image shown in the row (owned by the list's images; not to be freed), 0 when none.
std::int64_t uiListItemIcon(std::int64_t list, std::int64_t row);
// Column and row under a point of the main window's client area; row -1 when no row is there.
void uiListHitTest(std::int64_t list, std::int64_t x, std::int64_t y, std::int64_t& column,
                   std::int64_t& row);
// Width of the list's vertical scroll bar, 0 when none is shown; -1: the system's standard width.
std::int64_t uiListScrollbarWidth(std::int64_t list);

// The registered list of a page (upper-case module name), nullptr when none.
UI_LIST* uiListRecord(const std::string& page, std::int64_t list);
// Registers the list procedures called by name.
void uiListRegister();
// Forgets the list-to-page cache and the column-click bindings (tests start over).
void uiListReset();
