/*
 * Runs one search, configure or factory-reset exchange at a time over a single UDP server and
 * returns when it has ended. Each exchange hooks its own engine into the shared parts: consumer_
 * hands it the received datagrams, the loop's tick handler drives its retransmissions, and
 * RunUntil waits for the engine to report its end. The hooks refer to local objects, so each run
 * removes them before it returns or passes on an exception. Sends pass through LoggingLink, and a
 * received datagram is logged before it is handed on.
 */
#include "cli/module_exchanges.h"

#include <memory>

#include "cli/module_id.h"
#include "engine/device_table.h"
#include "engine/exchange_controller.h"

namespace vorlanth::cli {
namespace {

// Far beyond the twelve sends of an exchange: only a guard against a loop
// that never ends.
constexpr auto kExchangeGuard = std::chrono::seconds(30);

// The high four bits give the first digit and the low four the second, so the value 132 becomes
// "0x84".
std::string CodeText(std::uint8_t code) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[code >> 4] + kDigits[code & 0xF];
}

// What the controller tells the window: its status and log lines become
// diagnostic lines, and a refreshed list row means the module's reply was
// taken.
class TargetedView : public ExchangeView {
 public:
  explicit TargetedView(const std::function<void(const std::string&)>& log) : log_(log) {}
  void SetStatusText(const std::string& text) override { log_(text); }
  void AddLogLine(const std::string& text) override { log_(text); }
  void SetDeviceRowCount(int) override {}
  void ShowDeviceRow(int) override { reply_taken = true; }
  void FillSettings(int) override {}

  bool reply_taken = false;

 private:
  // A reference, not a copy: the function given to the constructor must outlive the view.
  const std::function<void(const std::string&)>& log_;
};

}  // namespace

// The UDP component, with a diagnostic line for every send.
class ModuleExchanges::LoggingLink : public UdpLink {
 public:
  LoggingLink(UdpServer& server, const ModuleExchanges& owner) : server_(server), owner_(owner) {}
  void Open() override { server_.Open(); }
  void Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) override {
    const ModuleFrame frame = ModuleFrame::FromDatagram(bytes);
    // Logged before sending, so the line is there even when the send throws.
    owner_.Log("send 255.255.255.255:" + std::to_string(port) +
               " len=" + std::to_string(bytes.size()) + " cmd=" + CodeText(ReplyCode(frame)) +
               " target=" + ModuleIdText(TargetMac(frame)));
    server_.Broadcast(bytes, port);
  }

 private:
  UdpServer& server_;
  const ModuleExchanges& owner_;
};

// The loop is built on server_, which therefore has to be declared before it in the class. Both
// handlers capture this and stay set between exchanges.
ModuleExchanges::ModuleExchanges(LogSink log, std::uint16_t local_port)
    : log_(std::move(log)),
      server_(local_port),
      loop_(server_, std::chrono::milliseconds(ExchangeController::kTimerPeriodMs)) {
  server_.SetLogSink([this](const std::string& line) { Log(line); });
  server_.SetDatagramHandler([this](std::span<const std::uint8_t> datagram) {
    const ModuleFrame frame = ModuleFrame::FromDatagram(datagram);
    Log("receive len=" + std::to_string(datagram.size()) + " code=" + CodeText(ReplyCode(frame)) +
        " id=" + ModuleIdText(TargetMac(frame)));
    // Between exchanges consumer_ is empty, and a datagram is logged and then dropped.
    if (consumer_) consumer_(datagram);
  });
}

void ModuleExchanges::Log(const std::string& line) const {
  if (log_) log_(line);
}

std::vector<ModuleFrame> ModuleExchanges::Search(const ModuleSearch::EnoughTest& enough) {
  LoggingLink link(server_, *this);
  ModuleSearch search(
      link, loop_, [this](const std::string& line) { Log(line); }, enough);
  consumer_ = [&search](std::span<const std::uint8_t> datagram) { search.OnDatagram(datagram); };
  loop_.SetTickHandler([&search] { search.OnTick(); });
  const auto finish = [this] {
    loop_.Stop();
    loop_.SetTickHandler(nullptr);
    consumer_ = nullptr;
  };
  try {
    search.Start();
    loop_.RunUntil([&search] { return search.Ended(); }, kExchangeGuard);
  } catch (...) {
    // The cleanup is needed on this path too, since the handlers would otherwise keep references
    // to the destroyed search.
    finish();
    throw;
  }
  finish();
  return search.Records();
}

std::optional<ModuleFrame> ModuleExchanges::Configure(const ModuleFrame& record,
                                                      const ModuleSettings& settings) {
  return RunTargeted(Targeted::Configure, record, &settings);
}

std::optional<ModuleFrame> ModuleExchanges::FactoryReset(const ModuleFrame& record) {
  return RunTargeted(Targeted::FactoryReset, record, nullptr);
}

std::optional<ModuleFrame> ModuleExchanges::RunTargeted(Targeted kind, const ModuleFrame& record,
                                                        const ModuleSettings* settings) {
  // The window's controller on a table that holds only this module, selected.
  auto table = std::make_unique<DeviceTable>();
  table->ResetAll();
  table->Append(record.Bytes());
  table->Select(1);
  const std::function<void(const std::string&)> log = [this](const std::string& line) {
    Log(line);
  };
  TargetedView view(log);
  LoggingLink link(server_, *this);
  auto controller = std::make_unique<ExchangeController>(*table, view, link, loop_);

  consumer_ = [&controller](std::span<const std::uint8_t> datagram) {
    controller->OnDatagram(datagram);
  };
  loop_.SetTickHandler([&controller] { controller->OnTick(); });
  const auto finish = [this] {
    loop_.Stop();
    loop_.SetTickHandler(nullptr);
    consumer_ = nullptr;
  };
  try {
    // settings is null for a factory reset, so only the Configure branch may dereference it.
    if (kind == Targeted::Configure) {
      controller->StartConfigure(*settings);
    } else {
      controller->StartFactoryReset();
    }
    loop_.RunUntil([&controller] { return controller->Mode() == ExchangeMode::Idle; },
                   kExchangeGuard);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Being idle again does not tell a reply from a timeout; the refreshed row does.
  if (!view.reply_taken) return std::nullopt;
  // The one row appended and selected above, copied into the result because the table is destroyed
  // on return.
  return table->Row(1);
}

}  // namespace vorlanth::cli
