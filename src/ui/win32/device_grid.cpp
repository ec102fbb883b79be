#include "ui/win32/device_grid.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>

#include "ui/win32/dpi_scale.h"
#include "ui/win32/pointer_from.h"
#include "ui/win32/win32_text.h"
#include "ui/window_language.h"

namespace vorlanth {
namespace {

ui::PointerButton ButtonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return ui::PointerButton::Left;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return ui::PointerButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return ui::PointerButton::Middle;
    default:
      return ui::PointerButton::Other;
  }
}

}  // namespace

DeviceGrid::~DeviceGrid() {
  if (list_ != nullptr && IsWindow(list_)) {
    SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(list_proc_));
    SetWindowLongPtrW(list_, GWLP_USERDATA, 0);
  }
  if (header_ != nullptr && IsWindow(header_)) {
    SetWindowLongPtrW(header_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(header_proc_));
    SetWindowLongPtrW(header_, GWLP_USERDATA, 0);
  }
  if (row_height_images_ != nullptr) ImageList_Destroy(row_height_images_);
}

void DeviceGrid::Attach(HWND list, MouseDownHandler mouse_down) {
  list_ = list;
  mouse_down_ = std::move(mouse_down);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // A list view's rows are as high as its small images: an empty image list
  // of the layout's row height sets them.
  dpi_ = SystemDpi();
  row_height_images_ = ImageList_Create(1, RowHeight(), ILC_COLOR, 0, 1);
  ListView_SetImageList(list_, row_height_images_, LVSIL_SMALL);
  for (int column = 0; column < ui::kDeviceListColumns; ++column) {
    LVCOLUMNW entry{};
    entry.mask = LVCF_WIDTH | LVCF_FMT;
    entry.fmt = LVCFMT_LEFT;
    entry.cx = LayoutColumnWidth(column);
    ListView_InsertColumn(list_, column, &entry);
  }
  SetWindowLongPtrW(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  list_proc_ = PointerFrom<WNDPROC>(
      SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
  // The header row is as high as the others: the header takes the height
  // its layout gives, and the list lays its rows out below it.
  header_ = ListView_GetHeader(list_);
  SetWindowLongPtrW(header_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  header_proc_ = PointerFrom<WNDPROC>(
      SetWindowLongPtrW(header_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HeaderProc)));
  SetWindowPos(list_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void DeviceGrid::SetRowCount(int rows) { cells_.SetRowCount(rows); }

bool DeviceGrid::FlushIsOverdue(std::chrono::steady_clock::time_point now) const {
  return cells_.Changes().IsOverdue(now);
}

void DeviceGrid::Flush() {
  if (list_ == nullptr) return;
  const std::optional<ui::ListViewChanges> changes = cells_.Changes().Take(RowCount() - 1);
  if (!changes) return;
  // Rows that went and came back since the last Flush come back as new
  // rows, neither selected nor focused, as if the list view had seen them
  // go.
  if (changes->forget_state_from >= 0) {
    const int selected = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
    if (selected >= changes->forget_state_from)
      ListView_SetItemState(list_, selected, 0, LVIS_SELECTED);
    const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (focused >= changes->forget_state_from)
      ListView_SetItemState(list_, focused, 0, LVIS_FOCUSED);
  }
  if (changes->item_count) {
    // Only the rows that come or go are repainted.
    ListView_SetItemCountEx(list_, *changes->item_count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (changes->select_first) {
      ListView_SetItemState(list_, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  FitColumns();
  InvalidateChangedRows(changes->first_changed, changes->last_changed);
}

void DeviceGrid::HighlightRow(int row) {
  if (list_ == nullptr) return;
  Flush();
  const int item = row - 1;
  if (item < 0 || item >= ListView_GetItemCount(list_)) return;
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(list_, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list_, item, FALSE);
}

// One rectangle over the changed rows in view: the list view would
// invalidate each row of a span on its own, in view or not.
void DeviceGrid::InvalidateChangedRows(int first_changed, int last_changed) const {
  if (first_changed < 0) return;
  const int top = ListView_GetTopIndex(list_);
  const int first = std::max(first_changed, top);
  const int last = std::min(
      {last_changed, top + ListView_GetCountPerPage(list_), cells_.Changes().ItemsShown() - 1});
  if (first > last) return;
  RECT from;
  RECT to;
  if (!ListView_GetItemRect(list_, first, &from, LVIR_BOUNDS) ||
      !ListView_GetItemRect(list_, last, &to, LVIR_BOUNDS)) {
    return;
  }
  RECT rows;
  UnionRect(&rows, &from, &to);
  InvalidateRect(list_, &rows, FALSE);
}

void DeviceGrid::SetCellText(int row, int column, std::string_view utf8) {
  std::wstring text = Widen(utf8);
  if (row == 0 && column >= 0 && column < ui::kDeviceListColumns) {
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT;
    entry.pszText = text.data();
    ListView_SetColumn(list_, column, &entry);
  }
  cells_.SetCell(row, column, std::move(text));
}

std::wstring DeviceGrid::CellText(int row, int column) const { return cells_.Cell(row, column); }

LRESULT DeviceGrid::OnNotify(const NMHDR& header, bool& handled) {
  handled = false;
  if (header.hwndFrom != list_) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      handled = true;
      GiveText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      return 0;
    case NM_CUSTOMDRAW:
      handled = true;
      return DrawCell(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
    default:
      return 0;
  }
}

void DeviceGrid::GiveText(NMLVDISPINFOW& request) const {
  if ((request.item.mask & LVIF_TEXT) == 0 || request.item.pszText == nullptr ||
      request.item.cchTextMax <= 0) {
    return;
  }
  const std::wstring text = CellText(request.item.iItem + 1, request.item.iSubItem);
  const std::size_t room = static_cast<std::size_t>(request.item.cchTextMax) - 1;
  const std::size_t length = std::min(text.size(), room);
  std::copy_n(text.data(), length, request.item.pszText);
  request.item.pszText[length] = L'\0';
}

LRESULT DeviceGrid::CallList(UINT message, WPARAM wparam, LPARAM lparam) const {
  return CallWindowProcW(list_proc_, list_, message, wparam, lparam);
}

LRESULT CALLBACK DeviceGrid::ListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* grid = PointerFrom<DeviceGrid*>(GetWindowLongPtrW(list, GWLP_USERDATA));
  if (grid == nullptr) return DefWindowProcW(list, message, wparam, lparam);
  // Nothing may unwind through the system's code that called us.
  try {
    return grid->OnListMessage(message, wparam, lparam);
  } catch (...) {
    return grid->CallList(message, wparam, lparam);
  }
}

LRESULT DeviceGrid::OnListMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // What the list view does with the pointer or the keys it must do on the
  // rows there are now.
  if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
      (message >= WM_KEYFIRST && message <= WM_KEYLAST)) {
    Flush();
  }
  if (message == WM_KEYDOWN || message == WM_CHAR) return OnListKey(message, wparam, lparam);
  // The menu key or Shift+F10 (the point is -1,-1): at the focused row.
  if (message == WM_CONTEXTMENU) {
    POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    RECT row{};
    const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (at.x == -1 && at.y == -1 && focused >= 0 &&
        ListView_GetItemRect(list_, focused, &row, LVIR_BOUNDS)) {
      at = {row.left + 8, row.bottom};
      ClientToScreen(list_, &at);
    }
    ShowCopyMenu(at, focused, 0);
    return 0;
  }
  // Enter on the list is the list's, not the window's default button.
  if (message == WM_GETDLGCODE) {
    const auto* key = PointerFrom<const MSG*>(lparam);
    const LRESULT wanted = CallList(message, wparam, lparam);
    if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
      return wanted | DLGC_WANTMESSAGE;
    }
    return wanted;
  }
  const ui::PointerButton button = ButtonOf(message);
  if (button == ui::PointerButton::Other) return CallList(message, wparam, lparam);

  // The cell under the pointer, in the list's own coordinates: the header
  // is row 0 (it is a control of its own, so presses here are never on it).
  LVHITTESTINFO hit{};
  hit.pt = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  const int item = ListView_SubItemHitTest(list_, &hit);
  const bool on_cell = item >= 0 && (hit.flags & LVHT_ONITEM) != 0;
  const int row = on_cell ? item + 1 : -1;
  const int column = on_cell ? hit.iSubItem : -1;

  // Only a left press moves the list's highlight; any other press is kept
  // from the list, so it changes nothing.
  LRESULT result = 0;
  if (button == ui::PointerButton::Left) result = CallList(message, wparam, lparam);
  if (mouse_down_) mouse_down_(button, row, column);
  // A right press shows the copy menu and changes nothing else; a cell
  // copied from it is the one pressed on (off the cells, the focused
  // row's first).
  if (button == ui::PointerButton::Right && (message == WM_RBUTTONDOWN)) {
    POINT at = hit.pt;
    ClientToScreen(list_, &at);
    if (on_cell) {
      ShowCopyMenu(at, item, column);
    } else {
      ShowCopyMenu(at, ListView_GetNextItem(list_, -1, LVNI_FOCUSED), 0);
    }
  }
  return result;
}

// A key that moves the focused row (the arrows, Home, End, the page keys
// and a typed letter that finds a row) selects the row it lands on; Enter
// and Space select the focused row where it is.
LRESULT DeviceGrid::OnListKey(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == 'C' && GetKeyState(VK_CONTROL) < 0 &&
      GetKeyState(VK_MENU) >= 0) {
    if (GetKeyState(VK_SHIFT) < 0) {
      CopyWholeList();
    } else {
      CopyCell(ListView_GetNextItem(list_, -1, LVNI_FOCUSED), 0);
    }
    return 0;
  }
  const int before = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  const LRESULT result = CallList(message, wparam, lparam);
  const int after = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  const bool confirms = message == WM_KEYDOWN && (wparam == VK_RETURN || wparam == VK_SPACE);
  if (after < 0 || (after == before && !confirms)) return result;
  // With Ctrl held the list view moves only its focus: the highlight goes
  // with the row that is selected.
  ListView_SetItemState(list_, after, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (select_cell_) select_cell_(0, after + 1);
  return result;
}

LRESULT CALLBACK DeviceGrid::HeaderProc(HWND header, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* grid = PointerFrom<DeviceGrid*>(GetWindowLongPtrW(header, GWLP_USERDATA));
  if (grid == nullptr) return DefWindowProcW(header, message, wparam, lparam);
  if (message == WM_PAINT) {
    grid->PaintHeader();
    return 0;
  }
  const LRESULT result = CallWindowProcW(grid->header_proc_, header, message, wparam, lparam);
  // The texts are centred in the whole height, so a new height moves them.
  if (message == WM_SIZE) InvalidateRect(header, nullptr, FALSE);
  if (message == HDM_LAYOUT && result != 0) {
    PointerFrom<HDLAYOUT*>(lparam)->pwpos->cy = grid->RowHeight();
  }
  return result;
}

}  // namespace vorlanth
