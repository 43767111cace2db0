// Shared fixture of the withdrawals, rejections and confirmations page tests: the host page
// fixture with the three pages and the entries of test_wkmeldab_fixture.h.
#pragma once

#include <string>

#include "meet/wkmeldab.h"
#include "meet_page_test.h"
#include "test_wkmeldab_fixture.h"

class WkmeldPageTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    MeetPageTest::addPageModules();
    for (const char* m : {"wkmeldab", "wkmeldrueck", "wkmeldbest"}) addModule(m);
  }
  static void entries() {
    meets();
    for (const std::string& s : wkmeldFixture()) wk({s});
  }
  // The row of the list that carries the row of that id and kind; -1 when none does.
  static int rowOfKey(const std::string& list, std::int64_t rowId, std::int64_t kind) {
    for (int i = 0; i < rt::guiCountItems(id(list)); ++i)
      if (rt::guiGetItemData(id(list), i) == wkmeldRowKey(rowId, kind)) return i;
    return -1;
  }
  static void selectKey(const std::string& list, std::int64_t rowId, std::int64_t kind) {
    const int row = rowOfKey(list, rowId, kind);
    ASSERT_GE(row, 0) << rowId << "/" << kind;
    uitest::selectRow(id(list), row);
  }
  static std::vector<std::int64_t> kinds(const std::string& list) {
    std::vector<std::int64_t> out;
    for (int i = 0; i < rt::guiCountItems(id(list)); ++i) out.push_back(wkmeldRowKind(rt::guiGetItemData(id(list), i)));
    return out;
  }
  static std::string cell(const std::string& list, int row, int column) {
    return rt::guiGetItemText(id(list), row, column);
  }
};
