// The texts in which frame fields are shown to the operator. All texts are
// UTF-8.
#pragma once

#include <cstddef>
#include <string>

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

}  // namespace vorlanth
