// The figures the storm programs read from /proc, from files made up here.
#include "proc_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vorlanth::storm {
namespace {

struct ProcCase {
  const char* name;
  std::string file;
  long expected;
};

TEST(ProcFiles, ReceiveBufferErrorsAreUdpsNotUdpLitesAndMinusOneWhenAbsent) {
  const std::string ip =
      "Ip: Forwarding DefaultTTL InReceives\n"
      "Ip: 1 64 12345\n";
  // Names and values pair up by position: RcvbufErrors is the fifth name, so its value is the
  // fifth number, 7.
  const std::string udp =
      "Udp: InDatagrams NoPorts InErrors OutDatagrams RcvbufErrors SndbufErrors\n"
      "Udp: 3060 0 7 24 7 0\n";
  // The same column holds 99 here, so a match on the bare prefix "Udp" would show as 99 when these
  // lines come first.
  const std::string udp_lite =
      "UdpLite: InDatagrams NoPorts InErrors OutDatagrams RcvbufErrors SndbufErrors\n"
      "UdpLite: 0 0 0 0 99 0\n";
  const ProcCase cases[] = {
      {"as the kernel writes it", ip + udp + udp_lite, 7},
      {"UdpLite's counters first", udp_lite + udp, 7},
      {"no Udp lines", ip + udp_lite, -1},
      {"the names without their values", ip + "Udp: InDatagrams RcvbufErrors\n", -1},
      {"an empty file", "", -1},
  };
  for (const ProcCase& row : cases) {
    SCOPED_TRACE(row.name);
    std::istringstream snmp(row.file);
    EXPECT_EQ(UdpReceiveBufferErrors(snmp), row.expected);
  }
  // The overload that takes a path gives -1 for a file it cannot open, the same as for a missing
  // counter.
  EXPECT_EQ(UdpReceiveBufferErrors("/no/such/snmp"), -1);
}

TEST(ProcFiles, StatusKbIsTheValueOfExactlyThatKey) {
  // VmRSSMade stands before VmRSS so that a prefix match would return 1 instead of 44496; for the
  // same reason the key "Vm" has to give -1.
  const std::string status =
      "Name:\tvorlanth_storm\n"
      "VmPeak:\t  812345 kB\n"
      "VmHWM:\t   44740 kB\n"
      "VmRSSMade:\t   1 kB\n"
      "VmRSS:\t   44496 kB\n"
      "RssAnon:\t   20000 kB\n";
  const struct {
    const char* key;
    long expected;
  } cases[] = {{"VmRSS", 44496}, {"VmHWM", 44740}, {"VmSwap", -1}, {"Vm", -1}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.key);
    std::istringstream file(status);
    EXPECT_EQ(StatusKb(file, row.key), row.expected);
  }
  EXPECT_EQ(StatusKb("/no/such/status", "VmRSS"), -1);
}

}  // namespace
}  // namespace vorlanth::storm
