/*
 * Turns listed modules, settings and mismatches into text for the terminal, CSV, JSON and workbook
 * content. The functions return what they build and leave printing and writing to the caller.
 * Terminal tables are gathered as rows of cells, with line breaks blanked by OnOneLine, and end in
 * AlignedTable, which pads by DisplayWidth rather than by bytes. ModulesTable, ModulesCsv and
 * ModulesWorkbook start from the same cells through CsvFields and differ in how they treat the
 * name and word the problems.
 */
#include "cli/output/output.h"

#include <array>
#include <nlohmann/json.hpp>

#include "cli/plan/csv.h"
#include "cli/plan/plan.h"
#include "protocol/unicode.h"

namespace vorlanth::cli {
namespace {

// Decodes one UTF-8 character at text[pos] and moves past it; a byte that
// starts no well-formed sequence counts as one narrow character.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  char32_t code = 0;
  const std::size_t length = DecodeUtf8(text, pos, code);
  // Moving on by at least one byte is what ends DisplayWidth's loop on malformed text; a length of
  // 0 would leave pos where it is.
  pos += length == 0 ? 1 : length;
  return code;
}

// U+4E2D falls in 0x2E80 to 0xA4CF and is wide, while U+303F is cut out of that range. What lies
// outside the ranges is narrow, so a combining mark such as U+0301 still counts as one column.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A name may hold line breaks and tabs; on a terminal they would break the
// table, so they show as blanks there.
std::string OnOneLine(std::string text) {
  for (char& c : text) {
    // Replacing single bytes cannot damage UTF-8, since the bytes of a multi-byte character are
    // all 0x80 or above. "\r\n" becomes two blanks.
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return text;
}

// The callers count on cell 2 being the name and on the cells following the order of kPlanColumns.
std::vector<std::string> CsvFields(const ModuleValueTexts& values) { return ListedCells(values); }

std::string Label(SettingField field, Language language) {
  // Indexed by the enumerator's value, so the order must be that of SettingField; a new setting
  // needs an entry both here and in kWords.
  static constexpr Txt kLabels[] = {Txt::ColumnName,    Txt::ColumnIp,  Txt::ColumnMask,
                                    Txt::ColumnGateway, Txt::ColumnNtp, Txt::ColumnInterval};
  return Text(language, kLabels[static_cast<std::size_t>(field)]);
}

// The words for running text, in ChangeText and MismatchText; Label gives the titles for tables.
std::string FieldWord(SettingField field, Language language) {
  static constexpr Txt kWords[] = {Txt::FieldWordName, Txt::FieldWordIp,
                                   Txt::FieldWordMask, Txt::FieldWordGateway,
                                   Txt::FieldWordNtp,  Txt::FieldWordInterval};
  return Text(language, kWords[static_cast<std::size_t>(field)]);
}

}  // namespace

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  // "A" followed by U+4E2D gives 1 + 2 = 3 columns, though it takes 4 bytes.
  for (std::size_t pos = 0; pos < text.size();) width += IsWide(NextCodePoint(text, pos)) ? 2 : 1;
  return width;
}

std::string AlignedTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length; widths grows to the longest one.
    if (widths.size() < row.size()) widths.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
  }
  std::string table;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // The subtraction cannot go below zero, because widths[i] is the maximum over these same
      // cells. In a column 5 wide, a cell of width 3 gets 5 - 3 + 2 = 4 blanks.
      if (i + 1 < row.size()) line.append(widths[i] - DisplayWidth(row[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // By now the trailing blanks are gone, including the padding left when the last cells of a row
    // are empty, as the problem cell of a sound module is.
    table += line + "\n";
  }
  return table;
}

namespace {

// The problem cell of a module's CSV row: stable words, for scripts.
std::string ProblemKeywords(const ListedModule& module) {
  // An empty result means no problem, and ModulesTable decides by it whether to show the problem
  // column.
  std::string text;
  if (module.answer_length < kFrameLength) text = "incomplete";
  if (module.sharing_id > 1) text += std::string(text.empty() ? "" : "; ") + "shared id";
  if (module.spreadsheet) {
    text += std::string(text.empty() ? "" : "; ") + TraitsOf(*module.spreadsheet).keyword;
  }
  return text;
}

// Tests the same conditions in the same order as ProblemKeywords. The two must stay in step, or
// ModulesTable could drop a column that has text to show.
std::string ProblemText(const ListedModule& module, Language language) {
  std::string text;
  if (module.answer_length < kFrameLength) {
    text = Text(language, Txt::ProblemIncomplete, std::to_string(module.answer_length));
  }
  if (module.sharing_id > 1) {
    text += std::string(text.empty() ? "" : "; ") +
            Text(language, Txt::ProblemSharedId, std::to_string(module.sharing_id), module.sender);
  }
  if (module.spreadsheet) {
    // A finding other than NameLikeFormula gets the wording for a name read as a value.
    text += std::string(text.empty() ? "" : "; ") +
            Text(language, *module.spreadsheet == Finding::NameLikeFormula
                               ? Txt::ProblemNameLikeFormula
                               : Txt::ProblemNameReadAsValue);
  }
  return text;
}

}  // namespace

std::string ModulesTable(const std::vector<ListedModule>& modules, Language language) {
  // Decided once for the whole list, so that the header and the rows get the same number of cells.
  const bool problems = std::any_of(modules.begin(), modules.end(), [](const ListedModule& m) {
    return !ProblemKeywords(m).empty();
  });
  std::vector<std::vector<std::string>> rows;
  rows.emplace_back();
  for (const Txt column : texts::kModuleListColumns) rows.back().push_back(Text(language, column));
  if (problems) rows.back().push_back(Text(language, Txt::ColumnProblem));
  for (const ListedModule& module : modules) {
    auto fields = CsvFields(module.values);
    // Done before AlignedTable measures the cell, so the width fits the text as shown.
    fields[2] = OnOneLine(fields[2]);
    if (problems) fields.push_back(ProblemText(module, language));
    rows.push_back(std::move(fields));
  }
  return AlignedTable(rows);
}

std::string ModulesCsv(const std::vector<ListedModule>& modules, CsvTarget target) {
  // The mark has to be the very first bytes of the file, ahead of the header row.
  std::string csv(target == CsvTarget::File ? kUtf8ByteOrderMark : "");
  const std::string_view line_end = CsvLineEnd(target);
  std::vector<std::string> header(kPlanColumns.begin(), kPlanColumns.end());
  header.emplace_back(kProblemColumn);
  csv += CsvRow(header, line_end);
  for (const ListedModule& module : modules) {
    auto fields = CsvFields(module.values);
    // Unlike in ModulesTable, line breaks in the name are not blanked here.
    fields[2] = WithFormulaGuard(fields[2]);
    // Added even when empty, so that each row has as many cells as the header.
    fields.push_back(ProblemKeywords(module));
    csv += CsvRow(fields, line_end);
  }
  return csv;
}

WorkbookContent ModulesWorkbook(const std::vector<ListedModule>& modules, Language language) {
  // Read by the same index as the header, so the order must follow kPlanColumns with the problem
  // last. A plan column added without a note would still compile and take the Txt of value zero.
  static constexpr std::array<Txt, kPlanColumns.size() + 1> kNotes = {
      Txt::NoteId,      Txt::NoteMac, Txt::NoteName,     Txt::NoteIp,     Txt::NoteMask,
      Txt::NoteGateway, Txt::NoteNtp, Txt::NoteInterval, Txt::NoteProblem};
  WorkbookContent workbook{.sheet_name = "modules",
                           .notes_sheet_name = "notes",
                           .notes_column_head = Text(language, Txt::NotesColumn),
                           .notes_meaning_head = Text(language, Txt::NotesMeaning)};
  std::vector<std::string> header(kPlanColumns.begin(), kPlanColumns.end());
  header.emplace_back(kProblemColumn);
  for (std::size_t i = 0; i < header.size(); ++i) {
    // The name is column 2 and the interval the sixth setting, so 2 + 5 = 7 is the one number
    // column.
    const bool interval =
        i == kFirstSettingIndex + static_cast<std::size_t>(SettingField::Interval);
    workbook.columns.push_back(
        {header[i], interval ? CellType::Number : CellType::Text, Text(language, kNotes[i])});
  }
  for (const ListedModule& module : modules) {
    auto fields = CsvFields(module.values);
    fields.push_back(ProblemKeywords(module));
    workbook.rows.push_back(std::move(fields));
  }
  return workbook;
}

std::string ModulesJson(const std::vector<ListedModule>& modules) {
  // The ordered type keeps the keys as inserted; plain nlohmann::json would sort them by name.
  auto list = nlohmann::ordered_json::array();
  for (const ListedModule& listed : modules) {
    const ModuleValueTexts& module = listed.values;
    nlohmann::ordered_json interval = nullptr;
    // std::stoi throws on empty text, so an unknown interval stays null. One that is not empty
    // must begin with a number that fits an int.
    if (!module.interval.empty()) interval = std::stoi(module.interval);
    list.push_back({{"id", module.id},
                    {"mac", module.mac},
                    {"name", module.name},
                    {"ip", module.ip},
                    {"mask", module.mask},
                    {"gateway", module.gateway},
                    {"ntp", module.ntp},
                    {"interval", interval},
                    {"complete", listed.answer_length >= kFrameLength},
                    {"answer_length", listed.answer_length},
                    {"shared_id", listed.sharing_id > 1},
                    {"sender", listed.sender}});
  }
  // dump throws on strings that are not valid UTF-8. No modules give "[]" and a line end.
  return list.dump(2) + "\n";
}

std::string SettingsComparison(const ModuleValueTexts& before, const ModuleValueTexts* after,
                               Language language) {
  std::vector<std::vector<std::string>> rows;
  // The empty first cell stands above the column of labels.
  std::vector<std::string> header = {"", Text(language, Txt::Before)};
  if (after != nullptr) header.push_back(Text(language, Txt::After));
  rows.push_back(std::move(header));
  for (const SettingField field : kSettingFields) {
    std::vector<std::string> row = {Label(field, language), OnOneLine(before.Of(field))};
    if (after != nullptr) row.push_back(OnOneLine(after->Of(field)));
    rows.push_back(std::move(row));
  }
  return AlignedTable(rows);
}

std::string SettingsList(const ModuleValueTexts& values, Language language) {
  // The ID and MAC are added by hand because kSettingFields does not cover them.
  std::vector<std::vector<std::string>> rows = {{Text(language, Txt::ColumnId), values.id},
                                                {Text(language, Txt::ColumnMac), values.mac}};
  for (const SettingField field : kSettingFields) {
    rows.push_back({Label(field, language), OnOneLine(values.Of(field))});
  }
  return AlignedTable(rows);
}

std::string ChangeText(const ModuleValueTexts& before, const ModuleValueTexts& after,
                       const std::vector<SettingField>& fields, Language language) {
  std::string text;
  // Nothing is compared here: each field given is written, even if both values are equal, and no
  // fields give an empty text.
  for (const SettingField field : fields) {
    if (!text.empty()) text += "; ";
    text += FieldWord(field, language) + " " + OnOneLine(before.Of(field)) + " -> " +
            OnOneLine(after.Of(field));
  }
  return text;
}

std::string MismatchText(const std::vector<Mismatch>& mismatches, Language language) {
  std::string text;
  for (const Mismatch& mismatch : mismatches) {
    if (!text.empty()) text += "; ";
    // Only an empty reported value gets words of its own; an empty wanted value stays empty in the
    // sentence.
    const std::string reported = mismatch.reported.empty() ? Text(language, Txt::ReportedNothing)
                                                           : OnOneLine(mismatch.reported);
    text += Text(language, mismatch.planned ? Txt::MismatchPlanned : Txt::MismatchKept,
                 FieldWord(mismatch.field, language), OnOneLine(mismatch.wanted), reported);
  }
  return text;
}

}  // namespace vorlanth::cli
