/*
 * Waits on one socket with poll, whose 0 for a timeout and -1 for an interrupting signal both
 * become false.
 */
#include <poll.h>

#include "net/socket_loop.h"

namespace vorlanth {

bool WaitReadable(UdpServer::NativeSocket socket, std::chrono::milliseconds timeout) {
  pollfd watched{static_cast<int>(socket), POLLIN, 0};
  return poll(&watched, 1, static_cast<int>(timeout.count())) > 0;
}

}  // namespace vorlanth
