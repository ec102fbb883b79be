/*
 * Keeps a journal file in which each line is chained by hash to the one before, and finds where
 * that file lives and who writes to it. AppendToJournal opens the file, takes the lock, reads the
 * tail, gets the end of the chain from EndOf, then writes the new lines as one run of bytes and
 * syncs them. The lock has to come before the tail is read, or two runs could both continue from
 * the same last line. The small functions at the top cover the differences between Windows and
 * POSIX, so the chain logic is written once.
 */
#include "cli/journal/journal_file.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/plan/file_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <syslog.h>
#include <unistd.h>
#endif

namespace vorlanth::cli {
namespace {

namespace fs = std::filesystem;

// The tail read for the last line: journal lines are far shorter.
constexpr long long kTailBytes = 64LL * 1024;

#ifdef _WIN32
// An environment variable as UTF-8; empty when unset.
std::string Environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value == nullptr ? std::string() : Utf8Of(fs::path(value));
}

int OpenForAppending(const fs::path& path) {
  // Binary mode stops the C runtime from writing a line feed as CR LF, so the bytes in the file
  // stay those that were hashed and ReadTail's offsets match them.
  return _wopen(path.wstring().c_str(), _O_RDWR | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long SeekEnd(int fd) { return _lseeki64(fd, 0, SEEK_END); }
bool SeekTo(int fd, long long offset) { return _lseeki64(fd, offset, SEEK_SET) == offset; }
long long ReadSome(int fd, char* bytes, std::size_t count) {
  return _read(fd, bytes, static_cast<unsigned>(count));
}
long long WriteSome(int fd, const char* bytes, std::size_t count) {
  return _write(fd, bytes, static_cast<unsigned>(count));
}
bool SyncToDisk(int fd) { return _commit(fd) == 0; }
void CloseFile(int fd) { _close(fd); }
// Windows keeps no copy elsewhere: nothing like the system log is written.
void Lock(int) {}
void ToSystemLog(const std::string&) {}
#else
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

int OpenForAppending(const fs::path& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}
long long SeekEnd(int fd) { return ::lseek(fd, 0, SEEK_END); }
bool SeekTo(int fd, long long offset) { return ::lseek(fd, offset, SEEK_SET) == offset; }
long long ReadSome(int fd, char* bytes, std::size_t count) { return ::read(fd, bytes, count); }
long long WriteSome(int fd, const char* bytes, std::size_t count) {
  return ::write(fd, bytes, count);
}
bool SyncToDisk(int fd) { return ::fsync(fd) == 0; }
void CloseFile(int fd) { ::close(fd); }
// Held until the file is closed.
void Lock(int fd) {
  // A signal can interrupt the wait for the lock, so EINTR asks again.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}
void ToSystemLog(const std::string& line) {
  openlog("vorlanth-cli", 0, LOG_USER);
  // The line is an argument and not the format, so a percent sign in it is logged as it stands.
  syslog(LOG_USER | LOG_INFO, "%s", line.c_str());
  closelog();
}
#endif

// One write may take only part of the bytes: if 4 of 10 are taken, the next call offers the other
// 6. A result of zero counts as failure, so the loop cannot spin.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const long long written = WriteSome(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file's last bytes, up to kTailBytes; false when they cannot be read.
bool ReadTail(int fd, std::string& tail) {
  const long long size = SeekEnd(fd);
  if (size < 0) return false;
  // A file of 100000 bytes is read from 34464 on; one of 500 bytes is read from 0.
  const long long start = size > kTailBytes ? size - kTailBytes : 0;
  if (!SeekTo(fd, start)) return false;
  tail.assign(static_cast<std::size_t>(size - start), '\0');
  std::size_t have = 0;
  while (have < tail.size()) {
    const long long read = ReadSome(fd, tail.data() + have, tail.size() - have);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return false;
    have += static_cast<std::size_t>(read);
  }
  // This also puts the position back at the end, where WriteAll goes on, as the file is not opened
  // in append mode. A size that changed during the read fails.
  return SeekEnd(fd) == size;
}

// Where the chain goes on after `tail`: the next line's number and the hash
// it holds. A line written only in part is taken as the last line: the
// check names it.
struct ChainEnd {
  std::uint64_t number = 1;
  std::string previous;
  bool needs_line_feed = false;
};
// For "A\nB\n" the last line is "B"; for "A\nB" it is "B" too, but a line feed is owed. An empty
// file starts the chain at number 1 with an empty hash.
ChainEnd EndOf(std::string_view tail) {
  ChainEnd end;
  if (tail.empty()) return end;
  end.needs_line_feed = tail.back() != '\n';
  if (!end.needs_line_feed) tail.remove_suffix(1);
  const std::size_t start = tail.rfind('\n');
  const std::string_view last = start == std::string_view::npos ? tail : tail.substr(start + 1);
  end.previous = JournalLineHash(last);
  // A last line that cannot be read leaves the number at 1, while its bytes are still hashed into
  // the chain.
  if (const auto line = ReadJournalLine(last)) end.number = line->number + 1;
  return end;
}

}  // namespace

std::string DefaultJournalPath() {
#ifdef _WIN32
  const std::string base = Environment(L"LOCALAPPDATA");
  if (base.empty()) return {};
  return Utf8Of(PathOf(base) / "Vorlanth" / "journal.jsonl");
#else
  fs::path base = PathOf(Environment("XDG_STATE_HOME"));
  // A relative path is treated like an unset variable. HOME comes next, then the effective user's
  // entry in the password database.
  if (base.empty() || !base.is_absolute()) {
    std::string home = Environment("HOME");
    if (home.empty()) {
      if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
        home = entry->pw_dir;
      }
    }
    if (home.empty()) return {};
    base = PathOf(home) / ".local" / "state";
  }
  return Utf8Of(base / "vorlanth" / "journal.jsonl");
#endif
}

std::string UserName() {
#ifdef _WIN32
  return Environment(L"USERNAME");
#else
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr) {
    return entry->pw_name;
  }
  return Environment("USER");
#endif
}

std::string HostName() {
#ifdef _WIN32
  return Environment(L"COMPUTERNAME");
#else
  std::array<char, 256> name{};
  // The array starts zeroed and its last byte is not offered, so the name is terminated even when
  // it is cut short.
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
#endif
}

bool AppendToJournal(const std::string& path, const std::vector<JournalEntry>& entries,
                     std::string& error) {
  if (entries.empty()) return true;
  const fs::path file = PathOf(path);
  std::error_code made;
  // A folder that cannot be made is not reported here; the open that follows fails instead.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), made);
  errno = 0;
  const int fd = OpenForAppending(file);
  if (fd < 0) {
    error = SystemReason();
    return false;
  }
  Lock(fd);
  std::string tail;
  if (!ReadTail(fd, tail)) {
    error = SystemReason();
    CloseFile(fd);
    return false;
  }
  ChainEnd end = EndOf(tail);
  std::string bytes = end.needs_line_feed ? "\n" : "";
  std::vector<std::string> lines;
  for (const JournalEntry& entry : entries) {
    std::string line = JournalLineText(entry, end.number++, end.previous);
    end.previous = JournalLineHash(line);
    bytes += line + '\n';
    lines.push_back(std::move(line));
  }
  errno = 0;
  const bool written = WriteAll(fd, bytes) && SyncToDisk(fd);
  if (!written) error = SystemReason();
  CloseFile(fd);
  // The lines are logged even when the write failed, and only after closing the file has released
  // the lock.
  for (const std::string& line : lines) ToSystemLog(line);
  return written;
}

}  // namespace vorlanth::cli
