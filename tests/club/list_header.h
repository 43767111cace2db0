// A left click on a list's column header, as the user sorts a list: the toolkit's header sends
// its column click, the program's routing sorts.
#pragma once

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <cstdint>

#include "../ui/user_keys.h"

namespace userkeys {

inline bool clickHeader(std::int64_t list, int column) {
  QTreeWidget* t = tree(list);
  if (!t || column < 0 || column >= t->columnCount()) return false;
  QHeaderView* header = t->header();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  settle();
  return true;
}

}  // namespace userkeys
