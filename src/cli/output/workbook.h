// Office Open XML workbooks (.xlsx) the command line writes: one sheet of
// rows under a frozen, bold header, and a sheet saying what each column
// means. Built only where the workbook library is (not the Windows build).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlanth::cli {

// How a column's cells are stored. Text cells (and the columns themselves)
// carry the text number format, so that a spreadsheet keeps `0101`, `3/4`
// or `=1+1` as written, also when the technician types it anew; a number
// cell holds a decimal integer as a number, any other text as text.
enum class CellType { Text, Number };

struct WorkbookColumn {
  std::string name;  // the header cell
  CellType type = CellType::Text;
  std::string note{};  // what the column means, on the notes sheet
};

struct WorkbookContent {
  std::string sheet_name;        // the rows' sheet, the first
  std::string notes_sheet_name;  // the notes' sheet, after it
  std::string notes_column_head{};
  std::string notes_meaning_head{};
  std::vector<WorkbookColumn> columns{};
  std::vector<std::vector<std::string>> rows{};  // UTF-8; an empty cell stays blank
};

// The widest a column is made, in characters, however long its cells are.
inline constexpr double kMaxColumnWidth = 60;

// Whether `path` names a workbook: it ends in ".xlsx", in any case.
bool NamesWorkbook(std::string_view path);

// The whole workbook's bytes, or nothing with the reason in `error`.
std::optional<std::string> WorkbookBytes(const WorkbookContent& content, std::string& error);

}  // namespace vorlanth::cli
