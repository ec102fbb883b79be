// modsim's sockets: the one it listens on, those its modules' answers may
// leave from, reading a request with its time stamps, sending an answer
// with its log line, and waiting for the next request.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modsim/modsim_log.h"
#include "modsim/modsim_options.h"
#include "modsim/simulated_module.h"

namespace vorlanth::modsim {

// The listening socket of --port and --bind, with the kernel's receive time
// stamps; exits (Fail) when it cannot be had.
int OpenSocket(const Options& options);

// One datagram read from the listening socket, with when it was read and
// when the kernel queued it. The kernel's stamp is of CLOCK_REALTIME; it
// goes onto the log's clock by its age when read, so that a clock set
// meanwhile moves it by no more than it moved during that age.
struct Received {
  ssize_t length = -1;
  sockaddr_in sender{};
  Time read{};
  Time queued{};
};

Received ReceiveStamped(int fd, std::vector<std::uint8_t>& buffer);

// The socket a module's answers leave from.
struct Sender {
  int fd = -1;
  std::string from;  // its address and port for the log; empty for the listening socket
};

// The listening socket for each module, except that a module with a source
// address gets a socket bound to that address and a port the kernel picks,
// shared by the modules with the same address. An address this namespace
// does not have is refused before the modules are announced.
std::vector<Sender> Senders(int listening, const std::vector<SimulatedModule>& modules);

// An answer of module `module` (its index), due to go to `to`.
struct Answer {
  std::size_t module;
  sockaddr_in to;
  Datagram bytes;
};

// Sends `answer` from `sender`'s socket, with its line in the log (and the
// system's reason when the send failed).
void Send(const Answer& answer, const Sender& sender, EventLog& log);

// Waits until a request can be read (true), the next answer is due or a
// signal came (false).
bool WaitForRequest(int fd, std::optional<Time> next_due);

// Whether a request can be read right now.
bool RequestWaiting(int fd);

}  // namespace vorlanth::modsim
