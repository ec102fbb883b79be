#include "protocol/text_forms.h"

#include <algorithm>

#include "protocol/gbk.h"

namespace vorlanth {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, std::uint8_t byte) {
  // 0x1A gives 1 from the high half and A from the low half; a small byte keeps its leading zero,
  // as 0x0B gives 0B.
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

}  // namespace

std::string DottedAddressText(const Ipv4Address& address) {
  std::string text;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i != 0) text += '.';
    text += std::to_string(address[i]);
  }
  return text;
}

std::string DottedAddressText(const ModuleFrame& frame, std::size_t offset) {
  Ipv4Address address{};
  const auto bytes = frame.ReadBytes(offset, kAddressLength);
  std::copy(bytes.begin(), bytes.end(), address.begin());
  return DottedAddressText(address);
}

std::string HexText(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) AppendHexByte(text, byte);
  return text;
}

std::string NameText(const ModuleFrame& frame) {
  const auto shown = frame.ReadBytes(kNameOffset, kNameShownLength);
  // A name that fills all 55 bytes has no zero, and find then returns the end, so the whole span
  // is decoded.
  const auto end = std::find(shown.begin(), shown.end(), std::uint8_t{0});
  return GbkToUtf8(shown.first(static_cast<std::size_t>(end - shown.begin())));
}

std::string ModuleMacText(const ModuleFrame& frame) {
  std::string text;
  for (const std::uint8_t byte : frame.ReadBytes(kModuleMacOffset, kMacLength)) {
    if (!text.empty()) text += ':';
    AppendHexByte(text, byte);
  }
  return text;
}

std::string IpText(const ModuleFrame& frame) { return DottedAddressText(frame, kIpOffset); }
std::string MaskText(const ModuleFrame& frame) { return DottedAddressText(frame, kMaskOffset); }
std::string GatewayText(const ModuleFrame& frame) {
  return DottedAddressText(frame, kGatewayOffset);
}
std::string NtpServerText(const ModuleFrame& frame) {
  return DottedAddressText(frame, kNtpServerOffset);
}

std::string IntervalText(const ModuleFrame& frame) { return std::to_string(Interval(frame)); }

std::string Concatenated(std::initializer_list<std::string_view> pieces) {
  std::size_t length = 0;
  for (const std::string_view piece : pieces) length += piece.size();
  std::string text;
  text.reserve(length);
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

}  // namespace vorlanth
