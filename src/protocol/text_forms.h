// The texts in which frame fields are shown to the operator. All texts are
// UTF-8.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "protocol/module_frame.h"

namespace vorlanth {

// An address as unsigned decimals joined by "." ("192.168.0.200").
std::string DottedAddressText(const Ipv4Address& address);
// The four bytes at `offset` as DottedAddressText.
std::string DottedAddressText(const ModuleFrame& frame, std::size_t offset);
// Bytes as two uppercase hexadecimal digits each, with no separator.
std::string HexText(std::span<const std::uint8_t> bytes);

// Name bytes 68..122 up to the first zero byte, decoded from GBK.
std::string NameText(const ModuleFrame& frame);
// Module MAC (165..170) as "02:1A:FF:00:10:0B".
std::string ModuleMacText(const ModuleFrame& frame);
std::string IpText(const ModuleFrame& frame);
std::string MaskText(const ModuleFrame& frame);
std::string GatewayText(const ModuleFrame& frame);
std::string NtpServerText(const ModuleFrame& frame);
// Polling interval (221 low, 222 high) in decimal.
std::string IntervalText(const ModuleFrame& frame);

// The pieces joined, appended one by one into one string: GCC 12 with
// optimisation (-O2, -O3, Debian's release flags) takes a literal joined to
// a string by operator+, or copied into a kept string in place, for an
// overlapping copy (-Wrestrict). Texts joined from literals use this.
std::string Concatenated(std::initializer_list<std::string_view> pieces);

}  // namespace vorlanth
