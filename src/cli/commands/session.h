// One run's conversation with the modules: the UDP component, the loop that
// waits on it, and the diagnostic lines (-v) of everything sent and
// received. Whatever runs an exchange takes the datagrams through the
// receiver it sets.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/exchange_host.h"
#include "net/socket_loop.h"
#include "net/udp_server.h"

namespace vorlanth::cli {

class Session : public ExchangeHost {
 public:
  using LogSink = std::function<void(const std::string&)>;

  struct Options {
    LogSink log;  // may be empty
    std::uint16_t local_port = kToolPort;
    UdpServer::LogLanguage log_language = UdpServer::LogLanguage::English;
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

  void SetReceiver(Receiver receiver) override { receiver_ = std::move(receiver); }
  void TakeWaiting() override;
  void RunUntil(const std::function<bool()>& done, std::chrono::seconds guard) override {
    loop_.RunUntil(done, guard);
  }

  bool Interrupted() const override { return loop_.StopRequested(); }
  void Log(const std::string& line) const override;

 private:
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

}  // namespace vorlanth::cli
