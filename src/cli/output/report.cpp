#include "cli/output/report.h"

#include <cstddef>

#include "cli/plan/csv.h"
#include "cli/plan/plan.h"

namespace vorlanth::cli {

namespace {

const OutcomeTraits& TraitsOf(Outcome outcome) {
  return kOutcomeTraits.at(static_cast<std::size_t>(outcome));
}

}  // namespace

const char* OutcomeKeyword(Outcome outcome) { return TraitsOf(outcome).keyword; }

std::string OutcomeText(Outcome outcome, Language language) {
  return Text(language, TraitsOf(outcome).text);
}

void ApplyTally::Count(Outcome outcome) {
  switch (TraitsOf(outcome).tallied) {
    case Tallied::Changed:
      ++changed;
      break;
    case Tallied::Unchanged:
      ++unchanged;
      break;
    case Tallied::Failed:
      ++failed;
      break;
    case Tallied::LeftOut:
      ++left_out;
      break;
  }
}

std::string ReportCsvHeader(CsvTarget target) {
  std::vector<std::string> header = {"id", kOutcomeColumn};
  for (const char* side : {kPlannedSuffix, "_before", "_after"}) {
    for (const SettingField field : kSettingFields) {
      header.push_back(FieldName(field) + std::string(side));
    }
  }
  header.emplace_back(kTemporaryIpColumn);
  header.emplace_back(kReasonColumn);
  const std::string_view mark = target == CsvTarget::File ? kUtf8ByteOrderMark : "";
  return std::string(mark) + CsvRow(header, CsvLineEnd(target));
}

std::string ReportCsvLine(const ReportRow& row, CsvTarget target) {
  std::vector<std::string> fields = {row.id, OutcomeKeyword(row.outcome)};
  for (const SettingField field : kSettingFields) fields.push_back(row.planned.Of(field));
  for (const auto* values : {&row.before, &row.after}) {
    for (const SettingField field : kSettingFields) {
      fields.push_back(*values ? (*values)->Of(field) : std::string());
    }
  }
  fields.push_back(row.temporary_ip);
  fields.push_back(row.reason);
  return CsvRow(fields, CsvLineEnd(target));
}

std::optional<bool> RunAgain(std::string_view keyword) {
  for (const OutcomeTraits& traits : kOutcomeTraits) {
    if (keyword == traits.keyword) {
      return traits.outcome != Outcome::Changed && traits.outcome != Outcome::Unchanged;
    }
  }
  return std::nullopt;
}

std::string ReportCsv(const std::vector<ReportRow>& rows, CsvTarget target) {
  std::string csv = ReportCsvHeader(target);
  for (const ReportRow& row : rows) csv += ReportCsvLine(row, target);
  return csv;
}

}  // namespace vorlanth::cli
