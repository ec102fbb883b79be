// Comma-separated values as RFC 4180 has them: fields with a separator, a
// double quote or a line break are quoted, a double quote inside is
// doubled. Spreadsheet programs also separate by semicolons (where the
// comma is the decimal sign) or tabs ("Unicode text"), with the same
// quoting. What this side writes is UTF-8, starts with a byte-order mark
// and ends lines with CR LF, so that spreadsheet programs show Chinese
// names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlanth::cli {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

struct CsvRecord {
  int line = 0;  // the line (1-based) the record starts on
  std::vector<std::string> fields;
};

struct CsvError {
  int line = 0;
  enum class Problem { UnclosedQuote, TextAfterQuote } problem = Problem::UnclosedQuote;
};

struct CsvDocument {
  std::vector<CsvRecord> records;
  std::optional<CsvError> error;  // reading stopped at the first error
};

// The separators a file may use, in the order a tie is settled.
inline constexpr std::string_view kCsvSeparators = ",;\t";

// The separator of a file: whichever of comma, semicolon and tab its first
// line (up to the first line break outside quotes) holds most of outside
// quotes; a comma when it holds none of them.
char CsvSeparatorOf(std::string_view text);

// Reads a whole file: a leading byte-order mark is skipped; lines may end in
// CR LF, LF or CR. A quoted field runs to its closing quote, line breaks
// included; after it only the separator or the end of the line may follow.
// An unquoted field is taken as it stands. Lines with nothing on them are
// left out. Never throws.
CsvDocument ReadCsv(std::string_view text, char separator = ',');
// The same, handing each record to `take` as it is read, so that a long
// file is never held as records all at once; the error reading stopped at.
std::optional<CsvError> ReadCsvRecords(std::string_view text, char separator,
                                       const std::function<void(CsvRecord&)>& take);

// Where a CSV goes: a file is for spreadsheets (a byte-order mark, so that
// they read UTF-8, and CR LF); what standard output takes is for the
// platform's text tools (no mark; LF, or CR LF on Windows).
enum class CsvTarget { File, StandardOutput };

// How lines end for `target`.
std::string_view CsvLineEnd(CsvTarget target);

// One record, fields quoted where needed, separated by commas and ended by
// `line_end`.
std::string CsvRow(const std::vector<std::string>& fields, std::string_view line_end = "\r\n");

// What an exported cell that a spreadsheet would run as a formula is
// written behind, so that it opens as text: a single quote, and the cell
// quoted (CsvRow quotes every field that starts with it).
inline constexpr char kFormulaGuard = '\'';

// `cell` behind the formula guard when a spreadsheet would run it, or when
// it starts with the guard before such a text (so that taking the guard off
// never changes a cell the guard was not put before); else as it is.
std::string WithFormulaGuard(std::string_view cell);

// A cell as it was before WithFormulaGuard: one guard taken off where it
// was put, every other cell as it is.
std::string_view WithoutFormulaGuard(std::string_view cell);

// The line (1-based) that text[offset] is on, CR LF, LF and a lone CR each
// ending one; an offset at or past the end is on the line after the last
// line break.
int LineOf(std::string_view text, std::size_t offset);

// Where `text` stops being well-formed UTF-8: the line (1-based) of the
// first bad byte, or nothing when all of it is.
std::optional<int> FirstLineNotUtf8(std::string_view text);

// The lines (1-based, as LineOf counts them) that hold bytes beyond ASCII,
// split by whether each is well-formed UTF-8 on its own: a file pasted
// together from two encodings has lines of both.
struct LinesBeyondAscii {
  std::vector<int> utf8;
  std::vector<int> not_utf8;
};
LinesBeyondAscii SortLinesBeyondAscii(std::string_view text);

}  // namespace vorlanth::cli
