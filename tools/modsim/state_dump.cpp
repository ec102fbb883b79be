#include "modsim/state_dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "modsim/program_name.h"

namespace vorlanth::modsim {

StateDump::StateDump(std::string path, const std::vector<SimulatedModule>& modules)
    : path_(std::move(path)) {
  for (std::size_t i = 0; i < modules.size(); ++i) lines_.push_back(LineOf(i, modules[i]));
}

void StateDump::Changed(std::size_t index, const SimulatedModule& module) {
  lines_[index] = LineOf(index, module);
}

void StateDump::Write() const {
  if (path_.empty()) return;
  const std::string temporary = path_ + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "w");
  if (file == nullptr) Fail("cannot write " + temporary + ": " + std::strerror(errno), 1);
  std::string text;
  for (const std::string& line : lines_) text += line;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
    Fail("cannot replace " + path_ + ": " + std::strerror(errno), 1);
  }
}

std::string StateDump::LineOf(std::size_t index, const SimulatedModule& module) {
  return StateLine(static_cast<int>(index) + 1, module) + "\n";
}

}  // namespace vorlanth::modsim
