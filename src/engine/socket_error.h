// A failure of the socket layer: what kind of failure it is, for callers to
// branch on, and the platform's error text, for the message.
#pragma once

#include <stdexcept>
#include <string>

namespace vorlanth {

enum class SocketErrorKind {
  PortInUse,   // another program holds the local reply port
  OpenFailed,  // the socket could not be made or bound for another reason
  SendFailed,  // a broadcast could not be sent
  Other,
};

class SocketError : public std::runtime_error {
 public:
  explicit SocketError(const std::string& text, SocketErrorKind kind = SocketErrorKind::Other)
      : std::runtime_error(text), kind_(kind) {}
  SocketErrorKind Kind() const { return kind_; }

 private:
  SocketErrorKind kind_;
};

}  // namespace vorlanth
