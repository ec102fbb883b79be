// The device list: a header row over the module rows, three fixed columns,
// whole-row highlight, no editing. Presses are reported with the list's own
// cell coordinates, in which the header is row 0.
#pragma once

#include <QTableWidget>
#include <functional>
#include <string>
#include <string_view>

#include "ui/row_selection.h"
#include "ui/window_layout.h"

namespace vorlanth {

class DeviceGrid : public QTableWidget {
 public:
  // Called for every mouse press on the list, after the list itself has
  // handled it. Row and column are -1 when the pointer is outside all cells.
  using MouseDownHandler = std::function<void(ui::PointerButton button, int row, int column)>;
  // Called when a key moved the current cell to another row, or Enter or
  // Space was pressed on it, with the current cell after the key.
  using SelectCellHandler = std::function<void(int column, int row)>;

  explicit DeviceGrid(QWidget* parent = nullptr);

  void SetMouseDownHandler(MouseDownHandler handler);
  void SetSelectCellHandler(SelectCellHandler handler);
  // What copying the whole list gives (UTF-8), when the list's own cells
  // are not all there is to it.
  using WholeListText = std::function<std::string()>;
  void SetWholeListText(WholeListText text) { whole_list_text_ = std::move(text); }

  // Rows of the list, the header row included.
  int RowCount() const;
  void SetRowCount(int rows);
  // Text of a cell; row 0 is the header.
  QString CellText(int row, int column) const;
  // Sets a cell's text (UTF-8); a cell outside the list is ignored.
  void SetCellText(int row, int column, std::string_view utf8);
  // The clipboard gets the current cell's text (Ctrl+C), or the whole
  // list, header first, as tab-separated lines (Ctrl+Shift+C); the list's
  // context menu offers both, its cell the one pressed on.
  void CopyCurrentCell() const;
  void CopyWholeList() const;
  // The name column is `pixels` wider than the layout's, for a list made
  // wider than its layout.
  void SetExtraWidth(int pixels);
  // The clipboard gets the text of `cell` (a cell of the list's model).
  void CopyCell(const QModelIndex& cell) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Shift+F10 and the menu key.
  void OpenMenuFromKeyboard();
  void resizeEvent(QResizeEvent* event) override;

 private:
  int extra_width_ = 0;
  void ReportPress(QMouseEvent* event, int row, int column);
  // The layout's column widths, the name column narrower by what a
  // vertical scroll bar takes, so the whole MAC stays in view.
  void FitColumns();

  MouseDownHandler mouse_down_;
  SelectCellHandler select_cell_;
  WholeListText whole_list_text_;
  // Whether the list itself is following the current press (a left press on
  // a cell): only then may it move the highlight or drag a range.
  bool following_press_ = false;
};

}  // namespace vorlanth
