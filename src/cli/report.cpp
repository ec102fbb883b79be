/*
 * Turns the outcomes of a run into words, counts and CSV text. One Outcome value passes through
 * three separate mappings: the fixed report keyword, the text in the chosen language, and the
 * counter it raises. The CSV header and the CSV lines walk the same sides and the same
 * kSettingFields in the same order, and that alone keeps a value under its heading. ReportCsv
 * joins these two pieces, so a report written row by row has the same text as one built whole.
 */
#include "cli/report.h"

#include "cli/csv.h"

namespace vorlanth::cli {

// The keywords stay the same whatever the language, unlike OutcomeText.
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
    case Outcome::NotConfirmed:
      return "not confirmed";
    case Outcome::Incomplete:
      return "incomplete";
    case Outcome::Ambiguous:
      return "ambiguous";
    case Outcome::Interrupted:
      return "interrupted";
    case Outcome::WouldChange:
      return "would change";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

std::string OutcomeText(Outcome outcome, Language language) {
  switch (outcome) {
    case Outcome::Changed:
      return Text(language, Msg::OutcomeChanged);
    case Outcome::Unchanged:
      return Text(language, Msg::OutcomeUnchanged);
    case Outcome::NotFound:
      return Text(language, Msg::OutcomeNotFound);
    case Outcome::Timeout:
      return Text(language, Msg::OutcomeTimeout);
    case Outcome::ReplyDiffers:
      return Text(language, Msg::OutcomeReplyDiffers);
    case Outcome::NotConfirmed:
      return Text(language, Msg::OutcomeNotConfirmed);
    case Outcome::Incomplete:
      return Text(language, Msg::OutcomeIncomplete);
    case Outcome::Ambiguous:
      return Text(language, Msg::OutcomeAmbiguous);
    case Outcome::Interrupted:
      return Text(language, Msg::OutcomeInterrupted);
    // Leaves the switch for the return below it, which gives every path a text.
    case Outcome::WouldChange:
      break;
  }
  return Text(language, Msg::OutcomeWouldChange);
}

// Raises exactly one counter per call, so the three add up to the number of outcomes counted: two
// Changed and one Timeout give changed 2 and failed 1.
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
    case Outcome::NotConfirmed:
    case Outcome::Incomplete:
    case Outcome::Ambiguous:
    case Outcome::Interrupted:
      ++failed;
      break;
  }
}

std::string ReportCsvHeader() {
  std::vector<std::string> header = {"id", "outcome"};
  // The side is the outer loop: all the "_before" columns come first, then all the "_after" ones.
  // ReportCsvLine must keep this nesting.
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
      // A missing side still adds one blank cell per field, so that later cells do not shift left;
      // a row with neither side has its ID, its outcome and blanks.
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
