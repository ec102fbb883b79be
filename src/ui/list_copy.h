// The device list as text for the clipboard: tab-separated, one line a
// row, header first. Texts are UTF-8.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "ui/device_table.h"
#include "ui/window_layout.h"

namespace vorlanth::ui {

using ListRowTexts = std::array<std::string, kDeviceListColumns>;

// The rows as lines of cells separated by tabs, each line ended by "\n";
// `rows` starts with the header. Rows whose cells are all empty (the list's
// blank rows before a search) are left out. A tab or line break inside a
// cell becomes a space, so every line stays one row of three cells.
std::string ListAsTabSeparatedText(const std::vector<ListRowTexts>& rows);

// The same of a list of `rows` rows, header first, whose UTF-8 cell texts
// `cell(row, column)` gives.
template <class CellText>
std::string ListAsTabSeparatedText(int rows, const CellText& cell) {
  std::vector<ListRowTexts> texts(static_cast<std::size_t>(std::max(rows, 0)));
  for (std::size_t row = 0; row < texts.size(); ++row) {
    for (std::size_t column = 0; column < texts[row].size(); ++column) {
      texts[row][column] = cell(static_cast<int>(row), static_cast<int>(column));
    }
  }
  return ListAsTabSeparatedText(texts);
}

// Every module of the table with every setting its answer showed (ID,
// module MAC, name, IP, mask, gateway, NTP server, interval), in the order
// and under the heads of the command line's search list, in the window's
// language, written as above.
std::string ModuleListText(const DeviceTable& table);

}  // namespace vorlanth::ui
