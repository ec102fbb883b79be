// The session on a real socket, inside the test's private namespace: what
// arrives while no exchange listens is read, told on the -v lines and never
// taken by the exchange that comes next.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands/session.h"

namespace vorlanth::cli {
namespace {

using namespace std::chrono_literals;
using ::testing::IsEmpty;

constexpr std::uint16_t kSessionPort = 60000;

// Sends 368-byte datagrams to the session's port on loopback.
class Sender {
 public:
  Sender() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    if (fd_ < 0) throw std::runtime_error("socket");
  }
  ~Sender() { close(fd_); }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  void Send(std::uint8_t mark) const {
    std::vector<std::uint8_t> datagram(kFrameLength, mark);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(kSessionPort);
    if (sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) != static_cast<ssize_t>(datagram.size())) {
      throw std::runtime_error("sendto");
    }
  }

 private:
  int fd_;
};

std::size_t ReceiveLines(const std::vector<std::string>& lines) {
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
    return line.starts_with("receive from 127.0.0.1:");
  }));
}

TEST(SessionSocketTest, WhatArrivesWhileNobodyListensIsToldAndNotTakenByTheNextExchange) {
  std::vector<std::string> lines;
  Session session({.log = [&lines](const std::string& line) { lines.push_back(line); },
                   .local_port = kSessionPort});
  session.Link().Open();
  session.SetReceiver(nullptr);  // an exchange has just ended
  const Sender sender;
  for (std::uint8_t n = 1; n <= 10; ++n) sender.Send(n);
  std::this_thread::sleep_for(50ms);  // the command works on its results

  std::vector<std::uint8_t> taken;
  session.TakeWaiting();
  session.SetReceiver([&taken](std::span<const std::uint8_t> datagram, const DatagramOrigin&) {
    taken.push_back(datagram[0]);
  });
  EXPECT_THAT(taken, IsEmpty()) << "sent before the next exchange began";
  EXPECT_EQ(ReceiveLines(lines), 10u) << "each still has its -v line";

  sender.Send(11);
  session.RunUntil([&taken] { return !taken.empty(); }, 2s);
  EXPECT_THAT(taken, ::testing::ElementsAre(11));
  EXPECT_EQ(ReceiveLines(lines), 11u);
}

}  // namespace
}  // namespace vorlanth::cli
