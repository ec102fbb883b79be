#include "cli/plan/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "protocol/text_forms.h"

namespace vorlanth::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kWriteBuffer = std::size_t{64} * 1024;

// The file a path names, links followed; the path itself when it does not
// exist yet.
fs::path ResolvedTarget(const fs::path& path) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(path, error);
  return error ? path : resolved;
}

#ifdef _WIN32
unsigned long ProcessId() { return GetCurrentProcessId(); }

std::wstring WidePath(const fs::path& path) { return path.wstring(); }

// Opens a file that did not exist, for writing, binary.
std::FILE* CreateNew(const fs::path& path) {
  const int fd = _wopen(WidePath(path).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                        _S_IREAD | _S_IWRITE);
  return fd < 0 ? nullptr : _fdopen(fd, "wb");
}

bool IsHeldOpenError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// True when another program has `path` open so that it could not be
// replaced at the end (a spreadsheet shares it for reading only).
bool HeldOpenByAnother(const fs::path& path) {
  const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return IsHeldOpenError(GetLastError());
}

bool RenameOver(const fs::path& from, const fs::path& to, FileProblem& problem) {
  if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // Windows says "access denied" as often as "sharing violation" for a file
  // another program holds; only asking again tells the two apart.
  const DWORD error = GetLastError();
  problem =
      IsHeldOpenError(error) || HeldOpenByAnother(to) ? FileProblem::HeldOpen : FileProblem::System;
  errno = EACCES;
  return false;
}

// Windows has no path that stands for an open file descriptor.
bool StandsForOpenFile(const fs::path&) { return false; }

std::tm LocalTime(std::time_t time) {
  std::tm local{};
  localtime_s(&local, &time);
  return local;
}

bool FileIdentity(const std::string& path, std::pair<unsigned long long, unsigned long long>& id) {
  const HANDLE file = CreateFileW(WidePath(PathOf(path)).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  id = {info.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return ok;
}
#else
unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }

std::FILE* CreateNew(const fs::path& path) {
  const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  return fd < 0 ? nullptr : fdopen(fd, "wb");
}

bool RenameOver(const fs::path& from, const fs::path& to, FileProblem& problem) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  problem = FileProblem::System;
  return false;
}

bool HeldOpenByAnother(const fs::path&) { return false; }

// True for /dev/stdout, /dev/fd/N, /proc/self/fd/N and links to them: a
// name for a file this process already has open (`-o /dev/stdout >> log`),
// which must be written through, never renamed over.
bool StandsForOpenFile(const fs::path& path) {
  std::error_code error;
  fs::path current = fs::absolute(path, error);
  if (error) return false;
  for (int hop = 0; hop < 40; ++hop) {
    const fs::path folder = fs::canonical(current.parent_path(), error);
    if (error) return false;
    current = folder / current.filename();
    const auto first = folder.begin();
    if (folder.filename() == "fd" && first != folder.end() && std::next(first) != folder.end() &&
        *std::next(first) == "proc") {
      return true;
    }
    if (!fs::is_symlink(current, error)) return false;
    const fs::path link = fs::read_symlink(current, error);
    if (error) return false;
    current = link.is_absolute() ? link : folder / link;
  }
  return false;
}

std::tm LocalTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

bool FileIdentity(const std::string& path, std::pair<unsigned long long, unsigned long long>& id) {
  struct stat info {};
  if (stat(PathOf(path).c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}
#endif

// What every partial file beside `target` starts its name with.
std::string PartialPrefix(const fs::path& target) {
  return Concatenated({Utf8Of(target.filename()), ".partial-"});
}

// "20261221-140102-4711": this run's start and process, the same for every
// file it writes.
const std::string& RunTag() {
  static const std::string tag = [] {
    const std::tm local = LocalTime(std::time(nullptr));
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return Concatenated({stamp, "-", std::to_string(ProcessId())});
  }();
  return tag;
}

// A new file beside `target`, opened; its name in `temporary`.
std::FILE* CreateBeside(const fs::path& target, fs::path& temporary) {
  for (int attempt = 1; attempt <= 100; ++attempt) {
    fs::path candidate =
        target.parent_path() / PathOf(Concatenated({PartialPrefix(target), RunTag()}));
    if (attempt > 1) candidate += PathOf(Concatenated({"-", std::to_string(attempt)}));
    errno = 0;
    if (std::FILE* file = CreateNew(candidate)) {
      temporary = candidate;
      return file;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// The partial files of other runs beside `target`.
std::vector<std::string> PartialFilesBeside(const fs::path& target) {
  std::vector<std::string> found;
  const std::string prefix = PartialPrefix(target);
  const std::string own = prefix + RunTag();
  std::error_code error;
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = Utf8Of(entry->path().filename());
    if (name.starts_with(prefix) && !name.starts_with(own)) {
      found.push_back(Utf8Of(target.parent_path() / entry->path().filename()));
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// "report.kept-20261221-140102-4711.csv": where a complete file goes that
// could not take its target's place.
fs::path KeptName(const fs::path& target) {
  fs::path kept = target.parent_path() / target.stem();
  kept += PathOf(Concatenated({".kept-", RunTag()}));
  kept += target.extension();
  return kept;
}

}  // namespace

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::string SystemReason() {
  const int error = errno;
  return error != 0 ? std::strerror(error) : "unknown error";
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
  if (path == "-") {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::ostringstream bytes;
    bytes << std::cin.rdbuf();
    if (std::cin.bad()) {
      error = "read failed";
      return std::nullopt;
    }
    return bytes.str();
  }
  errno = 0;
  std::ifstream file(PathOf(path), std::ios::binary);
  if (!file) {
    error = SystemReason();
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) {
    error = SystemReason();
    return std::nullopt;
  }
  return bytes.str();
}

bool SameFile(const std::string& first, const std::string& second) {
  std::pair<unsigned long long, unsigned long long> a;
  std::pair<unsigned long long, unsigned long long> b;
  return FileIdentity(first, a) && FileIdentity(second, b) && a == b;
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open(const std::string& path, std::string& error) {
  Discard();
  problem_ = FileProblem::None;
  kept_as_.clear();
  left_behind_.clear();
  if (path == "-") return OpenStandardOutput(error);
  const fs::path given = PathOf(path);
  const bool open_file = StandsForOpenFile(given);
  const fs::path target = open_file ? given : ResolvedTarget(given);
  target_ = Utf8Of(target);
  std::error_code status_error;
  const fs::file_status status = fs::status(target, status_error);
  errno = 0;
  if (open_file || (fs::exists(status) && !fs::is_regular_file(status))) {
    // Appended to, so that a file the shell opened for appending keeps
    // what it held.
#ifdef _WIN32
    file_ = _wfopen(WidePath(target).c_str(), L"ab");
#else
    file_ = std::fopen(target.c_str(), "ab");
#endif
  } else if (fs::exists(status) && HeldOpenByAnother(target)) {
    problem_ = FileProblem::HeldOpen;
    error = "held open by another program";
    return false;
  } else {
    left_behind_ = PartialFilesBeside(target);
    fs::path temporary;
    file_ = CreateBeside(target, temporary);
    temporary_ = Utf8Of(temporary);
    // The new file keeps the permissions of the one it replaces.
    if (file_ != nullptr && fs::exists(status)) {
      std::error_code ignored;
      fs::permissions(temporary, status.permissions(), ignored);
    }
  }
  if (file_ == nullptr) {
    problem_ = FileProblem::System;
    error = SystemReason();
    return false;
  }
  // A report of many rows goes out in few writes; it is flushed where a
  // record has to be on disk.
  buffer_.resize(kWriteBuffer);
  std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  failed_ = false;
  return true;
}

bool ReplacingFile::OpenStandardOutput(std::string& error) {
  std::cout.flush();
  errno = 0;
#ifdef _WIN32
  const int copy = _dup(_fileno(stdout));
  file_ = copy < 0 ? nullptr : _fdopen(copy, "ab");
#else
  const int copy = dup(fileno(stdout));
  file_ = copy < 0 ? nullptr : fdopen(copy, "ab");
#endif
  if (file_ == nullptr) {
    problem_ = FileProblem::System;
    error = SystemReason();
    return false;
  }
  target_ = "-";
  failed_ = false;
  return true;
}

bool ReplacingFile::Write(std::string_view bytes, std::string& error) {
  return WriteBuffered(bytes, error) && Flush(error);
}

bool ReplacingFile::WriteBuffered(std::string_view bytes, std::string& error) {
  if (file_ == nullptr || failed_) {
    error = "write failed";
    return false;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    error = SystemReason();
    failed_ = true;
    return false;
  }
  return true;
}

bool ReplacingFile::Flush(std::string& error) {
  if (file_ == nullptr || failed_) {
    error = "write failed";
    return false;
  }
  errno = 0;
  if (std::fflush(file_) != 0) {
    error = SystemReason();
    failed_ = true;
    return false;
  }
  return true;
}

bool ReplacingFile::Sync(std::string& error) {
  if (!Flush(error)) return false;
#ifdef _WIN32
  const bool synced = _commit(_fileno(file_)) == 0;
#else
  const bool synced = fsync(fileno(file_)) == 0;
#endif
  // A file system that cannot sync (a pipe, a device) has what was flushed.
  if (!synced && errno != EINVAL && errno != EROFS) {
    error = SystemReason();
    failed_ = true;
    return false;
  }
  return true;
}

bool ReplacingFile::Commit(std::string& error) {
  if (file_ == nullptr || failed_) {
    error = "write failed";
    Discard();
    return false;
  }
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) {
    error = SystemReason();
    Discard();
    return false;
  }
  if (temporary_.empty()) return true;
  if (!RenameOver(PathOf(temporary_), PathOf(target_), problem_)) {
    error = problem_ == FileProblem::HeldOpen ? "held open by another program" : SystemReason();
    // The complete file is never thrown away: under a name that says what
    // it is, or else under the one it has.
    const fs::path kept = KeptName(PathOf(target_));
    FileProblem ignored = FileProblem::None;
    kept_as_ = RenameOver(PathOf(temporary_), kept, ignored) ? Utf8Of(kept) : temporary_;
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  return true;
}

void ReplacingFile::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) {
    std::error_code ignored;
    fs::remove(PathOf(temporary_), ignored);
    temporary_.clear();
  }
}

void ReplacingFile::LeaveBehind() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  temporary_.clear();
}

}  // namespace vorlanth::cli
