#include "protocol/module_frame.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "protocol/gbk.h"

namespace vorlanth {

ModuleFrame ModuleFrame::FromDatagram(std::span<const std::uint8_t> datagram) {
  ModuleFrame frame;
  frame.OverwritePrefix(datagram);
  return frame;
}

void ModuleFrame::CheckRange(std::size_t offset, std::size_t length) {
  // Comparing with the space left after offset, rather than adding offset and length, keeps a huge
  // length from wrapping past the test. The first half has to run first so that the subtraction
  // can't go below zero. Offset 366 with length 2 passes; offset 367 with length 2 fails, since 1
  // byte is left.
  if (offset > kFrameLength || length > kFrameLength - offset) {
    throw std::out_of_range("ModuleFrame access [" + std::to_string(offset) + ", +" +
                            std::to_string(length) + ") outside the 368-byte frame");
  }
}

std::uint8_t ModuleFrame::At(std::size_t offset) const {
  CheckRange(offset, 1);
  return bytes_[offset];
}

void ModuleFrame::Set(std::size_t offset, std::uint8_t value) {
  CheckRange(offset, 1);
  bytes_[offset] = value;
}

std::span<const std::uint8_t> ModuleFrame::ReadBytes(std::size_t offset, std::size_t length) const {
  CheckRange(offset, length);
  // The span points into this frame's own bytes, so it must not outlive the frame, and it shows
  // later writes.
  return std::span<const std::uint8_t>(bytes_).subspan(offset, length);
}

void ModuleFrame::WriteBytes(std::size_t offset, std::span<const std::uint8_t> bytes) {
  CheckRange(offset, bytes.size());
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void ModuleFrame::Fill(std::size_t offset, std::size_t length, std::uint8_t value) {
  CheckRange(offset, length);
  std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), length, value);
}

void ModuleFrame::OverwritePrefix(std::span<const std::uint8_t> bytes) {
  // The cut to 368 bytes keeps CheckRange from throwing, which is what lets FromDatagram accept
  // input of any size.
  WriteBytes(0, bytes.first(std::min(bytes.size(), kFrameLength)));
}

void ModuleFrame::Clear() { bytes_.fill(0); }

namespace {

// The frame shared by search and factory-reset requests; only the ID and the
// command differ.
ModuleFrame BuildBroadcastRequest(std::uint8_t command, const MacAddress& target) {
  ModuleFrame frame;
  frame.WriteBytes(kIdentificationOffset,
                   std::span(reinterpret_cast<const std::uint8_t*>(kIdentification.data()),
                             kIdentification.size()));
  frame.Set(kCommandOffset, command);
  frame.WriteBytes(kTargetMacOffset, target);
  frame.WriteBytes(kRequesterTagOffset, kRequesterTag);
  return frame;
}

}  // namespace

ModuleFrame BuildSearchRequest() {
  MacAddress everyone;
  everyone.fill(0xFF);
  return BuildBroadcastRequest(CMD_SEARCH, everyone);
}

ModuleFrame BuildFactoryResetRequest(const ModuleFrame& record) {
  return BuildBroadcastRequest(CMD_FACTORY_RESET, ModuleId(record));
}

ModuleFrame BuildConfigureRequest(const ModuleFrame& record, const ModuleSettings& settings) {
  ModuleFrame frame = record;
  const std::size_t name_length = GbkWholeCharacterPrefix(settings.name, kNameLength);
  frame.Fill(kNameOffset, kNameLength, 0);
  frame.WriteBytes(kNameOffset, std::span(settings.name).first(name_length));
  frame.Set(kCommandOffset, CMD_CONFIGURE);
  frame.WriteBytes(kIpOffset, settings.ip);
  frame.WriteBytes(kMaskOffset, settings.mask);
  frame.WriteBytes(kGatewayOffset, settings.gateway);
  frame.Set(kConfigureByteAOffset, kConfigureByteAValue);
  frame.Set(kConfigureByteBOffset, kConfigureByteBValue);
  frame.Set(kConfigureByteCOffset, kConfigureByteCValue);
  frame.WriteBytes(kNtpServerOffset, settings.ntp);
  // Only 16 bits fit; larger values keep their low 16 bits.
  const auto interval = static_cast<std::uint32_t>(settings.interval);
  frame.Set(kIntervalOffset, static_cast<std::uint8_t>(interval % 256));
  frame.Set(kIntervalOffset + 1, static_cast<std::uint8_t>((interval / 256) % 256));
  return frame;
}

std::uint8_t ReplyCode(const ModuleFrame& frame) { return frame.At(kCommandOffset); }

namespace {

MacAddress MacAt(const ModuleFrame& frame, std::size_t offset) {
  MacAddress mac;
  const auto bytes = frame.ReadBytes(offset, kMacLength);
  std::copy(bytes.begin(), bytes.end(), mac.begin());
  return mac;
}

}  // namespace

MacAddress ModuleId(const ModuleFrame& frame) { return MacAt(frame, kTargetMacOffset); }

MacAddress ModuleMac(const ModuleFrame& frame) { return MacAt(frame, kModuleMacOffset); }

Ipv4Address AddressAt(const ModuleFrame& frame, std::size_t offset) {
  Ipv4Address address{};
  const auto bytes = frame.ReadBytes(offset, kAddressLength);
  std::copy(bytes.begin(), bytes.end(), address.begin());
  return address;
}

std::int32_t Interval(const ModuleFrame& frame) {
  return frame.At(kIntervalOffset) | frame.At(kIntervalOffset + 1) << 8;
}

}  // namespace vorlanth
