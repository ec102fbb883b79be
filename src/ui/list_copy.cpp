#include "ui/list_copy.h"

#include <algorithm>

#include "engine/settings.h"
#include "ui/window_language.h"

namespace vorlanth::ui {
namespace {

std::string OnOneLine(std::string cell) {
  std::replace_if(
      cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return cell;
}

// The rows as ListAsTabSeparatedText writes them, whatever their count of
// cells.
template <class Rows>
std::string TabSeparated(const Rows& rows) {
  std::string text;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const auto& cells = rows[row];
    if (row > 0 && std::all_of(cells.begin(), cells.end(),
                               [](const std::string& cell) { return cell.empty(); })) {
      continue;
    }
    for (std::size_t column = 0; column < cells.size(); ++column) {
      if (column > 0) text += '\t';
      text += OnOneLine(cells[column]);
    }
    text += '\n';
  }
  return text;
}

}  // namespace

std::string ListAsTabSeparatedText(const std::vector<ListRowTexts>& rows) {
  return TabSeparated(rows);
}

std::string ModuleListText(const DeviceTable& table) {
  std::vector<int> order;
  for (int row = 1; row <= table.DeviceCount(); ++row) order.push_back(row);
  std::stable_sort(order.begin(), order.end(), [&table](int a, int b) {
    return ListingKeyOf(table.Row(a)) < ListingKeyOf(table.Row(b));
  });
  std::vector<std::vector<std::string>> rows(1);
  for (const texts::Txt column : texts::kModuleListColumns) rows[0].push_back(WindowText(column));
  for (const int row : order) rows.push_back(ListedCells(ValuesOf(table.Row(row))));
  return TabSeparated(rows);
}

}  // namespace vorlanth::ui
