// Module answers for the engine's fuzzers, drawn from a few IDs, module MACs,
// settings and senders, so that answers often come again from the same
// module, from another module under the same ID, or from another sender.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/exchange_ports.h"
#include "fuzz_input.h"
#include "protocol/module_frame.h"

namespace vorlanth::fuzzing {

// One of four IDs, or now and then any six bytes.
inline MacAddress FewIds(FuzzInput& in) {
  const std::uint8_t choice = in.Byte();
  MacAddress id{0x02, 0x4D, 0x53, 0x00, 0x00, static_cast<std::uint8_t>(choice % 4)};
  if (choice >= 240) {
    for (auto& byte : id) byte = in.Byte();
  }
  return id;
}

// One of three module MACs.
inline MacAddress FewModuleMacs(FuzzInput& in) {
  return {0x0A, 0x0B, 0x0C, 0x0D, 0x00, static_cast<std::uint8_t>(in.Byte() % 3)};
}

// One of three sender addresses, mostly from the modules' port.
inline DatagramOrigin FewSenders(FuzzInput& in) {
  const std::uint8_t choice = in.Byte();
  const auto port = choice < 200 ? kModulePort : in.U16();
  return {0x0A000001u + choice % 3, port};
}

// A whole answer carrying `code`, the given ID and module MAC, and one of a
// few settings.
inline ModuleFrame AnswerFrame(FuzzInput& in, std::uint8_t code, const MacAddress& id,
                               const MacAddress& module_mac) {
  const auto* identification = reinterpret_cast<const std::uint8_t*>(kIdentification.data());
  ModuleFrame frame;
  frame.WriteBytes(kIdentificationOffset, std::span(identification, kIdentification.size()));
  frame.Set(kCommandOffset, code);
  frame.WriteBytes(kTargetMacOffset, id);
  frame.WriteBytes(kModuleMacOffset, module_mac);
  const std::uint8_t settings = in.Byte();
  const std::uint8_t name[] = {'C', 'L', 'K', static_cast<std::uint8_t>('0' + settings % 2)};
  frame.WriteBytes(kNameOffset, name);
  const std::uint8_t ip[] = {10, 0, 0, static_cast<std::uint8_t>(settings / 2 % 3)};
  frame.WriteBytes(kIpOffset, ip);
  frame.Set(kIntervalOffset, static_cast<std::uint8_t>(settings / 6 % 2));
  return frame;
}

// The datagram that carries `frame`: mostly whole, else cut short (before
// or after the module MAC) or longer than a frame.
inline std::vector<std::uint8_t> Shaped(FuzzInput& in, const ModuleFrame& frame) {
  std::vector<std::uint8_t> datagram(frame.Bytes().begin(), frame.Bytes().end());
  switch (in.Byte() % 6) {
    case 0:
      datagram.resize(in.U16() % kFrameLength);
      break;
    case 1:
      datagram.resize(kModuleMacOffset + in.U16() % (kFrameLength - kModuleMacOffset));
      break;
    case 2:
      datagram.resize(kFrameLength + 1 + in.U16() % 600, 0xEE);
      break;
    default:
      break;
  }
  return datagram;
}

// Any settings, a name of any bytes up to 99 long among them.
inline ModuleSettings AnySettings(FuzzInput& in) {
  ModuleSettings settings;
  settings.name = in.Bytes(in.Byte() % 100);
  for (auto* address : {&settings.ip, &settings.mask, &settings.gateway, &settings.ntp}) {
    for (auto& byte : *address) byte = in.Byte();
  }
  settings.interval = static_cast<std::int32_t>(in.U32());
  return settings;
}

// Any bytes, as junk on the modules' port.
inline std::vector<std::uint8_t> Junk(FuzzInput& in) { return in.Bytes(in.U16() % 800); }

}  // namespace vorlanth::fuzzing
