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

  // Makes the changes so far what anyone opening the file from now on
  // reads: written now, or, while modsim holds a lease on the file (no one
  // else has it open, and whoever opens it waits), only once someone opens
  // it (ServeOpeners), so that a site configured side by side is not held
  // up by a dump no one reads meanwhile.
  void Publish();

  // Writes what Publish held back for whoever is opening the file, and lets
  // the lease go so that they can.
  void ServeOpeners();

 private:
  bool RewriteInPlace() const;
  bool StillInPlace() const;
  bool WriteStaleLines() const;
  void Replace();
  bool WriteLinesAt(int fd, std::size_t first, off_t offset) const;
  static std::string LineOf(std::size_t index, const SimulatedModule& module);

  std::string path_;
  std::vector<std::string> lines_;
  int written_ = -1;  // the file last put in place, open
  // The first line changed since it was written: those before are the
  // same, at the same offsets.
  std::size_t stale_from_ = 0;
  bool held_ = false;     // a lease on the file is kept between Publish calls
  bool pending_ = false;  // Publish held changes back
};

}  // namespace vorlanth::modsim
