// The parts of the UDP component that are the same on every platform; the
// socket work is in udp_server_posix.cpp and udp_server_win32.cpp.
#include "net/udp_server.h"

#include <exception>
#include <string>
#include <utility>

namespace vorlanth {
namespace {

std::string AddressText(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace

UdpServer::UdpServer(std::uint16_t local_port) : local_port_(local_port) {}

void UdpServer::SetDatagramHandler(DatagramHandler handler) {
  datagram_handler_ = std::move(handler);
}

void UdpServer::SetLogSink(LogSink sink) { log_sink_ = std::move(sink); }

void UdpServer::SetOpenedHandler(OpenedHandler handler) { opened_handler_ = std::move(handler); }

void UdpServer::Log(const std::string& line) const {
  if (log_sink_) log_sink_(line);
}

void UdpServer::HandOver(std::span<const std::uint8_t> datagram) {
  if (!datagram_handler_) return;
  // A datagram the handler could not take must not stop the reception of
  // the others, nor go without a trace.
  try {
    datagram_handler_(datagram);
  } catch (const std::exception& error) {
    DropFailedDatagram(error.what());
  } catch (...) {
    DropFailedDatagram(kUnknownErrorText);
  }
}

void UdpServer::DropFailedDatagram(const std::string& text) {
  ++dropped_handler_failures_;
  // Called from the handler's catch blocks: a log sink that fails too must
  // not end the drain; the count still tells.
  try {
    Log("接收数据处理出错（第 " + std::to_string(dropped_handler_failures_) + " 次）：" + text);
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
  if (!error.empty()) Log("读取网卡列表失败：" + error);
  if (interfaces_logged_ && found == interfaces_) return;
  interfaces_ = std::move(found);
  interfaces_logged_ = true;
  if (interfaces_.empty()) {
    Log("广播网卡：无，按路由表发送");
    return;
  }
  std::string line = "广播网卡：";
  for (std::size_t i = 0; i < interfaces_.size(); ++i) {
    if (i != 0) line += "、";
    line += interfaces_[i].name + "（" + AddressText(interfaces_[i].address) + "）";
  }
  Log(line);
}

void UdpServer::RefreshInterfacesIfAsked() {
  if (!interfaces_asked_) return;
  interfaces_asked_ = false;
  RefreshInterfaces();
}

void UdpServer::SendOnEveryInterface(const std::function<int(const BroadcastInterface&)>& send_on,
                                     const std::function<std::string(int)>& error_text) {
  bool sent_somewhere = false;
  int last_error = 0;
  std::string failed;
  for (const auto& adapter : interfaces_) {
    const int error = send_on(adapter);
    if (error == 0) {
      sent_somewhere = true;
      continue;
    }
    last_error = error;
    failed += (failed.empty() ? "" : "、") + adapter.name + "（" + error_text(error) + "）";
  }
  if (!sent_somewhere) throw SocketError(error_text(last_error));
  if (!failed.empty()) Log("部分网卡广播失败：" + failed);
}

}  // namespace vorlanth
