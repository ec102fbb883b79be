// Which modules of the site a request is for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "modsim/simulated_module.h"

namespace vorlanth::modsim {

// Which modules each request is for: a configure or a factory reset only
// concerns the modules with the id it carries (ids never change), so a site
// of thousands does not hand every one of them to every module.
class Addressees {
 public:
  explicit Addressees(const std::vector<SimulatedModule>& modules);

  // In the modules' order; every module for anything but a 368-byte
  // configure or factory reset, which the modules themselves tell apart.
  const std::vector<std::size_t>& Of(std::span<const std::uint8_t> datagram) const;

 private:
  std::vector<std::size_t> every_;
  std::vector<std::size_t> none_;
  std::map<MacAddress, std::vector<std::size_t>> by_id_;
};

}  // namespace vorlanth::modsim
