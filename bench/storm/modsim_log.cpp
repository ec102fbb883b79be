/*
 * Picks the search requests out of modsim's log by plain text matching and keeps their times;
 * lines without the expected fields are skipped.
 */
#include "modsim_log.h"

#include <cstdlib>
#include <fstream>

namespace vorlanth::storm {

std::vector<double> SearchRequestTimes(const std::vector<std::string>& log_lines) {
  std::vector<double> times;
  for (const std::string& line : log_lines) {
    if (line.rfind("request ", 0) != 0 || line.find(" cmd=0x04 ") == std::string::npos) continue;
    const std::size_t at = line.find(" t=");
    if (at == std::string::npos) continue;
    // Skips the three characters of " t="; strtod stops at the following space, so " t=12.5
    // cmd=0x04 " gives 12.5.
    times.push_back(std::strtod(line.c_str() + at + 3, nullptr));
  }
  return times;
}

std::vector<double> SearchRequestTimesInLog(const std::string& log_path) {
  std::ifstream file(log_path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return SearchRequestTimes(lines);
}

}  // namespace vorlanth::storm
