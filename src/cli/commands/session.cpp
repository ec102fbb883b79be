/*
 * Joins the UDP socket, the loop that serves it and an optional log into what the exchanges run
 * on. Requests leave through LoggingLink; datagrams come in through the handler set in the
 * constructor, which logs them and passes them to the current receiver. While there is no receiver
 * the socket is held in the background, so opening, sending, running the loop and changing the
 * receiver each take it back first. Exchange events take a separate path, through Tell() and
 * EventLines(), to the same log.
 */
#include "cli/commands/session.h"

#include "cli/output/datagram_texts.h"
#include "engine/module_id.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {
namespace {

using texts::Txt;

// Fixes the language of the event lines, whatever language the console uses.
std::string Chinese(Txt key, std::string_view arg = {}) {
  return texts::Text(texts::Language::Chinese, key, arg);
}

std::vector<std::string> SearchLines(const ExchangeEvent& event) {
  using Kind = ExchangeEvent::Kind;
  switch (event.kind) {
    case Kind::Started:
      return {Chinese(Txt::StatusSearching)};
    case Kind::SearchEnded:
      return {event.found == 0 ? Chinese(Txt::StatusSearchFailed)
                               : Chinese(Txt::StatusSearchDone, std::to_string(event.found))};
    default:
      return {};
  }
}

// `keys` supplies the wording, so configuring and factory reset share one mapping from events to
// lines.
std::vector<std::string> TargetedLines(const ExchangeEvent& event,
                                       const texts::TargetedExchangeKeys& keys) {
  using Kind = ExchangeEvent::Kind;
  switch (event.kind) {
    case Kind::Started:
      return {Chinese(keys.running)};
    case Kind::ReplyArrived:
      return {Chinese(keys.reply, std::to_string(event.row))};
    case Kind::ReplyNotTaken:
      // The command line's own line, which the window has not: English, as
      // it has always been written.
      return {texts::Text(texts::Language::English, Txt::LogReplyNotTaken,
                          ModuleIdText(event.reply_module_mac))};
    case Kind::RepeatsStopped:
      return {Chinese(keys.stopped)};
    case Kind::Succeeded:
      return {Chinese(keys.success)};
    case Kind::TimedOut:
      // The one event here that gives two lines.
      return {Chinese(keys.timeout_log), Chinese(keys.timeout_status)};
    case Kind::SendFailed:
      return {Chinese(Txt::LogSendFailed, event.error)};
    case Kind::SearchEnded:
      return {};
  }
  return {};
}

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

// The loop is built on the server, so `server_` has to be declared before `loop_`: members are
// initialised in the order of their declaration. The handlers set below capture `this`, so the
// session must stay at one address while the server can call them.
Session::Session(Options options)
    : log_(std::move(options.log)), server_(options.local_port), loop_(server_) {
  loop_.SetStopFlag(options.stop);
  server_.SetLogLanguage(options.log_language);
  server_.SetLogSink([this](const std::string& line) { Log(line); });
  server_.SetDatagramHandler(
      [this](std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
        if (log_) {
          // Only the log's copy is cut to kFrameLength. The len= shown is the full size, and the
          // receiver gets the whole datagram.
          const ModuleFrame frame =
              ModuleFrame::FromDatagram(datagram.first(std::min(datagram.size(), kFrameLength)));
          Log("receive from " + OriginText(origin) + " len=" + std::to_string(datagram.size()) +
              " code=" + CodeText(ReplyCode(frame)) + " id=" + ModuleIdText(ModuleId(frame)));
        }
        // Empty between exchanges; a datagram is then logged at most.
        if (receiver_) receiver_(datagram, origin);
      });
}

std::vector<std::string> EventLines(const ExchangeEvent& event) {
  // Search events return here, without the module prefix added below.
  if (event.exchange == ExchangeKind::Search) return SearchLines(event);
  std::vector<std::string> lines =
      TargetedLines(event, event.exchange == ExchangeKind::Configure ? texts::kConfigureKeys
                                                                     : texts::kFactoryResetKeys);
  if (event.module) {
    // "[02:4D:53:00:00:01] ".
    const std::string prefix = Concatenated({"[", ModuleIdText(*event.module), "] "});
    // Put before each line, so both lines of a timeout name their module when exchanges run side
    // by side.
    for (std::string& line : lines) line.insert(0, prefix);
  }
  return lines;
}

void Session::Tell(const ExchangeEvent& event) const {
  // Returns before any text is built when there is no log.
  if (!log_) return;
  for (const std::string& line : EventLines(event)) log_(line);
}

void Session::Log(const std::string& line) const {
  if (log_) log_(line);
}

std::unique_ptr<TickingTimer> Session::MakeTimer(std::chrono::milliseconds period) {
  return std::make_unique<LoopTimer>(loop_, period);
}

void Session::SetReceiver(Receiver receiver) {
  // What arrived while nobody listened is not for the new receiver.
  TakeSocketBack();
  receiver_ = std::move(receiver);
  // Clearing the receiver is what hands the socket to the background. With a log, up to
  // kHeldForLog is asked to be kept so that it can still be logged; without one, nothing is.
  if (!receiver_) server_.HoldInBackground(log_ ? kHeldForLog : 0);
}

void Session::TakeSocketBack() { server_.StopHolding(); }

void Session::TakeWaiting() { server_.DrainPendingDatagrams(); }

void Session::RunUntil(const std::function<bool()>& done, std::chrono::seconds guard) {
  // The loop needs the socket in the foreground, so any background holding ends before it runs.
  TakeSocketBack();
  loop_.RunUntil(done, guard);
}

void Session::LoggingLink::Open() {
  session_.TakeSocketBack();
  session_.server_.Open();
}

void Session::LoggingLink::Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) {
  session_.TakeSocketBack();
  if (session_.log_) {
    // Decoded for the log line alone; the bytes are broadcast as they were given.
    const ModuleFrame frame = ModuleFrame::FromDatagram(bytes);
    session_.Log("send 255.255.255.255:" + std::to_string(port) +
                 " len=" + std::to_string(bytes.size()) + " cmd=" + CodeText(ReplyCode(frame)) +
                 " target=" + ModuleIdText(ModuleId(frame)));
  }
  session_.server_.Broadcast(bytes, port);
}

}  // namespace vorlanth::cli
