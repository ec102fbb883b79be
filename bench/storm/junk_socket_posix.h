// A POSIX socket that sends a junk flood's datagrams to the window's port on
// loopback.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <stdexcept>

#include "protocol/module_frame.h"

namespace vorlanth::storm {

// A socket that sends the flood's junk to the window's port.
class JunkSocket {
 public:
  JunkSocket() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("cannot open the flood socket");
    target_.sin_family = AF_INET;
    target_.sin_port = htons(kToolPort);
    target_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~JunkSocket() { close(fd_); }
  JunkSocket(const JunkSocket&) = delete;
  JunkSocket& operator=(const JunkSocket&) = delete;

  void Send(std::span<const std::uint8_t> bytes) const {
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target_),
           sizeof target_);
  }

 private:
  int fd_ = -1;
  sockaddr_in target_{};
};

}  // namespace vorlanth::storm
