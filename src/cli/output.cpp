/*
 * Lays out module values as terminal tables, CSV, JSON and short change texts. The tables go
 * through AlignedTable, which measures cells in terminal columns and not in bytes, so Chinese
 * names stay aligned. Names lose their line breaks and tabs only in text meant for reading; CSV
 * and JSON are built from the values as they are.
 */
#include "cli/output.h"

#include <nlohmann/json.hpp>

#include "cli/csv.h"
#include "cli/plan.h"
#include "protocol/unicode.h"

namespace vorlanth::cli {
namespace {

// Decodes one UTF-8 character at text[pos] and moves past it; a byte that
// starts no well-formed sequence counts as one narrow character.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  char32_t code = 0;
  const std::size_t length = DecodeUtf8(text, pos, code);
  // Moving on by at least one byte keeps DisplayWidth's loop from standing still on a malformed
  // sequence.
  pos += length == 0 ? 1 : length;
  return code;
}

bool IsWide(char32_t c) {
  // For example, 0x4E2D lies in the second range and takes two columns, while 0x41 is in none and
  // takes one.
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A name may hold line breaks and tabs; on a terminal they would break the
// table, so they show as blanks there.
std::string OnOneLine(std::string text) {
  // Going byte by byte is sound in UTF-8, since no byte of a multi-byte character equals one of
  // these three.
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return text;
}

// This order must match kPlanColumns and the header in ModulesTable, which also relies on the name
// being at index 2.
std::vector<std::string> CsvFields(const ModuleValues& values) {
  return {values.id,   values.mac,     values.name, values.ip,
          values.mask, values.gateway, values.ntp,  values.interval};
}

std::string Label(SettingField field, Language language) {
  // The field's numeric value is the index, so the labels must stay in the order of SettingField,
  // and a new field needs a label here.
  static constexpr Msg kLabels[] = {Msg::ColumnName,    Msg::ColumnIp,  Msg::ColumnMask,
                                    Msg::ColumnGateway, Msg::ColumnNtp, Msg::ColumnInterval};
  return Text(language, kLabels[static_cast<std::size_t>(field)]);
}

}  // namespace

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  // NextCodePoint moves the position, so the loop has no step of its own. Two ASCII letters and
  // one wide character give 4.
  for (std::size_t pos = 0; pos < text.size();) width += IsWide(NextCodePoint(text, pos)) ? 2 : 1;
  return width;
}

std::string AlignedTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length; a column first met in a later row starts at width zero.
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
      // In a column 7 wide, a cell of width 4 gets 7 - 4 + 2 = 5 blanks. The subtraction cannot go
      // below zero, because the first pass took the widest cell.
      if (i + 1 < row.size()) line.append(widths[i] - DisplayWidth(row[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    table += line + "\n";
  }
  return table;
}

std::string ModulesTable(const std::vector<ModuleValues>& modules, Language language) {
  std::vector<std::vector<std::string>> rows;
  rows.push_back({Text(language, Msg::ColumnId), Text(language, Msg::ColumnMac),
                  Label(SettingField::Name, language), Label(SettingField::Ip, language),
                  Label(SettingField::Mask, language), Label(SettingField::Gateway, language),
                  Label(SettingField::Ntp, language), Label(SettingField::Interval, language)});
  for (const ModuleValues& module : modules) {
    auto fields = CsvFields(module);
    fields[2] = OnOneLine(fields[2]);
    rows.push_back(std::move(fields));
  }
  return AlignedTable(rows);
}

std::string ModulesCsv(const std::vector<ModuleValues>& modules) {
  // The byte-order mark lets spreadsheet programs recognise the file as UTF-8.
  std::string csv(kUtf8ByteOrderMark);
  csv += CsvRow({kPlanColumns.begin(), kPlanColumns.end()});
  for (const ModuleValues& module : modules) csv += CsvRow(CsvFields(module));
  return csv;
}

std::string ModulesJson(const std::vector<ModuleValues>& modules) {
  // The ordered type keeps the keys as inserted; the library's default type would sort them by
  // name.
  auto list = nlohmann::ordered_json::array();
  for (const ModuleValues& module : modules) {
    // The library makes an object of a list whose elements are all pairs starting with a string.
    // std::stoi throws if the interval text does not begin with a number.
    list.push_back({{"id", module.id},
                    {"mac", module.mac},
                    {"name", module.name},
                    {"ip", module.ip},
                    {"mask", module.mask},
                    {"gateway", module.gateway},
                    {"ntp", module.ntp},
                    {"interval", std::stoi(module.interval)}});
  }
  return list.dump(2) + "\n";
}

std::string SettingsComparison(const ModuleValues& before, const ModuleValues* after,
                               Language language) {
  std::vector<std::vector<std::string>> rows;
  // The empty first title stands above the column of setting labels.
  std::vector<std::string> header = {"", Text(language, Msg::Before)};
  if (after != nullptr) header.push_back(Text(language, Msg::After));
  rows.push_back(std::move(header));
  for (const SettingField field : kSettingFields) {
    std::vector<std::string> row = {Label(field, language), OnOneLine(before.Of(field))};
    if (after != nullptr) row.push_back(OnOneLine(after->Of(field)));
    rows.push_back(std::move(row));
  }
  return AlignedTable(rows);
}

std::string SettingsList(const ModuleValues& values, Language language) {
  std::vector<std::vector<std::string>> rows = {{Text(language, Msg::ColumnId), values.id},
                                                {Text(language, Msg::ColumnMac), values.mac}};
  for (const SettingField field : kSettingFields) {
    rows.push_back({Label(field, language), OnOneLine(values.Of(field))});
  }
  return AlignedTable(rows);
}

std::string ChangeText(const ModuleValues& before, const ModuleValues& after,
                       const std::vector<SettingField>& fields) {
  std::string text;
  for (const SettingField field : fields) {
    // The separator goes before each change except the first, so an empty field list gives an
    // empty text.
    if (!text.empty()) text += "; ";
    text += std::string(FieldName(field)) + " " + OnOneLine(before.Of(field)) + " -> " +
            OnOneLine(after.Of(field));
  }
  return text;
}

}  // namespace vorlanth::cli
