// The parts of the UDP component that are the same on every platform; the
// socket work is in udp_server_posix.cpp and udp_server_win32.cpp.
#include "net/udp_server.h"

#include <exception>
#include <iterator>
#include <string>
#include <utility>

namespace vorlanth {
namespace {

// The top byte is written first, so 0x7F000001 reads 127.0.0.1.
std::string AddressText(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace

UdpServer::UdpServer(std::uint16_t local_port) : local_port_(local_port) {}

void UdpServer::SetDatagramHandler(DatagramHandler handler) {
  // An empty handler is stored as none. The wrapper built below would itself test as set, and
  // HandOver would then call the empty function inside it and count every datagram as a failure.
  if (!handler) {
    datagram_handler_ = nullptr;
    return;
  }
  datagram_handler_ = [handler = std::move(handler)](std::span<const std::uint8_t> datagram,
                                                     const DatagramOrigin&) { handler(datagram); };
}

void UdpServer::SetDatagramHandler(OriginDatagramHandler handler) {
  datagram_handler_ = std::move(handler);
}

void UdpServer::SetLogSink(LogSink sink) { log_sink_ = std::move(sink); }

void UdpServer::SetOpenedHandler(OpenedHandler handler) { opened_handler_ = std::move(handler); }

// The numeric value of `note` picks the row of kTexts, so the rows must stand in the order of the
// Note values. Without a sink no text is built.
void UdpServer::Log(Note note, const std::string& first, const std::string& second) const {
  if (!log_sink_) return;
  struct Texts {
    const char* chinese;
    const char* english;
  };
  static constexpr Texts kTexts[] = {
      {"接收缓冲区：{1} 字节", "receive buffer: {1} bytes"},
      {"广播网卡：无，按路由表发送", "broadcast adapters: none, sending by the routing table"},
      {"广播网卡：{1}", "broadcast adapters: {1}"},
      {"读取网卡列表失败：{1}", "cannot read the list of adapters: {1}"},
      {"部分网卡广播失败：{1}", "the broadcast failed on some adapters: {1}"},
      {"接收出错：{1}", "receive error: {1}"},
      {"接收数据处理出错（第 {1} 次）：{2}", "a received datagram was dropped (failure {1}): {2}"},
      {"独占端口设置失败：{1}", "cannot make the port exclusive: {1}"},
  };
  // Catches a missing or surplus row as long as ExclusivePortFailed stays the last Note; rows in
  // the wrong order still compile.
  static_assert(std::size(kTexts) == static_cast<std::size_t>(Note::ExclusivePortFailed) + 1);
  const Texts& texts = kTexts[static_cast<std::size_t>(note)];
  std::string line = log_language_ == LogLanguage::Chinese ? texts.chinese : texts.english;
  // Each placeholder is replaced once, 3 being its length, and a value the text has no place for
  // is ignored. HandlerFailed with "2" and "bad length" gives "a received datagram was dropped
  // (failure 2): bad length".
  for (const auto& [placeholder, value] : {std::pair{"{1}", &first}, std::pair{"{2}", &second}}) {
    if (const auto at = line.find(placeholder); at != std::string::npos) {
      line.replace(at, 3, *value);
    }
  }
  log_sink_(line);
}

// Two pairs, eth0 with "down" and eth1 with "busy", give "eth0 (down), eth1 (busy)" in English; no
// pairs give an empty text.
std::string UdpServer::ListText(
    const std::vector<std::pair<std::string, std::string>>& items) const {
  const bool chinese = log_language_ == LogLanguage::Chinese;
  std::string text;
  for (const auto& [name, detail] : items) {
    if (!text.empty()) text += chinese ? "、" : ", ";
    text += name;
    text += chinese ? "（" : " (";
    text += detail;
    text += chinese ? "）" : ")";
  }
  return text;
}

void UdpServer::HandOver(std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
  if (!datagram_handler_) return;
  // A datagram the handler could not take must not stop the reception of
  // the others, nor go without a trace.
  try {
    datagram_handler_(datagram, origin);
  } catch (const std::exception& error) {
    DropFailedDatagram(error.what());
  } catch (...) {
    DropFailedDatagram(kUnknownErrorText);
  }
}

void UdpServer::DropFailedDatagram(const std::string& text) {
  // Raised before logging, so the first failure is reported as number 1.
  ++dropped_handler_failures_;
  // Called from the handler's catch blocks: a log sink that fails too must
  // not end the drain; the count still tells.
  try {
    Log(Note::HandlerFailed, std::to_string(dropped_handler_failures_), text);
  } catch (...) {
  }
}

// -1 is also Winsock's INVALID_SOCKET, seen through NativeSocket.
bool UdpServer::IsOpen() const { return descriptor_ != -1; }

UdpServer::NativeSocket UdpServer::Descriptor() const { return descriptor_; }

int UdpServer::ReceiveBufferBytes() const { return receive_buffer_bytes_; }

void UdpServer::RefreshInterfaces() {
  std::string error;
  auto found = ListInterfaces(error);
  if (!error.empty()) Log(Note::AdapterListFailed, error);
  // The flag lets the first call through even when the list found is empty and equals the initial
  // one. Later calls log the adapters only when the list differs, its order included, while a
  // listing error above is logged each time.
  if (interfaces_logged_ && found == interfaces_) return;
  interfaces_ = std::move(found);
  interfaces_logged_ = true;
  if (interfaces_.empty()) {
    Log(Note::NoAdapters);
    return;
  }
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& adapter : interfaces_)
    items.emplace_back(adapter.name, AddressText(adapter.address));
  Log(Note::Adapters, ListText(items));
}

void UdpServer::RefreshInterfacesIfAsked() {
  if (!interfaces_asked_) return;
  // Cleared before the refresh, so a request made while it runs is kept for the next call.
  interfaces_asked_ = false;
  RefreshInterfaces();
}

// Tries every adapter even after one has failed, and one success is enough for the send to count
// as done. With three adapters of which one fails, that one is logged and nothing is thrown; when
// all three fail, SocketError is thrown instead and no line is logged.
void UdpServer::SendOnEveryInterface(const std::function<int(const BroadcastInterface&)>& send_on,
                                     const std::function<std::string(int)>& error_text) {
  bool sent_somewhere = false;
  int last_error = 0;
  std::vector<std::pair<std::string, std::string>> failed;
  for (const auto& adapter : interfaces_) {
    const int error = send_on(adapter);
    if (error == 0) {
      sent_somewhere = true;
      continue;
    }
    last_error = error;
    failed.emplace_back(adapter.name, error_text(error));
  }
  // Carries only the last adapter's error. An empty interfaces_ also ends here, with the text for
  // code 0, so callers need at least one adapter listed.
  if (!sent_somewhere) throw SocketError(error_text(last_error));
  if (!failed.empty()) Log(Note::SomeAdaptersFailed, ListText(failed));
}

}  // namespace vorlanth
