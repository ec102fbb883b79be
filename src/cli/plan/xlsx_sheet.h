// The first worksheet of a workbook (.xlsx) as rows of cell texts, the
// rows a CSV plan's reading gives, read within stated bounds so that a
// hostile file is refused rather than read without end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/plan/csv.h"

namespace vorlanth::cli {

// The most a member of the workbook may hold once unpacked.
inline constexpr std::size_t kMaxWorkbookMemberBytes = std::size_t{64} * 1024 * 1024;
// The most a member past kRatioCheckedFrom may unpack to, as a multiple of
// its packed size: text compresses well, but not a thousandfold.
inline constexpr std::size_t kMaxWorkbookRatio = 200;
inline constexpr std::size_t kRatioCheckedFrom = std::size_t{1024} * 1024;
// The highest row a plan's sheet may use: far more modules than any site
// has, far fewer than a sheet's last row.
inline constexpr int kMaxSheetRow = 100000;
// The last column a cell may be in: a plan has a score of columns, and
// notes beside them, but not a sheet's width.
inline constexpr int kMaxSheetColumn = 64;

// Why a workbook cannot be read.
enum class WorkbookProblem {
  None,
  OleFile,         // an old .xls or a password-protected workbook
  NotZip,          // a broken or truncated zip
  NoSheet,         // no worksheet where the workbook says it is
  MemberTooLarge,  // past kMaxWorkbookMemberBytes
  RatioTooHigh,    // past kMaxWorkbookRatio
  Doctype,         // a document type declaration, and with it entities
  TooManyRows,     // a row past kMaxSheetRow
  TooManyColumns,  // a cell past kMaxSheetColumn
  BadXml,
};

// A cell the sheet holds as a number, which a text column takes as the
// text the sheet shows.
struct NumberCell {
  int row = 0;     // 1-based
  int column = 0;  // 1-based
  std::string shown;
};

struct SheetRows {
  std::string sheet_name;
  std::vector<CsvRecord> records;  // line: the sheet's row number
  std::vector<NumberCell> numbers;
  WorkbookProblem problem = WorkbookProblem::None;
};

// Whether `bytes` start as a workbook or an old compound file does, which
// no CSV does.
bool LooksLikeWorkbook(std::string_view bytes);

// The first worksheet's rows, each cell's text as the sheet holds it
// (shared and inline strings, numbers, booleans, a formula's last value);
// a row that holds nothing is left out.
SheetRows ReadFirstSheet(std::string_view bytes);

// "C" for column 3, "AA" for 27.
std::string ColumnLetters(int column);

}  // namespace vorlanth::cli
