// The device list's sizes at the system's DPI: its rows' and header's
// height and its columns' widths, from the layout's 96-dpi pixels.
#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

#include "ui/win32/device_grid.h"
#include "ui/win32/dpi_scale.h"
#include "ui/win32/pointer_from.h"

namespace vorlanth {
namespace {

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

}  // namespace

int DeviceGrid::RowHeight() const { return Scaled(ui::kDeviceListRowHeight, dpi_); }

int DeviceGrid::LayoutColumnWidth(int column) const {
  return Scaled(ui::kDeviceListColumnWidths[static_cast<std::size_t>(column)], dpi_);
}

void DeviceGrid::FitColumns() const {
  constexpr int kNameColumn = 0;
  constexpr int kMacColumn = 2;
  constexpr int kNarrowestName = 40;
  HDC context = GetDC(list_);
  const HGDIOBJ previous =
      SelectObject(context, PointerFrom<HGDIOBJ>(SendMessageW(list_, WM_GETFONT, 0, 0)));
  const int mac_text = WidestMacText(context) + 2 * kCellTextInset;
  SelectObject(context, previous);
  ReleaseDC(list_, context);

  std::array<int, ui::kDeviceListColumns> widths{};
  for (int column = 0; column < ui::kDeviceListColumns; ++column) {
    widths[static_cast<std::size_t>(column)] = LayoutColumnWidth(column);
  }
  widths[kNameColumn] += extra_width_;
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

void DeviceGrid::SetExtraWidth(int pixels) {
  extra_width_ = std::max(0, pixels);
  if (list_ != nullptr) FitColumns();
}

}  // namespace vorlanth
