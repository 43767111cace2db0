// Controls: creation by kind, signals to events, text, state, items, columns, colours, dates, canvas.
#include <QApplication>
#include <algorithm>
#include <set>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <cstring>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QScreen>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <utility>

#include "rt/date.h"
#include "rt/gui/internal.h"

namespace rt {
using namespace guiimpl;

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// Canvas: a widget showing its own image; mouse and keys become events.
class CanvasWidget : public QWidget {
 public:
  CanvasWidget(unsigned flags, QWidget* parent) : QWidget(parent), flags_(flags) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (flags & kGuiCanvasKeyboard) setFocusPolicy(Qt::StrongFocus);
    image = QImage(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::white);
  }
  QImage image;
  QPoint mouse;
  int wheel = 0;
  int key = 0;
  QSize sizeHint() const override { return minimumSize().expandedTo(QSize(1, 1)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, image);
    if (flags_ & kGuiCanvasBorder) {
      p.setPen(QColor(160, 160, 160));
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }
  void resizeEvent(QResizeEvent*) override {
    QSize s = size().expandedTo(QSize(1, 1));
    if (s == image.size()) return;
    QImage next(s, QImage::Format_ARGB32);
    next.fill(Qt::white);
    QPainter p(&next);
    p.drawImage(0, 0, image);
    p.end();
    image = next;
    send(kGuiTypeResize);
  }
  void mousePressEvent(QMouseEvent* e) override {
    mouse = e->position().toPoint();
    if (e->button() == Qt::LeftButton) send(kGuiTypeLeftButtonDown);
    else if (e->button() == Qt::RightButton) send(kGuiTypeRightButtonDown);
    else if (e->button() == Qt::MiddleButton) send(kGuiTypeMiddleButtonDown);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    mouse = e->position().toPoint();
    if (e->button() == Qt::LeftButton) send(kGuiTypeLeftButtonUp);
    else if (e->button() == Qt::RightButton) send(kGuiTypeRightButtonUp);
    else if (e->button() == Qt::MiddleButton) send(kGuiTypeMiddleButtonUp);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    mouse = e->position().toPoint();
    send(e->button() == Qt::RightButton ? kGuiTypeRightDoubleClick : kGuiTypeLeftDoubleClick);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    mouse = e->position().toPoint();
    send(kGuiTypeMouseMove);
  }
  void enterEvent(QEnterEvent* e) override {
    mouse = e->position().toPoint();
    send(kGuiTypeMouseEnter);
  }
  void leaveEvent(QEvent*) override { send(kGuiTypeMouseLeave); }
  void wheelEvent(QWheelEvent* e) override {
    wheel = e->angleDelta().y() / 120;
    if (wheel == 0) wheel = e->angleDelta().y() > 0 ? 1 : (e->angleDelta().y() < 0 ? -1 : 0);
    send(kGuiTypeMouseWheel);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!(flags_ & kGuiCanvasKeyboard)) return QWidget::keyPressEvent(e);
    key = e->key();
    send(kGuiTypeKeyDown);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (!(flags_ & kGuiCanvasKeyboard)) return QWidget::keyReleaseEvent(e);
    key = e->key();
    send(kGuiTypeKeyUp);
  }

 private:
  void send(long long type) { queueGadget(gadgetOfWidget(this), type); }
  unsigned flags_;
};

const QDate kNoDate{1752, 9, 14};

QDate today() {
  const int t = dateToday();
  return QDate(t / 10000, t / 100 % 100, t % 100);
}

// The digits a date or time is read from: digits of other scripts ("１８") are refused, not read as 0.
bool isAsciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The one rule of type-over: the focus came by the user's own way into the field (a click, Tab,
// Shift+Tab, a label's mnemonic), so the value typed next is a whole new one. A focus the program
// or a closed box gave back finds the user in the middle of a value and keeps it.
bool typeOverReason(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

// The click that gave the field the focus reaches it after the focus; a later press is a second
// click, which places the caret for editing. However else the field got the focus (Tab, Shift+Tab,
// the program after a refusal or a tab shown) the user's first click into it is a first click too.
// A focus given back (a box closed, the window activated) changes nothing.
class FocusClick {
 public:
  void focused(Qt::FocusReason reason) {
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    pending_ = true;
  }
  // The user typed into the field: a click now is a second one.
  void typed() { pending_ = false; }
  // True for a press that is not the first of the user's in the field.
  bool secondClick() {
    const bool second = !pending_;
    pending_ = false;
    return second;
  }

 private:
  bool pending_ = false;
};

bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return true;
    default:
      return false;
  }
}

// A date as users type it: "12.03.2012", "12.3.12", "12032012", "120312", "1203" and "12.03." (the
// year of `base`); a two-digit year lies at most ten years ahead of today. Invalid for anything else,
// and for a day the month does not have ("31.02.2026").
QDate readTypedDate(const QString& typed, const QDate& base) {
  const QString t = typed.trimmed();
  int d = 0, m = 0, y = base.year(), yearDigits = 4;
  auto number = [](const QString& s, int& v) {
    bool ok = !s.isEmpty() && s.size() <= 4;
    for (QChar c : s) ok = ok && isAsciiDigit(c);
    if (ok) v = s.toInt();
    return ok;
  };
  const QStringList parts = t.split(QLatin1Char('.'));
  if (parts.size() == 1) {
    if ((t.size() != 4 && t.size() != 6 && t.size() != 8) || !number(t.left(2), d) || !number(t.mid(2, 2), m))
      return {};
    if (t.size() > 4 && !number(t.mid(4), y)) return {};
    if (t.size() > 4) yearDigits = static_cast<int>(t.size()) - 4;
  } else if (parts.size() <= 3) {
    if (parts[0].size() > 2 || parts[1].size() > 2 || !number(parts[0], d) || !number(parts[1], m)) return {};
    if (parts.size() == 3 && !parts[2].isEmpty()) {
      if ((parts[2].size() != 2 && parts[2].size() != 4) || !number(parts[2], y)) return {};
      yearDigits = static_cast<int>(parts[2].size());
    }
  } else {
    return {};
  }
  if (yearDigits == 2) y += (2000 + y <= today().year() + 10) ? 2000 : 1900;
  return QDate(y, m, d);
}

// A time of day as users type it: "18:30", "18.30", "8:05", "1830", "830", "18" (full hours) and,
// with seconds, "18:30:15" or "183015". Invalid for anything else and from 24:00 on.
QTime readTypedTime(const QString& typed) {
  const QString t = typed.trimmed();
  auto number = [](const QString& s, int& v) {
    bool ok = !s.isEmpty() && s.size() <= 2;
    for (QChar c : s) ok = ok && isAsciiDigit(c);
    if (ok) v = s.toInt();
    return ok;
  };
  int h = 0, m = 0, s = 0;
  const QStringList parts = t.split(QRegularExpression(QStringLiteral("[:.]")));
  if (parts.size() == 1) {
    for (QChar c : t)
      if (!isAsciiDigit(c)) return {};
    switch (t.size()) {
      case 1:
      case 2: number(t, h); break;
      case 3: number(t.left(1), h), number(t.mid(1), m); break;
      case 4: number(t.left(2), h), number(t.mid(2), m); break;
      case 6: number(t.left(2), h), number(t.mid(2, 2), m), number(t.mid(4), s); break;
      default: return {};
    }
  } else if (parts.size() <= 3) {
    if (!number(parts[0], h) || !number(parts[1], m) || parts[1].size() != 2) return {};
    if (parts.size() == 3 && (!number(parts[2], s) || parts[2].size() != 2)) return {};
  } else {
    return {};
  }
  if (h > 23 || m > 59 || s > 59) return {};
  return QTime(h, m, s);
}

// The date/time edit of a date or time-of-day field. A whole value typed from its start (after a
// click into the field, over the whole selected text, from Home, into an empty field, or over the
// selected first section) is collected as typed and read when the field is left or Enter is
// pressed, so that the day is not cut to the month shown while typing and "12032012" works as well
// as "12.03.2012", "1830" as well as "18:30". What forms no date or time, or an impossible one
// ("31.02.2026", "25:00"), leaves the field as it was and tells the program (a refused event: 1
// date, 2 time of day), which says so. A field emptied while typing keeps its value. The calendar
// opens at the field's date, or at today when it has none.
class DateEdit : public QDateTimeEdit {
 public:
  explicit DateEdit(QWidget* parent) : QDateTimeEdit(parent) {}
  // The program gave the field the focus: nothing typed next replaces the value unless it is
  // selected, and the user's first click into it is a first one.
  void given() {
    clickFocus_ = false;
    click_.focused(Qt::OtherFocusReason);
  }
  // The focus given back to the field the user typed in: a whole new value replaces its text.
  void givenBack() {
    given();
    clickFocus_ = true;
    byMouse_ = false;
    selectAll();
  }
  void stopTyping() { typing_ = false; }
  bool typing() const { return typing_; }
  // What is being typed is taken now, as leaving the field takes it.
  bool takeTyped() {
    if (!typing_) return false;
    commit();
    return true;
  }
  void watchCalendar() {
    if (QCalendarWidget* c = calendarWidget()) c->installEventFilter(this);
    lineEdit()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // A second click puts the caret where the user edits; the user's first click (after the
    // program's focus too) takes a whole new value.
    if (o == lineEdit() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
      clickFocus_ = !click_.secondClick();
      byMouse_ = clickFocus_;
    }
    if (e->type() == QEvent::Show && o == calendarWidget()) {
      const QDate at = date() == kNoDate ? today() : date();
      calendarWidget()->setCurrentPage(at.year(), at.month());
    }
    return QDateTimeEdit::eventFilter(o, e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // A modifier pressed on its own (the Shift before ":") types nothing and ends nothing.
    if (isModifierKey(e->key())) return QDateTimeEdit::keyPressEvent(e);
    click_.typed();
    // Tab and Shift+Tab leave the field (focusNextPrevChild); they never move between its sections.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
      clickFocus_ = false;
      commit();
      e->ignore();
      return;
    }
    const QString s = e->text();
    const bool plain = !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool digit = plain && s.size() == 1 && s[0].isDigit();
    const bool erase = plain && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete);
    const bool afterClick = clickFocus_ && firstSection() >= 0;
    clickFocus_ = false;
    if (!typing_ && ((digit && (afterClick || startsValue())) || (erase && wholeSelected()))) {
      typing_ = true;
      before_ = dateTime();
      typed_.clear();
      // A click onto the time of a date-and-time field, or a field without a date, takes a time;
      // Tab and Shift+Tab select a section of their own choosing, so they take a date.
      timeOnly_ = !hasDate() || (afterClick && byMouse_ && (currentSection() & QDateTimeEdit::TimeSections_Mask));
    }
    if (typing_) {
      if (digit || (plain && s.size() == 1 && QStringLiteral(".: ").contains(s[0]))) {
        typed_ += s;
        showTyped();
        return;
      }
      if (erase) {
        typed_.chop(1);
        showTyped();
        return;
      }
      if (e->key() == Qt::Key_Escape) {
        typing_ = false;
        setDateTime(before_);
        return;
      }
      commit();
    }
    if (digit && !typing_) {
      // Qt's own editing of a section drops a digit it cannot place (a full year, the caret at the
      // end): the user is told, as for any value the field cannot take.
      const QString was = lineEdit()->text();
      const QDateTime value = dateTime();
      const bool time = currentSection() & QDateTimeEdit::TimeSections_Mask;
      probing_ = true;
      dropped_ = false;
      QDateTimeEdit::keyPressEvent(e);
      probing_ = false;
      if (dropped_ && lineEdit()->text() == was) {
        before_ = value;
        refuse(time ? 2 : 1);
      }
      return;
    }
    QDateTimeEdit::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    // A click gives the focus wherever it lands, Tab on the first section the format shows (the
    // weekday of some): the value typed next is a whole new one.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
      clickFocus_ = typeOverReason(e->reason());
      byMouse_ = e->reason() == Qt::MouseFocusReason;
    }
    click_.focused(e->reason());
    QDateTimeEdit::focusInEvent(e);
  }
  // Tab and Shift+Tab go to the next or previous control, never to the next section: the sections
  // stay reachable with the arrow keys.
  bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }
  void focusOutEvent(QFocusEvent* e) override {
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) clickFocus_ = false;
    commit();
    QDateTimeEdit::focusOutEvent(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    commit();
    QDateTimeEdit::mousePressEvent(e);
  }
  QValidator::State validate(QString& text, int& pos) const override {
    if (typing_) return QValidator::Intermediate;
    const QValidator::State state = QDateTimeEdit::validate(text, pos);
    if (probing_ && state == QValidator::Invalid) dropped_ = true;
    return state;
  }

 private:
  // The positions of the day and of the hour among the sections of the display format; -1 without.
  void sections(int& day, int& hour) const {
    day = hour = -1;
    const QString f = displayFormat();
    int index = 0;
    for (int i = 0; i < f.size();) {
      const QChar c = f[i];
      if (c == QLatin1Char('\'')) {
        const int close = static_cast<int>(f.indexOf(QLatin1Char('\''), i + 1));
        i = close < 0 ? static_cast<int>(f.size()) : close + 1;
        continue;
      }
      int j = i;
      while (j < f.size() && f[j] == c) ++j;
      if (QStringLiteral("dMyHhmszaAt").contains(c)) {
        if (c == QLatin1Char('d') && j - i <= 2 && day < 0) day = index;
        if ((c == QLatin1Char('H') || c == QLatin1Char('h')) && hour < 0) hour = index;
        ++index;
      }
      i = j;
    }
  }
  bool hasDate() const {
    int day = -1, hour = -1;
    sections(day, hour);
    return day >= 0;
  }
  // Where a whole value starts: the day of a date, else the hour of a time of day; -1 without.
  int firstSection() const {
    int day = -1, hour = -1;
    sections(day, hour);
    return day >= 0 ? day : hour;
  }
  bool wholeSelected() const {
    const QLineEdit* l = lineEdit();
    return l->hasSelectedText() && l->selectedText().trimmed() == l->text().trimmed();
  }
  bool startsValue() const {
    const int first = firstSection();
    if (first < 0) return false;
    if (date() == kNoDate || wholeSelected()) return true;
    // Home: the caret before the first character.
    if (!lineEdit()->hasSelectedText() && lineEdit()->cursorPosition() == 0) return true;
    return currentSectionIndex() == first && lineEdit()->hasSelectedText();
  }
  void showTyped() {
    lineEdit()->setText(typed_);
    lineEdit()->setCursorPosition(static_cast<int>(typed_.size()));
  }
  void refuse(long long what) {
    setDateTime(before_);
    if (const long long g = gadgetOfWidget(parentWidget()); g >= 0) queueGadget(g, kGuiTypeRefused, what);
  }
  void commit() {
    if (!typing_) return;
    typing_ = false;
    const QString typed = typed_.trimmed();
    if (typed.isEmpty()) {
      setDateTime(before_);  // an emptied field keeps its value
      return;
    }
    const QDate base = before_.date() == kNoDate ? today() : before_.date();
    if (timeOnly_) {
      const QTime t = readTypedTime(typed);
      if (t.isValid()) return setDateTime(QDateTime(base, t));
      // A date typed into a date-and-time field is a date, wherever the click put the caret.
      if (!hasDate() || !readTypedDate(typed.section(QLatin1Char(' '), 0, 0), base).isValid()) return refuse(2);
    }
    // A date, and a time of day after a blank where the field shows one.
    const qsizetype blank = typed.indexOf(QLatin1Char(' '));
    const QDate d = readTypedDate(blank < 0 ? typed : typed.left(blank), base);
    if (!d.isValid() || d <= kNoDate) return refuse(1);
    QTime t = before_.time();
    if (blank >= 0) {
      int day = -1, hour = -1;
      sections(day, hour);
      t = readTypedTime(typed.mid(blank + 1));
      if (hour < 0 || !t.isValid()) return refuse(2);
    }
    setDateTime(QDateTime(d, t));
  }
  bool typing_ = false;
  bool timeOnly_ = false;
  bool clickFocus_ = false;  // the focus came by the user's way into it and no key was typed since
  bool byMouse_ = false;     // ... by a click
  FocusClick click_;
  QString typed_;
  QDateTime before_;
  bool probing_ = false;          // a digit goes to Qt's editing of a section
  mutable bool dropped_ = false;  // ... and Qt refused it
};

// A text field that holds one value (a time, an amount, a whole number): after the user's way into
// it (typeOverReason) the first character typed replaces the whole text, wherever the caret landed
// and whatever the page selected on focus. A key that moves the caret (arrows, Home, End,
// Backspace) or a second click first: typing edits at the caret.
class TypeOver : public QObject {
 public:
  explicit TypeOver(QLineEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }
  // The program gave the field the focus (see DateEdit::given).
  void given() {
    armed_ = false;
    click_.focused(Qt::OtherFocusReason);
  }
  // The focus given back to the field the user typed in (see DateEdit::givenBack).
  void givenBack() {
    given();
    armed_ = true;
    back_ = true;
  }
  // Given back, and the user did nothing in the field since.
  bool back() const { return back_ && armed_; }
  static TypeOver* of(QWidget* w) {
    for (QObject* c : w ? w->children() : QObjectList())
      if (auto* t = dynamic_cast<TypeOver*>(c)) return t;
    return nullptr;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != edit_) return false;
    switch (e->type()) {
      case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // A focus given back (a box closed, the window activated) keeps what the user began.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) armed_ = typeOverReason(reason);
        click_.focused(reason);
        break;
      }
      case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) armed_ = back_ = false;
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        armed_ = !click_.secondClick();
        back_ = false;
        break;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (isModifierKey(k->key())) break;  // the Shift of a ":" typed first
        click_.typed();
        const QString t = k->text();
        const bool typed =
            !t.isEmpty() && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (armed_ && typed && !edit_->isReadOnly()) edit_->selectAll();
        armed_ = back_ = false;
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  QLineEdit* edit_;
  bool armed_ = false;
  bool back_ = false;
  FocusClick click_;
};

// Date field: an optional tick box and a date/time edit that can show "no date".
class DateBox : public QWidget {
 public:
  DateBox(unsigned flags, QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    if (flags & kGuiDateCheckBox) {
      tick = new QCheckBox(this);
      tick->setChecked(true);
      lay->addWidget(tick);
    }
    edit = new DateEdit(this);
    edit->setCalendarPopup(true);
    edit->setMinimumDateTime(QDateTime(kNoDate, QTime(0, 0)));
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setDate(today());
    edit->watchCalendar();
    lay->addWidget(edit, 1);
    if (tick) QObject::connect(tick, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    setFocusProxy(edit);
  }
  QCheckBox* tick = nullptr;
  DateEdit* edit = nullptr;
  bool hasDate() const { return (!tick || tick->isChecked()) && edit->date() != kNoDate; }
  // A field with a tick box shows no date with the tick off, and takes one only once ticked; its
  // tick may be set with its signals blocked, so the edit follows it here.
  void setNoDate() {
    if (tick) {
      tick->setChecked(false);
      edit->setEnabled(false);
    }
    edit->setDate(kNoDate);
  }
};

// List icon: a multi-column list with per-column alignment and optional coloured grid lines.
class ListIconWidget : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  int contentWidth(int column) const { return sizeHintForColumn(column); }
  std::vector<int> align;
  bool grid = false;
  QColor gridColor = QColor(220, 220, 220);
};

// A row of a list icon. It carries its place in an order the program worked out itself
// (guiListReorder), so the toolkit's own sort moves all rows in one step, keeping selection and
// current row, instead of taking every row out and putting it back.
class ListItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  int rank = 0;
  bool operator<(const QTreeWidgetItem& other) const override {
    if (const auto* o = dynamic_cast<const ListItem*>(&other)) return rank < o->rank;
    return QTreeWidgetItem::operator<(other);
  }
  // A copy stays a row of this kind (rows of a list icon have no children).
  QTreeWidgetItem* clone() const override { return childCount() ? QTreeWidgetItem::clone() : new ListItem(*this); }
};

// A tree whose item texts wrap at blanks: each row as tall as its text needs at the column's width,
// measured again when the width changes.
class WrapTree : public QTreeWidget {
 public:
  explicit WrapTree(QWidget* parent) : QTreeWidget(parent) {
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new Delegate(this));
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QTreeWidget::resizeEvent(e);
    if (e->size().width() != e->oldSize().width()) scheduleDelayedItemsLayout();
  }

 private:
  class Delegate : public QStyledItemDelegate {
   public:
    explicit Delegate(WrapTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      QStyleOptionViewItem o = option;
      initStyleOption(&o, index);
      int depth = tree_->rootIsDecorated() ? 1 : 0;
      for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
      const int width = tree_->viewport()->width() - depth * tree_->indentation();
      o.features |= QStyleOptionViewItem::WrapText;
      o.rect = QRect(0, 0, std::max(1, width), 1);
      const QWidget* w = o.widget ? o.widget : tree_;
      return w->style()->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), w);
    }

   private:
    WrapTree* tree_;
  };
};

class ListDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kRowPadding = 3;
  explicit ListDelegate(ListIconWidget* list) : QStyledItemDelegate(list), list_(list) {}
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    size_t c = static_cast<size_t>(index.column());
    if (c < list_->align.size()) {
      int a = list_->align[c];
      option->displayAlignment = Qt::AlignVCenter | (a == kGuiAlignRight ? Qt::AlignRight : a == kGuiAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    }
  }
  // Room above the dots of capital umlauts (which reach above the font's ascent) and below the
  // descenders: a row's text never touches the grid lines, so "Ö" and "Ü" do not read as "O" and "U".
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    if (height_ == 0 || o.font != font_) {
      const QFontMetrics fm(o.font);
      const int over = std::max(0, -(fm.ascent() + fm.tightBoundingRect(QStringLiteral("ÄÖÜ")).top()));
      font_ = o.font;
      height_ = fm.height() + 2 * (kRowPadding + over);
    }
    s.setHeight(std::max(s.height(), height_));
    return s;
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(p, option, index);
    if (!list_->grid) return;
    p->save();
    p->setPen(list_->gridColor);
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    p->drawLine(option.rect.topRight(), option.rect.bottomRight());
    p->restore();
  }

 private:
  ListIconWidget* list_;
  mutable QFont font_;  // the font the row height was worked out for
  mutable int height_ = 0;
};

class ClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
};

constexpr QChar kWordJoiner(0x2060);

// A word that names a file or folder: its lines must not break inside it.
bool isPathWord(const QString& word) {
  return word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\'));
}

// The text as it is laid out: a path glued together with invisible word joiners (so that a line
// breaks before it rather than inside it), line feeds as line separators. Only the layout sees it;
// the label's text stays as given, so that what is read or copied from it is the path.
QString layoutText(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 4);
  qsizetype start = 0;
  while (start <= text.size()) {
    qsizetype end = start;
    while (end < text.size() && !text[end].isSpace()) ++end;
    const QString word = text.mid(start, end - start);
    if (isPathWord(word)) {
      for (qsizetype i = 0; i < word.size(); ++i) {
        out += word[i];
        if (i + 1 < word.size() && !word[i].isHighSurrogate()) out += kWordJoiner;
      }
    } else {
      out += word;
    }
    if (end < text.size()) out += text[end] == QLatin1Char('\n') ? QChar(QChar::LineSeparator) : text[end];
    start = end + 1;
  }
  return out;
}

// Text with kGuiTextWrap. Lines break at blanks; a path is kept whole on a line where it fits and
// breaks anywhere only where it is wider than the line. The control is never narrower than its
// longest word (within the screen) and prefers a moderate line length. Its text is the text given.
class WrapLabel : public QLabel {
 public:
  WrapLabel(const QString& text, QWidget* parent, bool plain) : QLabel(parent) {
    if (plain) setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContent(text);
  }
  void setContent(const QString& text) {
    rich_ = textFormat() != Qt::PlainText && Qt::mightBeRichText(text);
    laidOut_ = rich_ ? QString() : layoutText(text);
    setText(text);
    updateGeometry();
    update();
  }
  QSize minimumSizeHint() const override {
    QFontMetrics fm(font());
    QMargins m = contentsMargins();
    return {longestWord(), fm.height() + m.top() + m.bottom() + 2 * margin()};
  }
  QSize sizeHint() const override {
    int w = std::max(longestWord(), std::min(oneLine(), kPreferredWidth));
    return {w, heightForWidth(w)};
  }
  int heightForWidth(int width) const override {
    if (rich_) return QLabel::heightForWidth(width);
    QMargins m = contentsMargins();
    return static_cast<int>(std::ceil(layOut(width - chrome() + 1, nullptr).height())) + m.top() + m.bottom() +
           2 * margin();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (rich_) {
      QLabel::paintEvent(event);
      return;
    }
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const QRectF used = layOut(r.width(), &layout);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    qreal top = r.top();
    if (alignment() & Qt::AlignVCenter) top += (r.height() - used.height()) / 2;
    if (alignment() & Qt::AlignBottom) top += r.height() - used.height();
    layout.draw(&painter, QPointF(r.left(), top));
  }

 private:
  static constexpr int kPreferredWidth = 440;
  // The lines of the text for the width; the size they take.
  QRectF layOut(int width, QTextLayout* into) const {
    QTextLayout local;
    QTextLayout& layout = into ? *into : local;
    layout.setText(laidOut_);
    layout.setFont(font());
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal lineWidth = std::max(1, width);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(lineWidth);
      line.setPosition(QPointF(0, height));
      height += line.height();
    }
    layout.endLayout();
    return {0, 0, lineWidth, std::max<qreal>(height, QFontMetricsF(font()).height())};
  }
  int chrome() const {
    QMargins m = contentsMargins();
    return m.left() + m.right() + 2 * margin() + 1;
  }
  int limit() const {
    QScreen* s = screen();
    return s ? s->availableGeometry().width() * 9 / 10 - 40 : 1000;
  }
  int longestWord() const {
    int widest = 0;
    if (rich_) {
      QTextDocument doc;
      doc.setDefaultFont(font());
      doc.setDocumentMargin(0);
      doc.setHtml(text());
      doc.setTextWidth(0);
      widest = static_cast<int>(std::ceil(doc.idealWidth()));
    } else {
      QFontMetrics fm(font());
      for (const QString& word : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    }
    return std::min(widest + chrome(), std::max(limit(), 100));
  }
  int oneLine() const {
    QTextDocument doc;
    doc.setDefaultFont(font());
    doc.setDocumentMargin(0);
    if (rich_)
      doc.setHtml(text());
    else
      doc.setPlainText(text());
    return static_cast<int>(std::ceil(doc.idealWidth())) + chrome();
  }

  bool rich_ = false;
  QString laidOut_;  // the text as laid out (layoutText)
};

// A control placed by position (outside any layout) that shows a text is never smaller than
// that text needs in its font.
void fitContent(GadgetRec* r) {
  QWidget* w = r ? r->widget.data() : nullptr;
  if (!w) return;
  switch (r->kind) {
    case GuiKind::Text:
    case GuiKind::Hyperlink:
    case GuiKind::Button:
    case GuiKind::CheckBox:
    case GuiKind::Option: break;
    default: return;
  }
  if (dynamic_cast<WrapLabel*>(w) || isElidedLabel(w)) return;
  QWidget* p = w->parentWidget();
  if (!p || (p->layout() && p->layout()->indexOf(w) >= 0)) return;
  QSize need = w->minimumSizeHint();
  if (!need.isValid() || (w->width() >= need.width() && w->height() >= need.height())) return;
  w->resize(w->size().expandedTo(need));
}

// Measuring a text means shaping it; a text set many times before anything is drawn (the
// progress line while the program starts) is measured once, in its last form: before the next
// paint, or when someone asks for a size.
std::vector<long long>& pendingFits() {
  static auto* v = new std::vector<long long>;
  return *v;
}
void fitLater(long long g) {
  std::vector<long long>& pending = pendingFits();
  if (std::find(pending.begin(), pending.end(), g) != pending.end()) return;
  pending.push_back(g);
  // A posted call runs before the low-priority paint request of the same widget.
  if (pending.size() == 1) QMetaObject::invokeMethod(qApp, [] { guiimpl::flushFits(); }, Qt::QueuedConnection);
}

std::map<std::pair<long long, std::string>, QPointer<QButtonGroup>>& optionGroups() {
  static auto* m = new std::map<std::pair<long long, std::string>, QPointer<QButtonGroup>>;
  return *m;
}

template <class T>
T* as(long long g) {
  GadgetRec* r = gadget(g);
  return r ? dynamic_cast<T*>(r->widget.data()) : nullptr;
}

QColor qcolor(int rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }
int rgbOf(const QColor& c) { return static_cast<int>(c.rgb() & 0xFFFFFF); }

QIcon iconOf(long long image) {
  QImage* img = imageOf(image);
  return img ? QIcon(QPixmap::fromImage(*img)) : QIcon();
}

// Tree items in display order (pre-order), all levels.
QTreeWidgetItem* treeItemAt(QTreeWidget* t, int index) {
  if (index < 0) return nullptr;
  int i = 0;
  for (QTreeWidgetItemIterator it(t); *it; ++it, ++i)
    if (i == index) return *it;
  return nullptr;
}
int treeIndexOf(QTreeWidget* t, QTreeWidgetItem* item) {
  int i = 0;
  for (QTreeWidgetItemIterator it(t); *it; ++it, ++i)
    if (*it == item) return i;
  return -1;
}
int treeCount(QTreeWidget* t) {
  int i = 0;
  for (QTreeWidgetItemIterator it(t); *it; ++it) ++i;
  return i;
}
int levelOf(QTreeWidgetItem* item) {
  int l = 0;
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++l;
  return l;
}

// The item of a list icon (top level) or tree (display order).
QTreeWidgetItem* treeWidgetItem(GadgetRec* r, int item) {
  auto* t = qobject_cast<QTreeWidget*>(r->widget.data());
  if (!t) return nullptr;
  if (r->kind == GuiKind::Tree) return treeItemAt(t, item);
  return (item >= 0 && item < t->topLevelItemCount()) ? t->topLevelItem(item) : nullptr;
}

void applyPalette(GadgetRec* r) {
  QWidget* w = r->widget;
  QPalette pal = QApplication::palette(w);
  int front = r->color[kGuiColorFront], back = r->color[kGuiColorBack];
  if (front >= 0)
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, qcolor(front));
  if (back >= 0)
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(role, qcolor(back));
  w->setPalette(pal);
  w->setAutoFillBackground(back >= 0);
  if (auto* box = dynamic_cast<DateBox*>(w)) box->edit->setPalette(pal);
}

// Shifts the column data of a list icon so that column `from` moves to `to` (insert/remove).
void copyColumn(QTreeWidget* t, int from, int to) {
  t->headerItem()->setText(to, t->headerItem()->text(from));
  for (int i = 0; i < t->topLevelItemCount(); ++i) {
    QTreeWidgetItem* it = t->topLevelItem(i);
    it->setText(to, it->text(from));
    it->setForeground(to, it->foreground(from));
    it->setBackground(to, it->background(from));
  }
}

void clearColumn(QTreeWidget* t, int c) {
  t->headerItem()->setText(c, QString());
  for (int i = 0; i < t->topLevelItemCount(); ++i) {
    QTreeWidgetItem* it = t->topLevelItem(i);
    it->setText(c, QString());
    it->setForeground(c, QBrush());
    it->setBackground(c, QBrush());
  }
}

// A mask of "%" fields ("%hh:%ii Uhr") becomes Qt's display format with every other part quoted,
// so that the letters of "Uhr" or "Tag" are not read as fields; a mask without them already is a
// Qt display format and is kept as written.
QString qtDateFormat(const std::string& mask) {
  static const std::pair<const char*, const char*> fields[] = {
      {"%yyyy", "yyyy"}, {"%yy", "yy"}, {"%mm", "MM"}, {"%dd", "dd"},
      {"%hh", "HH"},     {"%ii", "mm"}, {"%ss", "ss"}};
  auto fieldAt = [](const std::string& m, std::size_t at) -> const std::pair<const char*, const char*>* {
    for (const auto& f : fields)
      if (m.compare(at, std::strlen(f.first), f.first) == 0) return &f;
    return nullptr;
  };
  bool anyField = false;
  for (std::size_t at = mask.find('%'); at != std::string::npos && !anyField; at = mask.find('%', at + 1))
    anyField = fieldAt(mask, at) != nullptr;
  if (!anyField) return qs(mask);
  std::string out, literal;
  auto flush = [&] {
    if (literal.empty()) return;
    out += '\'';
    for (char c : literal) out += c == '\'' ? std::string("''") : std::string(1, c);
    out += '\'';
    literal.clear();
  };
  for (std::size_t at = 0; at < mask.size();) {
    if (const auto* f = mask[at] == '%' ? fieldAt(mask, at) : nullptr) {
      flush();
      out += f->second;
      at += std::strlen(f->first);
    } else {
      literal += mask[at++];
    }
  }
  flush();
  return qs(out);
}

void setRadio(QRadioButton* b, bool on) {
  QAbstractButton* ab = b;
  QButtonGroup* group = ab->group();
  bool exclusive = group && group->exclusive();
  bool autoEx = b->autoExclusive();
  if (!on) {
    if (group) group->setExclusive(false);
    b->setAutoExclusive(false);
  }
  b->setChecked(on);
  if (!on) {
    if (group) group->setExclusive(exclusive);
    b->setAutoExclusive(autoEx);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

namespace guiimpl {

void flushFits() {
  std::vector<long long> pending;
  pending.swap(pendingFits());
  for (long long g : pending) fitContent(gadget(g));
}

QWidget* makeGadgetWidget(GuiKind kind, const QString& text, unsigned flags, QWidget* parent) {
  switch (kind) {
    case GuiKind::Text: {
      const bool plain = flags & kGuiTextPlain;
      QLabel* l = nullptr;
      if (flags & kGuiTextElide) {
        l = makeElidedLabel(parent);
        elidedLabelSet(l, text);
      } else if (flags & kGuiTextWrap) {
        l = new WrapLabel(text, parent, plain);
      } else {
        l = new QLabel(parent);
        if (plain) l->setTextFormat(Qt::PlainText);
        l->setText(text);
      }
      Qt::Alignment a = Qt::AlignVCenter | Qt::AlignLeft;
      if (flags & kGuiTextRight) a = Qt::AlignVCenter | Qt::AlignRight;
      if (flags & kGuiTextCenter) a = Qt::AlignCenter;
      l->setAlignment(a);
      if (flags & kGuiTextBorder) l->setFrameStyle(QFrame::Box | QFrame::Plain);
      return l;
    }
    case GuiKind::String: {
      auto* e = new QLineEdit(text, parent);
      // A digits-only field keeps whatever is typed: its page reads it by the field's rule and
      // refuses a slip with a word ("12,5" silently filtered became 125).
      if (flags & kGuiStringNumeric) e->setInputMethodHints(Qt::ImhDigitsOnly);
      // A whole number is one value: typed over like the masked fields.
      if (flags & kGuiStringNumeric) {
        e->setProperty("quvTypeOver", true);
        new TypeOver(e);
      }
      if (flags & kGuiStringReadOnly) e->setReadOnly(true);
      if (flags & kGuiStringPassword) e->setEchoMode(QLineEdit::Password);
      if (flags & kGuiStringUpperCase) {
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
          QString up = t.toUpper();
          if (up == t) return;
          int pos = e->cursorPosition();
          e->setText(up);
          e->setCursorPosition(pos);
        });
      }
      return e;
    }
    case GuiKind::Button: {
      auto* b = new QPushButton(text, parent);
      b->setAutoDefault(false);
      if (flags & kGuiButtonDefault) b->setDefault(true);
      if (flags & kGuiButtonToggle) b->setCheckable(true);
      return b;
    }
    case GuiKind::ButtonImage: {
      auto* b = new QToolButton(parent);
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
      if (flags & kGuiButtonToggle) b->setCheckable(true);
      return b;
    }
    case GuiKind::CheckBox: {
      auto* c = new QCheckBox(text, parent);
      if (flags & kGuiCheckBoxRight) c->setLayoutDirection(Qt::RightToLeft);
      if (flags & kGuiCheckBoxThreeState) c->setTristate(true);
      return c;
    }
    case GuiKind::Option: return new QRadioButton(text, parent);
    case GuiKind::ComboBox: {
      auto* c = new QComboBox(parent);
      c->setEditable(flags & kGuiComboBoxEditable);
      c->setInsertPolicy(QComboBox::NoInsert);
      if (c->isEditable()) c->setEditText(text);
      return c;
    }
    case GuiKind::ListIcon: {
      auto* t = new ListIconWidget(parent);
      t->setRootIsDecorated(false);
      t->setUniformRowHeights(true);
      t->setItemsExpandable(false);
      t->setColumnCount(1);
      t->headerItem()->setText(0, text);
      t->header()->setStretchLastSection(false);
      t->header()->setSectionsClickable(true);
      t->header()->setSectionsMovable(flags & kGuiListIconHeaderDragDrop);
      t->setSelectionBehavior(QAbstractItemView::SelectRows);
      t->setSelectionMode((flags & kGuiListIconMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::SingleSelection);
      t->grid = flags & kGuiListIconGridLines;
      t->setItemDelegate(new ListDelegate(t));
      t->setEditTriggers(QAbstractItemView::NoEditTriggers);
      return t;
    }
    case GuiKind::ListView: {
      auto* l = new QListWidget(parent);
      l->setSelectionMode((flags & (kGuiListViewClickSelect | kGuiListViewMultiSelect))
                              ? QAbstractItemView::MultiSelection
                              : QAbstractItemView::SingleSelection);
      return l;
    }
    case GuiKind::Tree: {
      auto* t = (flags & kGuiTreeWordWrap) ? new WrapTree(parent) : new QTreeWidget(parent);
      t->setHeaderHidden(true);
      t->setColumnCount(1);
      if (flags & kGuiTreeNoButtons) t->setRootIsDecorated(false);
      t->setEditTriggers(QAbstractItemView::NoEditTriggers);
      return t;
    }
    case GuiKind::Editor: {
      auto* e = new QPlainTextEdit(parent);
      e->setPlainText(text);
      e->setLineWrapMode((flags & kGuiEditorWordWrap) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      e->setReadOnly(flags & kGuiEditorReadOnly);
      return e;
    }
    case GuiKind::Date: return new DateBox(flags, parent);
    case GuiKind::Hyperlink: {
      auto* l = new ClickLabel(text, parent);
      l->setCursor(Qt::PointingHandCursor);
      QPalette pal = l->palette();
      pal.setColor(QPalette::WindowText, QColor(0, 102, 204));
      l->setPalette(pal);
      if (flags & kGuiHyperlinkUnderline) {
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
      }
      return l;
    }
    case GuiKind::Image: {
      auto* l = new ClickLabel(parent);
      l->setAlignment(Qt::AlignCenter);
      // A picture drawn to the control's size must not hold the layout at that size.
      l->setMinimumSize(1, 1);
      return l;
    }
    case GuiKind::Canvas: return new CanvasWidget(flags, parent);
    case GuiKind::ProgressBar: {
      auto* p = new QProgressBar(parent);
      p->setRange(0, 100);
      p->setValue(0);
      p->setTextVisible(false);
      return p;
    }
    case GuiKind::Container: {
      auto* f = new QFrame(parent);
      f->setFrameStyle((flags & kGuiContainerBorder) ? (QFrame::StyledPanel | QFrame::Sunken)
                       : (flags & kGuiContainerFlat) ? (QFrame::Box | QFrame::Plain)
                                                     : QFrame::NoFrame);
      return f;
    }
    case GuiKind::Panel: return new QTabWidget(parent);
    case GuiKind::Splitter: {
      auto* s = new QSplitter((flags & kGuiSplitterVertical) ? Qt::Horizontal : Qt::Vertical, parent);
      s->setChildrenCollapsible(false);
      return s;
    }
    case GuiKind::Frame: return new QGroupBox(text, parent);
    case GuiKind::ScrollArea: {
      auto* s = new QScrollArea(parent);
      s->setWidgetResizable(true);
      s->setWidget(new QWidget);
      return s;
    }
    case GuiKind::None: break;
  }
  return nullptr;
}

void wireGadget(long long g, GuiKind kind, QWidget* w) {
  auto change = [g]() { queueGadget(g, kGuiTypeChange); };
  auto click = [g]() { queueGadget(g, kGuiTypeLeftClick); };
  switch (kind) {
    case GuiKind::String: QObject::connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, w, change); break;
    case GuiKind::Editor: QObject::connect(static_cast<QPlainTextEdit*>(w), &QPlainTextEdit::textChanged, w, change); break;
    case GuiKind::Button:
    case GuiKind::ButtonImage:
    case GuiKind::CheckBox:
    case GuiKind::Option: QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w, click); break;
    case GuiKind::ComboBox: {
      auto* c = static_cast<QComboBox*>(w);
      QObject::connect(c, &QComboBox::activated, w, change);
      if (c->lineEdit()) QObject::connect(c->lineEdit(), &QLineEdit::textEdited, w, change);
      break;
    }
    case GuiKind::ListIcon:
    case GuiKind::Tree: {
      auto* t = static_cast<QTreeWidget*>(w);
      QObject::connect(t, &QTreeWidget::itemSelectionChanged, w, change);
      QObject::connect(t, &QTreeWidget::itemChanged, w, change);
      QObject::connect(t->header(), &QHeaderView::sectionClicked, w,
                       [g](int column) { queueGadget(g, kGuiTypeColumnClick, column); });
      break;
    }
    case GuiKind::ListView:
      QObject::connect(static_cast<QListWidget*>(w), &QListWidget::itemSelectionChanged, w, change);
      break;
    case GuiKind::Panel: QObject::connect(static_cast<QTabWidget*>(w), &QTabWidget::currentChanged, w, change); break;
    case GuiKind::Date: {
      auto* d = static_cast<DateBox*>(w);
      QObject::connect(d->edit, &QDateTimeEdit::dateTimeChanged, w, change);
      if (d->tick) QObject::connect(d->tick, &QCheckBox::clicked, w, change);
      break;
    }
    default: break;
  }
}

// Runs a procedure once the control has changed size (after the control has laid itself out,
// so that a list's scroll bars are current).
class ResizeWatcher : public QObject {
 public:
  ResizeWatcher(QWidget* w, GuiProc proc) : QObject(w), proc_(std::move(proc)) {
    w->installEventFilter(this);
    // A list's columns fit what its rows show: new or changed rows size them anew, once per turn
    // of the event loop however many rows came.
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      QAbstractItemModel* model = tree->model();
      connect(model, &QAbstractItemModel::rowsInserted, this, [this] { queue(); });
      connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { queue(); });
      connect(model, &QAbstractItemModel::modelReset, this, [this] { queue(); });
      connect(model, &QAbstractItemModel::dataChanged, this, [this] { queue(); });
    }
  }
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (obj == parent() && e->type() == QEvent::Resize) queue();
    return false;
  }

 private:
  void queue() {
    if (queued_) return;
    queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          queued_ = false;
          if (proc_) proc_();
        },
        Qt::QueuedConnection);
  }
  GuiProc proc_;
  bool queued_ = false;
};

QWidget* childArea(long long g) {
  GadgetRec* r = gadget(g);
  if (!r) return nullptr;
  switch (r->kind) {
    case GuiKind::Container:
    case GuiKind::Frame:
    case GuiKind::Splitter: return r->widget;
    case GuiKind::ScrollArea: return static_cast<QScrollArea*>(r->widget.data())->widget();
    case GuiKind::Panel: return static_cast<QTabWidget*>(r->widget.data())->currentWidget();
    default: return nullptr;
  }
}

}  // namespace guiimpl

long long guiGadgetCreate(GuiKind kind, long long g, long long window, int x, int y, int width, int height,
                          const std::string& text, unsigned flags, long long parent) {
  WindowRec* wr = guiimpl::window(window);
  if (!wr || !wr->client || kind == GuiKind::None) return -1;
  QWidget* parentWidget = wr->client;
  if (parent >= 0) {
    parentWidget = childArea(parent);
    if (!parentWidget) return -1;
  }
  if (g < 0) g = freeGadgetNumber();
  QWidget* w = makeGadgetWidget(kind, qs(text), flags, parentWidget);
  if (!w) return -1;
  if (auto* sp = qobject_cast<QSplitter*>(parentWidget))
    sp->addWidget(w);
  else
    w->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
  registerGadget(g, kind, w, window, flags);
  fitContent(gadget(g));
  w->show();
  return g;
}

void guiSetResizeProc(long long g, GuiProc proc) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  // No meta object of its own: found by dynamic_cast, not findChildren.
  std::vector<ResizeWatcher*> old;
  for (QObject* child : r->widget->children())
    if (auto* w = dynamic_cast<ResizeWatcher*>(child)) old.push_back(w);
  for (ResizeWatcher* w : old) {
    r->widget->removeEventFilter(w);
    w->setParent(nullptr);
    w->deleteLater();
  }
  if (proc) new ResizeWatcher(r->widget, std::move(proc));
}

void guiGadgetFree(long long g) {
  if (GadgetRec* r = gadget(g)) delete r->widget.data();
}
bool guiGadgetExists(long long g) { return gadget(g) != nullptr; }
GuiKind guiGadgetKind(long long g) {
  GadgetRec* r = gadget(g);
  return r ? r->kind : GuiKind::None;
}
long long guiGadgetWindow(long long g) {
  GadgetRec* r = gadget(g);
  return r ? r->window : -1;
}
unsigned guiGadgetFlags(long long g) {
  GadgetRec* r = gadget(g);
  return r ? r->flags : 0;
}

void guiGadgetResize(long long g, int x, int y, int width, int height) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  QRect q = r->widget->geometry();
  r->widget->setGeometry(x == -1 ? q.x() : x, y == -1 ? q.y() : y, width == -1 ? q.width() : width,
                         height == -1 ? q.height() : height);
  fitContent(r);
}
int guiGadgetX(long long g) {
  guiimpl::flushFits();
  GadgetRec* r = gadget(g);
  return r ? r->widget->x() : 0;
}
int guiGadgetY(long long g) {
  guiimpl::flushFits();
  GadgetRec* r = gadget(g);
  return r ? r->widget->y() : 0;
}
int guiGadgetWidth(long long g) {
  guiimpl::flushFits();
  GadgetRec* r = gadget(g);
  return r ? r->widget->width() : 0;
}
int guiGadgetHeight(long long g) {
  guiimpl::flushFits();
  GadgetRec* r = gadget(g);
  return r ? r->widget->height() : 0;
}
int guiGadgetWindowX(long long g) {
  guiimpl::flushFits();
  GadgetRec* r = gadget(g);
  WindowRec* w = r ? guiimpl::window(r->window) : nullptr;
  return (r && w && w->client) ? r->widget->mapTo(w->client.data(), QPoint(0, 0)).x() : 0;
}
int guiGadgetWindowY(long long g) {
  guiimpl::flushFits();
  GadgetRec* r = gadget(g);
  WindowRec* w = r ? guiimpl::window(r->window) : nullptr;
  return (r && w && w->client) ? r->widget->mapTo(w->client.data(), QPoint(0, 0)).y() : 0;
}

// ---------------------------------------------------------------------------------------------
// Text and state

namespace {
int gBackground = 0;
long long gBackgroundFocusCalls = 0;
// The field whose focus is to come back once its window takes input again (a second box opened
// before the first one's step was done).
struct PendingBack {
  long long gadget = -1;
  bool typed = false;
} gPendingBack;
// Controls with the focus that background work emptied of their items: the choice the user had
// is gone with them, and the work may choose the record again.
std::set<long long> gRefilled;
// The control is the one the user may be typing in while background work runs: its value stays.
bool keptForUser(const GadgetRec* r) {
  if (gBackground == 0 || !r || !r->widget) return false;
  const QWidget* f = QApplication::focusWidget();
  return f && (f == r->widget || r->widget->isAncestorOf(f));
}
}  // namespace

GuiBackground::GuiBackground() {
  ++gBackground;
}
GuiBackground::~GuiBackground() {
  if (--gBackground == 0) gRefilled.clear();
}
bool guiInBackground() {
  return gBackground > 0;
}
long long guiBackgroundFocusCalls() {
  return gBackgroundFocusCalls;
}

void guiSetText(long long g, const std::string& text) {
  GadgetRec* r = gadget(g);
  if (!r || keptForUser(r)) return;
  ++r->textSets;
  QWidget* w = r->widget;
  QSignalBlocker block(w);
  QString t = qs(text);
  switch (r->kind) {
    case GuiKind::Text:
    case GuiKind::Hyperlink:
      if (auto* wrap = dynamic_cast<WrapLabel*>(w))
        wrap->setContent(t);
      else if (isElidedLabel(w))
        elidedLabelSet(static_cast<QLabel*>(w), t);
      else
        static_cast<QLabel*>(w)->setText(t);
      break;
    case GuiKind::String: static_cast<QLineEdit*>(w)->setText(t); break;
    case GuiKind::Button:
    case GuiKind::CheckBox:
    case GuiKind::Option: static_cast<QAbstractButton*>(w)->setText(t); break;
    case GuiKind::ButtonImage: static_cast<QToolButton*>(w)->setToolTip(t); break;
    case GuiKind::Editor: static_cast<QPlainTextEdit*>(w)->setPlainText(t); break;
    case GuiKind::Frame: static_cast<QGroupBox*>(w)->setTitle(t); break;
    case GuiKind::ComboBox: {
      auto* c = static_cast<QComboBox*>(w);
      QSignalBlocker b2(c->lineEdit());
      if (c->isEditable())
        c->setEditText(t);
      else
        c->setCurrentIndex(c->findText(t, Qt::MatchExactly));
      break;
    }
    case GuiKind::Panel: {
      auto* p = static_cast<QTabWidget*>(w);
      if (p->currentIndex() >= 0) p->setTabText(p->currentIndex(), t);
      break;
    }
    case GuiKind::Date: {
      auto* d = static_cast<DateBox*>(w);
      QSignalBlocker b2(d->edit);
      QDateTime dt = QDateTime::fromString(t, d->edit->displayFormat());
      if (dt.isValid()) d->edit->setDateTime(dt);
      break;
    }
    default: break;
  }
  fitLater(g);
}

void guiSetHtml(long long g, const std::string& html) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  QWidget* w = r->widget;
  QSignalBlocker block(w);
  if (r->kind == GuiKind::Editor) {
    auto* e = static_cast<QPlainTextEdit*>(w);
    e->clear();
    e->appendHtml(qs(html));
    e->moveCursor(QTextCursor::Start);
  } else if (r->kind == GuiKind::Text) {
    auto* l = static_cast<QLabel*>(w);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    l->setText(qs(html));
  }
}

std::string guiGetText(long long g) {
  GadgetRec* r = gadget(g);
  if (!r) return {};
  QWidget* w = r->widget;
  switch (r->kind) {
    case GuiKind::Text:
    case GuiKind::Hyperlink:
      if (isElidedLabel(w)) return ss(elidedLabelWhole(static_cast<QLabel*>(w)));
      return ss(static_cast<QLabel*>(w)->text());
    case GuiKind::String: return ss(static_cast<QLineEdit*>(w)->text());
    case GuiKind::Button:
    case GuiKind::CheckBox:
    case GuiKind::Option: return ss(static_cast<QAbstractButton*>(w)->text());
    case GuiKind::ButtonImage: return ss(w->toolTip());
    case GuiKind::Editor: return ss(static_cast<QPlainTextEdit*>(w)->toPlainText());
    case GuiKind::Frame: return ss(static_cast<QGroupBox*>(w)->title());
    case GuiKind::ComboBox: return ss(static_cast<QComboBox*>(w)->currentText());
    case GuiKind::Panel: {
      auto* p = static_cast<QTabWidget*>(w);
      return ss(p->tabText(p->currentIndex()));
    }
    case GuiKind::Date: {
      auto* d = static_cast<DateBox*>(w);
      return d->hasDate() ? ss(d->edit->text()) : std::string();
    }
    case GuiKind::ListIcon:
    case GuiKind::Tree:
    case GuiKind::ListView: {
      long long s = guiGetState(g);
      return s >= 0 ? guiGetItemText(g, static_cast<int>(s)) : std::string();
    }
    default: return {};
  }
}

namespace {
// A list with no chosen row (filled anew) holds no choice of the user's to keep: background work
// may choose the row of the record it showed.
bool listWithoutChoice(const GadgetRec* r) {
  switch (r->kind) {
    case GuiKind::ListIcon:
    case GuiKind::Tree: return static_cast<QTreeWidget*>(r->widget.data())->currentItem() == nullptr;
    case GuiKind::ListView: return static_cast<QListWidget*>(r->widget.data())->currentRow() < 0;
    default: return false;
  }
}
}  // namespace

void guiSetState(long long g, long long state) {
  GadgetRec* r = gadget(g);
  if (!r || (keptForUser(r) && !listWithoutChoice(r) && !gRefilled.count(g))) return;
  QWidget* w = r->widget;
  QSignalBlocker block(w);
  switch (r->kind) {
    case GuiKind::CheckBox: {
      auto* c = static_cast<QCheckBox*>(w);
      c->setCheckState(state == 2 || state < 0 ? (c->isTristate() ? Qt::PartiallyChecked : Qt::Unchecked)
                       : state ? Qt::Checked : Qt::Unchecked);
      break;
    }
    case GuiKind::Option: setRadio(static_cast<QRadioButton*>(w), state != 0); break;
    case GuiKind::Button:
    case GuiKind::ButtonImage: static_cast<QAbstractButton*>(w)->setChecked(state != 0); break;
    case GuiKind::ComboBox: {
      auto* c = static_cast<QComboBox*>(w);
      QSignalBlocker b2(c->lineEdit());
      c->setCurrentIndex(state >= 0 && state < c->count() ? static_cast<int>(state) : -1);
      break;
    }
    case GuiKind::ListIcon:
    case GuiKind::Tree: {
      auto* t = static_cast<QTreeWidget*>(w);
      t->clearSelection();
      if (QTreeWidgetItem* it = treeWidgetItem(r, static_cast<int>(state))) {
        t->setCurrentItem(it);
        it->setSelected(true);
        t->scrollToItem(it);
      } else {
        t->setCurrentItem(nullptr);
      }
      break;
    }
    case GuiKind::ListView: {
      auto* l = static_cast<QListWidget*>(w);
      l->clearSelection();
      if (state >= 0 && state < l->count()) {
        l->setCurrentRow(static_cast<int>(state));
        l->item(static_cast<int>(state))->setSelected(true);
      } else {
        l->setCurrentRow(-1);
      }
      break;
    }
    case GuiKind::Panel: static_cast<QTabWidget*>(w)->setCurrentIndex(static_cast<int>(state)); break;
    case GuiKind::ProgressBar: {
      auto* p = static_cast<QProgressBar*>(w);
      if (state < 0) {
        r->indeterminate = true;
        p->setRange(0, 0);
      } else {
        r->indeterminate = false;
        p->setRange(r->minimum, r->maximum);
        p->setValue(static_cast<int>(state));
      }
      break;
    }
    case GuiKind::Splitter: {
      auto* s = static_cast<QSplitter*>(w);
      if (s->count() < 2) break;
      int total = 0;
      for (int v : s->sizes()) total += v;
      if (total <= 0) total = s->orientation() == Qt::Horizontal ? s->width() : s->height();
      int pos = static_cast<int>(std::clamp<long long>(state, 0, total));
      // the program may close a part completely, below its minimum
      bool across = s->orientation() == Qt::Horizontal;
      QWidget* first = s->widget(0);
      QWidget* second = s->widget(1);
      int min1 = across ? first->minimumSizeHint().width() : first->minimumSizeHint().height();
      int min2 = across ? second->minimumSizeHint().width() : second->minimumSizeHint().height();
      s->setCollapsible(0, pos < std::max(min1, across ? first->minimumWidth() : first->minimumHeight()));
      s->setCollapsible(1, total - pos < std::max(min2, across ? second->minimumWidth() : second->minimumHeight()));
      s->setSizes({pos, total - pos});
      break;
    }
    case GuiKind::Date: guiDateSet(g, state); break;
    default: break;
  }
}

long long guiGetState(long long g) {
  GadgetRec* r = gadget(g);
  if (!r) return -1;
  QWidget* w = r->widget;
  switch (r->kind) {
    case GuiKind::CheckBox: {
      Qt::CheckState s = static_cast<QCheckBox*>(w)->checkState();
      return s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
    }
    case GuiKind::Option:
    case GuiKind::Button:
    case GuiKind::ButtonImage: return static_cast<QAbstractButton*>(w)->isChecked() ? 1 : 0;
    case GuiKind::ComboBox: return static_cast<QComboBox*>(w)->currentIndex();
    case GuiKind::ListIcon:
    case GuiKind::Tree: {
      auto* t = static_cast<QTreeWidget*>(w);
      QList<QTreeWidgetItem*> sel = t->selectedItems();
      if (sel.isEmpty()) return -1;
      QTreeWidgetItem* first = sel.front();
      if (t->currentItem() && t->currentItem()->isSelected()) first = t->currentItem();
      return r->kind == GuiKind::Tree ? treeIndexOf(t, first) : t->indexOfTopLevelItem(first);
    }
    case GuiKind::ListView: {
      auto* l = static_cast<QListWidget*>(w);
      QList<QListWidgetItem*> sel = l->selectedItems();
      if (sel.isEmpty()) return -1;
      return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : l->row(sel.front());
    }
    case GuiKind::Panel: return static_cast<QTabWidget*>(w)->currentIndex();
    case GuiKind::ProgressBar: return r->indeterminate ? -1 : static_cast<QProgressBar*>(w)->value();
    case GuiKind::Splitter: {
      auto* s = static_cast<QSplitter*>(w);
      return s->count() < 2 ? 0 : s->sizes().value(0);
    }
    case GuiKind::Date: return guiDateGet(g);
    default: return 0;
  }
}

void guiSetData(long long g, long long data) {
  if (GadgetRec* r = gadget(g)) r->data = data;
}
long long guiGetData(long long g) {
  GadgetRec* r = gadget(g);
  return r ? r->data : 0;
}
void guiDisable(long long g, bool disable) {
  if (GadgetRec* r = gadget(g)) r->widget->setEnabled(!disable);
}
bool guiDisabled(long long g) {
  GadgetRec* r = gadget(g);
  return r && !r->widget->isEnabled();
}
void guiHide(long long g, bool hide) {
  if (GadgetRec* r = gadget(g)) r->widget->setVisible(!hide);
}
bool guiHidden(long long g) {
  GadgetRec* r = gadget(g);
  return !r || r->widget->isHidden();
}
void guiSetFocus(long long g) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  // The focus moves only at the user's action.
  if (gBackground > 0) {
    ++gBackgroundFocusCalls;
    return;
  }
  QWidget* target = r->widget;
  if (auto* c = qobject_cast<QComboBox*>(target); c && c->lineEdit()) target = c->lineEdit();
  // A field that has the keyboard (or will have it when its window is active again) keeps what the
  // user began in it.
  const bool had = target->window()->focusWidget() == (target->focusProxy() ? target->focusProxy() : target);
  target->setFocus(Qt::OtherFocusReason);
  if (had) return;
  focusPlaced(g);
  // The focus event may come only when the window is active again (a box just closed), and then
  // as the window's: the field learns now that the program gave it.
  if (auto* box = dynamic_cast<DateBox*>(r->widget.data())) box->edit->given();
  if (TypeOver* t = TypeOver::of(r->widget)) t->given();
}

bool guiFocusable(long long g) {
  GadgetRec* r = gadget(g);
  QWidget* w = r ? r->widget.data() : nullptr;
  QWidget* taker = w && w->focusProxy() ? w->focusProxy() : w;
  return taker && w->isVisible() && taker->isVisible() && taker->isEnabled() && taker->focusPolicy() != Qt::NoFocus;
}

void guiFocusBack(long long g) {
  GadgetRec* r = gadget(g);
  if (!r || !r->widget || gBackground > 0) return;
  guiSetFocus(g);
  // A page's own focus handling may place the caret after this (a mask at its end): the field's
  // type-over replaces the text all the same.
  if (auto* line = qobject_cast<QLineEdit*>(r->widget.data())) {
    line->selectAll();
    if (TypeOver* t = TypeOver::of(line)) t->givenBack();
  } else if (auto* box = dynamic_cast<DateBox*>(r->widget.data())) {
    box->edit->givenBack();
  }
}

bool guiFocusGivenBack(long long g) {
  GadgetRec* r = gadget(g);
  const TypeOver* t = r ? TypeOver::of(r->widget) : nullptr;
  return t && t->back();
}

long long guiFocusBackPending(bool& typed) {
  typed = gPendingBack.typed;
  return gPendingBack.gadget;
}

void guiFocusBackLater(long long g, bool typed) {
  GadgetRec* r = gadget(g);
  if (!r || !r->widget || gBackground > 0) return;
  gPendingBack = {g, typed};
  // Once the step that asked is done: a page that put the focus somewhere meanwhile, or left the
  // field's page, keeps what it did; only a window that lost its focus to the box gets it back.
  QMetaObject::invokeMethod(
      qApp,
      [g, typed, w = QPointer<QWidget>(r->widget.data())] {
        // A database wait of that step lets the window system draw: the step is not done yet (it
        // may still close the field), so the focus waits for its end.
        if (pumpingWithoutInput()) {
          if (w) guiFocusBackLater(g, typed);
          return;
        }
        if (gPendingBack.gadget == g) gPendingBack = {};
        if (!w || !guiFocusable(g) || gBackground > 0) return;
        QWidget* f = w->window()->focusWidget();
        if (f && f->isVisible() && f->isEnabled() && f != w && !w->isAncestorOf(f)) return;
        if (typed)
          guiFocusBack(g);
        else
          guiSetFocus(g);
      },
      Qt::QueuedConnection);
}
long long guiGetFocus() { return gadgetOfWidget(QApplication::focusWidget()); }
void guiSetTooltip(long long g, const std::string& text) {
  if (GadgetRec* r = gadget(g)) r->widget->setToolTip(qs(text));
}
unsigned long long guiTextSetCount(long long g) {
  GadgetRec* r = gadget(g);
  return r ? r->textSets : 0;
}
void guiGridColumnsByContent(long long g) {
  GadgetRec* r = gadget(g);
  QWidget* holder = r && r->widget ? r->widget->parentWidget() : nullptr;
  auto* grid = holder ? qobject_cast<QGridLayout*>(holder->layout()) : nullptr;
  if (!grid) return;
  std::vector<int> need(static_cast<std::size_t>(grid->columnCount()), 0);
  for (int i = 0; i < grid->count(); ++i) {
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(i, &row, &column, &rows, &columns);
    QWidget* w = grid->itemAt(i)->widget();
    if (!w || columns < 1 || w->isHidden()) continue;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      c->setMinimumContentsLength(6);
    }
    const int each = w->sizeHint().width() / columns;
    for (int k = column; k < column + columns && k < static_cast<int>(need.size()); ++k)
      need[static_cast<std::size_t>(k)] = std::max(need[static_cast<std::size_t>(k)], each);
  }
  // Stretch factors share the width in proportion; a column asking for nothing keeps a little.
  for (std::size_t c = 0; c < need.size(); ++c) grid->setColumnStretch(static_cast<int>(c), std::max(1, need[c]));
}

void guiSetColor(long long g, int which, int rgb) {
  GadgetRec* r = gadget(g);
  if (!r || which < kGuiColorFront || which > kGuiColorLine) return;
  r->color[which] = rgb < 0 ? -1 : (rgb & 0xFFFFFF);
  if (which == kGuiColorLine) {
    if (auto* l = dynamic_cast<ListIconWidget*>(r->widget.data())) {
      l->gridColor = rgb < 0 ? QColor(220, 220, 220) : qcolor(rgb);
      l->viewport()->update();
    }
    return;
  }
  applyPalette(r);
}
int guiGetColor(long long g, int which) {
  GadgetRec* r = gadget(g);
  if (!r || which < kGuiColorFront || which > kGuiColorLine) return -1;
  return r->color[which];
}
void guiSetFont(long long g, long long font) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  const QFont* f = fontOf(font);
  r->widget->setFont(f ? *f : QFont());
  fitContent(r);
}
void guiSetImage(long long g, long long image) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  QImage* img = imageOf(image);
  r->image = img ? image : 0;
  if (r->kind == GuiKind::Image) {
    static_cast<QLabel*>(r->widget.data())->setPixmap(img ? QPixmap::fromImage(*img) : QPixmap());
  } else if (auto* b = qobject_cast<QAbstractButton*>(r->widget.data())) {
    b->setIcon(img ? QIcon(QPixmap::fromImage(*img)) : QIcon());
    if (img) b->setIconSize(img->size());
  }
}
long long guiGetImage(long long g) {
  GadgetRec* r = gadget(g);
  return r ? r->image : 0;
}

void guiSetAttribute(long long g, int attribute, long long value) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  if (r->kind == GuiKind::ProgressBar) {
    if (attribute == kGuiAttrMinimum) r->minimum = static_cast<int>(value);
    if (attribute == kGuiAttrMaximum) r->maximum = static_cast<int>(value);
    if (!r->indeterminate) static_cast<QProgressBar*>(r->widget.data())->setRange(r->minimum, r->maximum);
  } else if (r->kind == GuiKind::String && attribute == kGuiAttrMaximum) {
    static_cast<QLineEdit*>(r->widget.data())->setMaxLength(static_cast<int>(std::clamp<long long>(value, 1, 32767)));
  } else if (r->kind == GuiKind::Splitter) {
    auto* s = static_cast<QSplitter*>(r->widget.data());
    int index = attribute == kGuiAttrFirstMinimum ? 0 : attribute == kGuiAttrSecondMinimum ? 1 : -1;
    if (index < 0 || index >= s->count()) return;
    QWidget* child = s->widget(index);
    int v = static_cast<int>(std::max<long long>(0, value));
    if (s->orientation() == Qt::Horizontal)
      child->setMinimumWidth(v);
    else
      child->setMinimumHeight(v);
  }
}
long long guiGetAttribute(long long g, int attribute) {
  GadgetRec* r = gadget(g);
  if (!r) return 0;
  if (r->kind == GuiKind::ProgressBar) return attribute == kGuiAttrMinimum ? r->minimum : attribute == kGuiAttrMaximum ? r->maximum : 0;
  if (r->kind == GuiKind::String)
    return attribute == kGuiAttrMaximum ? static_cast<QLineEdit*>(r->widget.data())->maxLength() : 0;
  if (r->kind == GuiKind::Splitter) {
    auto* s = static_cast<QSplitter*>(r->widget.data());
    int index = attribute == kGuiAttrFirstMinimum ? 0 : attribute == kGuiAttrSecondMinimum ? 1 : -1;
    if (index < 0 || index >= s->count()) return 0;
    QWidget* child = s->widget(index);
    return s->orientation() == Qt::Horizontal ? child->minimumWidth() : child->minimumHeight();
  }
  return 0;
}

void guiSetOptionGroup(long long g, const std::string& group) {
  GadgetRec* r = gadget(g);
  if (!r || r->kind != GuiKind::Option) return;
  auto* b = static_cast<QRadioButton*>(r->widget.data());
  if (QButtonGroup* old = static_cast<QAbstractButton*>(b)->group()) old->removeButton(b);
  if (group.empty()) return;
  QPointer<QButtonGroup>& bg = optionGroups()[{r->window, group}];
  if (!bg) {
    WindowRec* w = guiimpl::window(r->window);
    bg = new QButtonGroup(w && w->window ? static_cast<QObject*>(w->window.data()) : static_cast<QObject*>(b));
    bg->setExclusive(true);
  }
  bg->addButton(b);
}

// ---------------------------------------------------------------------------------------------
// Items

int guiAddItem(long long g, int position, const std::string& text, long long image, int sublevel) {
  GadgetRec* r = gadget(g);
  if (!r) return -1;
  QWidget* w = r->widget;
  QSignalBlocker block(w);
  QString t = qs(text);
  QIcon icon = iconOf(image);
  switch (r->kind) {
    case GuiKind::ComboBox: {
      auto* c = static_cast<QComboBox*>(w);
      int pos = (position < 0 || position > c->count()) ? c->count() : position;
      c->insertItem(pos, icon, t);
      c->setItemData(pos, 0LL, kDataRole);
      c->setItemData(pos, image, kImageRole);
      if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
      return pos;
    }
    case GuiKind::ListView: {
      auto* l = static_cast<QListWidget*>(w);
      int pos = (position < 0 || position > l->count()) ? l->count() : position;
      auto* it = new QListWidgetItem(icon, t);
      it->setData(kDataRole, 0LL);
      it->setData(kImageRole, image);
      l->insertItem(pos, it);
      return pos;
    }
    case GuiKind::ListIcon: {
      auto* l = static_cast<QTreeWidget*>(w);
      int pos = (position < 0 || position > l->topLevelItemCount()) ? l->topLevelItemCount() : position;
      auto* it = new ListItem;
      QStringList cols = t.split(QLatin1Char('\n'));
      for (int c = 0; c < cols.size() && c < std::max(1, l->columnCount()); ++c) it->setText(c, cols[c]);
      it->setIcon(0, icon);
      it->setData(0, kDataRole, 0LL);
      it->setData(0, kImageRole, image);
      it->setFlags(it->flags() & ~Qt::ItemIsEditable);
      if (r->flags & kGuiListIconCheckBoxes) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Unchecked);
      }
      l->insertTopLevelItem(pos, it);
      return pos;
    }
    case GuiKind::Tree: {
      auto* t2 = static_cast<QTreeWidget*>(w);
      auto* it = new QTreeWidgetItem;
      it->setText(0, t);
      it->setIcon(0, icon);
      it->setData(0, kDataRole, 0LL);
      it->setData(0, kImageRole, image);
      if (r->flags & kGuiTreeCheckBoxes) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable | ((r->flags & kGuiTreeThreeState) ? Qt::ItemIsUserTristate : Qt::NoItemFlags));
        it->setCheckState(0, Qt::Unchecked);
      }
      int level = std::max(0, sublevel);
      QTreeWidgetItem* before = position >= 0 ? treeItemAt(t2, position) : nullptr;
      if (before) {
        QTreeWidgetItem* parent = before->parent();
        if (parent)
          parent->insertChild(parent->indexOfChild(before), it);
        else
          t2->insertTopLevelItem(t2->indexOfTopLevelItem(before), it);
      } else {
        // Append: child of the last item one level up (levels cannot be skipped).
        QTreeWidgetItem* parent = nullptr;
        if (level > 0) {
          QTreeWidgetItem* last = nullptr;
          for (QTreeWidgetItemIterator i(t2); *i; ++i) last = *i;
          while (last && levelOf(last) > level - 1) last = last->parent();
          parent = last;
        }
        if (parent)
          parent->addChild(it);
        else
          t2->addTopLevelItem(it);
      }
      return treeIndexOf(t2, it);
    }
    case GuiKind::Panel: {
      auto* p = static_cast<QTabWidget*>(w);
      auto* page = new QWidget;
      int pos = (position < 0 || position > p->count()) ? p->count() : position;
      return p->insertTab(pos, page, icon, t);
    }
    default: return -1;
  }
}

void guiRemoveItem(long long g, int item) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  QSignalBlocker block(r->widget);
  switch (r->kind) {
    case GuiKind::ComboBox: static_cast<QComboBox*>(r->widget.data())->removeItem(item); break;
    case GuiKind::ListView: delete static_cast<QListWidget*>(r->widget.data())->item(item); break;
    case GuiKind::ListIcon:
    case GuiKind::Tree: delete treeWidgetItem(r, item); break;
    case GuiKind::Panel: {
      auto* p = static_cast<QTabWidget*>(r->widget.data());
      QWidget* page = p->widget(item);
      p->removeTab(item);
      delete page;
      break;
    }
    default: break;
  }
}

void guiClearItems(long long g) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  if (keptForUser(r)) gRefilled.insert(g);
  QSignalBlocker block(r->widget);
  switch (r->kind) {
    case GuiKind::ComboBox: {
      auto* c = static_cast<QComboBox*>(r->widget.data());
      QSignalBlocker b2(c->lineEdit());
      c->clear();
      break;
    }
    case GuiKind::ListView: static_cast<QListWidget*>(r->widget.data())->clear(); break;
    case GuiKind::ListIcon:
    case GuiKind::Tree: static_cast<QTreeWidget*>(r->widget.data())->clear(); break;
    case GuiKind::Panel: {
      auto* p = static_cast<QTabWidget*>(r->widget.data());
      while (p->count()) {
        QWidget* page = p->widget(0);
        p->removeTab(0);
        delete page;
      }
      break;
    }
    default: break;
  }
}

int guiCountItems(long long g) {
  GadgetRec* r = gadget(g);
  if (!r) return 0;
  switch (r->kind) {
    case GuiKind::ComboBox: return static_cast<QComboBox*>(r->widget.data())->count();
    case GuiKind::ListView: return static_cast<QListWidget*>(r->widget.data())->count();
    case GuiKind::ListIcon: return static_cast<QTreeWidget*>(r->widget.data())->topLevelItemCount();
    case GuiKind::Tree: return treeCount(static_cast<QTreeWidget*>(r->widget.data()));
    case GuiKind::Panel: return static_cast<QTabWidget*>(r->widget.data())->count();
    default: return 0;
  }
}

void guiSetItemText(long long g, int item, const std::string& text, int column) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  QSignalBlocker block(r->widget);
  QString t = qs(text);
  switch (r->kind) {
    case GuiKind::ComboBox: {
      auto* c = static_cast<QComboBox*>(r->widget.data());
      if (item >= 0 && item < c->count()) c->setItemText(item, t);
      break;
    }
    case GuiKind::ListView:
      if (QListWidgetItem* it = static_cast<QListWidget*>(r->widget.data())->item(item)) it->setText(t);
      break;
    case GuiKind::ListIcon:
    case GuiKind::Tree:
      if (QTreeWidgetItem* it = treeWidgetItem(r, item))
        if (column >= 0 && column < std::max(1, it->treeWidget()->columnCount())) it->setText(column, t);
      break;
    case GuiKind::Panel: static_cast<QTabWidget*>(r->widget.data())->setTabText(item, t); break;
    default: break;
  }
}

std::string guiGetItemText(long long g, int item, int column) {
  GadgetRec* r = gadget(g);
  if (!r) return {};
  switch (r->kind) {
    case GuiKind::ComboBox: {
      auto* c = static_cast<QComboBox*>(r->widget.data());
      return item >= 0 && item < c->count() ? ss(c->itemText(item)) : std::string();
    }
    case GuiKind::ListView: {
      QListWidgetItem* it = static_cast<QListWidget*>(r->widget.data())->item(item);
      return it ? ss(it->text()) : std::string();
    }
    case GuiKind::ListIcon:
    case GuiKind::Tree: {
      QTreeWidgetItem* it = treeWidgetItem(r, item);
      return it && column >= 0 ? ss(it->text(column)) : std::string();
    }
    case GuiKind::Panel: return ss(static_cast<QTabWidget*>(r->widget.data())->tabText(item));
    default: return {};
  }
}

namespace {
// Sets or reads a role of an item of any list kind.
bool itemRole(GadgetRec* r, int item, int role, QVariant* get, const QVariant* set) {
  switch (r->kind) {
    case GuiKind::ComboBox: {
      auto* c = static_cast<QComboBox*>(r->widget.data());
      if (item < 0 || item >= c->count()) return false;
      if (set) c->setItemData(item, *set, role);
      if (get) *get = c->itemData(item, role);
      return true;
    }
    case GuiKind::ListView: {
      QListWidgetItem* it = static_cast<QListWidget*>(r->widget.data())->item(item);
      if (!it) return false;
      if (set) it->setData(role, *set);
      if (get) *get = it->data(role);
      return true;
    }
    case GuiKind::ListIcon:
    case GuiKind::Tree: {
      QTreeWidgetItem* it = treeWidgetItem(r, item);
      if (!it) return false;
      if (set) it->setData(0, role, *set);
      if (get) *get = it->data(0, role);
      return true;
    }
    default: return false;
  }
}
}  // namespace

void guiSetItemData(long long g, int item, long long data) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  QSignalBlocker block(r->widget);
  QVariant v(data);
  itemRole(r, item, kDataRole, nullptr, &v);
}
long long guiGetItemData(long long g, int item) {
  GadgetRec* r = gadget(g);
  QVariant v;
  if (!r || !itemRole(r, item, kDataRole, &v, nullptr)) return 0;
  return v.toLongLong();
}

void guiSetItemState(long long g, int item, unsigned state) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  QSignalBlocker block(r->widget);
  switch (r->kind) {
    case GuiKind::ListIcon: {
      QTreeWidgetItem* it = treeWidgetItem(r, item);
      if (!it) return;
      it->setSelected(state & kGuiItemSelected);
      if (it->flags() & Qt::ItemIsUserCheckable)
        it->setCheckState(0, (state & kGuiItemChecked) ? Qt::Checked
                             : (state & kGuiItemInbetween) ? Qt::PartiallyChecked : Qt::Unchecked);
      break;
    }
    case GuiKind::Tree: {
      QTreeWidgetItem* it = treeWidgetItem(r, item);
      if (!it) return;
      it->setSelected(state & kGuiTreeItemSelected);
      if (state & kGuiTreeItemExpanded) it->setExpanded(true);
      if (state & kGuiTreeItemCollapsed) it->setExpanded(false);
      // Every tree item is checkable by default; only a tree with check boxes shows a check state.
      if ((r->flags & kGuiTreeCheckBoxes) && (it->flags() & Qt::ItemIsUserCheckable))
        it->setCheckState(0, (state & kGuiTreeItemChecked) ? Qt::Checked
                             : (state & kGuiTreeItemInbetween) ? Qt::PartiallyChecked : Qt::Unchecked);
      break;
    }
    case GuiKind::ListView:
      if (QListWidgetItem* it = static_cast<QListWidget*>(r->widget.data())->item(item)) it->setSelected(state & kGuiItemSelected);
      break;
    case GuiKind::ComboBox:
      if (state & kGuiItemSelected) static_cast<QComboBox*>(r->widget.data())->setCurrentIndex(item);
      break;
    default: break;
  }
}

unsigned guiGetItemState(long long g, int item) {
  GadgetRec* r = gadget(g);
  if (!r) return 0;
  switch (r->kind) {
    case GuiKind::ListIcon: {
      QTreeWidgetItem* it = treeWidgetItem(r, item);
      if (!it) return 0;
      unsigned s = it->isSelected() ? kGuiItemSelected : 0;
      if (it->flags() & Qt::ItemIsUserCheckable) {
        if (it->checkState(0) == Qt::Checked) s |= kGuiItemChecked;
        if (it->checkState(0) == Qt::PartiallyChecked) s |= kGuiItemInbetween;
      }
      return s;
    }
    case GuiKind::Tree: {
      QTreeWidgetItem* it = treeWidgetItem(r, item);
      if (!it) return 0;
      unsigned s = it->isSelected() ? kGuiTreeItemSelected : 0;
      if (it->childCount() > 0) s |= it->isExpanded() ? kGuiTreeItemExpanded : kGuiTreeItemCollapsed;
      if (it->flags() & Qt::ItemIsUserCheckable) {
        if (it->checkState(0) == Qt::Checked) s |= kGuiTreeItemChecked;
        if (it->checkState(0) == Qt::PartiallyChecked) s |= kGuiTreeItemInbetween;
      }
      return s;
    }
    case GuiKind::ListView: {
      QListWidgetItem* it = static_cast<QListWidget*>(r->widget.data())->item(item);
      return it && it->isSelected() ? kGuiItemSelected : 0;
    }
    case GuiKind::ComboBox:
      return static_cast<QComboBox*>(r->widget.data())->currentIndex() == item && item >= 0 ? kGuiItemSelected : 0;
    default: return 0;
  }
}

void guiSetItemImage(long long g, int item, long long image) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  QSignalBlocker block(r->widget);
  QIcon icon = iconOf(image);
  QVariant v(guiImageExists(image) ? image : 0LL);
  if (!itemRole(r, item, kImageRole, nullptr, &v)) return;
  QVariant iv(icon);
  itemRole(r, item, Qt::DecorationRole, nullptr, &iv);
}
long long guiGetItemImage(long long g, int item) {
  GadgetRec* r = gadget(g);
  QVariant v;
  if (!r || !itemRole(r, item, kImageRole, &v, nullptr)) return 0;
  return v.toLongLong();
}

void guiSetItemColor(long long g, int item, int which, int rgb, int column) {
  GadgetRec* r = gadget(g);
  if (!r || (which != kGuiColorFront && which != kGuiColorBack)) return;
  QSignalBlocker block(r->widget);
  QBrush brush = rgb < 0 ? QBrush() : QBrush(qcolor(rgb));
  if (r->kind == GuiKind::ListIcon || r->kind == GuiKind::Tree) {
    QTreeWidgetItem* it = treeWidgetItem(r, item);
    if (!it) return;
    int columns = std::max(1, it->treeWidget()->columnCount());
    for (int c = column < 0 ? 0 : column; c < (column < 0 ? columns : column + 1); ++c) {
      if (which == kGuiColorFront)
        it->setForeground(c, brush);
      else
        it->setBackground(c, brush);
    }
    return;
  }
  QVariant v = rgb < 0 ? QVariant() : QVariant(brush);
  itemRole(r, item, which == kGuiColorFront ? Qt::ForegroundRole : Qt::BackgroundRole, nullptr, &v);
}

int guiGetItemColor(long long g, int item, int which, int column) {
  GadgetRec* r = gadget(g);
  if (!r || (which != kGuiColorFront && which != kGuiColorBack)) return -1;
  QBrush brush;
  if (r->kind == GuiKind::ListIcon || r->kind == GuiKind::Tree) {
    QTreeWidgetItem* it = treeWidgetItem(r, item);
    if (!it || column < 0) return -1;
    brush = which == kGuiColorFront ? it->foreground(column) : it->background(column);
  } else {
    QVariant v;
    if (!itemRole(r, item, which == kGuiColorFront ? Qt::ForegroundRole : Qt::BackgroundRole, &v, nullptr)) return -1;
    brush = v.value<QBrush>();
  }
  return brush.style() == Qt::NoBrush ? -1 : rgbOf(brush.color());
}

int guiGetItemSublevel(long long g, int item) {
  GadgetRec* r = gadget(g);
  if (!r || r->kind != GuiKind::Tree) return 0;
  QTreeWidgetItem* it = treeWidgetItem(r, item);
  return it ? levelOf(it) : 0;
}

// ---------------------------------------------------------------------------------------------
// Columns

int guiAddColumn(long long g, int position, const std::string& title, int width) {
  auto* t = as<ListIconWidget>(g);
  if (!t) return -1;
  QSignalBlocker block(t);
  int n = t->columnCount();
  int pos = (position < 0 || position > n) ? n : position;
  std::vector<int> widths;
  for (int c = 0; c < n; ++c) widths.push_back(t->columnWidth(c));
  t->setColumnCount(n + 1);
  for (int c = n; c > pos; --c) {
    copyColumn(t, c - 1, c);
    t->setColumnWidth(c, widths[static_cast<size_t>(c - 1)]);
  }
  clearColumn(t, pos);
  t->headerItem()->setText(pos, qs(title));
  if (static_cast<int>(t->align.size()) < n) t->align.resize(static_cast<size_t>(n), kGuiAlignLeft);
  t->align.insert(t->align.begin() + pos, kGuiAlignLeft);
  t->setColumnWidth(pos, std::max(0, width));
  return pos;
}

void guiRemoveColumn(long long g, int column) {
  auto* t = as<ListIconWidget>(g);
  if (!t) return;
  int n = t->columnCount();
  if (column < 0 || column >= n) return;
  QSignalBlocker block(t);
  std::vector<int> widths;
  for (int c = 0; c < n; ++c) widths.push_back(t->columnWidth(c));
  for (int c = column; c + 1 < n; ++c) copyColumn(t, c + 1, c);
  t->setColumnCount(n - 1);
  for (int c = column; c + 1 < n; ++c) t->setColumnWidth(c, widths[static_cast<size_t>(c + 1)]);
  if (column < static_cast<int>(t->align.size())) t->align.erase(t->align.begin() + column);
}

int guiCountColumns(long long g) {
  auto* t = as<ListIconWidget>(g);
  return t ? t->columnCount() : 0;
}
void guiSetColumnTitle(long long g, int column, const std::string& title) {
  auto* t = as<ListIconWidget>(g);
  if (t && column >= 0 && column < t->columnCount()) t->headerItem()->setText(column, qs(title));
}
std::string guiGetColumnTitle(long long g, int column) {
  auto* t = as<ListIconWidget>(g);
  return (t && column >= 0 && column < t->columnCount()) ? ss(t->headerItem()->text(column)) : std::string();
}
void guiSetColumnWidth(long long g, int column, int width) {
  auto* t = as<ListIconWidget>(g);
  if (t && column >= 0 && column < t->columnCount()) t->setColumnWidth(column, std::max(0, width));
}
int guiGetColumnWidth(long long g, int column) {
  auto* t = as<ListIconWidget>(g);
  return (t && column >= 0 && column < t->columnCount()) ? t->columnWidth(column) : 0;
}
int guiColumnMinWidth(long long g, int column, const std::string& sample) {
  auto* t = as<ListIconWidget>(g);
  if (!t || column < 0 || column >= t->columnCount()) return 0;
  int need = t->headerItem()->text(column).isEmpty() ? 0 : t->header()->sectionSizeHint(column);
  if (!sample.empty()) {
    QStyleOptionViewItem opt;
    opt.initFrom(t->viewport());
    opt.font = t->font();
    opt.fontMetrics = t->fontMetrics();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = qs(sample);
    QSize cell = t->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), t);
    need = std::max(need, cell.width() + 1);  // + the grid line
  }
  return need;
}
int guiColumnContentWidth(long long g, int column) {
  auto* t = as<ListIconWidget>(g);
  if (!t || column < 0 || column >= t->columnCount() || t->topLevelItemCount() == 0) return 0;
  return t->contentWidth(column) + 1;  // + the grid line
}
void guiSetColumnAlign(long long g, int column, int align) {
  auto* t = as<ListIconWidget>(g);
  if (!t || column < 0 || column >= t->columnCount()) return;
  if (static_cast<int>(t->align.size()) < t->columnCount()) t->align.resize(static_cast<size_t>(t->columnCount()), kGuiAlignLeft);
  t->align[static_cast<size_t>(column)] = align;
  Qt::Alignment a = align == kGuiAlignRight ? Qt::AlignRight : align == kGuiAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  t->headerItem()->setTextAlignment(column, a | Qt::AlignVCenter);
  t->viewport()->update();
}

int guiListScrollbarWidth(long long g) {
  GadgetRec* r = gadget(g);
  auto* v = r ? qobject_cast<QAbstractItemView*>(r->widget.data()) : nullptr;
  if (!v) return 0;
  QScrollBar* bar = v->verticalScrollBar();
  return bar && bar->isVisible() ? bar->width() : 0;
}

int guiListScrollGet(long long g) {
  GadgetRec* r = gadget(g);
  auto* v = r ? qobject_cast<QAbstractItemView*>(r->widget.data()) : nullptr;
  return v && v->verticalScrollBar() ? v->verticalScrollBar()->value() : 0;
}

void guiListScrollSet(long long g, int position) {
  GadgetRec* r = gadget(g);
  auto* v = r ? qobject_cast<QAbstractItemView*>(r->widget.data()) : nullptr;
  if (v && v->verticalScrollBar()) v->verticalScrollBar()->setValue(position);
}

void guiListHitTest(long long g, int x, int y, int& column, int& row) {
  column = -1;
  row = -1;
  GadgetRec* r = gadget(g);
  auto* v = r ? qobject_cast<QAbstractItemView*>(r->widget.data()) : nullptr;
  if (!v) return;
  QPoint p = v->viewport()->mapFrom(v, QPoint(x, y));
  QModelIndex index = v->indexAt(p);
  if (auto* t = qobject_cast<QTreeWidget*>(v)) {
    column = t->header()->logicalIndexAt(p.x());
    if (index.isValid()) {
      QTreeWidgetItem* it = t->itemFromIndex(index);
      row = r->kind == GuiKind::Tree ? treeIndexOf(t, it) : t->indexOfTopLevelItem(it);
    }
  } else {
    column = 0;
    row = index.isValid() ? index.row() : -1;
  }
}

// ---------------------------------------------------------------------------------------------
// Bulk rows of a list icon

namespace {
// Removes all rows and adds the items at once; selection and current row restored by flag.
void replaceRows(QTreeWidget* t, const QList<QTreeWidgetItem*>& items, const std::vector<char>& selected) {
  QSignalBlocker block(t);
  t->clear();
  t->addTopLevelItems(items);
  for (qsizetype i = 0; i < items.size(); ++i)
    if (selected[static_cast<size_t>(i)]) items[i]->setSelected(true);
}
}  // namespace

std::vector<std::string> guiListColumnTexts(long long g, int column) {
  std::vector<std::string> out;
  auto* t = as<ListIconWidget>(g);
  if (!t || column < 0 || column >= std::max(1, t->columnCount())) return out;
  int n = t->topLevelItemCount();
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(ss(t->topLevelItem(i)->text(column)));
  return out;
}

bool guiListReorder(long long g, const std::vector<int>& order) {
  auto* t = as<ListIconWidget>(g);
  if (!t) return false;
  int n = t->topLevelItemCount();
  if (static_cast<int>(order.size()) != n) return false;
  std::vector<char> seen(static_cast<size_t>(n), 0);
  for (int i : order) {
    if (i < 0 || i >= n || seen[static_cast<size_t>(i)]) return false;
    seen[static_cast<size_t>(i)] = 1;
  }
  QSignalBlocker block(t);
  // Rows that all know their rank are sorted by it in the model.
  std::vector<ListItem*> rows(static_cast<size_t>(n));
  bool ranked = true;
  for (int i = 0; i < n && ranked; ++i) {
    rows[static_cast<size_t>(i)] = dynamic_cast<ListItem*>(t->topLevelItem(i));
    ranked = rows[static_cast<size_t>(i)] != nullptr;
  }
  if (ranked) {
    for (int k = 0; k < n; ++k) rows[static_cast<size_t>(order[static_cast<size_t>(k)])]->rank = k;
    // The toolkit's sort also sets the header's sort mark; the header is left as it was.
    QHeaderView* header = t->header();
    QSignalBlocker quiet(header);
    const int indicator = header->sortIndicatorSection();
    const Qt::SortOrder direction = header->sortIndicatorOrder();
    t->sortItems(0, Qt::AscendingOrder);
    header->setSortIndicator(indicator, direction);
    return true;
  }
  QTreeWidgetItem* current = t->currentItem();
  std::vector<char> wasSelected(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) wasSelected[static_cast<size_t>(i)] = t->topLevelItem(i)->isSelected();
  QList<QTreeWidgetItem*> taken = t->invisibleRootItem()->takeChildren();
  QList<QTreeWidgetItem*> items;
  std::vector<char> selected;
  items.reserve(n);
  selected.reserve(static_cast<size_t>(n));
  for (int i : order) {
    items.push_back(taken[i]);
    selected.push_back(wasSelected[static_cast<size_t>(i)]);
  }
  replaceRows(t, items, selected);
  if (current) t->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  return true;
}

bool guiListShowRows(long long g, const std::vector<int>* rows) {
  auto* t = as<ListIconWidget>(g);
  if (!t) return false;
  const int n = t->topLevelItemCount();
  std::vector<char> shown(static_cast<size_t>(n), rows ? 0 : 1);
  if (rows)
    for (int i : *rows)
      if (i >= 0 && i < n) shown[static_cast<size_t>(i)] = 1;
  // Hiding changes no row: data, texts, ticks and selection stay for every reader.
  for (int i = 0; i < n; ++i) {
    QTreeWidgetItem* item = t->topLevelItem(i);
    const bool hide = !shown[static_cast<size_t>(i)];
    if (item->isHidden() != hide) item->setHidden(hide);
  }
  return true;
}

bool guiListRowShown(long long g, int row) {
  auto* t = as<ListIconWidget>(g);
  if (!t || row < 0 || row >= t->topLevelItemCount()) return false;
  return !t->topLevelItem(row)->isHidden();
}

// ---------------------------------------------------------------------------------------------
// Text selection

void guiEditSetSelection(long long g, int start, int end) {
  GadgetRec* r = gadget(g);
  if (!r || keptForUser(r)) return;
  QLineEdit* line = qobject_cast<QLineEdit*>(r->widget.data());
  if (auto* c = qobject_cast<QComboBox*>(r->widget.data())) line = c->lineEdit();
  if (line) {
    int len = static_cast<int>(line->text().size());
    int s = std::clamp(start, 0, len);
    int e = end < 0 ? len : std::clamp(end, 0, len);
    if (s == e)
      line->setCursorPosition(s);
    else
      line->setSelection(s, e - s);
    return;
  }
  if (auto* ed = qobject_cast<QPlainTextEdit*>(r->widget.data())) {
    QTextCursor cur = ed->textCursor();
    int len = static_cast<int>(ed->toPlainText().size());
    cur.setPosition(std::clamp(start, 0, len));
    cur.setPosition(end < 0 ? len : std::clamp(end, 0, len), QTextCursor::KeepAnchor);
    ed->setTextCursor(cur);
  }
}

void guiEditTypeOver(long long g) {
  GadgetRec* r = gadget(g);
  auto* line = r ? qobject_cast<QLineEdit*>(r->widget.data()) : nullptr;
  if (!line || line->property("quvTypeOver").toBool()) return;
  line->setProperty("quvTypeOver", true);
  new TypeOver(line);
}

void guiEditGetSelection(long long g, int& start, int& end) {
  start = end = 0;
  GadgetRec* r = gadget(g);
  if (!r) return;
  QLineEdit* line = qobject_cast<QLineEdit*>(r->widget.data());
  if (auto* c = qobject_cast<QComboBox*>(r->widget.data())) line = c->lineEdit();
  if (line) {
    if (line->hasSelectedText()) {
      start = line->selectionStart();
      end = start + static_cast<int>(line->selectedText().size());
    } else {
      start = end = line->cursorPosition();
    }
  } else if (auto* ed = qobject_cast<QPlainTextEdit*>(r->widget.data())) {
    start = ed->textCursor().selectionStart();
    end = ed->textCursor().selectionEnd();
  }
}

// ---------------------------------------------------------------------------------------------
// Dates

bool guiDateSet(long long g, long long d) {
  GadgetRec* r = gadget(g);
  if (keptForUser(r)) return false;
  auto* box = r ? dynamic_cast<DateBox*>(r->widget.data()) : nullptr;
  if (!box) return false;
  QSignalBlocker b1(box->edit);
  QSignalBlocker b2(box->tick);
  box->edit->stopTyping();
  if (d <= 0) {
    box->setNoDate();
    return false;
  }
  QDate date(static_cast<int>(d / 10000), static_cast<int>(d / 100 % 100), static_cast<int>(d % 100));
  if (box->tick) box->tick->setChecked(true);
  box->edit->setEnabled(true);
  if (date.isValid()) box->edit->setDate(date);  // an impossible date keeps the old one
  return true;
}

bool guiDateTakeTyped(long long g) {
  GadgetRec* r = gadget(g);
  auto* box = r ? dynamic_cast<DateBox*>(r->widget.data()) : nullptr;
  if (!box) return false;
  // The caller reports the change itself, before it acts on it; a refusal is reported as usual.
  QSignalBlocker block(box->edit);
  return box->edit->takeTyped();
}

long long guiDateGet(long long g) {
  GadgetRec* r = gadget(g);
  auto* box = r ? dynamic_cast<DateBox*>(r->widget.data()) : nullptr;
  if (!box || !box->hasDate()) return 0;
  QDate d = box->edit->date();
  return d.year() * 10000LL + d.month() * 100LL + d.day();
}

bool guiTimeSet(long long g, long long t) {
  GadgetRec* r = gadget(g);
  if (keptForUser(r)) return false;
  auto* box = r ? dynamic_cast<DateBox*>(r->widget.data()) : nullptr;
  if (!box || t < 0) return false;
  QSignalBlocker b1(box->edit);
  QTime time(static_cast<int>(t / 10000), static_cast<int>(t / 100 % 100), static_cast<int>(t % 100));
  if (!time.isValid()) return false;
  box->edit->stopTyping();
  if (box->edit->date() == kNoDate) box->edit->setDate(today());
  box->edit->setTime(time);
  return true;
}

long long guiTimeGet(long long g) {
  GadgetRec* r = gadget(g);
  auto* box = r ? dynamic_cast<DateBox*>(r->widget.data()) : nullptr;
  if (!box) return 0;
  QTime t = box->edit->time();
  return t.hour() * 10000LL + t.minute() * 100LL + t.second();
}

void guiDateSetMask(long long g, const std::string& mask) {
  GadgetRec* r = gadget(g);
  auto* box = r ? dynamic_cast<DateBox*>(r->widget.data()) : nullptr;
  if (!box || mask.empty()) return;
  QSignalBlocker b1(box->edit);
  box->edit->setDisplayFormat(qtDateFormat(mask));
}

// ---------------------------------------------------------------------------------------------
// Canvas

int guiCanvasMouseX(long long g) {
  auto* c = as<QWidget>(g);
  auto* canvas = dynamic_cast<CanvasWidget*>(c);
  return canvas ? canvas->mouse.x() : 0;
}
int guiCanvasMouseY(long long g) {
  auto* canvas = dynamic_cast<CanvasWidget*>(as<QWidget>(g));
  return canvas ? canvas->mouse.y() : 0;
}
int guiCanvasWheelDelta(long long g) {
  auto* canvas = dynamic_cast<CanvasWidget*>(as<QWidget>(g));
  return canvas ? canvas->wheel : 0;
}
int guiCanvasKey(long long g) {
  auto* canvas = dynamic_cast<CanvasWidget*>(as<QWidget>(g));
  return canvas ? canvas->key : 0;
}
void guiSetCursor(long long g, int cursor) {
  GadgetRec* r = gadget(g);
  if (!r) return;
  Qt::CursorShape shape = cursor == kGuiCursorHand ? Qt::PointingHandCursor
                          : cursor == kGuiCursorMove ? Qt::SizeAllCursor
                          : cursor == kGuiCursorWait ? Qt::WaitCursor
                                                     : Qt::ArrowCursor;
  r->widget->setCursor(shape);
}
void guiCanvasRefresh(long long g) {
  if (auto* canvas = dynamic_cast<CanvasWidget*>(as<QWidget>(g))) canvas->update();
}
void guiCanvasFill(long long g, int rgb) {
  if (auto* canvas = dynamic_cast<CanvasWidget*>(as<QWidget>(g))) {
    canvas->image.fill(qcolor(rgb));
    canvas->update();
  }
}

namespace guiimpl {
// For the drawing layer: the canvas's backing image.
QImage* canvasImage(long long g) {
  auto* canvas = dynamic_cast<CanvasWidget*>(as<QWidget>(g));
  return canvas ? &canvas->image : nullptr;
}
}  // namespace guiimpl

}  // namespace rt
