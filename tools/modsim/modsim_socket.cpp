/*
 * Opens the UDP sockets, puts kernel receive stamps on the log's clock and waits on the listening
 * socket. OpenSocket comes first, as Senders hands its descriptor to each module without a source
 * address. After that WaitForRequest or RequestWaiting tells that a datagram is there,
 * ReceiveStamped takes it without blocking, and Send passes an answer to the kernel and logs it. A
 * socket that cannot be had ends the program through Fail, while a failed send is only logged.
 */
#include "modsim/modsim_socket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "modsim/program_name.h"

namespace vorlanth::modsim {
namespace {

// A UDP socket bound to `local`, or -1 with errno telling why bind failed;
// `shared`: others that ask the same may bind the same address and port.
int BoundSocket(const sockaddr_in& local, bool shared = false) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail(std::string("socket: ") + std::strerror(errno), 1);
  const int on = 1;
  // Has to come before bind, where the kernel checks whether the address and port are taken.
  if (shared && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    Fail(std::string("SO_REUSEADDR: ") + std::strerror(errno), 1);
  }
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    // close may overwrite errno, and Senders needs bind's own to tell EADDRNOTAVAIL from other
    // failures.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenSocket(const Options& options) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(options.port);
  if (inet_pton(AF_INET, options.bind_address.c_str(), &local.sin_addr) != 1) {
    Fail("bad --bind address " + options.bind_address);
  }
  const int fd = BoundSocket(local, options.share_port);
  if (fd < 0) Fail("cannot bind " + Endpoint(local) + ": " + std::strerror(errno), 1);
  const int on = 1;
  // Without this option recvmsg delivers no stamp, and ReceiveStamped would leave queued equal to
  // read.
  if (setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0) {
    Fail(std::string("SO_TIMESTAMPNS: ") + std::strerror(errno), 1);
  }
  return fd;
}

Received ReceiveStamped(int fd, std::vector<std::uint8_t>& buffer) {
  Received received;
  iovec data{buffer.data(), buffer.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  msghdr message{};
  message.msg_name = &received.sender;
  message.msg_namelen = sizeof received.sender;
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // MSG_TRUNC makes the result the datagram's full length even when the buffer is smaller, so the
  // caller has to clamp it before reading the buffer. MSG_DONTWAIT gives -1 with EAGAIN instead of
  // blocking when nothing is there.
  received.length = recvmsg(fd, &message, MSG_TRUNC | MSG_DONTWAIT);
  received.read = Now();
  received.queued = received.read;
  if (received.length < 0) return received;
  for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr;
       item = CMSG_NXTHDR(&message, item)) {
    if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SCM_TIMESTAMPNS) continue;
    timespec stamp{};
    std::memcpy(&stamp, CMSG_DATA(item), sizeof stamp);
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    // A stamp of 100.000 s read at 100.002 s has an age of 2 ms, so queued is read minus 2 ms. If
    // the clock was set back meanwhile, a negative age counts as 0, which keeps queued from lying
    // after read.
    const Time age = (std::chrono::seconds(real.tv_sec) + Time(real.tv_nsec)) -
                     (std::chrono::seconds(stamp.tv_sec) + Time(stamp.tv_nsec));
    received.queued = received.read - std::max(age, Time(0));
  }
  return received;
}

std::vector<Sender> Senders(int listening, const std::vector<SimulatedModule>& modules) {
  std::map<Ipv4Address, Sender> by_address;
  std::vector<Sender> senders;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const std::optional<Ipv4Address>& source = modules[i].Quirks().source;
    if (!source) {
      senders.push_back({listening, ""});
      continue;
    }
    // A new entry still holds fd -1 and gets its socket below; a later module with the same
    // address finds it filled and shares the descriptor.
    auto [entry, added] = by_address.try_emplace(*source);
    if (added) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      std::memcpy(&local.sin_addr, source->data(), source->size());
      const std::string item =
          "module " + std::to_string(i + 1) + ": source=" + AddressText(local.sin_addr);
      const int fd = BoundSocket(local);
      if (fd < 0 && errno == EADDRNOTAVAIL) {
        Fail(item + " is no address of this network namespace (all of 127.0.0.0/8 is, on lo)");
      }
      if (fd < 0) Fail(item + ": cannot bind: " + std::strerror(errno), 1);
      // The port was left 0 for the kernel to choose; this reads back the chosen one for the log.
      socklen_t length = sizeof local;
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
      entry->second = {fd, Endpoint(local)};
    }
    senders.push_back(entry->second);
  }
  return senders;
}

void Send(const Answer& answer, const Sender& sender, EventLog& log) {
  const ssize_t sent = sendto(sender.fd, answer.bytes.data(), answer.bytes.size(), 0,
                              reinterpret_cast<const sockaddr*>(&answer.to), sizeof answer.to);
  // Kept at once, as building the line below may change errno.
  const int error = errno;
  std::string line = "reply t=" + SecondsText(Now()) +
                     " module=" + std::to_string(answer.module + 1) + " to=" + Endpoint(answer.to) +
                     " code=" + ByteText(ReplyCode(ModuleFrame::FromDatagram(answer.bytes))) +
                     " len=" + std::to_string(answer.bytes.size());
  if (!sender.from.empty()) line += " from=" + sender.from;
  if (sent < 0) line += std::string(" error=") + std::strerror(error);
  log.Line(line);
}

namespace {

// Waits for `fd` with every signal let through, also those held back the
// rest of the time, which end the wait early (see state_dump.cpp).
int PollLettingSignalsThrough(int fd, const timespec* timeout) {
  pollfd entry{fd, POLLIN, 0};
  sigset_t none;
  sigemptyset(&none);
  // ppoll swaps the mask and waits in one atomic step; done apart, a signal arriving in between
  // would not end the wait.
  return ppoll(&entry, 1, timeout, &none);
}

}  // namespace

bool WaitForRequest(int fd, std::optional<Time> next_due) {
  timespec timeout{};
  if (next_due) {
    // An answer already overdue gives 0, since ppoll refuses a negative timeout.
    const Time left = std::max(Time(0), *next_due - Now());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    // 1.5 s left becomes 1 s and 500000000 ns, as tv_nsec must stay below one second.
    timeout = {static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
  }
  const int ready = PollLettingSignalsThrough(fd, next_due ? &timeout : nullptr);
  if (ready < 0 && errno != EINTR) Fail(std::string("poll: ") + std::strerror(errno), 1);
  return ready > 0;
}

bool RequestWaiting(int fd) {
  const timespec now{};
  return PollLettingSignalsThrough(fd, &now) > 0;
}

}  // namespace vorlanth::modsim
