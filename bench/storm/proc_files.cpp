/*
 * Scans /proc text line by line for one figure. The path overloads open the file and pass it to
 * the stream ones, where a file that cannot be opened yields no lines and so -1.
 */
#include "proc_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vorlanth::storm {

long UdpReceiveBufferErrors(std::istream& snmp) {
  // Two lines for UDP: "Udp: " with the counters' names, then with their
  // values.
  std::string names;
  std::string values;
  std::string line;
  while (std::getline(snmp, line)) {
    if (line.rfind("Udp: ", 0) != 0) continue;
    if (names.empty()) {
      names = line;
    } else {
      values = line;
      break;
    }
  }
  // Names and values are paired by position, "Udp:" with "Udp:" first, so the counter is found
  // wherever its column stands.
  std::istringstream name_words(names);
  std::istringstream value_words(values);
  std::string name;
  std::string value;
  while (name_words >> name && value_words >> value) {
    if (name == "RcvbufErrors") return std::strtol(value.c_str(), nullptr, 10);
  }
  return -1;
}

long UdpReceiveBufferErrors(const std::string& snmp_path) {
  std::ifstream snmp(snmp_path);
  return UdpReceiveBufferErrors(snmp);
}

long StatusKb(std::istream& status, const std::string& key) {
  std::string line;
  while (std::getline(status, line)) {
    // The colon keeps a key from matching a longer one that begins with it.
    if (line.rfind(key + ":", 0) == 0) {
      // strtol skips the blanks before the number and stops at the unit after it.
      return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

long StatusKb(const std::string& status_path, const std::string& key) {
  std::ifstream status(status_path);
  return StatusKb(status, key);
}

}  // namespace vorlanth::storm
