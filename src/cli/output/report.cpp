/*
 * Turns report rows into CSV text or workbook content, and outcomes into words and counts. The
 * column names and a row's cells are built by two separate functions that must keep one order,
 * since the CSV and the workbook both pair them by position alone. Everything known about an
 * outcome comes from kOutcomeTraits. No state is kept between calls, so the header followed by one
 * line per row gives the same text as ReportCsv in one go.
 */
#include "cli/output/report.h"

#include <array>
#include <cstddef>

#include "cli/plan/csv.h"
#include "cli/plan/plan.h"

namespace vorlanth::cli {

namespace {

// Indexes the table by the enum's value, which holds because the rows stand in enum order; a value
// past the table makes at() throw.
const OutcomeTraits& TraitsOf(Outcome outcome) {
  return kOutcomeTraits.at(static_cast<std::size_t>(outcome));
}

// The columns of each side's settings, in their order.
constexpr std::array<const char*, 3> kSides = {kPlannedSuffix, "_before", "_after"};
constexpr std::array<Txt, kSides.size()> kSideNotes = {Txt::NotePlanned, Txt::NoteBefore,
                                                       Txt::NoteAfter};
// Paired with kSettingFields by position. An entry left out would still compile, with the Txt of
// value zero in its place.
constexpr std::array<Txt, kSettingFields.size()> kFieldNotes = {
    Txt::NoteName, Txt::NoteIp, Txt::NoteMask, Txt::NoteGateway, Txt::NoteNtp, Txt::NoteInterval};

// Two names, three sides of six settings, then two more: 2 + 3 * 6 + 2 = 22 columns.
std::vector<std::string> ReportColumns() {
  std::vector<std::string> header = {"id", kOutcomeColumn};
  for (const char* side : kSides) {
    for (const SettingField field : kSettingFields) {
      header.push_back(FieldName(field) + std::string(side));
    }
  }
  header.emplace_back(kTemporaryIpColumn);
  header.emplace_back(kReasonColumn);
  return header;
}

std::vector<std::string> ReportFields(const ReportRow& row) {
  std::vector<std::string> fields = {row.id, OutcomeKeyword(row.outcome)};
  for (const SettingField field : kSettingFields) fields.push_back(row.planned.Of(field));
  for (const auto* values : {&row.before, &row.after}) {
    // A side without values still adds a blank for each setting, or the cells after it would slide
    // under the wrong headers.
    for (const SettingField field : kSettingFields) {
      fields.push_back(*values ? (*values)->Of(field) : std::string());
    }
  }
  fields.push_back(row.temporary_ip);
  fields.push_back(row.reason);
  return fields;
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
  // Only the header carries the mark, so it comes once, at the very start of a file.
  const std::string_view mark = target == CsvTarget::File ? kUtf8ByteOrderMark : "";
  return std::string(mark) + CsvRow(ReportColumns(), CsvLineEnd(target));
}

std::string ReportCsvLine(const ReportRow& row, CsvTarget target) {
  return CsvRow(ReportFields(row), CsvLineEnd(target));
}

// The match is exact, case included: "left out" gives true, "unchanged" false, "Changed" nothing.
std::optional<bool> RunAgain(std::string_view keyword) {
  for (const OutcomeTraits& traits : kOutcomeTraits) {
    if (keyword == traits.keyword) {
      return traits.outcome != Outcome::Changed && traits.outcome != Outcome::Unchanged;
    }
  }
  return std::nullopt;
}

WorkbookContent ReportWorkbook(const std::vector<ReportRow>& rows, Language language) {
  WorkbookContent workbook{.sheet_name = "report",
                           .notes_sheet_name = "notes",
                           .notes_column_head = Text(language, Txt::NotesColumn),
                           .notes_meaning_head = Text(language, Txt::NotesMeaning)};
  std::vector<std::string> header = ReportColumns();
  std::vector<std::string> notes = {Text(language, Txt::NoteId), Text(language, Txt::NoteOutcome)};
  std::vector<CellType> types(header.size(), CellType::Text);
  for (std::size_t side = 0; side < kSides.size(); ++side) {
    for (std::size_t field = 0; field < kSettingFields.size(); ++field) {
      notes.push_back(Text(language, kSideNotes.at(side)) + ": " +
                      Text(language, kFieldNotes.at(field)));
      // An interval is the number it is, as the export holds it.
      if (kSettingFields.at(field) == SettingField::Interval) {
        // The note just added has its column's index: interval_planned is the eighth, so types[7],
        // and the other two sides give 13 and 19.
        types[notes.size() - 1] = CellType::Number;
      }
    }
  }
  notes.push_back(Text(language, Txt::NoteTemporaryIp));
  notes.push_back(Text(language, Txt::NoteReason));
  // Notes are read by the header's index without a check, so a new column needs its note above, at
  // the same place.
  for (std::size_t i = 0; i < header.size(); ++i) {
    workbook.columns.push_back({header[i], types[i], notes[i]});
  }
  for (const ReportRow& row : rows) workbook.rows.push_back(ReportFields(row));
  return workbook;
}

std::string ReportCsv(const std::vector<ReportRow>& rows, CsvTarget target) {
  std::string csv = ReportCsvHeader(target);
  for (const ReportRow& row : rows) csv += ReportCsvLine(row, target);
  return csv;
}

}  // namespace vorlanth::cli
