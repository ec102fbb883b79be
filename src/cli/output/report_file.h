// An apply run's report as it is written: the rows settled so far, and,
// before any configure is sent, a row for the module it goes to, so that a
// run killed outright leaves a record of every module it sent anything.
// A workbook cannot be added to row by row: a report named .xlsx is written
// whole once the run is done, and till then its record is a CSV beside it,
// "report.xlsx.csv.partial-20261221-140102-4711", which --retry takes as
// it takes any report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/output/console.h"
#include "cli/output/report.h"
#include "cli/plan/file_io.h"

namespace vorlanth::cli {

class ReportFile {
 public:
  // Opens `path` as OpenOutputFile does and writes the header, flushed: a
  // CSV as standard output takes one for "-", else a file's; for a workbook
  // the record's, the workbook checked for being writable. False, said,
  // when it cannot be written.
  bool Open(Console& console, const std::string& path);
  bool IsOpen() const { return file_ && file_->IsOpen(); }
  // Whether it is a file beside the target rather than a stream.
  bool WritesBeside() const { return file_ && file_->WritesBeside(); }

  // A settled row, on its way to the file by the next Flush. False, with
  // the reason, once a write has failed.
  bool Write(const ReportRow& row, std::string& error);
  bool Flush(std::string& error);

  // Rows of modules about to be sent something, on the disk when it
  // returns true. A stream gets none: what goes there is the report itself.
  bool WriteAhead(const std::vector<ReportRow>& rows, std::string& error);
  // Whether rows written ahead stand in the file. They are no outcome: the
  // rows settled must then all be written anew (StartOver) before Commit.
  bool WroteAhead() const { return wrote_ahead_; }
  // Opens a new file for the same path and writes the header; the file
  // written so far stays, as the record, until the new one is in place.
  bool StartOver(std::string& error);

  // Puts the report in place (CommitOutputFile), or says why not. A
  // workbook's record goes once the workbook is in place or kept, and
  // else stays as the report.
  bool Commit(Console& console);
  void Discard();

 private:
  bool WriteHeader(std::string& error);
  bool CommitWorkbook(Console& console);

  std::string path_;
  CsvTarget target_ = CsvTarget::File;
  std::unique_ptr<ReplacingFile> file_;
  // The file written before StartOver, with its rows written ahead.
  std::unique_ptr<ReplacingFile> record_;
  bool wrote_ahead_ = false;
  bool workbook_ = false;
  std::vector<ReportRow> rows_;  // a workbook's, as the record holds them
};

}  // namespace vorlanth::cli
