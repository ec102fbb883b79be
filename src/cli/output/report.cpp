#include "cli/output/report.h"

#include <array>
#include <cstddef>

#include "cli/plan/csv.h"
#include "cli/plan/plan.h"
#include "texts/enum_indexed_table.h"

namespace vorlanth::cli {

namespace {

// Where an outcome counts in the summary line.
enum class Tallied { Changed, Unchanged, Failed };

// One row per Outcome, in its order: the report's word, the terminal's text
// and the summary's count.
struct OutcomeTraits {
  Outcome outcome;
  const char* keyword;
  Txt text;
  Tallied tallied;
};
constexpr std::array<OutcomeTraits, 11> kOutcomeTraits = {{
    {Outcome::Changed, "changed", Txt::OutcomeChanged, Tallied::Changed},
    {Outcome::Unchanged, "unchanged", Txt::OutcomeUnchanged, Tallied::Unchanged},
    {Outcome::NotFound, "not found", Txt::OutcomeNotFound, Tallied::Failed},
    {Outcome::Timeout, "timeout", Txt::OutcomeTimeout, Tallied::Failed},
    {Outcome::ReplyDiffers, "reply differs", Txt::OutcomeReplyDiffers, Tallied::Failed},
    {Outcome::NotConfirmed, "not confirmed", Txt::OutcomeNotConfirmed, Tallied::Failed},
    {Outcome::Incomplete, "incomplete", Txt::OutcomeIncomplete, Tallied::Failed},
    {Outcome::Ambiguous, "ambiguous", Txt::OutcomeAmbiguous, Tallied::Failed},
    {Outcome::Interrupted, "interrupted", Txt::OutcomeInterrupted, Tallied::Failed},
    {Outcome::WouldChange, "would change", Txt::OutcomeWouldChange, Tallied::Changed},
    {Outcome::NotStarted, "not started", Txt::OutcomeNotStarted, Tallied::Failed},
}};
static_assert(RowsInEnumOrder(kOutcomeTraits, &OutcomeTraits::outcome),
              "kOutcomeTraits is indexed by Outcome");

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
  }
}

std::string ReportCsvHeader() {
  std::vector<std::string> header = {"id", "outcome"};
  for (const char* side : {kPlannedSuffix, "_before", "_after"}) {
    for (const SettingField field : kSettingFields) {
      header.push_back(FieldName(field) + std::string(side));
    }
  }
  return std::string(kUtf8ByteOrderMark) + CsvRow(header);
}

std::string ReportCsvLine(const ReportRow& row) {
  std::vector<std::string> fields = {row.id, OutcomeKeyword(row.outcome)};
  for (const SettingField field : kSettingFields) fields.push_back(row.planned.Of(field));
  for (const auto* values : {&row.before, &row.after}) {
    for (const SettingField field : kSettingFields) {
      fields.push_back(*values ? (*values)->Of(field) : std::string());
    }
  }
  return CsvRow(fields);
}

std::optional<bool> RunAgain(std::string_view keyword) {
  for (const OutcomeTraits& traits : kOutcomeTraits) {
    if (keyword == traits.keyword) {
      return traits.outcome != Outcome::Changed && traits.outcome != Outcome::Unchanged;
    }
  }
  return std::nullopt;
}

std::string ReportCsv(const std::vector<ReportRow>& rows) {
  std::string csv = ReportCsvHeader();
  for (const ReportRow& row : rows) csv += ReportCsvLine(row);
  return csv;
}

}  // namespace vorlanth::cli
