// The state dump: one line per module, for the tests to read what the
// modules hold now.
#pragma once

#include <sys/types.h>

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
  ~StateDump();
  StateDump(const StateDump&) = delete;
  StateDump& operator=(const StateDump&) = delete;

  // Makes module `index`'s line again.
  void Changed(std::size_t index, const SimulatedModule& module);

  // Replaces the file at once: through a new file renamed over it, or, while
  // no one else has the file it wrote last open, by rewriting that one
  // under a lease that holds off anyone opening it until it is whole. A
  // file that cannot be written exits (Fail).
  void Write();

 private:
  bool RewriteInPlace() const;
  bool StillInPlace() const;
  void Replace();
  bool WriteLinesAt(int fd, std::size_t first, off_t offset) const;
  static std::string LineOf(std::size_t index, const SimulatedModule& module);

  std::string path_;
  std::vector<std::string> lines_;
  int written_ = -1;  // the file last put in place, open
  // The first line changed since it was written: those before are the
  // same, at the same offsets.
  std::size_t stale_from_ = 0;
};

}  // namespace vorlanth::modsim
