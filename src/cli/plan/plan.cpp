#include "cli/plan/plan.h"

#include <algorithm>
#include <map>

#include "cli/output/report.h"
#include "cli/plan/csv.h"
#include "cli/plan/xlsx_sheet.h"
#include "engine/module_id.h"
#include "protocol/gbk.h"
#include "protocol/text_forms.h"
#include "protocol/text_input.h"
#include "protocol/unicode.h"
#include "texts/enum_indexed_table.h"

namespace vorlanth::cli {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr int kHeaderLine = 1;

bool IsBlank(std::string_view text) { return text.find_first_not_of(kBlanks) == std::string::npos; }

std::string AsciiLowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The words a report's outcome cell may hold.
std::string OutcomeWords() {
  std::string words;
  for (const OutcomeTraits& traits : kOutcomeTraits) {
    if (!words.empty()) words += ", ";
    words += traits.keyword;
  }
  return words;
}

std::string ColumnList(std::string_view separator) {
  std::string list;
  for (const char* column : kPlanColumns) {
    if (!list.empty()) list += separator;
    list += column;
  }
  return list;
}

// The column of kPlanColumns a header cell names, or nothing.
std::optional<std::size_t> KnownColumn(const std::string& name) {
  const std::string key = AsciiLowercase(name);
  for (std::size_t i = 0; i < kPlanColumns.size(); ++i) {
    if (key == kPlanColumns[i]) return i;
  }
  return std::nullopt;
}

// Where the columns of a plan are.
struct Header {
  std::vector<std::string> names;  // as the header names them, blanks around dropped
  int id_column = 0;
  int mac_column = 0;
  std::array<int, kSettingFields.size()> setting_columns{};

  // The name of a 1-based column, empty past the header.
  std::string NameOf(int column) const {
    return column >= 1 && static_cast<std::size_t>(column) <= names.size()
               ? names[static_cast<std::size_t>(column - 1)]
               : std::string();
  }
  int ColumnOf(SettingField field) const {
    return setting_columns[static_cast<std::size_t>(field)];
  }
};

// The column of kPlanColumns a report's header cell stands for, or nothing:
// id, and the settings with kPlannedSuffix (a report has no mac).
std::optional<std::size_t> KnownReportColumn(const std::string& name) {
  const std::string key = AsciiLowercase(name);
  if (key == kPlanColumns[kIdIndex]) return kIdIndex;
  for (std::size_t i = kFirstSettingIndex; i < kPlanColumns.size(); ++i) {
    if (key == std::string(kPlanColumns[i]) + kPlannedSuffix) return i;
  }
  return std::nullopt;
}

// A report's columns of the module's values and of what became of it,
// which a plan read from it does not use.
bool IsReportValueColumn(const std::string& key) {
  if (key == kTemporaryIpColumn || key == kReasonColumn) return true;
  return std::any_of(kSettingFields.begin(), kSettingFields.end(), [&key](SettingField field) {
    const std::string name = FieldName(field);
    return key == name + "_before" || key == name + "_after";
  });
}

class PlanReader {
 public:
  PlanReader(Language language, const RunAgainTest* run_again)
      : language_(language), run_again_(run_again) {
    plan_.language = language;
  }

  Plan Read(std::string_view file_bytes) {
    const auto text = Decode(file_bytes);
    if (!text) return std::move(plan_);
    // Row by row, so that a long plan is never held as cells all at once;
    // room for a line per row at most, so that its entries are never moved.
    plan_.entries.reserve(static_cast<std::size_t>(LineOf(*text, text->size())));
    const auto error = ReadCsvRecords(*text, CsvSeparatorOf(*text),
                                      [this](const CsvRecord& record) { Take(record); });
    if (error) {
      const Txt message = error->problem == CsvError::Problem::UnclosedQuote ? Txt::UnclosedQuote
                                                                             : Txt::TextAfterQuote;
      Reject(error->line, 0, Text(language_, message));
    } else {
      RejectWithoutHeader();
    }
    return std::move(plan_);
  }

  // A sheet's rows as a file's records, its number cells in text columns
  // noted.
  Plan ReadSheet(const SheetRows& rows) {
    plan_.sheet = rows.sheet_name;
    if (rows.problem != WorkbookProblem::None) {
      Reject(0, 0, WorkbookProblemText(rows.problem));
      return std::move(plan_);
    }
    plan_.entries.reserve(rows.records.size());
    for (const CsvRecord& record : rows.records) Take(record);
    RejectWithoutHeader();
    NoteNumbersInTextColumns(rows.numbers);
    return std::move(plan_);
  }

 private:
  void Take(const CsvRecord& record) {
    switch (part_) {
      case Part::BeforeHeader:
        // Rows of cleared cells above the header are no header.
        if (std::all_of(record.fields.begin(), record.fields.end(), IsBlank)) return;
        header_line_ = record.line;
        part_ = ReadHeader(record) ? Part::Rows : Part::Unreadable;
        return;
      case Part::Rows:
        ReadRow(record);
        return;
      case Part::Unreadable:
        return;
    }
  }

  void RejectWithoutHeader() {
    if (part_ == Part::BeforeHeader) {
      Reject(kHeaderLine, 0, Text(language_, Txt::BadHeader, ColumnList(",")));
    }
  }

  std::string WorkbookProblemText(WorkbookProblem problem) const {
    switch (problem) {
      case WorkbookProblem::None:
      case WorkbookProblem::BadXml:
        return Text(language_, Txt::WorkbookBadXml);
      case WorkbookProblem::OleFile:
        return Text(language_, Txt::WorkbookOleFile);
      case WorkbookProblem::NotZip:
        return Text(language_, Txt::WorkbookNotZip);
      case WorkbookProblem::NoSheet:
        return Text(language_, Txt::WorkbookNoSheet);
      case WorkbookProblem::MemberTooLarge:
        return Text(language_, Txt::WorkbookMemberTooLarge,
                    std::to_string(kMaxWorkbookMemberBytes / (std::size_t{1024} * 1024)));
      case WorkbookProblem::RatioTooHigh:
        return Text(language_, Txt::WorkbookRatioTooHigh, std::to_string(kMaxWorkbookRatio));
      case WorkbookProblem::Doctype:
        return Text(language_, Txt::WorkbookDoctype);
      case WorkbookProblem::TooManyRows:
        return Text(language_, Txt::WorkbookTooManyRows, std::to_string(kMaxSheetRow));
      case WorkbookProblem::TooManyColumns:
        return Text(language_, Txt::WorkbookTooManyColumns, ColumnLetters(kMaxSheetColumn));
    }
    return Text(language_, Txt::WorkbookBadXml);
  }

  // A number typed into a column of texts (an ID, an address, a name) is
  // taken as the text the sheet shows for it, which the technician is told.
  void NoteNumbersInTextColumns(const std::vector<NumberCell>& numbers) {
    const auto is_text_column = [this](int column) {
      if (column == header_.id_column || column == header_.mac_column) return true;
      return std::any_of(kSettingFields.begin(), kSettingFields.end(), [&](SettingField field) {
        return field != SettingField::Interval && header_.ColumnOf(field) == column;
      });
    };
    for (const NumberCell& cell : numbers) {
      if (cell.row <= header_line_ || !is_text_column(cell.column)) continue;
      plan_.notes.push_back({cell.row, cell.column, header_.NameOf(cell.column),
                             Text(language_, Txt::NumberCellAsText), cell.shown});
    }
  }

 private:
  void Reject(int line, int column, std::string text, std::string value = {}) {
    plan_.rejections.push_back(
        {line, column, header_.NameOf(column), std::move(text), std::move(value)});
  }
  // A rejection of the cell `record` has at `column`, showing its value.
  void RejectCell(const CsvRecord& record, int column, std::string text) {
    const auto index = static_cast<std::size_t>(column - 1);
    Reject(record.line, column, std::move(text),
           column >= 1 && index < record.fields.size() ? record.fields[index] : std::string());
  }
  void Note(int line, int column, std::string text) {
    plan_.notes.push_back({line, column, header_.NameOf(column), std::move(text)});
  }

  // The file as UTF-8 text, or nothing when it is not text (rejected): the
  // bytes themselves when they are UTF-8, else their conversion, kept here.
  std::optional<std::string_view> Decode(std::string_view bytes) {
    const bool little_endian = bytes.starts_with(kUtf16LittleEndianMark);
    if (little_endian || bytes.starts_with(kUtf16BigEndianMark)) {
      DecodedText decoded =
          Utf16ToUtf8(bytes.substr(kUtf16LittleEndianMark.size()),
                      little_endian ? ByteOrder::LittleEndian : ByteOrder::BigEndian);
      return Decoded(std::move(decoded), Txt::NotUtf16);
    }
    const bool marked = bytes.starts_with(kUtf8ByteOrderMark);
    if (marked) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    const auto bad_line = FirstLineNotUtf8(bytes);
    if (!bad_line) return bytes;
    // A byte-order mark says UTF-8; only a file without one may be GB18030.
    if (marked) {
      Reject(*bad_line, 0, Text(language_, Txt::NotUtf8));
      return std::nullopt;
    }
    // Lines of UTF-8 beside lines that are not: rows pasted in from a file
    // of another encoding, which no one reading of the file gets right.
    const LinesBeyondAscii lines = SortLinesBeyondAscii(bytes);
    if (!lines.utf8.empty() && !lines.not_utf8.empty()) {
      // The fewer lines are the ones pasted in.
      const bool pasted_not_utf8 = lines.not_utf8.size() <= lines.utf8.size();
      for (const int line : pasted_not_utf8 ? lines.not_utf8 : lines.utf8) {
        Reject(
            line, 0,
            Text(language_, pasted_not_utf8 ? Txt::LineNotUtf8LikeRest : Txt::LineUtf8UnlikeRest));
      }
      return std::nullopt;
    }
    auto text = Decoded(Gb18030ToUtf8(bytes), Txt::NotUtf8NorGb18030);
    if (text) Note(0, 0, Text(language_, Txt::ReadAsGb18030));
    return text;
  }

  std::optional<std::string_view> Decoded(DecodedText decoded, Txt failure) {
    if (decoded.complete) return converted_ = std::move(decoded.utf8);
    Reject(LineOf(decoded.utf8, decoded.utf8.size()), 0, Text(language_, failure));
    return std::nullopt;
  }

  // Finds the columns; false when the rows cannot be read by this header.
  bool ReadHeader(const CsvRecord& record) {
    const int line = record.line;
    for (const std::string& cell : record.fields)
      header_.names.push_back(WithoutBlanksAround(cell));
    // Cleared cells at the end of a header are no columns.
    while (!header_.names.empty() && header_.names.back().empty()) header_.names.pop_back();

    std::array<int, kPlanColumns.size()> columns{};
    bool rejected = false;
    for (std::size_t i = 0; i < header_.names.size(); ++i) {
      const int column = static_cast<int>(i) + 1;
      const std::string& name = header_.names[i];
      const auto known = run_again_ ? KnownReportColumn(name) : KnownColumn(name);
      if (run_again_ && AsciiLowercase(name) == kOutcomeColumn) {
        if (outcome_column_ != 0) {
          Reject(line, column,
                 Text(language_, Txt::DuplicateColumn, name, std::to_string(outcome_column_)));
          rejected = true;
        } else {
          outcome_column_ = column;
        }
      } else if (name.empty()) {
        Note(line, column, Text(language_, Txt::UnnamedColumn));
      } else if (AsciiLowercase(name) == kProblemColumn ||
                 (run_again_ && IsReportValueColumn(AsciiLowercase(name)))) {
        // Written by `search`, or a report's values found and reported;
        // ignored without a word, so that its file is a plan as it stands.
      } else if (!known) {
        Note(line, column, Text(language_, Txt::UnknownColumn, ColumnList(", ")));
      } else if (columns[*known] != 0) {
        Reject(line, column,
               Text(language_, Txt::DuplicateColumn, name, std::to_string(columns[*known])) +
                   SeparatorHint());
        rejected = true;
      } else {
        columns[*known] = column;
      }
    }
    header_.id_column = columns[kIdIndex];
    header_.mac_column = columns[kMacIndex];
    for (std::size_t f = 0; f < kSettingFields.size(); ++f) {
      header_.setting_columns[f] = columns[kFirstSettingIndex + f];
    }
    plan_.id_column = header_.id_column;
    plan_.mac_column = header_.mac_column;
    plan_.setting_columns = header_.setting_columns;
    plan_.name_column_name = header_.NameOf(header_.ColumnOf(SettingField::Name));
    if (run_again_) return CheckReportHeader(line) && !rejected;
    if (header_.id_column == 0 && header_.mac_column == 0) {
      Reject(line, 0, Text(language_, Txt::NoModuleColumn, ColumnList(",")) + SeparatorHint());
      rejected = true;
    }
    return !rejected;
  }

  // A report must name its lines' modules, outcomes and planned values.
  bool CheckReportHeader(int line) {
    for (const auto& [column, name] : {std::pair{header_.id_column, kPlanColumns[kIdIndex]},
                                       std::pair{outcome_column_, kOutcomeColumn}}) {
      if (column == 0) {
        Reject(line, 0, Text(language_, Txt::NotAReport, name) + SeparatorHint());
        return false;
      }
    }
    if (std::all_of(header_.setting_columns.begin(), header_.setting_columns.end(),
                    [](int column) { return column == 0; })) {
      Reject(line, 0, Text(language_, Txt::ReportWithoutPlanned));
      return false;
    }
    return true;
  }

  // A hint for a header whose names hold another separator, which usually
  // means the file was split at the wrong one; empty when none does.
  std::string SeparatorHint() const {
    for (const char separator : kCsvSeparators) {
      for (const std::string& name : header_.names) {
        if (name.find(separator) == std::string::npos) continue;
        const std::string shown = separator == '\t'
                                      ? Text(language_, Txt::TabName)
                                      : Concatenated({"\"", std::string_view(&separator, 1), "\""});
        return Text(language_, Txt::SeparatorHint, shown);
      }
    }
    return {};
  }

  // A blank cell, or one the row does not reach, keeps the module's value.
  static std::optional<std::string> Cell(const CsvRecord& record, int column) {
    if (column == 0 || static_cast<std::size_t>(column) > record.fields.size()) return std::nullopt;
    const std::string& text = record.fields[static_cast<std::size_t>(column - 1)];
    if (IsBlank(text)) return std::nullopt;
    return text;
  }

  void ReadRow(const CsvRecord& record) {
    const auto& cells = record.fields;
    if (std::all_of(cells.begin(), cells.end(), IsBlank)) return;
    for (std::size_t i = header_.names.size(); i < cells.size(); ++i) {
      if (!IsBlank(cells[i])) {
        RejectCell(record, static_cast<int>(i) + 1,
                   Text(language_, Txt::ExtraCell, std::to_string(header_.names.size())));
        return;
      }
    }

    if (run_again_) {
      const auto outcome = Cell(record, outcome_column_);
      const auto again = outcome ? (*run_again_)(WithoutBlanksAround(*outcome)) : std::nullopt;
      if (!again) {
        return RejectCell(record, outcome_column_,
                          Text(language_, Txt::BadOutcome, OutcomeWords()));
      }
      if (!*again) {
        ++plan_.rows_done;
        return;
      }
    }

    PlanEntry entry{{.line = record.line}};
    std::string module_text;
    if (const auto id_text = Cell(record, header_.id_column)) {
      entry.id = ParseModuleId(*id_text);
      if (!entry.id) return RejectCell(record, header_.id_column, Text(language_, Txt::BadId));
      module_text = WithoutBlanksAround(*id_text);
      // Beside an ID, a module MAC must name the same module; other text
      // there names none and is left alone.
      if (const auto mac_text = Cell(record, header_.mac_column))
        entry.mac = ParseModuleId(*mac_text);
    } else if (const auto mac_text = Cell(record, header_.mac_column)) {
      entry.mac = ParseModuleId(*mac_text);
      if (!entry.mac) return RejectCell(record, header_.mac_column, Text(language_, Txt::BadMac));
      module_text = WithoutBlanksAround(*mac_text);
    } else {
      const int column = header_.id_column != 0 ? header_.id_column : header_.mac_column;
      return Reject(record.line, column, Text(language_, Txt::NamesNoModule));
    }

    const auto text_of = [&](SettingField field) { return Cell(record, header_.ColumnOf(field)); };
    // The name's check waits for the module's name: see SettleNameCells.
    const SettingTextsVerdict check =
        CheckSettingTexts({std::nullopt, text_of(SettingField::Ip), text_of(SettingField::Mask),
                           text_of(SettingField::Gateway), text_of(SettingField::Ntp),
                           text_of(SettingField::Interval)},
                          kCommandLineCheckRules);
    if (check.rejection) {
      return RejectCell(record, header_.ColumnOf(check.rejection->field),
                        Text(language_, MessageOf(check.rejection->problem)));
    }

    const bool by_id = entry.id.has_value();
    auto& lines = by_id ? id_lines_ : mac_lines_;
    if (const auto [first, added] = lines.emplace(by_id ? *entry.id : *entry.mac, record.line);
        !added) {
      return Reject(record.line, by_id ? header_.id_column : header_.mac_column,
                    Text(language_, by_id ? Txt::DuplicateId : Txt::DuplicateMac, module_text,
                         std::to_string(first->second)));
    }
    if (check.planned.ip) {
      if (const auto [first, added] = ip_lines_.emplace(*check.planned.ip, record.line); !added) {
        // Lines that keep two modules on the address they share now make no
        // conflict: only the search can tell, so the line is kept.
        Reject(record.line, header_.ColumnOf(SettingField::Ip),
               Text(language_, Txt::DuplicateIp, DottedAddressText(*check.planned.ip),
                    std::to_string(first->second)));
        plan_.rejections.back().shares_ip_with = first->second;
      }
    }
    entry.planned = check.planned;
    // A plan is often a search's export, whose formula guard is no part of
    // the name; a report's planned names were written without one.
    if (const auto name = text_of(SettingField::Name)) {
      KeepNameCell(run_again_ ? *name : std::string(WithoutFormulaGuard(*name)), entry);
    }
    plan_.entries.push_back(std::move(entry));
  }

  // Checks a name cell, and keeps the cell; what its check found is made
  // again when it is settled.
  static void KeepNameCell(const std::string& text, PlanEntry& entry) {
    entry.name_cell = text;
    const SettingTextsVerdict check = CheckSettingTexts({.name = text}, kCommandLineCheckRules);
    if (!check.rejection) entry.planned.name = check.planned.name;
  }

  enum class Part { BeforeHeader, Rows, Unreadable } part_ = Part::BeforeHeader;
  int header_line_ = 0;
  Language language_;
  const RunAgainTest* run_again_;  // null for a plan, set for a report
  std::string converted_;          // a file's text that was not UTF-8
  int outcome_column_ = 0;
  Plan plan_;
  Header header_;
  std::map<MacAddress, int> id_lines_;
  std::map<MacAddress, int> mac_lines_;
  std::map<Ipv4Address, int> ip_lines_;
};

}  // namespace

Txt MessageOf(SettingProblem problem) {
  struct ProblemMessage {
    SettingProblem problem;
    Txt message;
  };
  static constexpr std::array<ProblemMessage, 10> kMessages = {{
      {SettingProblem::BadIp, Txt::BadIp},
      {SettingProblem::BadMask, Txt::BadMask},
      {SettingProblem::BadGateway, Txt::BadGateway},
      {SettingProblem::BadNtp, Txt::BadNtp},
      {SettingProblem::BadInterval, Txt::BadInterval},
      {SettingProblem::NameControl, Txt::NameControl},
      {SettingProblem::NameNotGbk, Txt::NameNotGbk},
      {SettingProblem::NameTooLong, Txt::NameTooLong},
      {SettingProblem::NameLeadingBlank, Txt::NameLeadingBlank},
      {SettingProblem::NameTrailingBlank, Txt::NameTrailingBlank},
  }};
  static_assert(RowsInEnumOrder(kMessages, &ProblemMessage::problem));
  return kMessages[static_cast<std::size_t>(problem)].message;
}

Plan ReadPlan(std::string_view file_bytes, Language language) {
  return PlanReader(language, nullptr).Read(file_bytes);
}

Plan ReadReportAsPlan(std::string_view file_bytes, Language language,
                      const RunAgainTest& run_again) {
  return PlanReader(language, &run_again).Read(file_bytes);
}

Plan ReadWorkbookPlan(std::string_view file_bytes, Language language) {
  return PlanReader(language, nullptr).ReadSheet(ReadFirstSheet(file_bytes));
}

Plan ReadWorkbookReportAsPlan(std::string_view file_bytes, Language language,
                              const RunAgainTest& run_again) {
  return PlanReader(language, &run_again).ReadSheet(ReadFirstSheet(file_bytes));
}

std::vector<const PlanLine*> LinesOf(const Plan& plan) {
  std::vector<const PlanLine*> lines;
  lines.reserve(plan.entries.size());
  for (const PlanEntry& entry : plan.entries) lines.push_back(&entry);
  return lines;
}

bool ShowsModulesName(const PlanEntry& entry, const std::vector<std::string>& shown_names) {
  return entry.name_cell && !shown_names.empty() &&
         std::all_of(shown_names.begin(), shown_names.end(),
                     [&entry](const std::string& name) { return name == *entry.name_cell; });
}

SettledNames SettleNameCells(Plan& plan, const ShownNames& shown_names) {
  SettledNames settled;
  const int column = plan.setting_columns[static_cast<std::size_t>(SettingField::Name)];
  std::erase_if(plan.entries, [&](PlanEntry& entry) {
    if (!entry.name_cell || entry.name_cell_settled) return false;
    entry.name_cell_settled = true;
    if (ShowsModulesName(entry, shown_names(entry))) {
      entry.planned.name.reset();
      return false;
    }
    const std::string cell = *entry.name_cell;
    const SettingTextsVerdict check = CheckSettingTexts({.name = cell}, kCommandLineCheckRules);
    entry.name_cell.reset();
    const auto message = [&](SettingProblem problem) {
      return PlanMessage{entry.line, column, plan.name_column_name,
                         Text(plan.language, MessageOf(problem)), cell};
    };
    if (check.rejection) {
      settled.rejections.push_back(message(check.rejection->problem));
      return true;
    }
    for (const SettingWarning& warning : check.warnings) {
      settled.notes.push_back(message(warning.problem));
    }
    return false;
  });
  plan.notes.insert(plan.notes.end(), settled.notes.begin(), settled.notes.end());
  plan.rejections.insert(plan.rejections.end(), settled.rejections.begin(),
                         settled.rejections.end());
  return settled;
}

namespace {

const PlanEntry* EntryOnLine(const Plan& plan, int line) {
  const auto found =
      std::lower_bound(plan.entries.begin(), plan.entries.end(), line,
                       [](const PlanEntry& entry, int wanted) { return entry.line < wanted; });
  return found != plan.entries.end() && found->line == line ? &*found : nullptr;
}

}  // namespace

SettledNames SettleSharedIps(Plan& plan, const HoldsAlready& holds_already) {
  SettledNames settled;
  std::erase_if(plan.rejections, [&](PlanMessage& rejection) {
    if (!WaitsForSearch(rejection)) return false;
    const PlanEntry* later = EntryOnLine(plan, rejection.line);
    const PlanEntry* first = EntryOnLine(plan, rejection.shares_ip_with);
    rejection.shares_ip_with = 0;
    const bool kept_where_they_are = later != nullptr && first != nullptr && later->planned.ip &&
                                     holds_already(*later, *later->planned.ip) &&
                                     holds_already(*first, *later->planned.ip);
    if (!kept_where_they_are) {
      settled.rejections.push_back(rejection);
      return false;
    }
    rejection.text = Text(plan.language, Txt::WarningWord) + rejection.text;
    settled.notes.push_back(std::move(rejection));
    return true;
  });
  plan.notes.insert(plan.notes.end(), settled.notes.begin(), settled.notes.end());
  return settled;
}

namespace {

// A sheet's name as a cell reference has it: in single quotes (one inside
// doubled) unless it is letters, digits and underscores only.
std::string SheetInReference(std::string_view sheet) {
  const bool plain = std::all_of(sheet.begin(), sheet.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
  });
  if (plain && !sheet.empty()) return std::string(sheet);
  std::string quoted = "'";
  for (const char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string MessageText(std::string_view file, const PlanMessage& message, std::string_view sheet) {
  const bool at_line = message.line > 0;
  const bool at_column = at_line && message.column > 0;
  std::string place;
  if (sheet.empty() || !at_line) {
    place = Concatenated({at_line ? ":" + std::to_string(message.line) : "",
                          at_column ? ":" + std::to_string(message.column) : "", ":"});
  } else {
    // Sheet1!C2 for a cell, Sheet1!2:2 for a whole row.
    const std::string row = std::to_string(message.line);
    place = Concatenated({": ", SheetInReference(sheet), "!",
                          at_column ? ColumnLetters(message.column) + row : row + ":" + row, ":"});
  }
  std::string name = at_column ? message.column_name : "";
  if (at_column && !message.value.empty()) {
    name += Concatenated({name.empty() ? "" : " ", QuotedValue(message.value)});
  }
  if (!name.empty()) name = Concatenated({" ", name, ":"});
  return Concatenated({file, place, name, " ", message.text});
}

std::string QuotedValue(std::string_view value) {
  const std::size_t shown = value.size() > kShownValueBytes
                                ? LastCharacterStart(value.substr(0, kShownValueBytes + 1))
                                : value.size();
  std::string quoted = "'";
  for (const char c : value.substr(0, shown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      quoted += c;
      continue;
    }
    static constexpr std::array<std::pair<char, const char*>, 4> kEscapes = {
        {{'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\0', "\\0"}}};
    const auto* escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                      [c](const auto& pair) { return pair.first == c; });
    if (escape != kEscapes.end()) {
      quoted += escape->second;
    } else {
      static constexpr const char* kHex = "0123456789ABCDEF";
      quoted += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
  quoted += '\'';
  if (shown < value.size()) quoted += "...";
  return quoted;
}

}  // namespace vorlanth::cli
