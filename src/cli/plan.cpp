#include "cli/plan.h"

#include <map>

#include "cli/csv.h"
#include "cli/module_id.h"
#include "protocol/gbk.h"
#include "protocol/text_forms.h"
#include "protocol/text_input.h"

namespace vorlanth::cli {
namespace {

constexpr int kIdColumn = 1;

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A blank cell keeps the module's value.
std::optional<std::string> Cell(const std::string& text) {
  if (IsBlank(text)) return std::nullopt;
  return text;
}

std::string WithoutTrailingControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return std::string(text);
}

// The plan column (1-based) a setting is read from.
int ColumnOf(SettingField field) { return static_cast<int>(field) + 3; }

std::string HeaderText() {
  std::string header;
  for (const char* column : kPlanColumns) {
    if (!header.empty()) header += ',';
    header += column;
  }
  return header;
}

bool IsHeader(const std::vector<std::string>& fields) {
  if (fields.size() != kPlanColumns.size() && fields.size() != kPlanColumns.size() + 1) {
    return false;
  }
  for (std::size_t i = 0; i < kPlanColumns.size(); ++i) {
    if (fields[i] != kPlanColumns[i]) return false;
  }
  return fields.size() == kPlanColumns.size() || fields.back() == kAdapterColumn;
}

}  // namespace

SettingsCheckResult CheckSettingTexts(const SettingTexts& texts) {
  SettingsCheckResult result;
  PlannedSettings& planned = result.planned;
  const struct {
    const std::optional<std::string>& text;
    std::optional<Ipv4Address>& address;
    SettingField field;
    Msg rejection;
  } addresses[] = {
      {texts.ip, planned.ip, SettingField::Ip, Msg::BadIp},
      {texts.mask, planned.mask, SettingField::Mask, Msg::BadMask},
      {texts.gateway, planned.gateway, SettingField::Gateway, Msg::BadGateway},
      {texts.ntp, planned.ntp, SettingField::Ntp, Msg::BadNtp},
  };
  for (const auto& box : addresses) {
    if (!box.text) continue;
    box.address = ReadAddress(*box.text);
    if (!box.address) {
      result.rejection = SettingRejection{box.field, box.rejection};
      return result;
    }
  }
  if (texts.interval) {
    planned.interval = ReadInterval(*texts.interval);
    if (!planned.interval) {
      result.rejection = SettingRejection{SettingField::Interval, Msg::BadInterval};
      return result;
    }
  }
  if (texts.name) {
    const std::string name = WithoutTrailingControls(*texts.name);
    auto bytes = ModuleNameBytes(name);
    if (GbkToUtf8(bytes) != name) {
      result.rejection = SettingRejection{SettingField::Name, Msg::NameNotGbk};
      return result;
    }
    if (bytes.size() > kNameLength) {
      result.rejection = SettingRejection{SettingField::Name, Msg::NameTooLong};
      return result;
    }
    planned.name = std::move(bytes);
  }
  return result;
}

Plan ReadPlan(std::string_view file_bytes, Language language) {
  Plan plan;
  const auto reject = [&](int line, int column, std::string text) {
    plan.rejections.push_back({line, column, std::move(text)});
  };
  if (const auto bad_line = FirstLineNotUtf8(file_bytes)) {
    reject(*bad_line, 0, Text(language, Msg::NotUtf8));
    return plan;
  }
  const CsvDocument document = ReadCsv(file_bytes);
  if (document.records.empty() || !IsHeader(document.records.front().fields)) {
    reject(document.records.empty() ? 1 : document.records.front().line, 0,
           Text(language, Msg::BadHeader, HeaderText()));
    return plan;
  }
  const std::size_t columns = document.records.front().fields.size();

  std::map<MacAddress, int> id_lines;
  std::map<Ipv4Address, int> ip_lines;
  for (std::size_t r = 1; r < document.records.size(); ++r) {
    const CsvRecord& record = document.records[r];
    const auto& cells = record.fields;
    if (cells.size() != columns) {
      reject(
          record.line, 0,
          Text(language, Msg::FieldCount, std::to_string(cells.size()), std::to_string(columns)));
      continue;
    }
    const auto id = ParseModuleId(cells[0]);
    if (!id) {
      reject(record.line, kIdColumn, Text(language, Msg::BadId));
      continue;
    }
    const SettingsCheckResult check =
        CheckSettingTexts({Cell(cells[2]), Cell(cells[3]), Cell(cells[4]), Cell(cells[5]),
                           Cell(cells[6]), Cell(cells[7])});
    if (check.rejection) {
      reject(record.line, ColumnOf(check.rejection->field),
             Text(language, check.rejection->message));
      continue;
    }
    if (const auto [first, added] = id_lines.emplace(*id, record.line); !added) {
      reject(record.line, kIdColumn,
             Text(language, Msg::DuplicateId, cells[0], std::to_string(first->second)));
      continue;
    }
    if (check.planned.ip) {
      if (const auto [first, added] = ip_lines.emplace(*check.planned.ip, record.line); !added) {
        reject(record.line, ColumnOf(SettingField::Ip),
               Text(language, Msg::DuplicateIp, DottedAddressText(*check.planned.ip),
                    std::to_string(first->second)));
        continue;
      }
    }
    plan.entries.push_back({record.line, *id, check.planned});
  }
  if (document.error) {
    const Msg message = document.error->problem == CsvError::Problem::UnclosedQuote
                            ? Msg::UnclosedQuote
                            : Msg::TextAfterQuote;
    reject(document.error->line, 0, Text(language, message));
  }
  return plan;
}

std::string RejectionText(std::string_view file, const PlanRejection& rejection) {
  std::string text = std::string(file) + ":" + std::to_string(rejection.line) + ":";
  if (rejection.column > 0) {
    text += std::to_string(rejection.column) + ": " +
            kPlanColumns[static_cast<std::size_t>(rejection.column - 1)] + ":";
  }
  return text + " " + rejection.text;
}

}  // namespace vorlanth::cli
