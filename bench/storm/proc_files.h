// Figures the kernel keeps in /proc: the namespace's UDP counters and the
// process's memory. Each reads an open stream, so that it can be given a
// made-up file, or a path (under Wine, Z: is the Linux root).
#pragma once

#include <istream>
#include <string>

namespace vorlanth::storm {

// The Udp RcvbufErrors counter of a /proc/net/snmp: datagrams the kernel
// dropped for want of receive buffer. -1 when it is not there.
long UdpReceiveBufferErrors(std::istream& snmp);
long UdpReceiveBufferErrors(const std::string& snmp_path);

// The value of "key:" in a /proc/PID/status, in kB (VmRSS, VmHWM, ...); -1
// when it is not there.
long StatusKb(std::istream& status, const std::string& key);
long StatusKb(const std::string& status_path, const std::string& key);

}  // namespace vorlanth::storm
