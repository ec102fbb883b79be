// The device list's painting: its cells and its header row.
#include <algorithm>
#include <array>
#include <string_view>

#include "ui/win32/device_grid.h"
#include "ui/win32/pointer_from.h"

namespace vorlanth {
namespace {

// A text a little too wide for its cell has its letters drawn up to this
// many pixels closer, so that a MAC text shows all its digits.
constexpr int kMostTightening = 1;

// Draws `text` left in `box`, vertically centred, cut at the box's edge.
void DrawCellText(HDC context, const std::wstring& text, RECT box) {
  box.left += kCellTextInset;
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

}  // namespace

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
