// The device list as text for the clipboard: tab-separated, one line a
// row, header first. Texts are UTF-8.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/window_layout.h"

namespace vorlanth::ui {

using ListRowTexts = std::array<std::string, kDeviceListColumns>;

// The rows as lines of cells separated by tabs, each line ended by "\n";
// `rows` starts with the header. Rows whose cells are all empty (the list's
// blank rows before a search) are left out. A tab or line break inside a
// cell becomes a space, so every line stays one row of three cells.
std::string ListAsTabSeparatedText(const std::vector<ListRowTexts>& rows);

}  // namespace vorlanth::ui
