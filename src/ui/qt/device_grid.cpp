#include "ui/qt/device_grid.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/list_copy.h"
#include "ui/qt/qt_text.h"
#include "ui/window_language.h"
#include "ui/window_layout.h"

namespace vorlanth {
namespace {

ui::PointerButton ButtonOf(const QMouseEvent& event) {
  switch (event.button()) {
    case Qt::LeftButton:
      return ui::PointerButton::Left;
    case Qt::RightButton:
      return ui::PointerButton::Right;
    case Qt::MiddleButton:
      return ui::PointerButton::Middle;
    default:
      return ui::PointerButton::Other;
  }
}

// Cell flags: selectable for the highlight, never editable.
constexpr Qt::ItemFlags kCellFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;

}  // namespace

DeviceGrid::DeviceGrid(QWidget* parent) : QTableWidget(parent) {
  setColumnCount(ui::kDeviceListColumns);
  FitColumns();
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { FitColumns(); });

  QHeaderView* top = horizontalHeader();
  top->setSectionResizeMode(QHeaderView::Fixed);
  top->setSectionsClickable(false);
  top->setHighlightSections(false);
  top->setStretchLastSection(false);
  top->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  top->setFixedHeight(ui::kDeviceListRowHeight);
  top->viewport()->installEventFilter(this);

  QHeaderView* side = verticalHeader();
  side->hide();
  side->setSectionResizeMode(QHeaderView::Fixed);
  side->setMinimumSectionSize(1);
  side->setDefaultSectionSize(ui::kDeviceListRowHeight);

  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setTabKeyNavigation(false);
  setWordWrap(false);
  // A text too wide for its cell is cut at the cell edge, not shortened with "...".
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  setShowGrid(true);

  // The highlight looks the same whether or not the list has the focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight,
                   colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);
}

void DeviceGrid::FitColumns() {
  int overflow = extra_width_ - viewport()->width();
  for (const int width : ui::kDeviceListColumnWidths) overflow += width;
  const bool scroll_bar = verticalScrollBar()->maximum() > verticalScrollBar()->minimum();
  for (int column = 0; column < ui::kDeviceListColumns; ++column) {
    int width = ui::kDeviceListColumnWidths[static_cast<std::size_t>(column)];
    if (column == 0) width += extra_width_;
    if (column == 0 && scroll_bar && overflow > 0) width -= overflow;
    setColumnWidth(column, width);
  }
}

void DeviceGrid::SetExtraWidth(int pixels) {
  extra_width_ = std::max(0, pixels);
  FitColumns();
}

void DeviceGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  FitColumns();
}

void DeviceGrid::SetMouseDownHandler(MouseDownHandler handler) { mouse_down_ = std::move(handler); }

void DeviceGrid::SetSelectCellHandler(SelectCellHandler handler) {
  select_cell_ = std::move(handler);
}

int DeviceGrid::RowCount() const { return rowCount() + 1; }

// With rows = 5 the table gets 4 data rows and RowCount() gives 5 again. For 0 or 1 no data rows
// remain, and RowCount() gives 1, because the header stays.
void DeviceGrid::SetRowCount(int rows) { setRowCount(rows > 1 ? rows - 1 : 0); }

QString DeviceGrid::CellText(int row, int column) const {
  if (row == 0) {
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
  }
  const QTableWidgetItem* cell = item(row - 1, column);
  return cell ? cell->text() : QString();
}

void DeviceGrid::SetCellText(int row, int column, std::string_view utf8) {
  if (row < 0 || row > rowCount() || column < 0 || column >= columnCount()) return;
  const QString text = ToQString(utf8);
  if (row == 0) {
    setHorizontalHeaderItem(column, new QTableWidgetItem(text));
    return;
  }
  QTableWidgetItem* cell = item(row - 1, column);
  if (cell == nullptr) {
    cell = new QTableWidgetItem(text);
    cell->setFlags(kCellFlags);
    cell->setToolTip(text);
    setItem(row - 1, column, cell);
    return;
  }
  // A text too wide for its cell is shown whole as the cell's tooltip.
  cell->setText(text);
  cell->setToolTip(text);
}

void DeviceGrid::ReportPress(QMouseEvent* event, int row, int column) {
  // Calling an empty std::function would throw, so presses before a handler is set are dropped.
  if (mouse_down_) mouse_down_(ButtonOf(*event), row, column);
}

void DeviceGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex cell = indexAt(event->position().toPoint());
  // Settled before the base class runs. Other presses are accepted but kept from it, so they
  // cannot change the highlight.
  following_press_ = event->button() == Qt::LeftButton && cell.isValid();
  if (following_press_) {
    QTableWidget::mousePressEvent(event);
  } else {
    event->accept();
  }
  // Table row 0 is reported as row 1. The report follows the base call, so the handler finds the
  // highlight already moved.
  ReportPress(event, cell.isValid() ? cell.row() + 1 : -1, cell.isValid() ? cell.column() : -1);
}

// A key that moves the current cell to another row (the arrows, Home, End,
// the page keys, a typed letter that finds a row) selects the row it lands
// on; Enter and Space select the current row where it is.
void DeviceGrid::CopyCurrentCell() const { CopyCell(currentIndex()); }

void DeviceGrid::CopyCell(const QModelIndex& cell) const {
  if (!cell.isValid()) return;
  QGuiApplication::clipboard()->setText(CellText(cell.row() + 1, cell.column()));
}

void DeviceGrid::CopyWholeList() const {
  if (whole_list_text_) {
    QGuiApplication::clipboard()->setText(ToQString(whole_list_text_()));
    return;
  }
  QGuiApplication::clipboard()->setText(ToQString(ui::ListAsTabSeparatedText(
      RowCount(), [this](int row, int column) { return ToUtf8(CellText(row, column)); })));
}

void DeviceGrid::contextMenuEvent(QContextMenuEvent* event) {
  // A right press leaves the highlight where it is: the cell copied is the
  // one pressed on, or from the keyboard the current one.
  const QModelIndex pressed =
      event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : QModelIndex();
  const QModelIndex cell = pressed.isValid() ? pressed : currentIndex();
  QMenu menu(this);
  menu.addAction(ToQString(ui::WindowText(texts::Txt::CopyCellMenu)), this,
                 [this, cell] { CopyCell(cell); });
  menu.addAction(ToQString(ui::WindowText(texts::Txt::CopyListMenu)), this,
                 [this] { CopyWholeList(); });
  menu.exec(event->globalPos());
  event->accept();
}

// The menu opens on the current cell, as a right click there would open it.
void DeviceGrid::OpenMenuFromKeyboard() {
  const QRect cell = visualRect(currentIndex());
  const QPoint at = cell.isValid() ? cell.center() : viewport()->rect().topLeft();
  QContextMenuEvent asked(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
  contextMenuEvent(&asked);
}

void DeviceGrid::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers copy_modifiers =
      event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (event->key() == Qt::Key_C && copy_modifiers == Qt::ControlModifier) {
    CopyCurrentCell();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_C && copy_modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
    CopyWholeList();
    event->accept();
    return;
  }
  if ((event->key() == Qt::Key_F10 && copy_modifiers == Qt::ShiftModifier) ||
      (event->key() == Qt::Key_Menu && copy_modifiers == Qt::NoModifier)) {
    OpenMenuFromKeyboard();
    event->accept();
    return;
  }
  const int row_before = currentIndex().row();
  QTableWidget::keyPressEvent(event);
  const QModelIndex now = currentIndex();
  const int key = event->key();
  const bool confirms = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
  if (!now.isValid() || (now.row() == row_before && !confirms)) return;
  if (confirms) {
    selectRow(now.row());
    event->accept();
  }
  if (select_cell_) select_cell_(now.column(), now.row() + 1);
}

// The list highlights whole rows, so Home and End go to its first and last
// row, as in the Win32 list, rather than along the row.
QModelIndex DeviceGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
  return QTableWidget::moveCursor(action, modifiers);
}

void DeviceGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like any other.
  mousePressEvent(event);
}

void DeviceGrid::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton || following_press_) {
    QTableWidget::mouseMoveEvent(event);
  } else {
    event->accept();
  }
}

void DeviceGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (following_press_) {
    QTableWidget::mouseReleaseEvent(event);
  } else {
    event->accept();
  }
  // buttons() holds what is still down after this release, so the flag lasts until the last button
  // is up.
  if (event->buttons() == Qt::NoButton) following_press_ = false;
}

void DeviceGrid::changeEvent(QEvent* event) {
  QTableWidget::changeEvent(event);
  // The header row is a row of the list and takes its font, although Qt
  // gives header views a font of their own.
  if (event->type() == QEvent::FontChange) horizontalHeader()->setFont(font());
}

bool DeviceGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    auto* press = static_cast<QMouseEvent*>(event);
    // Gives -1 right of the last column, which is reported as row 0, column -1.
    const int column = horizontalHeader()->logicalIndexAt(press->position().toPoint());
    ReportPress(press, 0, column);
    return true;
  }
  return QTableWidget::eventFilter(watched, event);
}

}  // namespace vorlanth
