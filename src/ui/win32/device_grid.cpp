#include "ui/win32/device_grid.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <vector>

#include "ui/list_copy.h"
#include "ui/text_catalog.h"
#include "ui/ui_language.h"
#include "ui/win32/dpi_scale.h"
#include "ui/win32/pointer_from.h"
#include "ui/win32/win32_text.h"

namespace vorlanth {
namespace {

// The room a cell leaves left of its text.
constexpr int kTextInset = 2;
// A text a little too wide for its cell has its letters drawn up to this
// many pixels closer, so that a MAC text shows all its digits.
constexpr int kMostTightening = 1;

// Draws `text` left in `box`, vertically centred, cut at the box's edge.
void DrawCellText(HDC context, const std::wstring& text, RECT box) {
  box.left += kTextInset;
  const int length = static_cast<int>(text.size());
  SIZE extent{};
  GetTextExtentPoint32W(context, text.c_str(), length, &extent);
  const int room = static_cast<int>(box.right - box.left);
  int closer = 0;
  if (extent.cx > room && length > 1) {
    const int gaps = length - 1;
    closer = std::min(kMostTightening, static_cast<int>((extent.cx - room + gaps - 1) / gaps));
  }
  const int extra = SetTextCharacterExtra(context, -closer);
  DrawTextW(context, text.c_str(), length, &box,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextCharacterExtra(context, extra);
}

// The width of the widest MAC text "XX:XX:XX:XX:XX:XX" in the font
// selected into `context`.
int WidestMacText(HDC context) {
  int widest_digit = 0;
  for (const wchar_t digit : std::wstring_view(L"0123456789ABCDEF")) {
    SIZE extent{};
    GetTextExtentPoint32W(context, &digit, 1, &extent);
    widest_digit = std::max(widest_digit, static_cast<int>(extent.cx));
  }
  SIZE colon{};
  GetTextExtentPoint32W(context, L":", 1, &colon);
  constexpr int kDigits = 12;
  constexpr int kColons = 5;
  return kDigits * widest_digit + kColons * static_cast<int>(colon.cx);
}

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
  row_height_images_ = ImageList_Create(1, Scaled(ui::kDeviceListRowHeight, dpi_), ILC_COLOR, 0, 1);
  ListView_SetImageList(list_, row_height_images_, LVSIL_SMALL);
  for (int column = 0; column < ui::kDeviceListColumns; ++column) {
    LVCOLUMNW entry{};
    entry.mask = LVCF_WIDTH | LVCF_FMT;
    entry.fmt = LVCFMT_LEFT;
    entry.cx = Scaled(ui::kDeviceListColumnWidths[static_cast<std::size_t>(column)], dpi_);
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

void DeviceGrid::SetRowCount(int rows) {
  const std::size_t wanted = static_cast<std::size_t>(std::max(rows, 1));
  if (wanted == rows_.size()) return;
  rows_.resize(wanted);
  fewest_items_ = std::min(fewest_items_, static_cast<int>(wanted) - 1);
  MarkChanged(-1);
}

void DeviceGrid::MarkChanged(int item) {
  if (!changed_) changed_since_ = std::chrono::steady_clock::now();
  changed_ = true;
  if (item < 0) return;
  first_changed_ = first_changed_ < 0 ? item : std::min(first_changed_, item);
  last_changed_ = std::max(last_changed_, item);
}

bool DeviceGrid::FlushIsOverdue(std::chrono::steady_clock::time_point now) const {
  return changed_ && now - changed_since_ >= kFlushInterval;
}

void DeviceGrid::Flush() {
  if (list_ == nullptr || !changed_) return;
  changed_ = false;
  const int items = RowCount() - 1;
  // Rows that went and came back since the last Flush come back as new
  // rows, neither selected nor focused, as if the list view had seen them
  // go; setting its count twice would lay it out twice.
  if (fewest_items_ < std::min(items, items_shown_)) {
    const int selected = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
    if (selected >= fewest_items_) ListView_SetItemState(list_, selected, 0, LVIS_SELECTED);
    const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (focused >= fewest_items_) ListView_SetItemState(list_, focused, 0, LVIS_FOCUSED);
    if (fewest_items_ == 0) items_shown_ = 0;
  }
  fewest_items_ = items;
  if (items != items_shown_) {
    const bool first_rows = items_shown_ == 0;
    // Only the rows that come or go are repainted.
    ListView_SetItemCountEx(list_, items, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    items_shown_ = items;
    // At start the first data row is the current one.
    if (first_rows && items > 0) {
      ListView_SetItemState(list_, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  FitColumns();
  InvalidateChangedRows();
  first_changed_ = -1;
  last_changed_ = -1;
}

void DeviceGrid::FitColumns() const {
  constexpr int kNameColumn = 0;
  constexpr int kMacColumn = 2;
  constexpr int kNarrowestName = 40;
  HDC context = GetDC(list_);
  const HGDIOBJ previous =
      SelectObject(context, PointerFrom<HGDIOBJ>(SendMessageW(list_, WM_GETFONT, 0, 0)));
  const int mac_text = WidestMacText(context) + 2 * kTextInset;
  SelectObject(context, previous);
  ReleaseDC(list_, context);

  std::array<int, ui::kDeviceListColumns> widths{};
  std::transform(ui::kDeviceListColumnWidths.begin(), ui::kDeviceListColumnWidths.end(),
                 widths.begin(), [this](int width) { return Scaled(width, dpi_); });
  const int layout_total = std::accumulate(widths.begin(), widths.end(), 0);
  RECT client{};
  GetClientRect(list_, &client);
  const int room = std::min(layout_total, static_cast<int>(client.right));
  widths[kMacColumn] = std::max(widths[kMacColumn], mac_text);
  const int total = std::accumulate(widths.begin(), widths.end(), 0);
  if (total > room)
    widths[kNameColumn] = std::max(kNarrowestName, widths[kNameColumn] - (total - room));
  for (int column = 0; column < ui::kDeviceListColumns; ++column) {
    const int width = widths[static_cast<std::size_t>(column)];
    if (ListView_GetColumnWidth(list_, column) != width)
      ListView_SetColumnWidth(list_, column, width);
  }
}

// One rectangle over the changed rows in view: the list view would
// invalidate each row of a span on its own, in view or not.
void DeviceGrid::InvalidateChangedRows() const {
  if (first_changed_ < 0) return;
  const int top = ListView_GetTopIndex(list_);
  const int first = std::max(first_changed_, top);
  const int last =
      std::min({last_changed_, top + ListView_GetCountPerPage(list_), items_shown_ - 1});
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
  if (row < 0 || row >= RowCount() || column < 0 || column >= ui::kDeviceListColumns) return;
  std::wstring& cell = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  cell = Widen(utf8);
  if (row == 0) {
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT;
    entry.pszText = cell.data();
    ListView_SetColumn(list_, column, &entry);
    return;
  }
  MarkChanged(row - 1);
}

std::wstring DeviceGrid::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ui::kDeviceListColumns) return {};
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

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

// The list view would end a cell text that does not fit with "..."; the
// device list draws its cells itself, as a grid does.
LRESULT DeviceGrid::DrawCell(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    // NOLINTNEXTLINE(bugprone-branch-clone): two answers to two stages, of one value.
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      break;
    default:
      return CDRF_DODEFAULT;
  }
  const int item = static_cast<int>(draw.nmcd.dwItemSpec);
  const int column = draw.iSubItem;
  RECT cell;
  if (!ListView_GetSubItemRect(list_, item, column, column == 0 ? LVIR_LABEL : LVIR_BOUNDS,
                               &cell)) {
    return CDRF_DODEFAULT;
  }
  // The first column's bounds are the whole row's; its label leaves out
  // the (empty) image, which the text takes too.
  if (column == 0) {
    RECT whole;
    ListView_GetSubItemRect(list_, item, 0, LVIR_BOUNDS, &whole);
    cell.left = whole.left;
  }
  // The highlight looks the same whether or not the list has the focus:
  // the system's pale colour for a list without it can hardly be told from
  // the window's.
  const bool highlighted = ListView_GetItemState(list_, item, LVIS_SELECTED) != 0;
  const int background = highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  const int text_colour = highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
  FillRect(draw.nmcd.hdc, &cell, GetSysColorBrush(background));

  SetBkMode(draw.nmcd.hdc, TRANSPARENT);
  SetTextColor(draw.nmcd.hdc, GetSysColor(text_colour));
  DrawCellText(draw.nmcd.hdc, CellText(item + 1, column), cell);
  return CDRF_SKIPDEFAULT;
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
    ShowCopyMenu(at, 0);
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
  // copied from it is in the focused row.
  if (button == ui::PointerButton::Right && (message == WM_RBUTTONDOWN)) {
    POINT at = hit.pt;
    ClientToScreen(list_, &at);
    ShowCopyMenu(at, column >= 0 ? column : 0);
  }
  return result;
}

// A key that moves the focused row (the arrows, Home, End, the page keys
// and a typed letter that finds a row) selects the row it lands on; Enter
// and Space select the focused row where it is.
namespace {

// Puts `text` (UTF-8, lines ended by "\n") on the clipboard as Windows
// text, lines ended by CR LF.
void PutOnClipboard(HWND owner, std::string_view text) {
  std::wstring wide;
  for (const wchar_t c : Widen(text)) {
    if (c == L'\n') wide += L'\r';
    wide += c;
  }
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return;
  std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  if (OpenClipboard(owner) == 0) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  CloseClipboard();
}

}  // namespace

void DeviceGrid::CopyCell(int column) const {
  const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  if (focused < 0) return;
  PutOnClipboard(list_, Narrow(CellText(focused + 1, column)));
}

void DeviceGrid::CopyWholeList() const {
  std::vector<ui::ListRowTexts> rows;
  for (const Row& row : rows_) {
    ui::ListRowTexts& cells = rows.emplace_back();
    std::transform(row.begin(), row.end(), cells.begin(),
                   [](const std::wstring& cell) { return Narrow(cell); });
  }
  PutOnClipboard(list_, ui::ListAsTabSeparatedText(rows));
}

void DeviceGrid::ShowCopyMenu(POINT screen, int column) const {
  enum : UINT { kCopyCell = 1, kCopyList };
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kCopyCell,
              Widen(ui::InUiLanguage(ui::ChineseText("CopyCell"))).c_str());
  AppendMenuW(menu, MF_STRING, kCopyList,
              Widen(ui::InUiLanguage(ui::ChineseText("CopyList"))).c_str());
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, list_, nullptr));
  DestroyMenu(menu);
  if (chosen == kCopyCell) CopyCell(column);
  if (chosen == kCopyList) CopyWholeList();
}

LRESULT DeviceGrid::OnListKey(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == 'C' && GetKeyState(VK_CONTROL) < 0 &&
      GetKeyState(VK_MENU) >= 0) {
    if (GetKeyState(VK_SHIFT) < 0) {
      CopyWholeList();
    } else {
      CopyCell(0);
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
    PointerFrom<HDLAYOUT*>(lparam)->pwpos->cy = Scaled(ui::kDeviceListRowHeight, grid->dpi_);
  }
  return result;
}

// The header control lays its texts out for the height it was made with;
// the header row is painted here, its texts centred in its full height.
void DeviceGrid::PaintHeader() const {
  PAINTSTRUCT paint;
  HDC context = BeginPaint(header_, &paint);
  RECT client;
  GetClientRect(header_, &client);
  const HGDIOBJ previous =
      SelectObject(context, PointerFrom<HGDIOBJ>(SendMessageW(header_, WM_GETFONT, 0, 0)));
  SetBkMode(context, TRANSPARENT);
  SetTextColor(context, GetSysColor(COLOR_BTNTEXT));
  int right = client.left;
  const int columns = Header_GetItemCount(header_);
  for (int column = 0; column < columns; ++column) {
    RECT cell;
    if (!Header_GetItemRect(header_, column, &cell)) continue;
    cell.top = client.top;
    cell.bottom = client.bottom;
    DrawEdge(context, &cell, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
    DrawCellText(context, CellText(0, column), cell);
    right = std::max(right, static_cast<int>(cell.right));
  }
  // Past the last column, an empty section.
  RECT rest{right, client.top, std::max(right, static_cast<int>(client.right)), client.bottom};
  if (rest.right > rest.left) DrawEdge(context, &rest, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
  SelectObject(context, previous);
  EndPaint(header_, &paint);
}

}  // namespace vorlanth
