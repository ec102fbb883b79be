// The Winsock UDP component on real sockets, under Wine inside the suite's
// private loopback-only network namespace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/udp_server.h"
#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Shared by the tests: each server binds this port, so the one before must have released it, and
// peers send to it.
constexpr std::uint16_t kToolTestPort = 60000;
constexpr std::uint16_t kListenerPort = 50000;

// Takes address and port in host byte order and converts both, so the INADDR_ constants can be
// passed as they are: INADDR_LOOPBACK, 0x7F000001, goes out as the bytes 127, 0, 0, 1.
sockaddr_in Ipv4(ULONG address, std::uint16_t port) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_addr.s_addr = htonl(address);
  out.sin_port = htons(port);
  return out;
}

// Keeps Winsock started for the peer sockets of one test.
class WinsockTest : public ::testing::Test {
 protected:
  // A failed start is fatal and skips the test body. Sockets local to a body are closed before
  // TearDown gives up this start of Winsock.
  void SetUp() override { ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data_), 0); }
  void TearDown() override { WSACleanup(); }

 private:
  WSADATA data_{};
};

// Waits up to two seconds for `socket` to become readable.
bool WaitReadable(SOCKET socket) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  timeval timeout{2, 0};
  // Winsock ignores the first argument. One ready socket gives 1; a timeout gives 0 and an error
  // SOCKET_ERROR, so both come back as false.
  return select(0, &readable, nullptr, nullptr, &timeout) == 1;
}

// A plain socket on the other side of the loopback.
class PeerSocket {
 public:
  // Port 0 lets the system pick a free port, which is enough for a peer that only sends; a
  // listener has to name its port.
  explicit PeerSocket(std::uint16_t port = 0) : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    if (socket_ == INVALID_SOCKET) throw std::runtime_error("socket");
    const sockaddr_in local = Ipv4(INADDR_ANY, port);
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      throw std::runtime_error("bind");
    }
  }
  ~PeerSocket() { closesocket(socket_); }
  PeerSocket(const PeerSocket&) = delete;
  PeerSocket& operator=(const PeerSocket&) = delete;

  void SendTo(std::uint16_t port, const Bytes& bytes) const {
    const sockaddr_in to = Ipv4(INADDR_LOOPBACK, port);
    // An empty datagram is a valid send: sendto returns 0, which equals the size, and nothing is
    // thrown.
    if (sendto(socket_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
               0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) != static_cast<int>(bytes.size())) {
      throw std::runtime_error("sendto");
    }
  }
  // The next datagram and the port it came from; throws after two seconds.
  std::pair<Bytes, std::uint16_t> Receive() const {
    if (!WaitReadable(socket_)) throw std::runtime_error("nothing received");
    // Larger than any UDP payload over IPv4 (65507 bytes), so a datagram is never cut here and a
    // comparison sees all of it.
    Bytes buffer(70000);
    sockaddr_in from{};
    int from_length = sizeof from;
    const int n =
        recvfrom(socket_, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()),
                 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    // Only a negative result is a failure; 0 is an empty datagram and is returned as empty bytes.
    if (n < 0) throw std::runtime_error("recvfrom");
    buffer.resize(static_cast<std::size_t>(n));
    return {buffer, ntohs(from.sin_port)};
  }

 private:
  SOCKET socket_;
};

int SocketOption(UdpServer::NativeSocket socket, int name) {
  int value = 0;
  int length = sizeof value;
  if (getsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, name, reinterpret_cast<char*>(&value),
                 &length) != 0) {
    throw std::runtime_error("getsockopt");
  }
  return value;
}

// Records what the server hands to its handler.
struct Received {
  std::vector<Bytes> datagrams;
  // The handler keeps a pointer to this object, which must therefore stay in place while the
  // server can still deliver. The span only views the bytes, so they are copied.
  void Attach(UdpServer& server) {
    server.SetDatagramHandler([this](std::span<const std::uint8_t> datagram) {
      datagrams.emplace_back(datagram.begin(), datagram.end());
    });
  }
};

using UdpServerOpen = WinsockTest;

TEST_F(UdpServerOpen, BindsAllAddressesOnTheToolPortOnceAndTellsTheOwner) {
  UdpServer server(kToolTestPort);
  std::vector<UdpServer::NativeSocket> opened;
  std::vector<std::string> log;
  // Both handlers are set before Open, because opening already reports the socket and writes the
  // first log line.
  server.SetOpenedHandler([&](UdpServer::NativeSocket socket) { opened.push_back(socket); });
  server.SetLogSink([&](const std::string& line) { log.push_back(line); });
  EXPECT_FALSE(server.IsOpen());
  EXPECT_EQ(server.Descriptor(), -1);

  server.Open();
  // Opening an open server changes nothing: the checks below find one reported socket and one log
  // line, not two.
  server.Open();

  ASSERT_TRUE(server.IsOpen());
  EXPECT_THAT(opened, ElementsAre(server.Descriptor()));
  sockaddr_in bound{};
  int length = sizeof bound;
  ASSERT_EQ(getsockname(static_cast<SOCKET>(server.Descriptor()),
                        reinterpret_cast<sockaddr*>(&bound), &length),
            0);
  EXPECT_EQ(ntohs(bound.sin_port), kToolTestPort);
  EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_ANY));
  EXPECT_GT(server.ReceiveBufferBytes(), 0);
  // Built from the size the server itself reports, so the test fixes the wording of the line but
  // not the number of bytes.
  const std::string buffer_line =
      "接收缓冲区：" + std::to_string(server.ReceiveBufferBytes()) + " 字节";
  EXPECT_THAT(log, ElementsAre(buffer_line)) << "the adapters are read at the first send";
  EXPECT_EQ(SocketOption(server.Descriptor(), SO_BROADCAST), 0);

  const Bytes request(kFrameLength, 0x5A);
  server.Broadcast(request, kToolTestPort);
  server.Open();
  server.Broadcast(request, kToolTestPort);
  // Two sends with another Open between them add a single adapter line. With no broadcast adapter
  // found, the list stays empty and the routing table decides.
  EXPECT_THAT(log, ElementsAre(buffer_line, "广播网卡：无，按路由表发送"));
  EXPECT_THAT(server.BroadcastInterfaces(), ::testing::IsEmpty());
  EXPECT_EQ(SocketOption(server.Descriptor(), SO_BROADCAST), 0);
}

TEST_F(UdpServerOpen, SecondInstanceIsToldThePortIsTakenAndMayTryAgainLater) {
  // Held by pointer so that it can be destroyed in the middle of the test, which frees the port
  // for the second server.
  auto first = std::make_unique<UdpServer>(kToolTestPort);
  first->Open();
  UdpServer second(kToolTestPort);
  try {
    second.Open();
    FAIL() << "the second bind succeeded";
  } catch (const SocketError& error) {
    EXPECT_STREQ(error.what(), UdpServer::kPortInUseText);
    EXPECT_EQ(error.Kind(), SocketErrorKind::PortInUse);
  }
  // A failed Open leaves the server closed but usable: the same object opens below once the port
  // is free.
  EXPECT_FALSE(second.IsOpen());

  first.reset();
  second.Open();
  EXPECT_TRUE(second.IsOpen());
}

TEST_F(UdpServerOpen, SendingBeforeOpeningFailsWithOneLineOfText) {
  UdpServer server(kToolTestPort);
  try {
    server.Broadcast(Bytes{1, 2, 3}, kListenerPort);
    FAIL() << "sent without a socket";
  } catch (const SocketError& error) {
    const std::string text = error.what();
    EXPECT_FALSE(text.empty());
    // System message texts on Windows usually end in a line break, which must not reach the
    // error's text.
    EXPECT_THAT(text, Not(HasSubstr("\n")));
    EXPECT_THAT(text, Not(HasSubstr("\r")));
  }
}

using UdpServerTraffic = WinsockTest;

TEST_F(UdpServerTraffic, BroadcastLoopsBackFromTheToolPortWithPermissionOffAfterwards) {
  // Bound before the send, since UDP keeps nothing for a port that has no socket yet.
  PeerSocket listener(kListenerPort);
  UdpServer server(kToolTestPort);
  server.Open();
  const Bytes frame(kFrameLength, 0x5A);

  server.Broadcast(frame, kListenerPort);

  const auto [bytes, source_port] = listener.Receive();
  EXPECT_EQ(bytes, frame);
  // The source port shows that the frame left through the server's bound socket and not through a
  // temporary one.
  EXPECT_EQ(source_port, kToolTestPort);
  EXPECT_EQ(SocketOption(server.Descriptor(), SO_BROADCAST), 0);
}

TEST_F(UdpServerTraffic, DrainHandsOverEveryWaitingDatagramInOrderAndThenStops) {
  UdpServer server(kToolTestPort);
  Received received;
  received.Attach(server);
  server.Open();
  PeerSocket peer;
  // A full frame, nothing and three bytes: the length decides nothing here, and the empty datagram
  // in the middle must not be taken for the end of the queue.
  const Bytes first(kFrameLength, 0x84), empty, short_one = {1, 2, 3};
  peer.SendTo(kToolTestPort, first);
  peer.SendTo(kToolTestPort, empty);
  peer.SendTo(kToolTestPort, short_one);
  ASSERT_TRUE(WaitReadable(static_cast<SOCKET>(server.Descriptor())));
  Sleep(50);  // the two behind the first arrive as well

  EXPECT_EQ(server.DrainPendingDatagrams(), 3u);
  EXPECT_THAT(received.datagrams, ElementsAre(first, empty, short_one));
  // With nothing waiting the call returns 0 at once instead of blocking.
  EXPECT_EQ(server.DrainPendingDatagrams(), 0u);
}

TEST_F(UdpServerTraffic, OverlongDatagramIsCutToTheBufferSize) {
  UdpServer server(kToolTestPort);
  Received received;
  received.Attach(server);
  server.Open();
  PeerSocket peer;
  Bytes overlong(UdpServer::kBufferSize + 5000);
  // The bytes run 0 to 255 and start again, so content that is shifted or out of order shows in
  // the comparison.
  for (std::size_t i = 0; i < overlong.size(); ++i) overlong[i] = static_cast<std::uint8_t>(i);
  peer.SendTo(kToolTestPort, overlong);
  ASSERT_TRUE(WaitReadable(static_cast<SOCKET>(server.Descriptor())));

  // Winsock fills the buffer, drops the rest and reports WSAEMSGSIZE. That error still has to
  // count as one received datagram.
  EXPECT_EQ(server.DrainPendingDatagrams(), 1u);
  ASSERT_EQ(received.datagrams.size(), 1u);
  EXPECT_EQ(received.datagrams[0],
            Bytes(overlong.begin(), overlong.begin() + UdpServer::kBufferSize));
}

TEST_F(UdpServerTraffic, HandlerFailureDropsOnlyThatDatagramWithALogLineAndACount) {
  UdpServer server(kToolTestPort);
  std::vector<std::uint8_t> firsts;
  // Reading the first byte needs a non-empty datagram; each one sent here has exactly one byte.
  // Datagram 2 throws a standard exception with a text, datagram 4 an int that has none.
  server.SetDatagramHandler([&](std::span<const std::uint8_t> datagram) {
    firsts.push_back(datagram[0]);
    if (datagram[0] == 2) throw std::runtime_error("cannot take it");
    if (datagram[0] == 4) throw 42;
  });
  server.Open();
  std::vector<std::string> log;
  // Set after Open, so the line about the receive buffer is not in this log.
  server.SetLogSink([&](const std::string& line) { log.push_back(line); });
  PeerSocket peer;
  for (std::uint8_t first : {1, 2, 3, 4, 5}) peer.SendTo(kToolTestPort, Bytes{first});
  ASSERT_TRUE(WaitReadable(static_cast<SOCKET>(server.Descriptor())));
  Sleep(50);

  // The count covers all five, the two whose handler threw included; 3 and 5 show that draining
  // goes on after either kind of failure.
  EXPECT_EQ(server.DrainPendingDatagrams(), 5u);
  EXPECT_THAT(firsts, ElementsAre(1, 2, 3, 4, 5));
  // The number in each line is the running count of failures, not the datagram's: datagram 2 is
  // failure 1 and datagram 4 is failure 2.
  EXPECT_THAT(log, ElementsAre("接收数据处理出错（第 1 次）：cannot take it",
                               "接收数据处理出错（第 2 次）：未知错误"));
  EXPECT_EQ(server.DroppedHandlerFailures(), 2u);
}

TEST_F(UdpServerTraffic, UnreachablePortReportFromAnEarlierSendDoesNotHideTheNextDatagram) {
  UdpServer server(kToolTestPort);
  Received received;
  received.Attach(server);
  server.Open();
  // Nobody listens on this port: the send earns an ICMP "port unreachable",
  // which Windows reports on the socket's next receive.
  const sockaddr_in nobody = Ipv4(INADDR_LOOPBACK, 9);
  const char probe = 0;
  // Sent through the server's own socket, because the report comes back to the socket that sent
  // the probe.
  ASSERT_EQ(sendto(static_cast<SOCKET>(server.Descriptor()), &probe, 1, 0,
                   reinterpret_cast<const sockaddr*>(&nobody), sizeof nobody),
            1);
  // Gives the report time to arrive first, so that it is waiting ahead of the real datagram.
  Sleep(50);
  PeerSocket peer;
  peer.SendTo(kToolTestPort, Bytes{0x84});
  ASSERT_TRUE(WaitReadable(static_cast<SOCKET>(server.Descriptor())));
  // The pending report alone may make the socket readable, so the datagram gets a little more
  // time.
  Sleep(50);

  // One call has to get past the report and still deliver; the report itself is not counted.
  EXPECT_EQ(server.DrainPendingDatagrams(), 1u);
  EXPECT_THAT(received.datagrams, ElementsAre(Bytes{0x84}));
}

}  // namespace
}  // namespace vorlanth
