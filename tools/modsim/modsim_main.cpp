// modsim: plays a LAN of clock network modules on one UDP port, for trying
// and testing the tool without hardware. See kHelp.
#include <string>
#include <string_view>
#include <vector>

#include "modsim/modsim_log.h"
#include "modsim/modsim_options.h"
#include "modsim/modsim_socket.h"
#include "modsim/namespace_guard.h"
#include "modsim/program_name.h"
#include "modsim/serve_loop.h"
#include "modsim/state_dump.h"

int main(int argc, char** argv) {
  using namespace vorlanth::modsim;
  if (argc > 0 && argv[0][0] != '\0') {
    const std::string_view started_as = argv[0];
    program_name = started_as.substr(started_as.find_last_of('/') + 1);
  }
  Options options = ParseOptions(argc, argv);
  RefuseOutsidePrivateNetwork(options.allowed_interfaces);
  EventLog log(options.log_path);
  const int fd = OpenSocket(options);
  const std::vector<Sender> senders = Senders(fd, options.modules);
  StateDump state(options.state_path, options.modules);
  state.Write();
  log.Line("ready port=" + std::to_string(options.port) +
           " modules=" + std::to_string(options.modules.size()));
  log.Flush();
  Serve(fd, senders, options, log, state);
}
