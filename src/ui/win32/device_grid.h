// The device list StringGrid1 as a Win32 list view: the header control is
// row 0, the list's items are rows 1 and on. The list holds no texts of its
// own (a virtual list, LVS_OWNERDATA): the cells live here and the list asks
// for those it draws.
//
// Rows and cells change in the list's cell store (ui::GridCells) at once
// (CellText always tells what the list shows); the list view learns of
// them in Flush(), one new item count and one invalidated span of rows for
// however many changes. The window's loop calls it once the datagrams
// waiting are read, or every kFlushInterval while they keep coming. Rows
// that went and came back between two Flushes come back as new rows,
// neither selected nor focused, as if the list view had seen them go; rows
// that stayed keep their state. docs/performance.md says why the list is
// handed its changes so, and why the list and its header are subclassed by
// replacing their window procedure.
//
// device_grid.cpp holds its messages and keys, device_grid_paint.cpp its
// painting (and its scaling for the system's DPI), device_grid_copy.cpp its
// copies to the clipboard.
#pragma once

#include <windows.h>
//
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "ui/grid_cells.h"
#include "ui/row_selection.h"
#include "ui/window_layout.h"

namespace vorlanth {

// The room a cell leaves left of its text, which the MAC column's width
// makes room for too.
inline constexpr int kCellTextInset = 2;

class DeviceGrid {
 public:
  // Presses on the list: row 0 is the header, -1 (and column -1) nowhere.
  using MouseDownHandler = std::function<void(ui::PointerButton button, int row, int column)>;
  // The keyboard moved the list's current row to `row`, or Enter or Space
  // was pressed on it; the list view has no current column, so column is 0.
  using SelectCellHandler = std::function<void(int column, int row)>;
  // The window styles the list must be made with.
  static constexpr DWORD kListStyle =
      LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;

  DeviceGrid() = default;
  ~DeviceGrid();
  DeviceGrid(const DeviceGrid&) = delete;
  DeviceGrid& operator=(const DeviceGrid&) = delete;

  // Takes over `list`, a list view made with kListStyle: its columns, row
  // and header heights, and its presses, which go to `mouse_down`.
  void Attach(HWND list, MouseDownHandler mouse_down);
  void SetSelectCellHandler(SelectCellHandler select_cell) {
    select_cell_ = std::move(select_cell);
  }
  // What copying the whole list gives (UTF-8), when the list's own cells
  // are not all there is to it.
  using WholeListText = std::function<std::string()>;
  void SetWholeListText(WholeListText text) { whole_list_text_ = std::move(text); }

  // Rows, the header row included.
  int RowCount() const { return cells_.RowCount(); }
  void SetRowCount(int rows);
  // Rows and columns outside the list are ignored.
  void SetCellText(int row, int column, std::string_view utf8);
  std::wstring CellText(int row, int column) const;
  // The clipboard gets the cell of list item `item` (-1: none) in
  // `column` (Ctrl+C copies the focused row's first: the list view has no
  // current column), or the whole list, header first, as tab-separated
  // lines (Ctrl+Shift+C); the list's context menu offers both, the cell
  // being the one pressed on.
  void CopyCell(int item, int column) const;
  void CopyWholeList() const;
  // The name column is `pixels` wider than the layout's, for a list made
  // wider than its layout.
  void SetExtraWidth(int pixels);
  // Makes data row `row` the selected and focused item, in view; the
  // changes waiting are handed over first, so that the item is there.
  void HighlightRow(int row);
  // Hands the changes since the last Flush to the list view; the first
  // rows it gets make the first of them the current one.
  void Flush();
  // Whether changes have waited for a Flush for kFlushInterval or longer.
  bool FlushIsOverdue(std::chrono::steady_clock::time_point now) const;
  static constexpr std::chrono::milliseconds kFlushInterval = ui::ListViewChangeLog::kFlushInterval;

  // The list's notifications to its parent (WM_NOTIFY): the texts it asks
  // for and its custom drawing. Sets `handled` when the notification was
  // the list's, with the result to return.
  LRESULT OnNotify(const NMHDR& header, bool& handled);

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK HeaderProc(HWND header, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT CallList(UINT message, WPARAM wparam, LPARAM lparam) const;
  void InvalidateChangedRows(int first_changed, int last_changed) const;
  // The layout's row height (the header's too) and a column's width, at
  // the system's DPI.
  int RowHeight() const;
  int LayoutColumnWidth(int column) const;
  // The MAC column as wide as a MAC text in the list's font, the name
  // column giving up what that and a vertical scroll bar take, so the
  // columns stay within the list and every MAC is drawn whole.
  void FitColumns() const;
  LRESULT OnListMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnListKey(UINT message, WPARAM wparam, LPARAM lparam);
  // The copy menu at `screen` (a point on the screen), for the cell of
  // `item` in `column`.
  void ShowCopyMenu(POINT screen, int item, int column) const;
  void GiveText(NMLVDISPINFOW& request) const;
  LRESULT DrawCell(NMLVCUSTOMDRAW& draw) const;
  void PaintHeader() const;

  HWND list_ = nullptr;
  HWND header_ = nullptr;
  HIMAGELIST row_height_images_ = nullptr;
  WNDPROC list_proc_ = nullptr;  // the list view's and the header's own
  WNDPROC header_proc_ = nullptr;
  MouseDownHandler mouse_down_;
  SelectCellHandler select_cell_;
  WholeListText whole_list_text_;
  int dpi_ = 96;  // the system's, which the layout's pixels are scaled to
  int extra_width_ = 0;

  ui::GridCells<std::wstring> cells_;
};

}  // namespace vorlanth
