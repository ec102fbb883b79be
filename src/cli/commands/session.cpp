#include "cli/commands/session.h"

#include "cli/output/datagram_texts.h"
#include "engine/module_id.h"

namespace vorlanth::cli {
namespace {

// Each tick a period after the last one was handled: the exchanges that run
// side by side then repeat at most one request each in any period, however
// late the loop takes their ticks.
class LoopTimer : public TickingTimer {
 public:
  LoopTimer(SocketLoop& loop, std::chrono::milliseconds period)
      : timer_(loop, period, TickSchedule::Beat::FromLastTick) {}
  void SetTickHandler(std::function<void()> handler) override {
    timer_.SetTickHandler(std::move(handler));
  }
  void Start() override { timer_.Start(); }
  void Stop() override { timer_.Stop(); }

 private:
  SocketLoop::Timer timer_;
};

}  // namespace

Session::Session(Options options)
    : log_(std::move(options.log)), server_(options.local_port), loop_(server_) {
  loop_.SetStopFlag(options.stop);
  server_.SetLogLanguage(options.log_language);
  server_.SetLogSink([this](const std::string& line) { Log(line); });
  server_.SetDatagramHandler(
      [this](std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
        if (log_) {
          const ModuleFrame frame =
              ModuleFrame::FromDatagram(datagram.first(std::min(datagram.size(), kFrameLength)));
          Log("receive from " + OriginText(origin) + " len=" + std::to_string(datagram.size()) +
              " code=" + CodeText(ReplyCode(frame)) + " id=" + ModuleIdText(TargetMac(frame)));
        }
        if (receiver_) receiver_(datagram, origin);
      });
}

void Session::Log(const std::string& line) const {
  if (log_) log_(line);
}

std::unique_ptr<TickingTimer> Session::MakeTimer(std::chrono::milliseconds period) {
  return std::make_unique<LoopTimer>(loop_, period);
}

void Session::TakeWaiting() { server_.DrainPendingDatagrams(); }

void Session::LoggingLink::Open() { session_.server_.Open(); }

void Session::LoggingLink::Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) {
  if (session_.log_) {
    const ModuleFrame frame = ModuleFrame::FromDatagram(bytes);
    session_.Log("send 255.255.255.255:" + std::to_string(port) +
                 " len=" + std::to_string(bytes.size()) + " cmd=" + CodeText(ReplyCode(frame)) +
                 " target=" + ModuleIdText(TargetMac(frame)));
  }
  session_.server_.Broadcast(bytes, port);
}

}  // namespace vorlanth::cli
