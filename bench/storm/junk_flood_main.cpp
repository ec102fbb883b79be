// storm_junk_flood: sends junk datagrams (MakeJunkDatagram) to 127.0.0.1:60000
// at RATE a second until it is stopped (SIGTERM or SIGINT), then prints how
// many it sent. storm_win32.sh runs it beside the Win32 window's storm, so
// that the flood reaches the window from outside Wine, as from a network.
//
//   storm_junk_flood RATE
//
// It refuses to run where /proc/net/dev lists anything but lo.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "junk_flood.h"
#include "junk_socket_posix.h"
#include "support/private_network.h"

namespace {

volatile std::sig_atomic_t stop = 0;

void Stop(int) { stop = 1; }

int RunFlood(int argc, char** argv) {
  using namespace vorlanth::storm;
  char* end = nullptr;
  const long rate = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
  if (argc != 2 || *end != '\0' || rate < 1 || rate > 1000000) {
    std::fprintf(stderr, "usage: storm_junk_flood RATE   (1..1000000 datagrams a second)\n");
    return 2;
  }
  if (!vorlanth::testing::InLoopbackOnlyNamespace()) {
    std::fprintf(stderr, "storm_junk_flood: refusing to run outside a loopback-only namespace\n");
    return 1;
  }
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  JunkSocket socket;
  JunkFlood flood(static_cast<int>(rate),
                  [&socket](std::span<const std::uint8_t> bytes) { socket.Send(bytes); });
  flood.Start(std::chrono::hours(24));
  while (stop == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  flood.Stop();
  std::printf("junk datagrams sent: %ld\n", flood.Sent());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return RunFlood(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "storm_junk_flood: %s\n", error.what());
    return 1;
  }
}
