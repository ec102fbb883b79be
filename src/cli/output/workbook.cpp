/*
 * Builds an .xlsx file through libxlsxwriter and hands it back as bytes. WorkbookBytes makes a
 * scratch file, has WorkbookWriter fill and close it, then reads it back; the library puts the
 * file together only on closing, so the reading must come last. Both helper classes clean up in
 * their destructors, which covers the early returns too. NamesWorkbook stands apart and looks only
 * at a path's ending.
 */
#include "cli/output/workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/output/output.h"
#include "cli/plan/file_io.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace vorlanth::cli {

// Folds ASCII capitals by hand, whatever the locale: "Report.XLSX" matches, "report.xlsx.csv" does
// not. Only the path's side is folded, so the suffix must stay in lower case.
bool NamesWorkbook(std::string_view path) {
  constexpr std::string_view kSuffix = ".xlsx";
  if (path.size() < kSuffix.size()) return false;
  const std::string_view end = path.substr(path.size() - kSuffix.size());
  return std::equal(end.begin(), end.end(), kSuffix.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

namespace {

// The built-in number format "@", text, which every spreadsheet program
// knows by this index.
constexpr std::uint8_t kTextFormat = 49;

// A decimal integer, as a number cell holds it.
std::optional<double> IntegerOf(const std::string& text) {
  // A double holds every integer of up to 15 digits exactly. The test for empty is needed because
  // all_of accepts an empty text. A sign or a point, as in "-5" or "1.5", gives nothing, and the
  // cell is then written as text.
  if (text.empty() || text.size() > 15) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::strtod(text.c_str(), nullptr);
}

// The width of a column that shows its widest cell, header included.
double WidthOf(const WorkbookContent& content, std::size_t column) {
  // A row may be shorter than the columns and is then skipped for the missing ones. A widest cell
  // of 10 gives a width of 12, unless the cap is lower.
  std::size_t widest = DisplayWidth(content.columns[column].name);
  for (const auto& row : content.rows) {
    if (column < row.size()) widest = std::max(widest, DisplayWidth(row[column]));
  }
  return std::min(static_cast<double>(widest) + 2, kMaxColumnWidth);
}

#ifdef _WIN32
// mkstemp's work by UTF-16 path, so that a temporary folder under a user
// name in Chinese serves; the UTF-8 path of the new file, or nothing.
std::string MakeScratchFile(const std::filesystem::path& pattern) {
  std::wstring name = pattern.wstring();
  // This only fills in a free name and creates nothing. _O_EXCL below makes the open fail if that
  // name has been taken in the meantime.
  if (_wmktemp_s(name.data(), name.size() + 1) != 0) return {};
  const int descriptor =
      _wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) return {};
  _close(descriptor);
  return Utf8Of(name);
}
#else
std::string MakeScratchFile(const std::filesystem::path& pattern) {
  std::string name = pattern.string();
  // Replaces the X's in place, so name holds the real path afterwards. The descriptor is closed at
  // once because the library opens the file by name.
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) return {};
  close(descriptor);
  return name;
}
#endif

// The library writes to a named file only (a UTF-8 name, on Windows too):
// a scratch file of its own, removed again whatever happens.
class ScratchFile {
 public:
  ScratchFile()
      : path_(MakeScratchFile(std::filesystem::temp_directory_path() / "vorlanth-xlsx-XXXXXX")) {}
  ~ScratchFile() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(PathOf(path_), ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Good for one Write, which closes the workbook; a second one returns the error for a workbook not
// started. The formats belong to the workbook and are freed with it, so they must not be used
// after closing.
class WorkbookWriter {
 public:
  explicit WorkbookWriter(const std::string& path) : workbook_(workbook_new(path.c_str())) {
    if (workbook_ == nullptr) return;
    head_ = workbook_add_format(workbook_);
    format_set_bold(head_);
    format_set_num_format_index(head_, kTextFormat);
    text_ = workbook_add_format(workbook_);
    format_set_num_format_index(text_, kTextFormat);
  }
  ~WorkbookWriter() {
    // A workbook never closed still holds the library's memory.
    if (workbook_ != nullptr) workbook_close(workbook_);
  }
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  bool Write(const WorkbookContent& content, std::string& error) {
    if (workbook_ == nullptr) {
      error = "cannot start the workbook";
      return false;
    }
    WriteRows(content);
    WriteNotes(content);
    // Closing writes the file and frees the workbook, even when it fails. The pointer is cleared
    // so that the destructor does not close it a second time.
    const lxw_error closed = workbook_close(workbook_);
    workbook_ = nullptr;
    if (closed != LXW_NO_ERROR) error = lxw_strerror(closed);
    return closed == LXW_NO_ERROR;
  }

 private:
  void WriteRows(const WorkbookContent& content) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, content.sheet_name.c_str());
    for (std::size_t c = 0; c < content.columns.size(); ++c) {
      const WorkbookColumn& column = content.columns[c];
      const auto col = static_cast<lxw_col_t>(c);
      // The column's own format also covers cells that are not written, so a value typed later
      // into a blank text cell stays text.
      worksheet_set_column(sheet, col, col, WidthOf(content, c),
                           column.type == CellType::Text ? text_ : nullptr);
      worksheet_write_string(sheet, 0, col, column.name.c_str(), head_);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    for (std::size_t r = 0; r < content.rows.size(); ++r) {
      const auto& row = content.rows[r];
      // Row 0 is the header, so the first data row goes to row 1.
      const auto at = static_cast<lxw_row_t>(r + 1);
      for (std::size_t c = 0; c < row.size() && c < content.columns.size(); ++c) {
        const std::string& cell = row[c];
        if (cell.empty()) continue;
        const auto col = static_cast<lxw_col_t>(c);
        const auto number =
            content.columns[c].type == CellType::Number ? IntegerOf(cell) : std::nullopt;
        // A number column's cell that is no plain integer falls through to text, so its content is
        // kept as it stands.
        if (number) {
          worksheet_write_number(sheet, at, col, *number, nullptr);
        } else {
          worksheet_write_string(sheet, at, col, cell.c_str(), text_);
        }
      }
    }
  }

  // Turns the columns on their side: column c of the first sheet becomes row c + 1 here, its name
  // on the left and its note on the right.
  void WriteNotes(const WorkbookContent& content) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, content.notes_sheet_name.c_str());
    worksheet_write_string(sheet, 0, 0, content.notes_column_head.c_str(), head_);
    worksheet_write_string(sheet, 0, 1, content.notes_meaning_head.c_str(), head_);
    worksheet_freeze_panes(sheet, 1, 0);
    std::size_t name_width = DisplayWidth(content.notes_column_head);
    std::size_t note_width = DisplayWidth(content.notes_meaning_head);
    for (std::size_t c = 0; c < content.columns.size(); ++c) {
      const WorkbookColumn& column = content.columns[c];
      const auto at = static_cast<lxw_row_t>(c + 1);
      worksheet_write_string(sheet, at, 0, column.name.c_str(), text_);
      worksheet_write_string(sheet, at, 1, column.note.c_str(), text_);
      name_width = std::max(name_width, DisplayWidth(column.name));
      note_width = std::max(note_width, DisplayWidth(column.note));
    }
    worksheet_set_column(sheet, 0, 0, static_cast<double>(name_width) + 2, nullptr);
    // Notes are sentences, so they get twice the cap of a data column; the names' column has none.
    worksheet_set_column(
        sheet, 1, 1, std::min(static_cast<double>(note_width) + 2, kMaxColumnWidth * 2), nullptr);
  }

  lxw_workbook* workbook_;
  lxw_format* head_ = nullptr;
  lxw_format* text_ = nullptr;
};

}  // namespace

// The scratch file is declared first and so destroyed last: it is removed only after the writer
// has let go of it and its bytes have been read.
std::optional<std::string> WorkbookBytes(const WorkbookContent& content, std::string& error) {
  const ScratchFile scratch;
  if (scratch.Path().empty()) {
    // An empty path means that creating the file failed, and errno holds that call's reason.
    error = std::strerror(errno);
    return std::nullopt;
  }
  {
    WorkbookWriter writer(scratch.Path());
    if (!writer.Write(content, error)) return std::nullopt;
  }
  return ReadWholeFile(scratch.Path(), error);
}

}  // namespace vorlanth::cli
