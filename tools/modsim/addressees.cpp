/*
 * Indexes the modules once by position and id, so that a request finds its modules with a lookup
 * instead of a scan.
 */
#include "modsim/addressees.h"

namespace vorlanth::modsim {

Addressees::Addressees(const std::vector<SimulatedModule>& modules) {
  for (std::size_t i = 0; i < modules.size(); ++i) {
    every_.push_back(i);
    by_id_[modules[i].State().id].push_back(i);
  }
}

const std::vector<std::size_t>& Addressees::Of(std::span<const std::uint8_t> datagram) const {
  if (datagram.size() != kFrameLength) return every_;
  const ModuleFrame frame = ModuleFrame::FromDatagram(datagram);
  const std::uint8_t command = ReplyCode(frame);
  if (command != CMD_CONFIGURE && command != CMD_FACTORY_RESET) return every_;
  const auto found = by_id_.find(ModuleId(frame));
  // An id that no module has gives the empty list, so nobody gets the request.
  return found == by_id_.end() ? none_ : found->second;
}

}  // namespace vorlanth::modsim
