// The parts of the UDP component that are the same on every platform; the
// socket work is in udp_server_posix.cpp and udp_server_win32.cpp.
#include "net/udp_server.h"

#include <exception>

namespace vorlanth {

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

}  // namespace vorlanth
