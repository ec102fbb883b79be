/*
 * Waits with select on a set of one socket, the timeout rounded up so that a short wait does not
 * become zero: 1,200 microseconds become 2 milliseconds.
 */
#include <winsock2.h>

#include "net/socket_loop.h"

namespace vorlanth {

bool WaitReadable(UdpServer::NativeSocket socket, std::chrono::microseconds wait_for) {
  const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(wait_for);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(static_cast<SOCKET>(socket), &readable);
  timeval wait{static_cast<long>(timeout.count() / 1000),
               static_cast<long>(timeout.count() % 1000 * 1000)};
  // The first argument is ignored by Winsock.
  return select(0, &readable, nullptr, nullptr, &wait) > 0;
}

}  // namespace vorlanth
