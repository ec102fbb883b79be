/*
 * Waits with ppoll, whose timespec needs the timeout split: 1,500,000 microseconds become 1 second
 * and 500,000,000 nanoseconds; a timeout or an error gives false.
 */
#include <poll.h>

#include "net/socket_loop.h"

namespace vorlanth {

bool WaitReadable(UdpServer::NativeSocket socket, std::chrono::microseconds timeout) {
  pollfd watched{static_cast<int>(socket), POLLIN, 0};
  const auto seconds = std::chrono::floor<std::chrono::seconds>(timeout);
  const timespec wait{static_cast<time_t>(seconds.count()),
                      static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count())};
  return ppoll(&watched, 1, &wait, nullptr) > 0;
}

}  // namespace vorlanth
