// A user's hands on a page's own widgets: mouse clicks on list rows, their ticks and buttons, keys
// into the control that has the keyboard focus, each followed by the program's event routing.
// Nothing here calls a page's handlers; the toolkit sends what it sends for the real input.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../common/real_input.h"
#include "rt/gui/gui_qt.h"
#include "ui_test.h"

namespace userkeys {

// Lets the toolkit deliver what the input caused, then routes it to the pages.
inline void settle() {
  QTest::qWait(5);
  uitest::pumpPages();
}

// The main window active, so that the keyboard focus is inside it: waited for as long as a loaded
// machine takes (a hidden window or one behind a box does not become active).
inline void activate() {
  rt::guiWindowActivate(kUiWinMain);
  QWidget* main = rt::guiWindowWidget(kUiWinMain);
  realinput::waitUntil(
      [main] { return !main || !main->isVisible() || QApplication::activeModalWidget() || main->isActiveWindow(); },
      5000);
  uitest::pumpPages();
}

inline QTreeWidget* tree(std::int64_t list) {
  return dynamic_cast<QTreeWidget*>(rt::guiGadgetWidget(list));
}

// The area of the row's first cell in the list's viewport, the row scrolled into view.
inline QRect firstCell(std::int64_t list, int row) {
  QTreeWidget* t = tree(list);
  if (!t || row < 0 || row >= t->topLevelItemCount()) return {};
  QTreeWidgetItem* item = t->topLevelItem(row);
  t->scrollToItem(item);
  const QRect line = t->visualItemRect(item);
  return QRect(t->header()->sectionViewportPosition(0), line.top(), t->header()->sectionSize(0), line.height());
}

// A left click on the middle of a row's first cell (with Ctrl: adds it to a multiple selection).
inline bool clickRow(std::int64_t list, int row, Qt::KeyboardModifiers modifiers = {}) {
  const QRect cell = firstCell(list, row);
  if (cell.isEmpty()) return false;
  QTest::mouseClick(tree(list)->viewport(), Qt::LeftButton, modifiers, cell.center());
  settle();
  return true;
}

// A left click on the check box of a row.
inline bool clickTick(std::int64_t list, int row) {
  QTreeWidget* t = tree(list);
  const QRect cell = firstCell(list, row);
  if (cell.isEmpty()) return false;
  QStyleOptionViewItem option;
  option.initFrom(t->viewport());
  option.rect = cell;
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  option.widget = t;
  const QRect box = t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, t);
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, box.center());
  settle();
  return true;
}

// A left click on a column's header, scrolled into view, as the user sorts a list: the toolkit's
// header sends its column click, the program's routing sorts (a second click turns the
// direction). False when the column shows no header to click.
inline bool clickHeader(std::int64_t list, int column) {
  QTreeWidget* t = tree(list);
  if (!t || t->header()->isHidden() || column < 0 || column >= t->header()->count()) return false;
  QHeaderView* header = t->header();
  if (header->sectionSize(column) < 4 || header->isSectionHidden(column)) return false;
  t->horizontalScrollBar()->setValue(std::min(header->sectionPosition(column), t->horizontalScrollBar()->maximum()));
  const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
  if (x < 0 || x >= header->viewport()->width()) return false;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  settle();
  return true;
}

// A left click on a button, or on the box of a check box or option.
inline bool clickControl(std::int64_t gadget) {
  QWidget* w = rt::guiGadgetWidget(gadget);
  if (!w || !w->isEnabled()) return false;
  QPoint at = w->rect().center();
  const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
  if (check || qobject_cast<QRadioButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(w);
    at = w->style()
             ->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, w)
             .center();
  }
  QTest::mouseClick(w, Qt::LeftButton, {}, at);
  settle();
  return true;
}

// The main window active again after a box or a progress window took the keyboard.
inline void reactivate() {
  if (!QApplication::activeWindow() || !QApplication::focusWidget()) activate();
}

// A left click on a tab of a panel.
inline bool clickTab(std::int64_t panel, int tab) {
  auto* tabs = dynamic_cast<QTabWidget*>(rt::guiGadgetWidget(panel));
  if (!tabs || tab < 0 || tab >= tabs->count()) return false;
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
  settle();
  return true;
}

// The keyboard focus into a control, as a click into it gives it.
inline void focus(std::int64_t gadget) {
  reactivate();
  rt::guiSetFocus(gadget);
  settle();
}

// Typed text, one key at a time, into the control with the keyboard focus.
inline bool type(const std::string& text) {
  reactivate();
  for (const QChar c : QString::fromStdString(text)) {
    QWidget* w = QApplication::focusWidget();
    if (!w) return false;
    QTest::keyClicks(w, QString(c));
    settle();
  }
  return true;
}

// One key (Enter, Tab, Backspace, Space, the arrows) into the control with the keyboard focus.
inline bool key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
  reactivate();
  QWidget* w = QApplication::focusWidget();
  if (!w) return false;
  QTest::keyClick(w, k, modifiers);
  settle();
  return true;
}

// A field's whole text typed over: a click into it, Ctrl+A, the keys.
inline bool retype(std::int64_t field, const std::string& text) {
  focus(field);
  return key(Qt::Key_A, Qt::ControlModifier) && type(text);
}

// A left click on a button while every box it shows is answered with its first button.
inline bool clickAnswering(std::int64_t gadget) {
  bool clicked = false;
  uitest::answeringEveryBox([&] { clicked = clickControl(gadget); });
  return clicked;
}

// The rows a user sees of a list, by the text of one column.
inline std::vector<std::string> shownTexts(std::int64_t list, int column) {
  std::vector<std::string> out;
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (rt::guiListRowShown(list, row)) out.push_back(rt::guiGetItemText(list, row, column));
  return out;
}

}  // namespace userkeys
