// The real exchange controller wired to the real UDP component and the
// event loop of a program without a window, with a recording view: the tool
// without its window.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/socket_loop.h"
#include "net/udp_server.h"
#include "support/engine_fakes.h"
#include "support/ui_fakes.h"
#include "ui/device_table.h"
#include "ui/exchange_controller.h"

namespace vorlanth::testing {

// Where the build put modsim.
inline const char* const kModsimPath = VORLANTH_MODSIM_PATH;

class LiveExchange {
 public:
  explicit LiveExchange(std::uint16_t local_port = kToolPort);

  // The start operations as the window's buttons run them: a socket error
  // is kept in `errors` (the window shows it in a message box).
  void StartSearch();
  void StartConfigure(const ModuleSettings& settings);
  void StartFactoryReset();
  // Runs the event loop until the exchange has ended; false on timeout.
  bool RunUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(8));

  // The status texts set so far, in order.
  std::vector<std::string> StatusTexts() const;
  std::string LastStatus() const;
  // The hidden-log lines so far.
  std::vector<std::string> LogLines() const;

  ui::DeviceTable table;
  RecordingView view;
  UdpServer server;
  SocketLoop loop{server};
  SocketLoop::Timer timer{loop, std::chrono::milliseconds(ui::ExchangeController::kTimerPeriodMs)};
  ui::ExchangeController controller{table, view, server, timer};

  std::vector<std::string> errors;
  // Length of every datagram the UDP component handed over.
  std::vector<std::size_t> received_lengths;

 private:
  template <typename Action>
  void ShowingErrors(Action action);
};

}  // namespace vorlanth::testing
