#include "cli/output/report_file.h"

#include "cli/output/output_file.h"

namespace vorlanth::cli {

namespace {

// Where a workbook's record is written while the run goes on.
std::string RecordPath(const std::string& workbook) { return workbook + ".csv"; }

}  // namespace

bool ReportFile::Open(Console& console, const std::string& path) {
  path_ = path;
  target_ = path == "-" ? CsvTarget::StandardOutput : CsvTarget::File;
  workbook_ = WritesWorkbook(path, false);
  if (workbook_) {
    // Refused now, not after the modules are changed, when it cannot be
    // written; written once the rows are all there.
    ReplacingFile check;
    if (!OpenOutputFile(console, check, path)) return false;
    check.Discard();
  }
  file_ = std::make_unique<ReplacingFile>();
  if (!OpenOutputFile(console, *file_, workbook_ ? RecordPath(path) : path)) return false;
  std::string error;
  if (!WriteHeader(error)) {
    SayError(console, Text(console.language, Txt::CannotWrite, path, error));
    return false;
  }
  return true;
}

bool ReportFile::WriteHeader(std::string& error) {
  return file_->Write(ReportCsvHeader(target_), error);
}

bool ReportFile::Write(const ReportRow& row, std::string& error) {
  if (workbook_) rows_.push_back(row);
  return file_->WriteBuffered(ReportCsvLine(row, target_), error);
}

bool ReportFile::Flush(std::string& error) { return file_->Flush(error); }

bool ReportFile::WriteAhead(const std::vector<ReportRow>& rows, std::string& error) {
  if (!file_->WritesBeside() || rows.empty()) return true;
  for (const ReportRow& row : rows) {
    if (!file_->WriteBuffered(ReportCsvLine(row, target_), error)) return false;
  }
  wrote_ahead_ = true;
  return file_->Sync(error);
}

bool ReportFile::StartOver(std::string& error) {
  auto fresh = std::make_unique<ReplacingFile>();
  if (!fresh->Open(workbook_ ? RecordPath(path_) : path_, error)) return false;
  record_ = std::move(file_);
  file_ = std::move(fresh);
  wrote_ahead_ = false;
  rows_.clear();
  return WriteHeader(error);
}

bool ReportFile::Commit(Console& console) {
  if (workbook_) return CommitWorkbook(console);
  const bool committed = CommitOutputFile(console, *file_, path_);
  if (record_) {
    // Without the new file in place or kept, the record is all there is.
    if (committed || !file_->KeptAs().empty()) {
      record_->Discard();
    } else {
      record_->LeaveBehind();
    }
    record_.reset();
  }
  return committed;
}

bool ReportFile::CommitWorkbook(Console& console) {
  bool committed = false;
  bool kept = false;
  std::string error;
  if (const auto bytes = WorkbookFor(console, path_, ReportWorkbook(rows_, console.language))) {
    ReplacingFile workbook;
    if (!workbook.Open(path_, error) || !workbook.Write(*bytes, error)) {
      SayError(console, Text(console.language, Txt::CannotWrite, path_, error));
    } else {
      committed = CommitOutputFile(console, workbook, path_);
      kept = !workbook.KeptAs().empty();
    }
  }
  // Without the workbook in place or kept, the record is the report: the
  // one with every row, or else the one with the rows written ahead.
  const bool whole_record = !committed && !kept && file_->Flush(error);
  if (whole_record) {
    file_->LeaveBehind();
  } else {
    file_->Discard();
  }
  if (record_) {
    if (committed || kept || whole_record) {
      record_->Discard();
    } else {
      record_->LeaveBehind();
    }
    record_.reset();
  }
  return committed;
}

void ReportFile::Discard() {
  if (file_) file_->Discard();
  if (record_) record_->Discard();
}

}  // namespace vorlanth::cli
