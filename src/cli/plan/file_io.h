// Files named by UTF-8 paths, on Linux and on Windows alike.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace vorlanth::cli {

// The whole file's bytes, or nothing with the system's reason in `error`.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);

// True when both paths name one existing file, through links or other
// spellings of the path.
bool SameFile(const std::string& first, const std::string& second);

// A file that takes the place of `path` only once it is complete: written
// to a new temporary file beside it (beside the file a link points to) and
// renamed over it by Commit(), so that a run that fails or is stopped
// leaves the old file as it was. A path that is no regular file (a
// terminal, a pipe, a device) is written to directly.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // discards what was not committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // False with the system's reason in `error`.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // Writes and flushes; false, with the reason, once a write has failed.
  bool Write(std::string_view bytes, std::string& error);
  // Puts the complete file in place. False with the reason; the old file
  // then stays.
  bool Commit(std::string& error);
  // Removes the temporary file; the old one stays.
  void Discard();

 private:
  std::FILE* file_ = nullptr;
  std::string target_;     // where the file goes, links resolved
  std::string temporary_;  // empty when written in place
  bool failed_ = false;
};

}  // namespace vorlanth::cli
