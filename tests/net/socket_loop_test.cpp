// The event loop of the programs without a window: its timers, made and
// destroyed from inside its own handlers, the datagrams it hands over, and
// the stop a signal asks for.
#include "net/socket_loop.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace vorlanth {
namespace {

using std::chrono::milliseconds;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

constexpr std::uint16_t kTestPort = 47211;

TEST(SocketLoopTest, TimersTickOnTheirOwnPeriodsAndMayComeAndGoInsideHandlers) {
  // The test does not open the server itself: the timers are to tick with no datagrams in play.
  UdpServer server(kTestPort);
  SocketLoop loop(server);
  std::vector<std::string> ticks;
  SocketLoop::Timer fast(loop, milliseconds(20));
  // Held by pointer so that a handler can destroy it in the middle of a run.
  auto slow = std::make_unique<SocketLoop::Timer>(loop, milliseconds(50));
  std::unique_ptr<SocketLoop::Timer> late;
  int fast_ticks = 0;
  fast.SetTickHandler([&] {
    ticks.emplace_back("fast");
    // True just once. The fourth fast tick is due at about 80 ms, after slow's first at 50 ms, so
    // slow has had its turn before it is destroyed.
    if (++fast_ticks == 4) {
      slow.reset();  // destroyed while the loop walks its timers
      late = std::make_unique<SocketLoop::Timer>(loop, milliseconds(30));
      late->SetTickHandler([&] { ticks.emplace_back("late"); });
      late->Start();
    }
  });
  slow->SetTickHandler([&] { ticks.emplace_back("slow"); });
  fast.Start();
  slow->Start();
  // `late` is null until the fourth fast tick, so the condition tests the pointer before it
  // counts.
  const bool done =
      loop.RunUntil([&] { return late && std::count(ticks.begin(), ticks.end(), "late") >= 2; },
                    std::chrono::seconds(5));
  ASSERT_TRUE(done);
  // What ticked before the fourth fast tick and what after it.
  const auto fourth =
      std::find_if(ticks.begin(), ticks.end(),
                   [n = 0](const std::string& t) mutable { return t == "fast" && ++n == 4; });
  ASSERT_NE(fourth, ticks.end());
  // Neither part holds the fourth fast tick itself, the one whose handler swaps the timers.
  const std::vector<std::string> before(ticks.begin(), fourth);
  const std::vector<std::string> after(fourth + 1, ticks.end());
  EXPECT_THAT(before, Contains("slow"));
  EXPECT_THAT(before, Not(Contains("late")));
  EXPECT_THAT(after, Not(Contains("slow"))) << "a destroyed timer ticks no more";
  EXPECT_THAT(after, Contains("fast"));

  fast.Stop();
  late->Stop();
  ticks.clear();
  // Long enough for about three periods of the fast timer and two of the late one, had they gone
  // on.
  loop.RunFor(milliseconds(60));
  EXPECT_TRUE(ticks.empty()) << "stopped timers stay quiet";
}

TEST(SocketLoopTest, DatagramsAreHandedOverAsTheyArriveAndAStopFlagEndsTheRun) {
  UdpServer server(kTestPort);
  std::vector<std::size_t> lengths;
  server.SetDatagramHandler(
      [&](std::span<const std::uint8_t> datagram) { lengths.push_back(datagram.size()); });
  // The port is bound before anything is sent, so both datagrams wait in the kernel until the loop
  // runs.
  server.Open();
  SocketLoop loop(server);

  const int peer = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kTestPort);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (const std::size_t length : {10u, 368u}) {
    const std::vector<std::uint8_t> bytes(length, 0x42);
    sendto(peer, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  // Closing the sender does not take back what is already queued at the receiver.
  close(peer);
  EXPECT_TRUE(loop.RunUntil([&] { return lengths.size() == 2; }, std::chrono::seconds(2)));
  EXPECT_THAT(lengths, ElementsAre(10u, 368u));

  // The loop is given the flag's address, so the flag has to outlive the runs that look at it.
  std::atomic<int> stop{0};
  loop.SetStopFlag(&stop);
  // Stands in for a signal handler: it only sets the flag and does not call the loop.
  std::thread signal([&] {
    std::this_thread::sleep_for(milliseconds(50));
    stop = 2;
  });
  const auto start = std::chrono::steady_clock::now();
  // The condition never holds, so the run can end only by the stop or the limit. Both may give
  // false, and the elapsed time below tells them apart.
  EXPECT_FALSE(loop.RunUntil([] { return false; }, std::chrono::seconds(10)));
  // Joined before `stop`, which the thread holds by reference, goes out of scope.
  signal.join();
  EXPECT_TRUE(loop.StopRequested());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
      << "the run ended at the stop, not at its limit";
}

}  // namespace
}  // namespace vorlanth
