// Files named by UTF-8 paths, on Linux and on Windows alike.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlanth::cli {

// A UTF-8 path as the file system takes it, and back.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// The system's words for the last error (errno).
std::string SystemReason();

// The whole file's bytes, or nothing with the system's reason in `error`.
// "-" is standard input.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);

// True when both paths name one existing file, through links or other
// spellings of the path.
bool SameFile(const std::string& first, const std::string& second);

// Why a file could not be opened or put in place.
enum class FileProblem {
  None,
  System,    // the system's reason says why
  HeldOpen,  // another program holds it so that it cannot be replaced
};

// A file that takes the place of `path` only once it is complete: written
// to a new file beside it (beside the file a link points to) and renamed
// over it by Commit(), so that a run that fails or is stopped leaves the old
// file as it was. The new file's name says it holds a partial copy of this
// run's, "report.csv.partial-20261221-140102-4711", so that what a run
// killed outright had written is kept and recognised. A path that is no
// regular file (a terminal, a pipe, a device, /dev/stdout) is written to
// directly, and appended to when it stands for an open file.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // discards what was not committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // False with the system's reason in `error`. An existing file that
  // another program holds open against replacing (a spreadsheet has it
  // open on Windows) is refused at once, Problem() HeldOpen.
  // "-" is standard output.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // Whether it writes a new file beside the target, rather than the target
  // itself (a stream: standard output, a terminal, a pipe).
  bool WritesBeside() const { return !temporary_.empty(); }
  // Writes and flushes; false, with the reason, once a write has failed.
  bool Write(std::string_view bytes, std::string& error);
  // Writes without flushing: the bytes reach the file by the next Write,
  // Flush or Commit (or sooner, a buffer's worth at a time). False as
  // Write.
  bool WriteBuffered(std::string_view bytes, std::string& error);
  // What was written so far onto the file; false as Write.
  bool Flush(std::string& error);
  // The same, and onto the disk, so that a power loss keeps it too.
  bool Sync(std::string& error);
  // Puts the complete file in place. False with the reason; the old file
  // then stays, and the complete new one is kept beside it under
  // KeptAs() (empty when it could not be kept either).
  bool Commit(std::string& error);
  // Removes the temporary file; the old one stays.
  void Discard();
  // Closes the temporary file and leaves it where it is, as a run killed
  // outright would: the record of what it holds.
  void LeaveBehind();

  FileProblem Problem() const { return problem_; }
  const std::string& KeptAs() const { return kept_as_; }
  // Partial files an earlier run left beside the target, found by Open():
  // named, never removed.
  const std::vector<std::string>& LeftBehind() const { return left_behind_; }

 private:
  bool OpenStandardOutput(std::string& error);

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;  // file_'s, until it is closed
  std::string target_;        // where the file goes, links resolved
  std::string temporary_;     // empty when written in place
  std::string kept_as_;
  std::vector<std::string> left_behind_;
  FileProblem problem_ = FileProblem::None;
  bool failed_ = false;
};

}  // namespace vorlanth::cli
