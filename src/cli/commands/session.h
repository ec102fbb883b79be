// One run's conversation with the modules: the UDP component, the loop that
// waits on it, and the diagnostic lines (-v) of everything sent and
// received and of what the exchanges did. Whatever runs an exchange takes the datagrams through the
// receiver it sets.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/exchange_host.h"
#include "net/socket_loop.h"
#include "net/udp_server.h"
#include "texts/texts.h"

namespace vorlanth::cli {

class Session : public ExchangeHost {
 public:
  using LogSink = std::function<void(const std::string&)>;

  struct Options {
    LogSink log;  // may be empty
    std::uint16_t local_port = kToolPort;
    // The language of the socket's own lines; the exchanges' lines are the
    // window's, in Chinese.
    texts::Language log_language = texts::Language::English;
    // Not zero once the run is to stop (Ctrl-C); may be null.
    const std::atomic<int>* stop = nullptr;
  };

  explicit Session(Options options);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The UDP component as an exchange sends through it: a diagnostic line
  // for every datagram.
  UdpLink& Link() override { return link_; }
  // A timer on the loop, each tick a period after the last one was handled.
  std::unique_ptr<TickingTimer> MakeTimer(std::chrono::milliseconds period) override;

  // While no receiver is set, the socket is read on a thread of its own:
  // the answers that go on arriving after an exchange, while the command
  // works on its results, neither overflow the receive buffer nor wait
  // there for the next exchange. They reach no receiver, as before.
  void SetReceiver(Receiver receiver) override;
  void TakeWaiting() override;
  void RunUntil(const std::function<bool()>& done, std::chrono::seconds guard) override;

  bool Interrupted() const override { return loop_.StopRequested(); }
  // The window's status and log lines of the event, marked with the module
  // it is about.
  void Tell(const ExchangeEvent& event) const override;

  void Log(const std::string& line) const;

 private:
  // What the reader keeps for the -v lines; past it, answers nobody waits
  // for are read without a line, as the kernel would have dropped them.
  static constexpr std::size_t kHeldForLog = std::size_t{16} * 1024 * 1024;

  // The socket back on this thread, what was read meanwhile told (-v) and
  // dropped.
  void TakeSocketBack();

  class LoggingLink : public UdpLink {
   public:
    explicit LoggingLink(Session& session) : session_(session) {}
    void Open() override;
    void Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) override;

   private:
    Session& session_;
  };

  LogSink log_;
  UdpServer server_;
  SocketLoop loop_;
  LoggingLink link_{*this};
  Receiver receiver_;
};

// The -v lines of `event`, in order: the window's status or log texts, as
// its status line and log show them, after "[ID] " for a module's exchange.
// The window writes a success once for its log and once for its status
// line; it is one line here.
std::vector<std::string> EventLines(const ExchangeEvent& event);

}  // namespace vorlanth::cli
