// The UDP sockets of the network namespace the caller is in, as
// /proc/net/udp lists them: for the checks that a port is bound and the
// bench's count of what the kernel dropped on each socket.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorlanth::testing {

struct UdpSocketRow {
  unsigned local_port = 0;
  long drops = 0;  // the table's last column
};

inline std::vector<UdpSocketRow> UdpSocketsOfNamespace() {
  std::vector<UdpSocketRow> rows;
  std::ifstream table("/proc/net/udp");
  std::string line;
  std::getline(table, line);  // the header
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot;
    std::string local;
    if (!(fields >> slot >> local) || local.find(':') == std::string::npos) continue;
    std::string last;
    for (std::string field; fields >> field;) last = field;
    rows.push_back(
        {static_cast<unsigned>(std::stoul(local.substr(local.find(':') + 1), nullptr, 16)),
         std::stol(last)});
  }
  return rows;
}

}  // namespace vorlanth::testing
