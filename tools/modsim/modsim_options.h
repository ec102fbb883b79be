// modsim's command line: the modules it plays, where it listens and what it
// writes, with the help text that describes each option.
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "modsim/simulated_module.h"

namespace vorlanth::modsim {

struct Options {
  std::vector<SimulatedModule> modules;
  // Over how long the modules' answers to one search leave, in the
  // modules' order; 0: all at once.
  std::chrono::milliseconds spread{0};
  std::uint16_t port = kModulePort;
  std::string bind_address = "0.0.0.0";
  bool share_port = false;  // SO_REUSEADDR, for several modsims on one port
  std::set<std::string> allowed_interfaces;
  std::string log_path;
  std::string state_path;
};

// The options of argv[1..]. --help and --version print and exit 0; a bad
// option or value is said and exits 2 (Fail).
Options ParseOptions(int argc, char** argv);

}  // namespace vorlanth::modsim
