// The exchanges of the command line on the real UDP component: a search of
// any number of modules, and the window's own configure and factory-reset
// exchanges, addressed to one module found by a search.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/module_search.h"
#include "cli/socket_loop.h"
#include "net/udp_server.h"
#include "protocol/module_frame.h"

namespace vorlanth::cli {

class ModuleExchanges {
 public:
  using LogSink = std::function<void(const std::string&)>;

  // `log` receives the exchanges' diagnostic lines: the window's hidden-log
  // lines and a line for every datagram sent and received.
  explicit ModuleExchanges(LogSink log, std::uint16_t local_port = kToolPort);

  // Every call below throws SocketError when the socket cannot be opened or
  // a send fails.
  std::vector<ModuleFrame> Search(const ModuleSearch::EnoughTest& enough);
  // The module's 0x81 reply, or nothing when it did not answer in time.
  std::optional<ModuleFrame> Configure(const ModuleFrame& record, const ModuleSettings& settings);
  // The module's 0x83 reply, or nothing when it did not answer in time.
  std::optional<ModuleFrame> FactoryReset(const ModuleFrame& record);

 private:
  class LoggingLink;
  enum class Targeted { Configure, FactoryReset };
  std::optional<ModuleFrame> RunTargeted(Targeted kind, const ModuleFrame& record,
                                         const ModuleSettings* settings);
  void Log(const std::string& line) const;

  LogSink log_;
  UdpServer server_;
  SocketLoop loop_;
  std::function<void(std::span<const std::uint8_t>)> consumer_;
};

}  // namespace vorlanth::cli
