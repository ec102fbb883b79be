#include "cli/output/report_file.h"

#include "cli/output/output_file.h"

namespace vorlanth::cli {

bool ReportFile::Open(Console& console, const std::string& path) {
  path_ = path;
  target_ = path == "-" ? CsvTarget::StandardOutput : CsvTarget::File;
  file_ = std::make_unique<ReplacingFile>();
  if (!OpenOutputFile(console, *file_, path)) return false;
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
  return file_->WriteBuffered(ReportCsvLine(row, target_), error);
}

bool ReportFile::Flush(std::string& error) { return file_->Flush(error); }

bool ReportFile::WriteAhead(const std::vector<ReportRow>& rows, std::string& error) {
  if (!file_->WritesBeside() || rows.empty()) return true;
  for (const ReportRow& row : rows) {
    if (!Write(row, error)) return false;
  }
  wrote_ahead_ = true;
  return file_->Sync(error);
}

bool ReportFile::StartOver(std::string& error) {
  auto fresh = std::make_unique<ReplacingFile>();
  if (!fresh->Open(path_, error)) return false;
  record_ = std::move(file_);
  file_ = std::move(fresh);
  wrote_ahead_ = false;
  return WriteHeader(error);
}

bool ReportFile::Commit(Console& console) {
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

void ReportFile::Discard() {
  if (file_) file_->Discard();
  if (record_) record_->Discard();
}

}  // namespace vorlanth::cli
