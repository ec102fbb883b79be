#include "cli/plan/file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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

namespace vorlanth::cli {
namespace {

namespace fs = std::filesystem;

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

bool RenameOver(const fs::path& from, const fs::path& to) {
  if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  errno = EACCES;
  return false;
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

bool RenameOver(const fs::path& from, const fs::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileIdentity(const std::string& path, std::pair<unsigned long long, unsigned long long>& id) {
  struct stat info {};
  if (stat(PathOf(path).c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}
#endif

// A new file beside `target`, opened; its name in `temporary`.
std::FILE* CreateBeside(const fs::path& target, fs::path& temporary) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = target;
    candidate += PathOf(".vorlanth-" + std::to_string(ProcessId()) + "-" +
                        std::to_string(++counter) + ".tmp");
    errno = 0;
    if (std::FILE* file = CreateNew(candidate)) {
      temporary = candidate;
      return file;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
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
  const fs::path target = ResolvedTarget(PathOf(path));
  target_ = Utf8Of(target);
  std::error_code status_error;
  const fs::file_status status = fs::status(target, status_error);
  errno = 0;
  if (fs::exists(status) && !fs::is_regular_file(status)) {
#ifdef _WIN32
    file_ = _wfopen(WidePath(target).c_str(), L"wb");
#else
    file_ = std::fopen(target.c_str(), "wb");
#endif
  } else {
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
    error = SystemReason();
    return false;
  }
  failed_ = false;
  return true;
}

bool ReplacingFile::Write(std::string_view bytes, std::string& error) {
  if (file_ == nullptr || failed_) {
    error = "write failed";
    return false;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
      std::fflush(file_) != 0) {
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
  if (!RenameOver(PathOf(temporary_), PathOf(target_))) {
    error = SystemReason();
    Discard();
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

}  // namespace vorlanth::cli
