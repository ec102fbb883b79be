/*
 * Lists the interfaces of the current network namespace, gathers the names that are neither lo nor
 * allowed, and exits through Fail naming them all.
 */
#include "modsim/namespace_guard.h"

#include <net/if.h>

#include <cerrno>
#include <cstring>

#include "modsim/program_name.h"

namespace vorlanth::modsim {

void RefuseOutsidePrivateNetwork(const std::set<std::string>& allowed) {
  struct if_nameindex* interfaces = if_nameindex();
  if (interfaces == nullptr) Fail(std::string("cannot list interfaces: ") + std::strerror(errno));
  std::string unexpected;
  // An entry with index 0 ends the array.
  for (const struct if_nameindex* entry = interfaces; entry->if_index != 0; ++entry) {
    const std::string name = entry->if_name;
    if (name != "lo" && !allowed.contains(name)) unexpected += " " + name;
  }
  // unexpected holds copies of the names, so the list can go first.
  if_freenameindex(interfaces);
  if (!unexpected.empty()) {
    Fail("refusing to run: this network namespace has interfaces besides lo:" + unexpected +
         " (run inside a private namespace, see --help)");
  }
}

}  // namespace vorlanth::modsim
