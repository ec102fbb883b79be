// The state dump: one line per module, for the tests to read what the
// modules hold now.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "modsim/simulated_module.h"

namespace vorlanth::modsim {

// The state dump. Each module's line is kept and made again only when the
// module changed, so that a LAN of thousands of modules, configured one by
// one, is not held up by its own dump.
class StateDump {
 public:
  // Nothing is written for an empty path.
  StateDump(std::string path, const std::vector<SimulatedModule>& modules);

  // Makes module `index`'s line again.
  void Changed(std::size_t index, const SimulatedModule& module);

  // Replaces the file at once (through a new file renamed over it); a file
  // that cannot be written exits (Fail).
  void Write() const;

 private:
  static std::string LineOf(std::size_t index, const SimulatedModule& module);

  std::string path_;
  std::vector<std::string> lines_;
};

}  // namespace vorlanth::modsim
