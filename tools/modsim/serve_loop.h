// modsim's loop: every request read, handed to the modules it is for, and
// their answers sent when due, the state dump kept current before any
// answer leaves.
#pragma once

#include <vector>

#include "modsim/modsim_log.h"
#include "modsim/modsim_options.h"
#include "modsim/modsim_socket.h"
#include "modsim/state_dump.h"

namespace vorlanth::modsim {

// Serves on the listening socket `fd` until the program is ended; the
// answers of module i leave from senders[i].
[[noreturn]] void Serve(int fd, const std::vector<Sender>& senders, Options& options, EventLog& log,
                        StateDump& state);

}  // namespace vorlanth::modsim
