// The one datagram layout exchanged with the clocks' network modules.
//
// Every request and every reply is exactly 368 bytes, the same layout in both
// directions. Addresses are four bytes in dotted order (lowest offset = first
// number). The polling interval is the only multi-byte number: 16 bits, low
// byte first.
//
//   offset  len  field              use
//   ------  ---  -----------------  ------------------------------------------
//        0   19  identification     "CH9126_MODULE_V1.03", no terminator
//       19   49  -                  zero in search / factory-reset requests
//       68   64  module name        GBK bytes, zero-padded; 68..122 are shown
//      132    8  -
//      140    1  command            request or reply code (see below)
//      141    6  target MAC         request: addressed module (FF.. = all);
//                                   reply: identifies the module
//      147    6  requester tag      00 E0 4C 36 35 5A in our requests
//      153   12  -
//      165    6  module MAC         shown to the operator
//      171    4  module IP
//      175    4  subnet mask
//      179    4  default gateway
//      183   13  -
//      196    1  configure byte A   1 in configure requests
//      197   16  -
//      213    1  configure byte B   1 in configure requests
//      214    3  -
//      217    4  NTP server
//      221    2  polling interval   unit 10 ms, little endian
//      223    4  -
//      227    1  configure byte C   0 in configure requests
//      228  140  -
//
// Rows marked "-" mean nothing to the tool. A configure request echoes them
// exactly as the module last sent them; search and factory-reset requests
// send zeros there.
//
// Command codes: a reply code is its request code with bit 7 set.
//   4 search -> 0x84,  1 configure -> 0x81,  3 factory reset -> 0x83
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vorlanth {

inline constexpr std::size_t kFrameLength = 368;
// Requests go to the modules' port as broadcasts; replies come back to ours.
inline constexpr std::uint16_t kModulePort = 50000;
inline constexpr std::uint16_t kToolPort = 60000;

inline constexpr std::size_t kIdentificationOffset = 0;
inline constexpr std::string_view kIdentification = "CH9126_MODULE_V1.03";
inline constexpr std::size_t kNameOffset = 68;
inline constexpr std::size_t kNameLength = 64;
// Only the first 55 bytes of the name field are ever shown.
inline constexpr std::size_t kNameShownLength = 55;
inline constexpr std::size_t kCommandOffset = 140;
inline constexpr std::size_t kTargetMacOffset = 141;
inline constexpr std::size_t kMacLength = 6;
inline constexpr std::size_t kRequesterTagOffset = 147;
inline constexpr std::array<std::uint8_t, kMacLength> kRequesterTag = {0x00, 0xE0, 0x4C,
                                                                       0x36, 0x35, 0x5A};
inline constexpr std::size_t kModuleMacOffset = 165;
inline constexpr std::size_t kAddressLength = 4;
inline constexpr std::size_t kIpOffset = 171;
inline constexpr std::size_t kMaskOffset = 175;
inline constexpr std::size_t kGatewayOffset = 179;
inline constexpr std::size_t kNtpServerOffset = 217;
inline constexpr std::size_t kIntervalOffset = 221;
// Bytes whose meaning the tool does not know but whose values the modules
// expect in a configure request.
inline constexpr std::size_t kConfigureByteAOffset = 196;
inline constexpr std::size_t kConfigureByteBOffset = 213;
inline constexpr std::size_t kConfigureByteCOffset = 227;
inline constexpr std::uint8_t kConfigureByteAValue = 1;
inline constexpr std::uint8_t kConfigureByteBValue = 1;
inline constexpr std::uint8_t kConfigureByteCValue = 0;

inline constexpr std::uint8_t CMD_SEARCH = 0x04;
inline constexpr std::uint8_t CMD_CONFIGURE = 0x01;
inline constexpr std::uint8_t CMD_FACTORY_RESET = 0x03;
inline constexpr std::uint8_t REPLY_SEARCH = 0x84;
inline constexpr std::uint8_t REPLY_CONFIGURE = 0x81;
inline constexpr std::uint8_t REPLY_FACTORY_RESET = 0x83;

using MacAddress = std::array<std::uint8_t, kMacLength>;
using Ipv4Address = std::array<std::uint8_t, kAddressLength>;

// An address as one number in host byte order, its first dotted field the
// highest byte, as the socket layer and subnet arithmetic want it.
constexpr std::uint32_t AddressNumber(const Ipv4Address& address) {
  return std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 |
         std::uint32_t{address[2]} << 8 | address[3];
}
constexpr Ipv4Address AddressOfNumber(std::uint32_t number) {
  return {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
          static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

// A 368-byte frame. Every access is bounds-checked: an offset/length pair
// that does not lie inside the frame is a programming error and throws
// std::out_of_range, so no caller can write past the frame.
class ModuleFrame {
 public:
  ModuleFrame() = default;

  // The frame a received datagram is read as: its first 368 bytes, and zero
  // bytes after the datagram's end. Never fails.
  static ModuleFrame FromDatagram(std::span<const std::uint8_t> datagram);

  std::uint8_t At(std::size_t offset) const;
  void Set(std::size_t offset, std::uint8_t value);
  std::span<const std::uint8_t> ReadBytes(std::size_t offset, std::size_t length) const;
  void WriteBytes(std::size_t offset, std::span<const std::uint8_t> bytes);
  void Fill(std::size_t offset, std::size_t length, std::uint8_t value);
  // Copies bytes[0..n) over the start of the frame, n = min(size, 368);
  // the rest of the frame keeps what it held.
  void OverwritePrefix(std::span<const std::uint8_t> bytes);
  void Clear();

  const std::array<std::uint8_t, kFrameLength>& Bytes() const { return bytes_; }
  friend bool operator==(const ModuleFrame&, const ModuleFrame&) = default;

 private:
  static void CheckRange(std::size_t offset, std::size_t length);
  std::array<std::uint8_t, kFrameLength> bytes_{};
};

// What a configure request writes into the module.
struct ModuleSettings {
  std::vector<std::uint8_t> name;  // GBK bytes; cut to whole characters in 64 bytes
  Ipv4Address ip{};
  Ipv4Address mask{};
  Ipv4Address gateway{};
  Ipv4Address ntp{};          // the NTP server
  std::int32_t interval = 0;  // unit 10 ms; only the low 16 bits reach the frame
};

ModuleFrame BuildSearchRequest();
// `record` is the selected module's stored reply; only its ID is used.
ModuleFrame BuildFactoryResetRequest(const ModuleFrame& record);
// Starts from an exact copy of `record` and writes the settings over it.
// A name longer than the 64-byte field is cut to the longest run of whole
// GBK characters that fits; nothing is ever written past the name field.
ModuleFrame BuildConfigureRequest(const ModuleFrame& record, const ModuleSettings& settings);

std::uint8_t ReplyCode(const ModuleFrame& frame);
// The module's ID, the target MAC field (141..146): in a request the module
// it is addressed to, in a reply the module it is from.
MacAddress ModuleId(const ModuleFrame& frame);
// The module's hardware address (165..170), which only the operator sees.
MacAddress ModuleMac(const ModuleFrame& frame);
// The four bytes of an address field (kIpOffset, kMaskOffset,
// kGatewayOffset, kNtpServerOffset), in wire order.
Ipv4Address AddressAt(const ModuleFrame& frame, std::size_t offset);
// The polling interval (221..222, little endian, unit 10 ms).
std::int32_t Interval(const ModuleFrame& frame);

// Whether a datagram of `length` bytes holds the whole field of `size`
// bytes at `offset`; a shorter one leaves it unknown.
constexpr bool DatagramHolds(std::size_t length, std::size_t offset, std::size_t size) {
  return length >= offset + size;
}

}  // namespace vorlanth
