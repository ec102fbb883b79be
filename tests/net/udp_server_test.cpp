// The UDP component on real sockets, inside the test's private namespace.
#include "net/udp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/background_reader.h"
#include "support/frame_builders.h"
#include "support/network_namespaces.h"

namespace vorlanth {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Servers in these tests bind this port one after another without address reuse, so one left open
// would make the next test's Open fail.
constexpr std::uint16_t kTestPort = 60000;
constexpr std::uint16_t kListenerPort = 50000;

// A plain socket on the loopback side of the test.
class PeerSocket {
 public:
  // Port 0 lets the kernel pick a free port, which is enough for a socket that only sends. A
  // failed call throws, so a test cannot go on with a socket that was never bound.
  explicit PeerSocket(std::uint16_t port = 0) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket");
    const sockaddr_in local = Address(INADDR_ANY, port);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      throw std::runtime_error("bind");
    }
    // A datagram that never comes then fails the test after two seconds instead of hanging it.
    timeval timeout{2, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  ~PeerSocket() { close(fd_); }

  // Takes address and port in host order, as the INADDR_ constants are, and converts both to
  // network order here, so callers must not convert them first.
  static sockaddr_in Address(in_addr_t address, std::uint16_t port) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = htonl(address);
    out.sin_port = htons(port);
    return out;
  }
  void SendTo(std::uint16_t port, const Bytes& bytes) const {
    const sockaddr_in to = Address(INADDR_LOOPBACK, port);
    // An empty vector is sent as a datagram of length zero, for which sendto returns 0 and so
    // passes this check.
    if (sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("sendto");
    }
  }
  // The next datagram and the port it came from (throws after 2 s).
  std::pair<Bytes, std::uint16_t> Receive() const {
    // Larger than the biggest UDP payload IPv4 can carry (65507 bytes), so a datagram is never cut
    // here and its length can be compared exactly.
    Bytes buffer(70000);
    sockaddr_in from{};
    socklen_t from_length = sizeof from;
    const ssize_t n = recvfrom(fd_, buffer.data(), buffer.size(), 0,
                               reinterpret_cast<sockaddr*>(&from), &from_length);
    if (n < 0) throw std::runtime_error("nothing received");
    buffer.resize(static_cast<std::size_t>(n));
    return {buffer, ntohs(from.sin_port)};
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

int SocketOption(UdpServer::NativeSocket socket, int level, int name) {
  int value = 0;
  socklen_t length = sizeof value;
  getsockopt(static_cast<int>(socket), level, name, &value, &length);
  return value;
}

// Seed 1 gives 1, 8, 15 and so on, modulo 256. As 7 is odd, the bytes repeat only after 256
// places, and two different seeds differ at every place, so a shifted, mixed-up or swapped
// datagram does not pass for another.
Bytes Pattern(std::size_t length, std::uint8_t seed) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

TEST(UdpServerOpenTest, BindsAllAddressesOnceAndReportsTheReceiveBuffer) {
  UdpServer server(kTestPort);
  std::vector<std::string> log;
  std::vector<UdpServer::NativeSocket> opened;
  // Both callbacks are set before Open, because Open itself writes the buffer line and reports the
  // new socket.
  server.SetLogSink([&](const std::string& line) { log.push_back(line); });
  server.SetOpenedHandler([&](UdpServer::NativeSocket socket) { opened.push_back(socket); });
  EXPECT_FALSE(server.IsOpen());
  EXPECT_EQ(server.Descriptor(), -1);

  server.Open();
  ASSERT_TRUE(server.IsOpen());
  const int fd = static_cast<int>(server.Descriptor());
  sockaddr_in bound{};
  socklen_t bound_length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_length);
  EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_ANY);
  EXPECT_EQ(ntohs(bound.sin_port), kTestPort);
  // Without O_NONBLOCK a receive with nothing pending could block the calling thread; without
  // FD_CLOEXEC a program started from this process would inherit the socket and keep the port
  // taken.
  EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  // On Linux, two UDP sockets that both set SO_REUSEADDR may share a port, which would hide that a
  // second copy is running. Broadcast permission is off as well until a send needs it.
  EXPECT_EQ(SocketOption(fd, SOL_SOCKET, SO_REUSEADDR), 0);
  EXPECT_EQ(SocketOption(fd, SOL_SOCKET, SO_BROADCAST), 0);

  const int granted = SocketOption(fd, SOL_SOCKET, SO_RCVBUF);
  // The size reported is the one read back from the kernel, which may differ from the one asked
  // for.
  EXPECT_EQ(server.ReceiveBufferBytes(), granted);
  const std::string buffer_line = "接收缓冲区：" + std::to_string(granted) + " 字节";
  EXPECT_THAT(log, ElementsAre(buffer_line)) << "the adapters are read at the first send";
  EXPECT_THAT(opened, ElementsAre(server.Descriptor()));

  // Loopback is the only adapter here, so broadcasts take the routed way.
  const Bytes request = Pattern(kFrameLength, 1);
  server.Broadcast(request, kTestPort);
  EXPECT_THAT(log, ElementsAre(buffer_line, "广播网卡：无，按路由表发送"));
  EXPECT_THAT(server.BroadcastInterfaces(), IsEmpty());

  // Opening again must change nothing: the descriptor stays the same, the opened handler is not
  // called a second time, and the log keeps its two lines. The second broadcast adds no adapter
  // line either, since the adapters are as before.
  server.Open();
  server.Broadcast(request, kTestPort);
  EXPECT_EQ(server.Descriptor(), fd);
  EXPECT_EQ(log.size(), 2u) << "opening an open component changed something";
  EXPECT_EQ(opened.size(), 1u);
}

TEST(UdpServerOpenTest, ReceiveBufferIsEnlargedAsFarAsTheKernelAllows) {
  int rmem_max = 0;
  // The limit is read at run time because it differs between machines. With a limit of 212992, for
  // example, the buffer must be at least 425984 bytes, unless the wanted size is the smaller of
  // the two.
  std::ifstream("/proc/sys/net/core/rmem_max") >> rmem_max;
  ASSERT_GT(rmem_max, 0);
  UdpServer server(kTestPort);
  server.Open();
  // Linux reports twice the size asked for, capped at rmem_max unless forced.
  EXPECT_GE(server.ReceiveBufferBytes(), 2 * std::min(rmem_max, UdpServer::kWantedReceiveBuffer));
}

TEST(UdpServerOpenTest, TakenPortGivesTheInUseTextAndALaterOpenTriesAgain) {
  // Held by pointer so that the test can destroy this server halfway and free the port.
  auto first = std::make_unique<UdpServer>(kTestPort);
  first->Open();
  UdpServer second(kTestPort);
  std::vector<std::string> opened;
  second.SetOpenedHandler([&](UdpServer::NativeSocket) { opened.emplace_back("opened"); });
  // Two attempts show that a failed Open leaves nothing behind: the second fails with the same
  // text and kind, and the server still counts as closed.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      second.Open();
      ADD_FAILURE() << "the second copy bound the taken port";
    } catch (const SocketError& error) {
      EXPECT_STREQ(error.what(), "Could not bind socket. Address and port are already in use.");
      EXPECT_EQ(error.Kind(), SocketErrorKind::PortInUse);
    }
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Descriptor(), -1);
  }
  EXPECT_THAT(opened, IsEmpty());

  // Destroying the first server closes its socket, after which the same second object can bind the
  // port. Only this success calls the opened handler.
  first.reset();
  second.Open();
  EXPECT_TRUE(second.IsOpen());
  EXPECT_THAT(opened, ElementsAre("opened"));
}

TEST(UdpServerOpenTest, OtherFailuresCarryTheSystemText) {
  // Made before the limit is lowered: the sanitizers' runtime checks need a
  // spare descriptor the first time they meet an object of a type.
  UdpServer server(kTestPort);
  const std::string warm_up = SocketError("warm-up").what();
  // No descriptor left for the socket.
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  // dup returns the lowest free descriptor number, and the limit is one above the highest number
  // allowed. If 0 to 5 are open, dup gives 6, and a limit of 6 leaves no number for a new socket.
  const int lowest_free = dup(0);
  close(lowest_free);
  rlimit tight = saved;
  // Only the soft limit goes down. The hard limit stays, so the old value can be restored without
  // privileges.
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  setrlimit(RLIMIT_NOFILE, &tight);
  // The outcome is kept here and checked only once the limit is back, so that the checks
  // themselves do not run short of descriptors.
  std::string text;
  std::optional<SocketErrorKind> kind;
  try {
    server.Open();
  } catch (const SocketError& error) {
    text = error.what();
    kind = error.Kind();
  }
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(text, "Too many open files");
  EXPECT_EQ(kind, SocketErrorKind::OpenFailed);
  EXPECT_FALSE(server.IsOpen());
  server.Open();
  EXPECT_TRUE(server.IsOpen());
}

TEST(UdpServerBroadcastTest, SendsOneDatagramFromTheBoundPortWithPermissionSwitchedBackOff) {
  // Bound before the send, as UDP keeps nothing for a port that no socket holds yet.
  PeerSocket listener(kListenerPort);
  UdpServer server(kTestPort);
  server.Open();
  const Bytes request = Pattern(kFrameLength, 1);
  server.Broadcast(request, kListenerPort);
  const auto [bytes, source_port] = listener.Receive();
  EXPECT_EQ(bytes, request);
  // Leaving from the bound port matters because a module that answers to the sender's port then
  // reaches this same socket.
  EXPECT_EQ(source_port, kTestPort);
  EXPECT_EQ(SocketOption(server.Descriptor(), SOL_SOCKET, SO_BROADCAST), 0);
}

TEST(UdpServerBroadcastTest, FailuresCarryTheSystemText) {
  UdpServer closed(kTestPort);
  // A server that was never opened refuses to broadcast; it does not open itself on demand.
  EXPECT_THROW(closed.Broadcast(Pattern(kFrameLength, 1), kListenerPort), SocketError);

  // A namespace without any route: loopback is down.
  testing::ScopedNetworkNamespace unrouted;
  UdpServer server(kTestPort);
  // A socket belongs to the network namespace it is created in, so Open has to come after the
  // switch. Binding to any address needs no route, so the failure shows only at the send.
  server.Open();
  try {
    server.Broadcast(Pattern(kFrameLength, 1), kListenerPort);
    ADD_FAILURE() << "a broadcast without a route succeeded";
  } catch (const SocketError& error) {
    EXPECT_STREQ(error.what(), "Network is unreachable");
  }
}

// Opens a server and lets a peer send to it over loopback. Tests queue datagrams first and then
// drain on the same thread, so what a drain returns and the order in received follow from the
// sends alone. Several tests replace the handler set here with their own.
class UdpServerDrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.SetDatagramHandler([this](std::span<const std::uint8_t> datagram) {
      // Copied, because a span owns no memory and the bytes need only last for the length of the
      // call.
      received.emplace_back(datagram.begin(), datagram.end());
    });
    server.Open();
  }

  UdpServer server{kTestPort};
  PeerSocket peer;
  std::vector<Bytes> received;
};

TEST_F(UdpServerDrainTest, HandsOverEveryPendingDatagramInOrderCuttingLongOnes) {
  // The empty datagram in second place must be handed over like the others; were a length of zero
  // taken for the end, the three after it would be left waiting. The last one, of 65000 bytes, is
  // longer than the 60000 that are handed over.
  const std::vector<Bytes> sent = {
      Pattern(kFrameLength, 1), {}, Pattern(100, 2), Pattern(60000, 3), Pattern(65000, 4)};
  for (const auto& datagram : sent) peer.SendTo(kTestPort, datagram);

  EXPECT_EQ(server.DrainPendingDatagrams(), sent.size());
  ASSERT_EQ(received.size(), sent.size());
  // Stops one short of the end, since the last datagram arrives cut and is compared on its own
  // below.
  for (std::size_t i = 0; i + 1 < sent.size(); ++i) EXPECT_EQ(received[i], sent[i]);
  EXPECT_EQ(received.back(), Bytes(sent.back().begin(), sent.back().begin() + 60000));

  EXPECT_EQ(server.DrainPendingDatagrams(), 0u) << "a drain with nothing pending";
}

TEST_F(UdpServerDrainTest, AHandlerThatAsksIsToldEachDatagramsSender) {
  // Bound to a fixed port, 60007, so its origin can be compared in full. The fixture's peer has a
  // port picked by the kernel, of which only being nonzero can be checked.
  PeerSocket second_peer(kTestPort + 7);
  std::vector<DatagramOrigin> origins;
  server.SetDatagramHandler([&](std::span<const std::uint8_t>, const DatagramOrigin& origin) {
    origins.push_back(origin);
  });
  peer.SendTo(kTestPort, Pattern(10, 1));
  second_peer.SendTo(kTestPort, Pattern(10, 2));
  EXPECT_EQ(server.DrainPendingDatagrams(), 2u);
  ASSERT_EQ(origins.size(), 2u);
  EXPECT_EQ(origins[0].address, INADDR_LOOPBACK);
  EXPECT_NE(origins[0].port, 0);
  EXPECT_EQ(origins[1], (DatagramOrigin{INADDR_LOOPBACK, kTestPort + 7}));
}

TEST(UdpServerLogTest, TheComponentsOwnLinesComeInTheLanguageAskedFor) {
  UdpServer server(kTestPort);
  std::vector<std::string> log;
  server.SetLogSink([&](const std::string& line) { log.push_back(line); });
  // Set before Open, which already writes the first of the lines.
  server.SetLogLanguage(texts::Language::English);
  server.SetDatagramHandler([](std::span<const std::uint8_t>) { throw std::runtime_error("no"); });
  server.Open();
  // Goes to the port next to the server's own, so the broadcast cannot come back as a datagram and
  // add a second failure line.
  server.Broadcast(Pattern(kFrameLength, 1), kTestPort + 1);
  PeerSocket peer;
  peer.SendTo(kTestPort, Pattern(10, 1));
  server.DrainPendingDatagrams();
  const int granted = server.ReceiveBufferBytes();
  EXPECT_THAT(log, ElementsAre("receive buffer: " + std::to_string(granted) + " bytes",
                               "broadcast adapters: none, sending by the routing table",
                               "a received datagram was dropped (failure 1): no"));
}

TEST_F(UdpServerDrainTest, AnExceptionFromTheHandlerIsLoggedCountedAndReadingGoesOn) {
  std::vector<std::string> log;
  server.SetLogSink([&](const std::string& line) { log.push_back(line); });
  int calls = 0;
  server.SetDatagramHandler([&](std::span<const std::uint8_t> datagram) {
    ++calls;
    // The first throw carries a text, which is logged; the second is a plain int without one, so
    // the log gives the words for an unknown error instead.
    if (calls == 1) throw std::runtime_error("bad datagram");
    if (calls == 2) throw 42;
    received.emplace_back(datagram.begin(), datagram.end());
  });
  for (std::uint8_t i = 0; i < 3; ++i) peer.SendTo(kTestPort, Pattern(kFrameLength, i));
  // Datagrams whose handler threw still count as taken: two failures and one success make three.
  EXPECT_EQ(server.DrainPendingDatagrams(), 3u);
  EXPECT_EQ(calls, 3);
  EXPECT_THAT(received, ElementsAre(Pattern(kFrameLength, 2))) << "the next datagram is taken";
  EXPECT_THAT(log, ElementsAre("接收数据处理出错（第 1 次）：bad datagram",
                               "接收数据处理出错（第 2 次）：未知错误"));
  EXPECT_EQ(server.DroppedHandlerFailures(), 2u);

  peer.SendTo(kTestPort, Pattern(kFrameLength, 3));
  // Makes the handler throw its first exception again, so the text is the old one while the
  // failure number goes on to 3.
  calls = 0;
  EXPECT_EQ(server.DrainPendingDatagrams(), 1u);
  EXPECT_EQ(server.DroppedHandlerFailures(), 3u) << "the count runs on across drains";
  EXPECT_EQ(log.back(), "接收数据处理出错（第 3 次）：bad datagram");

  // Even a log that fails as well leaves the drain going, and counted.
  server.SetLogSink([](const std::string&) { throw std::bad_alloc(); });
  server.SetDatagramHandler([](std::span<const std::uint8_t>) { throw 42; });
  for (std::uint8_t i = 0; i < 2; ++i) peer.SendTo(kTestPort, Pattern(kFrameLength, i));
  EXPECT_EQ(server.DrainPendingDatagrams(), 2u);
  // Three failures from before and two now. Each is counted although neither could be logged.
  EXPECT_EQ(server.DroppedHandlerFailures(), 5u);
}

TEST_F(UdpServerDrainTest, AReceiveErrorEndsOneDrainOnly) {
  std::vector<std::string> log;
  server.SetLogSink([&](const std::string& line) { log.push_back(line); });
  // With IP_RECVERR the port-unreachable report of a send to a closed port is
  // raised on the next receive, as a connected socket would see it.
  const int fd = static_cast<int>(server.Descriptor());
  const int on = 1;
  setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
  // Nothing in the private namespace listens on this port, so the send is answered with a
  // port-unreachable report.
  const sockaddr_in closed_port = PeerSocket::Address(INADDR_LOOPBACK, 9);
  const Bytes probe = Pattern(10, 0);
  sendto(fd, probe.data(), probe.size(), 0, reinterpret_cast<const sockaddr*>(&closed_port),
         sizeof closed_port);
  peer.SendTo(kTestPort, Pattern(kFrameLength, 1));
  peer.SendTo(kTestPort, Pattern(kFrameLength, 2));

  // The kernel hands out a pending socket error ahead of queued datagrams and clears it in doing
  // so. This drain therefore takes nothing, and the next one finds both datagrams still waiting.
  EXPECT_EQ(server.DrainPendingDatagrams(), 0u);
  EXPECT_THAT(log, ElementsAre("接收出错：Connection refused"));
  EXPECT_EQ(server.DrainPendingDatagrams(), 2u);
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(UdpServerDrainTest, ADrainStopsAtItsLimitAndTheNextGoesOnInOrder) {
  for (std::uint8_t n = 1; n <= 5; ++n) peer.SendTo(kTestPort, Pattern(kFrameLength, n));

  // Five datagrams at two a drain give 2, 2 and 1, then 0 once nothing is left. What lies past the
  // limit must stay for the next drain and not be lost.
  for (const std::size_t expected : {2u, 2u, 1u, 0u}) {
    EXPECT_EQ(server.DrainPendingDatagrams(2), expected);
  }
  ASSERT_EQ(received.size(), 5u);
  for (std::uint8_t n = 1; n <= 5; ++n) EXPECT_EQ(received[n - 1], Pattern(kFrameLength, n));
}

TEST_F(UdpServerDrainTest, ADrainStartedByTheHandlerLeavesTheDatagramInHandIntact) {
  bool first = true;
  server.SetDatagramHandler([&](std::span<const std::uint8_t> datagram) {
    // The exchange lets only the first call start a drain; otherwise each datagram would nest
    // another. The inner drain hands over datagram 2 while the span of datagram 1 is still in use,
    // and copying 1 only afterwards proves that its bytes were not overwritten.
    if (std::exchange(first, false)) server.DrainPendingDatagrams();
    received.emplace_back(datagram.begin(), datagram.end());
  });
  peer.SendTo(kTestPort, Pattern(kFrameLength, 1));
  peer.SendTo(kTestPort, Pattern(kFrameLength, 2));

  // The outer drain counts just the datagram it handed over itself, not the one the inner drain
  // took.
  EXPECT_EQ(server.DrainPendingDatagrams(), 1u);
  EXPECT_THAT(received, ElementsAre(Pattern(kFrameLength, 2), Pattern(kFrameLength, 1)));
}

// Datagrams already taken from the socket together with the one in hand
// are still handed over once each, in the order they came, whichever drain
// hands them.
TEST_F(UdpServerDrainTest, ADrainStartedByTheHandlerHandsOnWhatTheOuterOneHasReadAhead) {
  bool first = true;
  std::size_t inner_taken = 0;
  server.SetDatagramHandler([&](std::span<const std::uint8_t> datagram) {
    // While datagram 1 is in hand, the inner drain takes 2 and 3 and stops at its limit, even if
    // the outer one has already read more from the socket.
    if (std::exchange(first, false)) inner_taken = server.DrainPendingDatagrams(2);
    received.emplace_back(datagram.begin(), datagram.end());
  });
  for (std::uint8_t n = 1; n <= 40; ++n) peer.SendTo(kTestPort, Pattern(kFrameLength, n));

  // The outer drain hands over 1 and then 4 to 32, which makes 30; the inner two do not use up its
  // limit. That leaves 33 to 40, the 8 of the last drain.
  EXPECT_EQ(server.DrainPendingDatagrams(30), 30u);
  EXPECT_EQ(inner_taken, 2u);
  EXPECT_EQ(server.DrainPendingDatagrams(), 8u);
  ASSERT_EQ(received.size(), 40u);
  // Datagram 1 comes third because its handler stores it only after the inner drain has returned.
  EXPECT_EQ(received[0], Pattern(kFrameLength, 2));
  EXPECT_EQ(received[1], Pattern(kFrameLength, 3));
  EXPECT_EQ(received[2], Pattern(kFrameLength, 1));
  for (std::uint8_t n = 4; n <= 40; ++n) EXPECT_EQ(received[n - 1], Pattern(kFrameLength, n));
}

// Until the socket has been read empty (by the component's own thread).
bool ReadEmpty(const UdpServer& server) {
  // Looks about once a millisecond, for some two seconds at most, then gives up with false.
  // FIONREAD reports the size of the next datagram, so one of length zero would look like an empty
  // socket; tests that wait here must send datagrams with content.
  for (int wait = 0; wait < 2000; ++wait) {
    int waiting = 0;
    if (ioctl(static_cast<int>(server.Descriptor()), FIONREAD, &waiting) == 0 && waiting == 0) {
      return true;
    }
    usleep(1000);
  }
  return false;
}

TEST_F(UdpServerDrainTest, WhatWasHeldComesFirstInOrderAndPastTheBoundIsLetGo) {
  // Each held datagram costs its bytes plus one Arrival record, so this bound has room for exactly
  // three frames.
  server.HoldInBackground(3 * (kFrameLength + sizeof(BackgroundReader::Arrival)));
  // Frames 1 to 3 fill the bound. The thread still reads 4 and 5 from the socket but lets them go,
  // so the newest are lost and not the oldest.
  for (std::uint8_t n = 1; n <= 5; ++n) peer.SendTo(kTestPort, Pattern(kFrameLength, n));
  ASSERT_TRUE(ReadEmpty(server)) << "the thread reads while the owner does not";
  EXPECT_THAT(received, IsEmpty()) << "nothing is handed over on the thread";

  peer.SendTo(kTestPort, Pattern(kFrameLength, 6));
  ASSERT_TRUE(ReadEmpty(server));
  // Hands over what was held from within this call, on the owner's thread, before any drain. Frame
  // 7 is sent only afterwards, so it stays in the socket for the drain below.
  server.StopHolding();
  peer.SendTo(kTestPort, Pattern(kFrameLength, 7));
  EXPECT_THAT(received, ElementsAre(Pattern(kFrameLength, 1), Pattern(kFrameLength, 2),
                                    Pattern(kFrameLength, 3)));
  EXPECT_EQ(server.DrainPendingDatagrams(), 1u) << "the socket is the owner's again";
  EXPECT_EQ(received.back(), Pattern(kFrameLength, 7));
}

TEST_F(UdpServerDrainTest, ADrainTakesTheSocketBackHandingOverWhatWasHeldBeforeIt) {
  server.HoldInBackground(UdpServer::kBufferSize);
  peer.SendTo(kTestPort, Pattern(10, 1));
  ASSERT_TRUE(ReadEmpty(server));
  server.StopHolding();
  // This second hold is ended by the drain itself, without StopHolding. Datagram 2 is then handed
  // over but not counted, as it no longer came from the socket.
  server.HoldInBackground(UdpServer::kBufferSize);
  peer.SendTo(kTestPort, Pattern(10, 2));
  ASSERT_TRUE(ReadEmpty(server));
  EXPECT_EQ(server.DrainPendingDatagrams(), 0u) << "only what the socket still had counts";
  EXPECT_THAT(received, ElementsAre(Pattern(10, 1), Pattern(10, 2)));
  peer.SendTo(kTestPort, Pattern(10, 3));
  // Reading straight from the socket again shows that the drain ended the hold for good.
  EXPECT_EQ(server.DrainPendingDatagrams(), 1u);
}

// 255 modules answering one broadcast while the UI thread is busy: the
// whole burst waits in the receive buffer.
TEST_F(UdpServerDrainTest, AFullLanOfAnswersFitsTheReceiveBuffer) {
  const Bytes answer = Pattern(kFrameLength, 9);
  // The kernel charges each datagram to the buffer with its own overhead, not just the payload,
  // and silently drops what does not fit. A buffer too small would show as a count below 255.
  for (int i = 0; i < 255; ++i) peer.SendTo(kTestPort, answer);
  EXPECT_EQ(server.DrainPendingDatagrams(), 255u);
}

}  // namespace
}  // namespace vorlanth
