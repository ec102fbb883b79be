// The tool's UDP component: one socket bound to 0.0.0.0:60000 that sends the
// requests as broadcasts, one copy on each adapter that can carry one, and
// takes every datagram that arrives. Why it works as it does (the adapters,
// when their list is read, the receive buffer, the drain limit) is in
// docs/performance.md, "The UDP component".
//
// The owner watches Descriptor() for readability on its UI thread (a socket
// notifier, poll, ...) and calls DrainPendingDatagrams() when it is
// readable; every datagram is then handed to the datagram handler on that
// same thread. Only while the owner has asked for it (HoldInBackground) is
// the socket read on a thread of its own, and what that read is handed to
// the handler on the owner's thread too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/exchange_ports.h"
#include "protocol/module_frame.h"
#include "texts/texts.h"

namespace vorlanth {

class BackgroundReader;

class UdpServer : public UdpLink, public DatagramSource {
 public:
  // The largest datagram taken; longer ones are cut to this size.
  static constexpr std::size_t kBufferSize = 60000;
  // The receive buffer asked for; the kernel may grant less
  // (net.core.rmem_max).
  static constexpr int kWantedReceiveBuffer = 4 * 1024 * 1024;
  static constexpr const char* kPortInUseText =
      "Could not bind socket. Address and port are already in use.";

  using DatagramHandler = std::function<void(std::span<const std::uint8_t>)>;
  // The same, told where each datagram came from.
  using OriginDatagramHandler =
      std::function<void(std::span<const std::uint8_t>, const DatagramOrigin&)>;
  using LogSink = std::function<void(const std::string&)>;
  // A socket handle wide enough for both a POSIX descriptor and a Winsock
  // SOCKET; -1 (INVALID_SOCKET) while not open.
  using NativeSocket = std::intptr_t;
  // Called each time the socket has just been opened, with its handle.
  using OpenedHandler = std::function<void(NativeSocket socket)>;

  // An adapter broadcasts go out on.
  struct BroadcastInterface {
    std::string name;
    unsigned index = 0;         // the system's interface index
    std::uint32_t address = 0;  // its IPv4 address, host byte order
    friend bool operator==(const BroadcastInterface&, const BroadcastInterface&) = default;
  };

  explicit UdpServer(std::uint16_t local_port = kToolPort);
  ~UdpServer() override;  // closes the socket
  UdpServer(const UdpServer&) = delete;
  UdpServer& operator=(const UdpServer&) = delete;

  void SetDatagramHandler(DatagramHandler handler);
  void SetDatagramHandler(OriginDatagramHandler handler);
  void SetLogSink(LogSink sink);
  void SetLogLanguage(texts::Language language) { log_language_ = language; }
  void SetOpenedHandler(OpenedHandler handler);

  // Binds the socket if it is not bound yet (no address reuse). Throws
  // SocketError with kPortInUseText when the port is taken, with the
  // system's error text otherwise; a later call tries again. Every call,
  // on an open socket too, has the next Broadcast read the list of adapters
  // afresh; this call does not read it.
  void Open() override;
  // One datagram to 255.255.255.255:port on each IPv4 adapter that is up
  // and can broadcast, loopback aside (the list is read first when an Open
  // has come since the last read; the send is routed when it is empty),
  // broadcast permission switched on for this send only. Throws SocketError
  // with the system's error text of the last failure when the send failed
  // on every adapter; failures on some of them are only logged.
  void Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) override;

  bool IsOpen() const;
  // The socket's handle, or -1 while it is not open.
  NativeSocket Descriptor() const;
  // Receive buffer size the kernel granted, in bytes (0 while not open).
  int ReceiveBufferBytes() const;
  // The adapters the last read of the list found.
  const std::vector<BroadcastInterface>& BroadcastInterfaces() const { return interfaces_; }

  // Reads the datagrams waiting on the socket, at most `limit` of them, and
  // hands each to the handler; those beyond the limit stay queued for the
  // next drain. An exception thrown by the handler drops only that
  // datagram: it is counted and logged with its text, and reading goes on.
  // A receive error (such as an ICMP report) is logged and ends this drain
  // only; the datagrams behind it are read by the next. (On Windows, an ICMP
  // report of an earlier send is passed over instead, and reading goes on.)
  // Returns the number of datagrams taken.
  std::size_t DrainPendingDatagrams(std::size_t limit) override;
  std::size_t DrainPendingDatagrams() { return DrainPendingDatagrams(kAllPending); }

  static constexpr std::size_t kAllPending = static_cast<std::size_t>(-1);

  // While its owner works on something else, has a thread of its own read
  // the socket, so that what arrives meanwhile does not overflow the
  // receive buffer; it keeps up to `most_kept` bytes of datagrams and lets
  // the rest go. Nothing when the socket is not open or is read so already.
  void HoldInBackground(std::size_t most_kept);
  // Ends that reading and hands what it kept to the handler, in the order
  // it came, receive errors logged in their place; the next drain calls it
  // itself.
  void StopHolding();

  // Datagrams dropped so far because the handler threw.
  std::size_t DroppedHandlerFailures() const { return dropped_handler_failures_; }

 private:
  // Reads the list again, logging it when it changed (and the first time).
  void RefreshInterfaces();
  // Reads the list when an Open() has asked for it since the last read.
  void RefreshInterfacesIfAsked();
  // Sends one copy to 255.255.255.255:port on each adapter of the list.
  // Throws SocketError with the text of the last error when every adapter
  // failed; logs the failed ones when only some did.
  void SendOnEveryInterface(std::span<const std::uint8_t> bytes, std::uint16_t port);
  // One of the component's own log lines (a Txt::Socket... text) in the
  // log's language; {1} and {2} in it stand for `first` and `second`.
  void Log(texts::Txt text, const std::string& first = {}, const std::string& second = {}) const;
  // "name（detail）" items joined as the log's language joins them.
  std::string ListText(const std::vector<std::pair<std::string, std::string>>& items) const;
  // Gives one received datagram to the handler, keeping its failure in.
  void HandOver(std::span<const std::uint8_t> datagram, const DatagramOrigin& origin);
  void DropFailedDatagram(const std::string& text);

  std::uint16_t local_port_;
  NativeSocket descriptor_ = -1;
  int receive_buffer_bytes_ = 0;
  // Datagrams read by one receive call, of which `next` onwards are not
  // handed over yet.
  struct ReceiveBatch;
  // The batch with datagrams read but not handed over yet, if any: a drain
  // started from inside the handler hands them on first, in order.
  ReceiveBatch* unhanded_ = nullptr;
  std::unique_ptr<ReceiveBatch> spare_batch_;  // reused by the next drain
  std::vector<BroadcastInterface> interfaces_;
  bool interfaces_logged_ = false;
  bool interfaces_asked_ = false;
  std::size_t dropped_handler_failures_ = 0;
  OriginDatagramHandler datagram_handler_;
  LogSink log_sink_;
  // The language of the component's own log lines; the window's hidden log
  // has them in Chinese.
  texts::Language log_language_ = texts::Language::Chinese;
  OpenedHandler opened_handler_;
  // Reading the socket while no drain does; destroyed before the socket is
  // closed.
  std::unique_ptr<BackgroundReader> holder_;
};

}  // namespace vorlanth
