// What the UDP component does, on every platform; the system calls it makes
// are in socket_calls.h, one platform's file each.
#include "net/udp_server.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "net/background_reader.h"
#include "net/socket_calls.h"
#include "protocol/text_forms.h"

namespace vorlanth {
namespace {

using socket_calls::ErrorText;

constexpr std::uint32_t kAnyAddress = 0;
constexpr std::uint32_t kBroadcastAddress = 0xFFFFFFFF;

std::string AddressText(std::uint32_t address) {
  return DottedAddressText(AddressOfNumber(address));
}

[[noreturn]] void ThrowSystemError(SocketErrorKind kind, int error) {
  throw SocketError(ErrorText(error), kind);
}

void SetBroadcastPermission(socket_calls::Socket socket, bool on) {
  if (const int error = socket_calls::SetBroadcastPermission(socket, on); error != 0) {
    ThrowSystemError(SocketErrorKind::SendFailed, error);
  }
}

}  // namespace

UdpServer::UdpServer(std::uint16_t local_port) : local_port_(local_port) {}

UdpServer::~UdpServer() {
  holder_.reset();
  if (IsOpen()) socket_calls::CloseSocket(descriptor_);
}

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

void UdpServer::Log(texts::Txt text, const std::string& first, const std::string& second) const {
  if (log_sink_) log_sink_(texts::Text(log_language_, text, first, second));
}

std::string UdpServer::ListText(
    const std::vector<std::pair<std::string, std::string>>& items) const {
  std::string text;
  for (const auto& [name, detail] : items) {
    if (!text.empty()) text += texts::Text(log_language_, texts::Txt::SocketListSeparator);
    text += texts::Text(log_language_, texts::Txt::SocketListItem, name, detail);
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
    DropFailedDatagram(texts::Text(texts::Language::Chinese, texts::Txt::UnknownError));
  }
}

void UdpServer::DropFailedDatagram(const std::string& text) {
  ++dropped_handler_failures_;
  // Called from the handler's catch blocks: a log sink that fails too must
  // not end the drain; the count still tells.
  try {
    Log(texts::Txt::SocketDatagramDropped, std::to_string(dropped_handler_failures_), text);
  } catch (...) {
  }
}

// -1 is also Winsock's INVALID_SOCKET, seen through NativeSocket.
bool UdpServer::IsOpen() const { return descriptor_ != -1; }

UdpServer::NativeSocket UdpServer::Descriptor() const { return descriptor_; }

int UdpServer::ReceiveBufferBytes() const { return receive_buffer_bytes_; }

void UdpServer::Open() {
  if (IsOpen()) {
    interfaces_asked_ = true;
    return;
  }
  socket_calls::Socket socket = -1;
  if (const int error = socket_calls::OpenSocket(socket); error != 0) {
    ThrowSystemError(SocketErrorKind::OpenFailed, error);
  }
  if (const int error = socket_calls::MakePortExclusive(socket); error != 0) {
    Log(texts::Txt::SocketExclusivePortFailed, ErrorText(error));
  }
  socket_calls::AskForReceiveBuffer(socket, kWantedReceiveBuffer);
  const int granted = socket_calls::ReceiveBufferBytes(socket);

  // No address reuse: a second copy of the tool must be told the port is
  // taken instead of sharing the replies.
  if (const int error = socket_calls::Bind(socket, kAnyAddress, local_port_); error != 0) {
    socket_calls::CloseSocket(socket);
    if (socket_calls::IsAddressInUse(error)) {
      throw SocketError(kPortInUseText, SocketErrorKind::PortInUse);
    }
    ThrowSystemError(SocketErrorKind::OpenFailed, error);
  }

  descriptor_ = socket;
  receive_buffer_bytes_ = granted;
  Log(texts::Txt::SocketReceiveBuffer, std::to_string(granted));
  interfaces_asked_ = true;
  if (opened_handler_) opened_handler_(descriptor_);
}

void UdpServer::Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) {
  if (!IsOpen()) ThrowSystemError(SocketErrorKind::SendFailed, socket_calls::NotOpenError());
  RefreshInterfacesIfAsked();
  SetBroadcastPermission(descriptor_, true);
  // Permission goes off again whether or not the send succeeded.
  try {
    if (interfaces_.empty()) {
      const int error = socket_calls::SendTo(descriptor_, bytes, kBroadcastAddress, port);
      if (error != 0) ThrowSystemError(SocketErrorKind::SendFailed, error);
    } else {
      SendOnEveryInterface(bytes, port);
    }
  } catch (...) {
    SetBroadcastPermission(descriptor_, false);
    throw;
  }
  SetBroadcastPermission(descriptor_, false);
}

struct UdpServer::ReceiveBatch {
  ReceiveBatch()
      : bytes(kBufferSize * socket_calls::kReceiveBatch), received(socket_calls::kReceiveBatch) {
    for (std::size_t k = 0; k < socket_calls::kReceiveBatch; ++k) {
      slots.emplace_back(bytes.data() + k * kBufferSize, kBufferSize);
    }
  }
  std::vector<std::uint8_t> bytes;
  std::vector<std::span<std::uint8_t>> slots;
  std::vector<socket_calls::Received> received;
  std::size_t count = 0;
  std::size_t next = 0;
};

void UdpServer::HoldInBackground(std::size_t most_kept) {
  if (!IsOpen() || holder_) return;
  holder_ = std::make_unique<BackgroundReader>(descriptor_, most_kept);
}

void UdpServer::StopHolding() {
  if (!holder_) return;
  holder_->Stop();
  // Taken off first: a handler that drains again must not find it.
  const std::unique_ptr<BackgroundReader> holder = std::move(holder_);
  for (const BackgroundReader::Arrival& arrival : holder->Arrivals()) {
    if (arrival.error != 0) {
      Log(texts::Txt::SocketReceiveError, ErrorText(arrival.error));
    } else {
      HandOver(holder->BytesOf(arrival), arrival.origin);
    }
  }
}

std::size_t UdpServer::DrainPendingDatagrams(std::size_t limit) {
  if (!IsOpen()) return 0;
  StopHolding();
  // The buffers are kept between drains, as a busy socket is drained many
  // times a second; a drain started from inside the handler finds them in
  // use (the datagram in hand is in them) and makes its own.
  std::unique_ptr<ReceiveBatch> own = std::move(spare_batch_);
  if (!own) own = std::make_unique<ReceiveBatch>();
  struct Finished {
    UdpServer& server;
    std::unique_ptr<ReceiveBatch>& batch;
    ~Finished() {
      if (server.unhanded_ == batch.get()) server.unhanded_ = nullptr;
      server.spare_batch_ = std::move(batch);
    }
  } finished{*this, own};

  std::size_t taken = 0;
  while (taken < limit) {
    if (unhanded_ != nullptr && unhanded_->next < unhanded_->count) {
      ReceiveBatch& batch = *unhanded_;
      const std::size_t k = batch.next++;
      ++taken;
      HandOver(batch.slots[k].first(batch.received[k].length), batch.received[k].origin);
      continue;
    }
    using Kind = socket_calls::Received::Kind;
    // Never more than this drain may hand over: nothing read stays behind.
    const std::size_t asked = std::min(limit - taken, own->slots.size());
    const std::size_t got = socket_calls::ReceiveMany(
        descriptor_, std::span<const std::span<std::uint8_t>>(own->slots).first(asked),
        own->received);
    if (got == 0) {
      if (own->received[0].kind == Kind::Again) continue;
      if (own->received[0].kind == Kind::Failed) {
        // The failure (an ICMP report such as ECONNREFUSED) is consumed by
        // this call; the datagrams behind it are read on the next drain.
        Log(texts::Txt::SocketReceiveError, ErrorText(own->received[0].error));
      }
      break;
    }
    own->count = got;
    own->next = 0;
    unhanded_ = own.get();
  }
  return taken;
}

void UdpServer::RefreshInterfaces() {
  int error = 0;
  auto found = socket_calls::ListBroadcastInterfaces(error);
  if (error != 0) Log(texts::Txt::SocketCannotListAdapters, ErrorText(error));
  if (interfaces_logged_ && found == interfaces_) return;
  interfaces_ = std::move(found);
  interfaces_logged_ = true;
  if (interfaces_.empty()) {
    Log(texts::Txt::SocketNoBroadcastAdapters);
    return;
  }
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& adapter : interfaces_)
    items.emplace_back(adapter.name, AddressText(adapter.address));
  Log(texts::Txt::SocketBroadcastAdapters, ListText(items));
}

void UdpServer::RefreshInterfacesIfAsked() {
  if (!interfaces_asked_) return;
  // Cleared before the refresh, so a request made while it runs is kept for the next call.
  interfaces_asked_ = false;
  RefreshInterfaces();
}

void UdpServer::SendOnEveryInterface(std::span<const std::uint8_t> bytes, std::uint16_t port) {
  bool sent_somewhere = false;
  int last_error = 0;
  std::vector<std::pair<std::string, std::string>> failed;
  for (const auto& adapter : interfaces_) {
    const int error =
        socket_calls::SendOnInterface(descriptor_, adapter, bytes, kBroadcastAddress, port);
    if (error == 0) {
      sent_somewhere = true;
      continue;
    }
    last_error = error;
    failed.emplace_back(adapter.name, ErrorText(error));
  }
  if (!sent_somewhere) ThrowSystemError(SocketErrorKind::SendFailed, last_error);
  if (!failed.empty()) Log(texts::Txt::SocketSomeBroadcastsFailed, ListText(failed));
}

}  // namespace vorlanth
