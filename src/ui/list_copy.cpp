#include "ui/list_copy.h"

#include <algorithm>

namespace vorlanth::ui {
namespace {

std::string OnOneLine(std::string cell) {
  std::replace_if(
      cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return cell;
}

}  // namespace

std::string ListAsTabSeparatedText(const std::vector<ListRowTexts>& rows) {
  std::string text;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const ListRowTexts& cells = rows[row];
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

}  // namespace vorlanth::ui
