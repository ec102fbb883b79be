// Reading the six settings boxes: how an address text splits into fields,
// how a number is read, and the checks a configure command makes before it
// sends anything. Plain C++ shared by every window front end; texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/module_frame.h"

namespace vorlanth::ui {

// The texts of the six settings boxes, Edit1 to Edit6.
struct SettingsTexts {
  std::string name;
  std::string ip;
  std::string mask;
  std::string gateway;
  std::string ntp_server;
  std::string interval;

  friend bool operator==(const SettingsTexts&, const SettingsTexts&) = default;
};

// Splits an address text into its fields. Leading characters of code 1..32
// are skipped. A field is either a run of characters that are neither of
// code 32 or less nor "."; or a quoted string, running to the next double
// quote that is not doubled ("" inside stands for one "), and, when no
// closing quote follows, the rest of the text less its last character.
// After a field, characters of code 1..32 are skipped, then one "." and the
// characters of code 1..32 after it; a "." that ends the text adds one more,
// empty, field. A character of code 0 ends the text.
//
// "192.168.0.1" gives four fields, "192.168.0.1." five, "192..168.0" four
// with the second empty, and a blank separates fields as a "." does.
std::vector<std::string> SplitAddressFields(std::string_view text);

// Reads a whole text as a signed 32-bit integer: optional leading spaces
// (code 32 only), an optional "+" or "-", then either decimal digits, or one
// to eight significant hexadecimal digits after "$", "x", "X", "0x" or "0X";
// nothing may follow. A decimal number must lie in the signed 32-bit range;
// a hexadecimal number's 32 bits are read as a signed value ($FFFFFFFF is -1)
// which a minus sign negates. Returns nothing for anything else, the empty
// text and a lone sign or prefix included.
std::optional<std::int32_t> ReadInteger(std::string_view text);

// An address box passes when its text splits into exactly four fields and
// each reads as an integer from 0 to 255.
std::optional<Ipv4Address> ReadAddress(std::string_view text);

inline constexpr std::int32_t kLargestInterval = 65535;
// The interval box passes when its whole text reads as an integer from 0 to
// 65,535, the range of the frame's 16-bit field.
std::optional<std::int32_t> ReadInterval(std::string_view text);

// The name as it is sent: the box text without its trailing characters of
// code 32 or less, encoded as GBK.
std::vector<std::uint8_t> ModuleNameBytes(std::string_view name_box);

inline constexpr const char* kIpRejected = "IP地址输入错误！";
inline constexpr const char* kMaskRejected = "子网掩码输入错误！";
inline constexpr const char* kGatewayRejected = "默认网关输入错误！";
inline constexpr const char* kNtpServerRejected = "NTP服务器地址输入错误！";
inline constexpr const char* kIntervalRejected = "轮训间隔输入错误！";

// Either the settings a configure request writes, or the message that
// rejects the boxes.
struct SettingsCheck {
  std::optional<ModuleSettings> settings;
  const char* rejection = nullptr;
};

// Checks the boxes in order (IP, mask, gateway, NTP server, interval) and
// stops at the first that fails. The name is never rejected.
SettingsCheck CheckSettings(const SettingsTexts& boxes);

}  // namespace vorlanth::ui
