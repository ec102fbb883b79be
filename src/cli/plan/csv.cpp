#include "cli/plan/csv.h"

#include <algorithm>

#include "engine/spreadsheet_reading.h"
#include "protocol/unicode.h"

namespace vorlanth::cli {
namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Moves past one line break (CR LF counts as one) and counts it.
void SkipLineBreak(std::string_view text, std::size_t& pos, int& line) {
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
  ++pos;
  ++line;
}

bool NeedsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos ||
         field.starts_with(kFormulaGuard);
}

// Whether WithFormulaGuard puts the guard before `cell`.
bool TakesFormulaGuard(std::string_view cell) {
  while (cell.starts_with(kFormulaGuard)) cell.remove_prefix(1);
  return StartsLikeFormula(cell);
}

}  // namespace

char CsvSeparatorOf(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::size_t counts[kCsvSeparators.size()] = {};
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (IsLineBreak(c)) break;
    const std::size_t which = kCsvSeparators.find(c);
    if (which != std::string_view::npos) ++counts[which];
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < kCsvSeparators.size(); ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return kCsvSeparators[best];
}

std::optional<CsvError> ReadCsvRecords(std::string_view text, char separator,
                                       const std::function<void(CsvRecord&)>& take) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());

  std::size_t pos = 0;
  int line = 1;
  while (pos < text.size()) {
    CsvRecord record;
    record.line = line;
    for (;;) {
      std::string field;
      if (pos < text.size() && text[pos] == '"') {
        const int opened_on = line;
        ++pos;
        for (;;) {
          if (pos >= text.size()) {
            return CsvError{opened_on, CsvError::Problem::UnclosedQuote};
          }
          if (text[pos] == '"') {
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
              field += '"';
              pos += 2;
              continue;
            }
            ++pos;
            break;
          }
          if (IsLineBreak(text[pos])) {
            // Kept as it was written, CR LF included.
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
              field += '\r';
              ++pos;
            }
            field += text[pos++];
            ++line;
            continue;
          }
          field += text[pos++];
        }
        if (pos < text.size() && text[pos] != separator && !IsLineBreak(text[pos])) {
          return CsvError{line, CsvError::Problem::TextAfterQuote};
        }
      } else {
        const char ends[] = {separator, '\r', '\n'};
        const std::size_t end = text.find_first_of(std::string_view(ends, sizeof ends), pos);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        field.assign(text.substr(pos, stop - pos));
        pos = stop;
      }
      record.fields.push_back(std::move(field));
      if (pos < text.size() && text[pos] == separator) {
        ++pos;
        continue;
      }
      break;
    }
    if (pos < text.size()) SkipLineBreak(text, pos, line);
    const bool empty_line = record.fields.size() == 1 && record.fields[0].empty();
    if (!empty_line) take(record);
  }
  return std::nullopt;
}

CsvDocument ReadCsv(std::string_view text, char separator) {
  CsvDocument document;
  document.error = ReadCsvRecords(text, separator, [&document](CsvRecord& record) {
    document.records.push_back(std::move(record));
  });
  return document;
}

std::string_view CsvLineEnd(CsvTarget target) {
#ifdef _WIN32
  const std::string_view text_line_end = "\r\n";
#else
  const std::string_view text_line_end = "\n";
#endif
  return target == CsvTarget::File ? "\r\n" : text_line_end;
}

std::string CsvRow(const std::vector<std::string>& fields, std::string_view line_end) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    if (!NeedsQuotes(fields[i])) {
      row += fields[i];
      continue;
    }
    row += '"';
    for (const char c : fields[i]) {
      if (c == '"') row += '"';
      row += c;
    }
    row += '"';
  }
  row += line_end;
  return row;
}

std::string WithFormulaGuard(std::string_view cell) {
  if (!TakesFormulaGuard(cell)) return std::string(cell);
  return kFormulaGuard + std::string(cell);
}

std::string_view WithoutFormulaGuard(std::string_view cell) {
  if (cell.starts_with(kFormulaGuard) && TakesFormulaGuard(cell.substr(1))) cell.remove_prefix(1);
  return cell;
}

int LineOf(std::string_view text, std::size_t offset) {
  int line = 1;
  for (std::size_t pos = 0; pos < offset && pos < text.size(); ++pos) {
    if (text[pos] == '\n' ||
        (text[pos] == '\r' && (pos + 1 >= text.size() || text[pos + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

std::optional<int> FirstLineNotUtf8(std::string_view text) {
  const std::size_t bad = FirstByteNotUtf8(text);
  if (bad == std::string_view::npos) return std::nullopt;
  return LineOf(text, bad);
}

LinesBeyondAscii SortLinesBeyondAscii(std::string_view text) {
  LinesBeyondAscii lines;
  int number = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; })) {
      (FirstByteNotUtf8(line) == std::string_view::npos ? lines.utf8 : lines.not_utf8)
          .push_back(number);
    }
    if (end == text.size()) break;
    start = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
    ++number;
  }
  return lines;
}

}  // namespace vorlanth::cli
