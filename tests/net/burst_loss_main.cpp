// Measures how many of a full LAN's answers to one search the UDP component
// loses when the UI thread is busy while they arrive, with the socket's
// default receive buffer and with the enlarged one.
//
//   build/tests/net/udp_burst_loss [--rounds N] [--modules N]
//
// It enters a private loopback-only namespace itself and runs modsim there.
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "net/udp_server.h"
#include "protocol/module_frame.h"
#include "support/frame_builders.h"
#include "support/modsim_process.h"
#include "support/private_network.h"

namespace vorlanth {
namespace {

int ProcValue(const char* path) {
  int value = 0;
  std::ifstream(path) >> value;
  return value;
}

int SocketReceiveBuffer(UdpServer::NativeSocket socket) {
  int value = 0;
  socklen_t length = sizeof value;
  getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_RCVBUF, &value, &length);
  return value;
}

// Answers to one search taken after the loop was busy for `busy`.
std::size_t OneRound(UdpServer& server, std::set<MacAddress>& ids, std::chrono::milliseconds busy) {
  ids.clear();
  server.Broadcast(testing::FrameBytes(BuildSearchRequest()), kModulePort);
  std::this_thread::sleep_for(busy);
  pollfd watch{static_cast<int>(server.Descriptor()), POLLIN, 0};
  // Until the line has been quiet for 100 ms.
  while (poll(&watch, 1, 100) > 0) server.DrainPendingDatagrams();
  return ids.size();
}

// `asked`: the SO_RCVBUF value set after opening, or 0 to keep what the
// component got.
void Measure(const char* label, int asked, int modules, int rounds) {
  UdpServer server(kToolPort);
  std::set<MacAddress> ids;
  server.SetDatagramHandler([&](std::span<const std::uint8_t> datagram) {
    const ModuleFrame frame = ModuleFrame::FromDatagram(datagram);
    if (ReplyCode(frame) == REPLY_SEARCH) ids.insert(ModuleId(frame));
  });
  server.Open();
  if (asked != 0) {
    setsockopt(static_cast<int>(server.Descriptor()), SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
  }
  const int buffer = SocketReceiveBuffer(server.Descriptor());

  for (const int busy_ms : {0, 1, 5, 50}) {
    std::size_t received = 0;
    for (int round = 0; round < rounds; ++round) {
      received += OneRound(server, ids, std::chrono::milliseconds(busy_ms));
    }
    const double mean = static_cast<double>(received) / rounds;
    std::printf("%-9s %9d %8d %7d %10.1f %8.1f %7.1f%%\n", label, buffer, busy_ms, rounds, mean,
                modules - mean, 100.0 * (modules - mean) / modules);
  }
}

}  // namespace
}  // namespace vorlanth

int main(int argc, char** argv) {
  vorlanth::testing::EnterPrivateNetwork(argc, argv);
  int rounds = 20;
  int modules = 255;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--rounds") rounds = std::atoi(argv[i + 1]);
    if (option == "--modules") modules = std::atoi(argv[i + 1]);
  }
  if (rounds < 1 || modules < 1) {
    std::fprintf(stderr, "usage: udp_burst_loss [--rounds N>=1] [--modules N>=1]\n");
    return 2;
  }
  vorlanth::testing::ModsimProcess modsim(VORLANTH_MODSIM_PATH,
                                          {"--count", std::to_string(modules)});
  std::printf("%d modules answer each search at once; rmem_default %d, rmem_max %d\n", modules,
              vorlanth::ProcValue("/proc/sys/net/core/rmem_default"),
              vorlanth::ProcValue("/proc/sys/net/core/rmem_max"));
  std::printf("%-9s %9s %8s %7s %10s %8s %8s\n", "buffer", "SO_RCVBUF", "busy_ms", "rounds",
              "received", "lost", "loss");
  // A socket nobody asks for more gets net.core.rmem_default; Linux doubles
  // the value set, so half of it gives the same.
  vorlanth::Measure("default", vorlanth::ProcValue("/proc/sys/net/core/rmem_default") / 2, modules,
                    rounds);
  // What the component gets where net.core.rmem_max is at the stock 212992.
  vorlanth::Measure("capped", 212992, modules, rounds);
  vorlanth::Measure("enlarged", 0, modules, rounds);
}
