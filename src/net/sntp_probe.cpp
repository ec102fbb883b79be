/*
 * Sends the requests from one socket, then reads datagrams until each request is settled or the
 * shared deadline passes, matching them to servers by origin and leaving the verdict to
 * JudgeSntpAnswer. The lists of requests and states run parallel to the servers, index by index,
 * and a state that no answer fills in keeps its default, NoAnswer.
 */
#include "net/sntp_probe.h"

#include <algorithm>
#include <array>
#include <random>

#include "net/socket_calls.h"
#include "net/socket_loop.h"

namespace vorlanth {
namespace {

// One server's request while the probe waits.
struct Asked {
  NtpTimestamp cookie = 0;
  NtpTimestamp sent = 0;
  bool settled = false;
};

NtpTimestamp Now() { return NtpTimestampOf(std::chrono::system_clock::now()); }

// The socket, closed however the probe ends.
class ProbeSocket {
 public:
  ProbeSocket() {
    if (socket_calls::OpenSocket(socket_) != 0) return;
    // When the bind fails, open_ stays false, yet the destructor still closes the socket.
    open_ = socket_calls::Bind(socket_, 0, 0) == 0;
  }
  ~ProbeSocket() {
    if (socket_ != -1) socket_calls::CloseSocket(socket_);
  }
  ProbeSocket(const ProbeSocket&) = delete;
  ProbeSocket& operator=(const ProbeSocket&) = delete;
  bool Open() const { return open_; }
  socket_calls::Socket Get() const { return socket_; }

 private:
  socket_calls::Socket socket_ = -1;
  bool open_ = false;
};

}  // namespace

std::vector<NtpServerState> ProbeNtpServers(std::span<const std::uint32_t> servers,
                                            std::chrono::milliseconds timeout) {
  std::vector<NtpServerState> states(servers.size());
  std::vector<Asked> asked(servers.size());
  for (std::size_t i = 0; i < servers.size(); ++i) states[i].address = servers[i];
  const ProbeSocket socket;
  if (!socket.Open()) return states;

  std::random_device seed;
  std::mt19937_64 cookies((static_cast<std::uint64_t>(seed()) << 32) | seed());
  for (std::size_t i = 0; i < servers.size(); ++i) {
    asked[i].cookie = cookies();
    const SntpPacket request = BuildSntpRequest(asked[i].cookie);
    // Taken right before the send: time lost between the two would count as travel time and skew
    // the offset.
    asked[i].sent = Now();
    // A failed send settles the entry, so the loop below does not wait for its answer.
    asked[i].settled = socket_calls::SendTo(socket.Get(), request, servers[i], kNtpPort) != 0;
  }

  // One deadline for all servers, on the steady clock so that a change of the PC's time cannot
  // stretch or shorten the wait.
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  const auto all_settled = [&asked] {
    return std::all_of(asked.begin(), asked.end(), [](const Asked& one) { return one.settled; });
  };
  std::array<std::uint8_t, 512> buffer{};
  while (!all_settled()) {
    const auto left = give_up - std::chrono::steady_clock::now();
    if (left <= decltype(left)::zero()) break;
    if (!WaitReadable(socket.Get(), std::chrono::duration_cast<std::chrono::microseconds>(left))) {
      continue;
    }
    const socket_calls::Received received = socket_calls::Receive(socket.Get(), buffer);
    if (received.kind != socket_calls::Received::Kind::Datagram) continue;
    const NtpTimestamp arrived = Now();
    for (std::size_t i = 0; i < servers.size(); ++i) {
      if (asked[i].settled || received.origin.address != servers[i] ||
          received.origin.port != kNtpPort) {
        continue;
      }
      NtpServerState state = JudgeSntpAnswer(std::span(buffer.data(), received.length),
                                             asked[i].cookie, asked[i].sent, arrived);
      state.address = servers[i];
      // A bad answer leaves the entry open, so a later datagram from the same server can still
      // replace the state.
      asked[i].settled = state.verdict != NtpServerVerdict::BadAnswer;
      states[i] = std::move(state);
      break;
    }
  }
  return states;
}

}  // namespace vorlanth
