/*
 * Ties ReplacingFile and the workbook writer to the console, so that a failure has been said by
 * the time the caller gets false or nothing. OpenOutputFile comes first, and CommitOutputFile once
 * the content is complete.
 */
#include "cli/output/output_file.h"

namespace vorlanth::cli {

bool OpenOutputFile(Console& console, ReplacingFile& file, const std::string& path) {
  std::string error;
  if (!file.Open(path, error)) {
    SayError(console, file.Problem() == FileProblem::HeldOpen
                          ? Text(console.language, Txt::HeldOpen, path)
                          : Text(console.language, Txt::CannotWrite, path, error));
    return false;
  }
  // Leftover partial files are only mentioned; they do not make the opening fail.
  for (const std::string& partial : file.LeftBehind()) {
    console.Say(Text(console.language, Txt::PartialLeftBehind, partial));
  }
  return true;
}

bool CommitOutputFile(Console& console, ReplacingFile& file, const std::string& path) {
  std::string error;
  if (file.Commit(error)) return true;
  // An empty KeptAs means there is no kept copy to name, so the plain message is used.
  SayError(console, file.KeptAs().empty()
                        ? Text(console.language, Txt::CannotWrite, path, error)
                        : Text(console.language, Txt::KeptBeside, path, error, file.KeptAs()));
  return false;
}

bool WritesWorkbook(const std::string& path, bool format_given) {
  // A format given explicitly wins over the file's name.
  return !format_given && NamesWorkbook(path);
}

std::optional<std::string> WorkbookFor(Console& console, const std::string& path,
                                       const WorkbookContent& content) {
  std::string error;
  auto bytes = WorkbookBytes(content, error);
  if (!bytes) SayError(console, Text(console.language, Txt::CannotWrite, path, error));
  return bytes;
}

}  // namespace vorlanth::cli
