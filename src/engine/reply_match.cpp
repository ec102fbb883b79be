#include "engine/reply_match.h"

#include <algorithm>

namespace vorlanth {

ReplyMatch MatchReply(const ModuleFrame& reply, std::size_t length, std::uint8_t reply_code,
                      const AddressedModule& module, ReplyMatching matching) {
  if (ReplyCode(reply) != reply_code) return ReplyMatch::OtherCode;
  if (ModuleId(reply) != module.id) return ReplyMatch::OtherId;
  if (matching == ReplyMatching::ByIdAndModuleMac &&
      !ModuleMacAgrees(module.module_mac,
                       std::span(reply.Bytes()).first(std::min(length, kFrameLength)))) {
    return ReplyMatch::OtherModuleMac;
  }
  return ReplyMatch::FromModule;
}

bool ModuleMacAgrees(const std::optional<MacAddress>& known,
                     std::span<const std::uint8_t> datagram) {
  if (!known || !DatagramHolds(datagram.size(), kModuleMacOffset, kMacLength)) return true;
  return std::equal(known->begin(), known->end(), datagram.subspan(kModuleMacOffset).begin());
}

}  // namespace vorlanth
