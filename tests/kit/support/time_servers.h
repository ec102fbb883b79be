// Time servers inside the test's private namespace, on loopback addresses
// (all of 127.0.0.0/8 is local): chrony serving from its own local clock,
// and fake_time_server.py's servers that answer wrongly on purpose.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/scratch_folder.h"

namespace vorlanth::testing {

class TimeServers {
 public:
  // Starts chronyd serving at `chrony_address` with `stratum` (none when
  // empty; an address outside 127.0.0.0/8 is first given to the
  // namespace's loopback, as the sites' servers modsim's modules name) and the fake servers `fakes`
  // (address, kind as the script takes it), and returns once every one has bound port 123. Throws
  // std::runtime_error when they do not come up within a few seconds.
  TimeServers(const std::string& chrony_address, int stratum,
              const std::vector<std::pair<std::string, std::string>>& fakes = {});
  ~TimeServers();  // stops them
  TimeServers(const TimeServers&) = delete;
  TimeServers& operator=(const TimeServers&) = delete;

 private:
  ScratchFolder folder_{"time-servers"};
  std::vector<pid_t> pids_;
};

}  // namespace vorlanth::testing
