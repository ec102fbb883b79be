// Runs the module simulator as a child process for end-to-end tests and reads
// back what it logged and the state it dumped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlanth::testing {

// One datagram modsim received, from its event log.
struct ModsimRequest {
  double time = 0;    // CLOCK_MONOTONIC seconds, when modsim read it
  double queued = 0;  // when the kernel queued it for modsim, on the same clock
  std::string from;   // "address:port"
  int command = 0;    // byte 140
  std::size_t length = 0;
  std::vector<std::uint8_t> bytes;  // the first 368
};

class ModsimProcess {
 public:
  // Starts `modsim_path` with `args` (log and state files are added) behind
  // `launcher` (for example nsenter into another namespace), and returns once
  // it listens. Throws std::runtime_error, with modsim's messages, when it
  // does not come up within a few seconds.
  ModsimProcess(const std::string& modsim_path, const std::vector<std::string>& args,
                const std::vector<std::string>& launcher = {});
  ~ModsimProcess();  // stops it
  ModsimProcess(const ModsimProcess&) = delete;
  ModsimProcess& operator=(const ModsimProcess&) = delete;

  // The modsim process (or its launcher's).
  pid_t Pid() const { return pid_; }
  std::vector<ModsimRequest> Requests() const;
  // The requests once there are at least `count` (modsim logs each a moment
  // after it was sent), or all there are after `limit`.
  std::vector<ModsimRequest> WaitForRequests(
      std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
  // Lines "reply ..." of the event log.
  std::vector<std::string> Replies() const;
  // The state dump, one line per module ("module N id=... name=...").
  std::vector<std::string> StateLines() const;
  // Value of `key` in module `number`'s state line ("" when absent).
  std::string StateOf(int number, const std::string& key) const;

 private:
  std::vector<std::string> LogLines() const;

  std::string directory_;
  std::string log_path_;
  std::string state_path_;
  std::string error_path_;
  pid_t pid_ = -1;
};

}  // namespace vorlanth::testing
