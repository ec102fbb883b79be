#include "cli/report.h"

#include "cli/csv.h"

namespace vorlanth::cli {

const char* OutcomeKeyword(Outcome outcome) {
  switch (outcome) {
    case Outcome::Changed:
      return "changed";
    case Outcome::Unchanged:
      return "unchanged";
    case Outcome::NotFound:
      return "not found";
    case Outcome::Timeout:
      return "timeout";
    case Outcome::ReplyDiffers:
      return "reply differs";
    case Outcome::WouldChange:
      return "would change";
  }
  return "";
}

std::string OutcomeText(Outcome outcome, Language language) {
  static constexpr Msg kTexts[] = {Msg::OutcomeChanged,      Msg::OutcomeUnchanged,
                                   Msg::OutcomeNotFound,     Msg::OutcomeTimeout,
                                   Msg::OutcomeReplyDiffers, Msg::OutcomeWouldChange};
  return Text(language, kTexts[static_cast<std::size_t>(outcome)]);
}

void ApplyTally::Count(Outcome outcome) {
  switch (outcome) {
    case Outcome::Changed:
    case Outcome::WouldChange:
      ++changed;
      break;
    case Outcome::Unchanged:
      ++unchanged;
      break;
    case Outcome::NotFound:
    case Outcome::Timeout:
    case Outcome::ReplyDiffers:
      ++failed;
      break;
  }
}

std::string ReportCsvHeader() {
  std::vector<std::string> header = {"id", "outcome"};
  for (const char* side : {"_before", "_after"}) {
    for (const SettingField field : kSettingFields) {
      header.push_back(FieldName(field) + std::string(side));
    }
  }
  return std::string(kUtf8ByteOrderMark) + CsvRow(header);
}

std::string ReportCsvLine(const ReportRow& row) {
  std::vector<std::string> fields = {row.id, OutcomeKeyword(row.outcome)};
  for (const auto* values : {&row.before, &row.after}) {
    for (const SettingField field : kSettingFields) {
      fields.push_back(*values ? (*values)->Of(field) : std::string());
    }
  }
  return CsvRow(fields);
}

std::string ReportCsv(const std::vector<ReportRow>& rows) {
  std::string csv = ReportCsvHeader();
  for (const ReportRow& row : rows) csv += ReportCsvLine(row);
  return csv;
}

}  // namespace vorlanth::cli
