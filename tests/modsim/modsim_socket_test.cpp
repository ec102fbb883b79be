// modsim on real sockets, inside the test's private loopback-only namespace:
// what only its serve loop does (late answers, answers from another address,
// answers spread over time, several modsims on one port).
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "modsim/simulated_module.h"
#include "support/frame_builders.h"
#include "support/modsim_process.h"
#include "support/settings_builders.h"

namespace vorlanth::modsim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vorlanth::testing::Bytes;
using vorlanth::testing::FrameBytes;
using vorlanth::testing::ModsimProcess;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kModsimPath = VORLANTH_MODSIM_PATH;

std::string Endpoint(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

// The value after " key=" in a log line, up to the next blank.
std::string Field(const std::string& line, const std::string& key) {
  const auto start = line.find(" " + key + "=");
  if (start == std::string::npos) return "";
  const auto value = start + key.size() + 2;
  return line.substr(value, line.find(' ', value) - value);
}

struct Arrival {
  Clock::time_point time;
  std::string from;  // "address:port"
  int module = 0;    // the generated module whose id the answer carries
  int code = 0;
};

// A requester on 127.0.0.1 with a port of its own, like the tool.
class Requester {
 public:
  Requester() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      throw std::runtime_error("cannot bind the requester's socket");
    }
  }
  ~Requester() { close(fd_); }
  Requester(const Requester&) = delete;
  Requester& operator=(const Requester&) = delete;

  // Sends `request` to modsim's port, on loopback or to every modsim that
  // shares it (the limited broadcast address), and returns when it left.
  Clock::time_point Send(const Bytes& request, in_addr_t to = INADDR_LOOPBACK) const {
    const int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in modsim{};
    modsim.sin_family = AF_INET;
    modsim.sin_port = htons(kModulePort);
    modsim.sin_addr.s_addr = htonl(to);
    const auto sent = Clock::now();
    sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&modsim),
           sizeof modsim);
    return sent;
  }

  // The answers that arrive until there are `count`, or until `limit`.
  std::vector<Arrival> Receive(std::size_t count, milliseconds limit = milliseconds(5000)) const {
    std::vector<Arrival> arrivals;
    const auto give_up = Clock::now() + limit;
    while (arrivals.size() < count && Clock::now() < give_up) {
      pollfd entry{fd_, POLLIN, 0};
      if (poll(&entry, 1, 10) != 1) continue;
      Bytes buffer(kFrameLength + 1);
      sockaddr_in sender{};
      socklen_t length = sizeof sender;
      const ssize_t received = recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                        reinterpret_cast<sockaddr*>(&sender), &length);
      if (received != static_cast<ssize_t>(kFrameLength)) continue;
      const ModuleFrame reply = ModuleFrame::FromDatagram(buffer);
      const MacAddress id = ModuleId(reply);
      arrivals.push_back({Clock::now(), Endpoint(sender), id[4] << 8 | id[5], ReplyCode(reply)});
    }
    return arrivals;
  }

 private:
  int fd_ = -1;
};

Bytes Search() { return FrameBytes(BuildSearchRequest()); }

Bytes ConfigureGenerated(int n) {
  const ModuleFrame reply =
      SimulatedModule(GeneratedModule(n)).ReplyFrame(REPLY_SEARCH, BuildSearchRequest());
  return FrameBytes(BuildConfigureRequest(reply, vorlanth::testing::NewSettings()));
}

// The log's reply lines once there are `count` (each is written just after
// its answer left), or all there are after a few seconds.
std::vector<std::string> Replies(const ModsimProcess& modsim, std::size_t count) {
  const auto give_up = Clock::now() + std::chrono::seconds(5);
  auto replies = modsim.Replies();
  while (replies.size() < count && Clock::now() < give_up) {
    std::this_thread::sleep_for(milliseconds(5));
    replies = modsim.Replies();
  }
  return replies;
}

std::vector<int> Modules(const std::vector<Arrival>& arrivals) {
  std::vector<int> modules;
  modules.reserve(arrivals.size());
  for (const Arrival& arrival : arrivals) modules.push_back(arrival.module);
  return modules;
}

TEST(ModsimSocketTest, LateModulesAnswerAfterTheirDelayWithoutHoldingUpTheOthers) {
  const ModsimProcess modsim(kModsimPath,
                             {"--module", "delay=600", "--count", "1", "--module", "delay=600"});
  const Requester tool;
  const auto first = tool.Send(Search());
  std::this_thread::sleep_for(milliseconds(100));
  const auto second = tool.Send(Search());
  const auto arrivals = tool.Receive(6);

  // The prompt module answers the second search before the late ones answer
  // the first; answers due together leave in the modules' order.
  ASSERT_THAT(Modules(arrivals), ElementsAre(2, 2, 1, 3, 1, 3));
  EXPECT_LT(arrivals[1].time - second, milliseconds(600));
  for (std::size_t i = 2; i < arrivals.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(arrivals[i].time - (i < 4 ? first : second), milliseconds(600));
  }

  // The log tells when each answer left, and modsim read the second search
  // while the first's late answers waited.
  const auto requests = modsim.WaitForRequests(2);
  const auto replies = Replies(modsim, 6);
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_EQ(replies.size(), 6u);
  constexpr double kRounding = 1e-6;  // the log gives microseconds
  for (std::size_t i = 2; i < replies.size(); ++i) {
    SCOPED_TRACE(replies[i]);
    EXPECT_GE(std::stod(Field(replies[i], "t")) - requests[i < 4 ? 0 : 1].time, 0.6 - kRounding);
  }
  EXPECT_LT(requests[1].time, std::stod(Field(replies[2], "t")));
}

TEST(ModsimSocketTest, ModulesWithASourceAnswerFromASocketOfTheirOwnAddress) {
  const ModsimProcess modsim(kModsimPath,
                             {"--count", "1", "--module", "source=127.0.0.7", "--module",
                              "source=127.0.0.7,delay=50", "--module", "source=127.0.0.9"});
  const Requester tool;
  tool.Send(Search());
  const auto searched = tool.Receive(4);
  ASSERT_THAT(Modules(searched), ElementsAre(1, 2, 4, 3));
  tool.Send(ConfigureGenerated(2));
  const auto configured = tool.Receive(1);
  ASSERT_THAT(Modules(configured), ElementsAre(2));
  EXPECT_EQ(configured[0].code, REPLY_CONFIGURE);

  EXPECT_EQ(searched[0].from, "127.0.0.1:50000");
  EXPECT_THAT(searched[1].from, HasSubstr("127.0.0.7:"));
  EXPECT_NE(searched[1].from, "127.0.0.7:50000");
  EXPECT_EQ(searched[3].from, searched[1].from) << "one socket for each address";
  EXPECT_EQ(configured[0].from, searched[1].from);
  EXPECT_THAT(searched[2].from, HasSubstr("127.0.0.9:"));

  // The log names the socket of each module with a source, and only theirs.
  const auto replies = Replies(modsim, 5);
  ASSERT_EQ(replies.size(), 5u);
  const std::string expected_from[] = {"", searched[1].from, searched[2].from, searched[3].from,
                                       configured[0].from};
  for (std::size_t i = 0; i < replies.size(); ++i) {
    SCOPED_TRACE(replies[i]);
    EXPECT_EQ(Field(replies[i], "from"), expected_from[i]);
  }
}

TEST(ModsimSocketTest, SpreadModulesAnswerEachSearchInTheirOrderOverTheSpread) {
  const ModsimProcess modsim(
      kModsimPath, {"--spread", "300", "--count", "2", "--module", "delay=100", "--count", "1"});
  const Requester tool;
  tool.Send(Search());
  tool.Send(ConfigureGenerated(4));
  // Of four modules over 300 ms, the k-th (from 0) leaves 75 k ms after the
  // search, and a module's own delay comes on top: the third after the
  // fourth. A configure, for one module, is answered at once.
  const auto arrivals = tool.Receive(5);
  ASSERT_THAT(Modules(arrivals), ElementsAre(1, 4, 2, 4, 3));
  EXPECT_EQ(arrivals[1].code, REPLY_CONFIGURE);

  const auto requests = modsim.WaitForRequests(2);
  auto replies = Replies(modsim, 5);
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_EQ(replies.size(), 5u);
  replies.erase(replies.begin() + 1);                          // the configure's
  constexpr double kRounding = 1e-6;                           // the log gives microseconds
  const double earliest[] = {0, 0.075, 0.225, 0.150 + 0.100};  // in the order they left
  for (std::size_t k = 0; k < replies.size(); ++k) {
    SCOPED_TRACE(replies[k]);
    EXPECT_GE(std::stod(Field(replies[k], "t")) - requests[0].time, earliest[k] - kRounding);
  }
}

TEST(ModsimSocketTest, ModsimsSharingThePortEachAnswerForTheirOwnModules) {
  const ModsimProcess first(kModsimPath, {"--share-port", "--count", "2"});
  const ModsimProcess second(kModsimPath, {"--share-port", "--first-number", "3", "--count", "1"});
  const Requester tool;
  tool.Send(Search(), INADDR_BROADCAST);
  auto searched = Modules(tool.Receive(3));
  std::sort(searched.begin(), searched.end());
  EXPECT_THAT(searched, ElementsAre(1, 2, 3));

  // A configure reaches both; only the module it is for answers.
  tool.Send(ConfigureGenerated(3), INADDR_BROADCAST);
  const auto configured = tool.Receive(1);
  ASSERT_THAT(Modules(configured), ElementsAre(3));
  EXPECT_EQ(configured[0].code, REPLY_CONFIGURE);
  EXPECT_EQ(first.WaitForRequests(2).size(), 2u);
  EXPECT_EQ(Replies(second, 2).size(), 2u);
  EXPECT_EQ(first.Replies().size(), 2u);
}

TEST(ModsimSocketTest, RefusesASourceAddressTheNamespaceDoesNotHave) {
  EXPECT_THAT(
      [] {
        ModsimProcess(kModsimPath, {"--count", "1", "--module", "source=10.1.2.3"});
      },
      ::testing::ThrowsMessage<std::runtime_error>(
          HasSubstr("module 2: source=10.1.2.3 is no address of this network namespace")));
}

}  // namespace
}  // namespace vorlanth::modsim
