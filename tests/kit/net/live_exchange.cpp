/*
 * Connects a UDP server, a timer and an exchange controller through callbacks, then lets a test
 * start an exchange and run the loop until the controller is idle. Datagrams and ticks go to the
 * controller, the server's log lines to the view. A SocketError from a start or a tick is
 * collected in `errors` instead of ending the test. Statuses and log lines are read back from the
 * view's single event list by prefix.
 */
#include "net/live_exchange.h"

namespace vorlanth::testing {

namespace {

std::vector<std::string> EventsWithPrefix(const std::vector<std::string>& events,
                                          const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& event : events) {
    // Searching backwards from position 0 can match only at the very start, so a prefix further
    // inside an event does not count.
    if (event.rfind(prefix, 0) == 0) out.push_back(event.substr(prefix.size()));
  }
  return out;
}

}  // namespace

LiveExchange::LiveExchange(std::uint16_t local_port) : server(local_port) {
  // The handlers keep `this`, so the object must stay where it was constructed for as long as they
  // may run.
  server.SetDatagramHandler([this](std::span<const std::uint8_t> datagram) {
    received_lengths.push_back(datagram.size());
    controller.OnDatagram(datagram);
  });
  server.SetLogSink([this](const std::string& line) { view.AddLogLine(line); });
  timer.SetTickHandler([this] { ShowingErrors([this] { controller.OnTick(); }); });
}

template <typename Action>
void LiveExchange::ShowingErrors(Action action) {
  try {
    action();
  } catch (const SocketError& error) {
    errors.emplace_back(error.what());
  }
}

void LiveExchange::StartSearch() {
  ShowingErrors([this] { controller.StartSearch(); });
}

void LiveExchange::StartConfigure(const ModuleSettings& settings) {
  ShowingErrors([this, &settings] { controller.StartConfigure(settings); });
}

void LiveExchange::StartFactoryReset() {
  ShowingErrors([this] { controller.StartFactoryReset(); });
}

bool LiveExchange::RunUntilIdle(std::chrono::milliseconds limit) {
  return loop.RunUntil([this] { return controller.Mode() == ui::ExchangeMode::Idle; }, limit);
}

std::vector<std::string> LiveExchange::StatusTexts() const {
  return EventsWithPrefix(view.events, "status:");
}

std::string LiveExchange::LastStatus() const {
  const auto texts = StatusTexts();
  return texts.empty() ? "" : texts.back();
}

std::vector<std::string> LiveExchange::LogLines() const {
  return EventsWithPrefix(view.events, "log:");
}

}  // namespace vorlanth::testing
