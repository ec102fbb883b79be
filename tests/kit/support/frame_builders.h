// Small builders for the frames and datagrams that tests feed the tool.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "protocol/module_frame.h"

namespace vorlanth::testing {

using Bytes = std::vector<std::uint8_t>;

// Copies the text byte for byte without a terminating zero: Ascii("AB") is the two bytes 0x41 and
// 0x42.
inline Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }
// The parentheses matter: in braces the two values would be read as a list of elements, not as a
// count and a fill value.
inline Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// Joins annotated pieces of a golden frame.
inline Bytes Concat(std::initializer_list<Bytes> pieces) {
  Bytes out;
  for (const auto& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

// The copy owns its bytes, so it may outlive the frame; Datagram() needs this, as it passes a
// temporary.
inline Bytes FrameBytes(const ModuleFrame& frame) {
  return Bytes(frame.Bytes().begin(), frame.Bytes().end());
}

// A module's answer: `code` at 140, `id` at 141..146, and some settings.
struct ModuleReply {
  std::uint8_t code = REPLY_SEARCH;
  MacAddress id{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
  MacAddress module_mac{0x02, 0x1A, 0xFF, 0x00, 0x10, 0x0B};
  Bytes name = Ascii("CLOCK");
  Ipv4Address ip{192, 168, 0, 200};
  Ipv4Address mask{255, 255, 255, 0};
  Ipv4Address gateway{192, 168, 0, 1};
  Ipv4Address ntp{192, 168, 0, 69};
  std::uint16_t interval = 60000;

  ModuleFrame Frame() const {
    ModuleFrame frame;
    frame.WriteBytes(kIdentificationOffset, Ascii(kIdentification));
    frame.WriteBytes(kNameOffset, name);
    frame.Set(kCommandOffset, code);
    frame.WriteBytes(kTargetMacOffset, id);
    frame.WriteBytes(kModuleMacOffset, module_mac);
    frame.WriteBytes(kIpOffset, ip);
    frame.WriteBytes(kMaskOffset, mask);
    frame.WriteBytes(kGatewayOffset, gateway);
    frame.WriteBytes(kNtpServerOffset, ntp);
    // Low byte first: 60000 is 0xEA60, so 0x60 goes to kIntervalOffset and 0xEA to the byte after
    // it.
    frame.Set(kIntervalOffset, static_cast<std::uint8_t>(interval & 0xFF));
    frame.Set(kIntervalOffset + 1, static_cast<std::uint8_t>(interval >> 8));
    return frame;
  }
  Bytes Datagram() const { return FrameBytes(Frame()); }
};

// The reply of module number `n` (1-based), distinct in id, MAC, name and IP.
inline ModuleReply NumberedModule(int n, std::uint8_t code = REPLY_SEARCH) {
  // Mask, gateway, NTP server and interval keep their defaults, whatever `n` is. The number is
  // split into high and low byte: 300 is 0x012C, so the id ends in 01 2C and the address is
  // 10.0.1.44. Only 16 bits go in: 65537 would share id, MAC and IP with 1, though not the name.
  ModuleReply reply;
  reply.code = code;
  reply.id = {
      0x02, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
  reply.module_mac = {
      0x0A, 0x0B, 0x0C, 0x0D, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
  const std::string name = "MOD" + std::to_string(n);
  reply.name = Ascii(name);
  reply.ip = {10, 0, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
  return reply;
}

}  // namespace vorlanth::testing
