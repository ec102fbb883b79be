#include "modsim/state_dump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

#include "modsim/program_name.h"

namespace vorlanth::modsim {
namespace {

// Writes `pieces` at `offset` whole, retrying what a call left; false when
// the file refused them.
bool WriteAllAt(int fd, std::span<iovec> pieces, off_t offset) {
  while (!pieces.empty()) {
    const ssize_t written = pwritev(
        fd, pieces.data(), static_cast<int>(std::min<std::size_t>(pieces.size(), IOV_MAX)), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    offset += written;
    auto done = static_cast<std::size_t>(written);
    while (!pieces.empty() && done >= pieces.front().iov_len) {
      done -= pieces.front().iov_len;
      pieces = pieces.subspan(1);
    }
    if (!pieces.empty()) {
      pieces.front().iov_base = static_cast<char*>(pieces.front().iov_base) + done;
      pieces.front().iov_len -= done;
    }
  }
  return true;
}

// Set by the signal that someone opening the held file sends.
volatile std::sig_atomic_t opened = 0;

void NoteOpened(int /*signal*/) { opened = 1; }

// The lease's SIGURG (TakeLease) is held back but while modsim waits
// (WaitForRequest), which it ends early, so that none is missed just before
// a wait; restarting what it interrupts all the same.
void CatchOpeners() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  // Someone opening the file between the lease and its signal being set
  // would end the program otherwise.
  std::signal(SIGIO, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = NoteOpened;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGURG, &action, nullptr);
  sigset_t urgent;
  sigemptyset(&urgent);
  sigaddset(&urgent, SIGURG);
  sigprocmask(SIG_BLOCK, &urgent, nullptr);
}

// A write lease on `fd`, granted only while no one else has the file open;
// whoever opens it then waits until it is let go. Someone opening it breaks
// the lease with SIGURG, ignored unless asked for, rather than SIGIO, the
// default, which would end the program (the signal is the lease's to set,
// so it is set once the lease is had).
bool TakeLease(int fd) {
  CatchOpeners();
  if (fcntl(fd, F_SETLEASE, F_WRLCK) != 0) return false;
  fcntl(fd, F_SETSIG, SIGURG);
  return true;
}

}  // namespace

StateDump::StateDump(std::string path, const std::vector<SimulatedModule>& modules)
    : path_(std::move(path)) {
  for (std::size_t i = 0; i < modules.size(); ++i) lines_.push_back(LineOf(i, modules[i]));
}

void StateDump::Publish() {
  if (path_.empty()) return;
  if (held_) {
    pending_ = true;
    // Someone is opening it already: they wait for these changes too.
    if (fcntl(written_, F_GETLEASE) != F_WRLCK) {
      opened = 1;
      ServeOpeners();
    }
    return;
  }
  Write();
  held_ = StillInPlace() && TakeLease(written_);
}

void StateDump::ServeOpeners() {
  if (opened == 0) return;
  opened = 0;
  if (!held_) return;
  // The lease still holds them off, so the file is rewritten in place.
  if (pending_ && WriteStaleLines()) stale_from_ = lines_.size();
  fcntl(written_, F_SETLEASE, F_UNLCK);
  held_ = false;
  pending_ = false;
}

StateDump::~StateDump() {
  if (written_ >= 0) close(written_);
}

void StateDump::Changed(std::size_t index, const SimulatedModule& module) {
  lines_[index] = LineOf(index, module);
  stale_from_ = std::min(stale_from_, index);
}

void StateDump::Write() {
  if (path_.empty()) return;
  if (!RewriteInPlace()) Replace();
  stale_from_ = lines_.size();
}

// A write lease is only granted while no one else has the file open, and
// whoever opens it meanwhile waits until it is let go: the file is never
// seen half rewritten. Then only the lines from the first changed one on
// are written again, which on a site of tens of thousands of modules
// configured side by side is most of the cost saved; a new file each time
// also cost ext4 its allocation, flush on rename and freeing of the old one.
bool StateDump::RewriteInPlace() const {
  if (written_ < 0 || !StillInPlace() || !TakeLease(written_)) return false;
  const bool done = WriteStaleLines();
  fcntl(written_, F_SETLEASE, F_UNLCK);
  return done;
}

bool StateDump::WriteStaleLines() const {
  off_t offset = 0;
  for (std::size_t i = 0; i < stale_from_; ++i) offset += static_cast<off_t>(lines_[i].size());
  off_t size = offset;
  for (std::size_t i = stale_from_; i < lines_.size(); ++i) {
    size += static_cast<off_t>(lines_[i].size());
  }
  return WriteLinesAt(written_, stale_from_, offset) && ftruncate(written_, size) == 0;
}

// Whether the file at the path is still the one written last.
bool StateDump::StillInPlace() const {
  struct stat at_path {};
  struct stat written {};
  return stat(path_.c_str(), &at_path) == 0 && fstat(written_, &written) == 0 &&
         at_path.st_dev == written.st_dev && at_path.st_ino == written.st_ino;
}

void StateDump::Replace() {
  const std::string temporary = path_ + ".tmp";
  const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot write " + temporary + ": " + std::strerror(errno), 1);
  WriteLinesAt(fd, 0, 0);
  if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
    Fail("cannot replace " + path_ + ": " + std::strerror(errno), 1);
  }
  if (written_ >= 0) close(written_);
  written_ = fd;
}

// The lines go straight from where they are kept: joining them into one
// text first cost as much again as the write.
bool StateDump::WriteLinesAt(int fd, std::size_t first, off_t offset) const {
  std::vector<iovec> pieces;
  pieces.reserve(lines_.size() - first);
  for (std::size_t i = first; i < lines_.size(); ++i) {
    pieces.push_back({const_cast<char*>(lines_[i].data()), lines_[i].size()});
  }
  return WriteAllAt(fd, pieces, offset);
}

std::string StateDump::LineOf(std::size_t index, const SimulatedModule& module) {
  return StateLine(static_cast<int>(index) + 1, module) + "\n";
}

}  // namespace vorlanth::modsim
