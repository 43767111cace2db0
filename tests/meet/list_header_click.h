// A user's click on a list's column header: the toolkit sends its column click and the list sorts
// itself by that column (a second click turns the direction).
#pragma once

#include <cstdint>

#include "../ui/user_keys.h"

namespace userkeys {

inline bool clickHeader(std::int64_t list, int column) {
  auto* t = dynamic_cast<QTreeWidget*>(rt::guiGadgetWidget(list));
  if (!t || column < 0 || column >= t->columnCount() || t->header()->sectionSize(column) <= 0) return false;
  QHeaderView* header = t->header();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  settle();
  return true;
}

}  // namespace userkeys
