// What the storm programs read from modsim's event log.
#pragma once

#include <string>
#include <vector>

namespace vorlanth::storm {

// The times (seconds on modsim's clock, CLOCK_MONOTONIC) of the search
// requests (byte 140 = 0x04) in a modsim event log's lines
// "request t=... cmd=0x04 ...", in the log's order.
std::vector<double> SearchRequestTimes(const std::vector<std::string>& log_lines);
// The same from the log's file; none when it cannot be read.
std::vector<double> SearchRequestTimesInLog(const std::string& log_path);

}  // namespace vorlanth::storm
