// The time servers the modules are told to use, asked once each from this
// PC: what the answers say is this PC's view of them, not the modules'.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "net/sntp_answer.h"

namespace vorlanth {

// How long a probe waits for the servers' answers.
inline constexpr std::chrono::milliseconds kSntpProbeTimeout{1000};

// Sends one SNTP request to port 123 of each of `servers` (host byte order)
// at once, from one socket on a port the system picks, and waits up to
// `timeout` for all of them to answer. Returns one state per server, in
// the order given. A request that cannot leave (no route, no socket) is
// NoAnswer at once; datagrams from anyone but the server asked are passed
// over, and a bad answer is kept only while no good one arrives.
std::vector<NtpServerState> ProbeNtpServers(std::span<const std::uint32_t> servers,
                                            std::chrono::milliseconds timeout = kSntpProbeTimeout);

}  // namespace vorlanth
