// The order in which modules may take their new addresses, so that two
// clocks never share one: a module takes an address another module holds
// now only after that module has been seen to leave it. Modules that swap
// addresses (any cycle of moves) are untied through a free address of the
// subnet: one of them goes there first and takes its planned address last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/local_address.h"
#include "engine/site.h"

namespace vorlanth {

// One planned module's address before and after, host byte order.
struct AddressMove {
  std::uint32_t from = 0;  // as the search saw it
  std::uint32_t to = 0;    // as planned; `from` when the address stays
  std::uint32_t mask = 0;  // its subnet now, where a free address is looked for
};

// One configure exchange of the order.
struct OrderedExchange {
  std::size_t move = 0;  // index into the moves
  // The free address a cycle is untied through: this exchange sends it in
  // place of the planned IP, and a later exchange of the same move sends
  // the planned one.
  std::optional<std::uint32_t> via;
  // Earlier exchanges (indices into the order) whose module must have been
  // seen to leave the address this one takes before it is sent.
  std::vector<std::size_t> after;
};

struct AddressOrder {
  std::vector<OrderedExchange> exchanges;  // every move once, a cycle's untier twice
  // Set when a cycle needs a free address and the subnet has none: then
  // nothing may be sent. The move that found none.
  std::optional<std::size_t> no_free_address;
};

// The order for `moves`. `taken` are the addresses nothing may be moved to
// on the way: every module's address as the search saw it, every planned
// address, every gateway and NTP server, the PC's own. A move whose target
// no other move holds now comes with no `after`; the exchanges come in an
// order where each one's `after` are before it.
AddressOrder OrderAddressMoves(const std::vector<AddressMove>& moves,
                               const std::vector<std::uint32_t>& taken);

// The move of `module` to the settings a configure of it would write.
AddressMove MoveOf(const FoundModule& module, const ModuleSettings& planned);

// Why a move may not be made in this run. A module that keeps an address
// its answer shows, whole or not, holds it for the whole run; so does a
// module whose own move is held. A move onto such an address would put two
// clocks on one, so it is held as well, naming that module. While a module
// may hold any address (the plan names it and the search did not find it,
// or its answer stopped before its address), every move is held, naming
// none: `holder` is null then.
struct MoveHold {
  const FoundModule* holder = nullptr;
};

// For each of `moves`, the move of `moved[i]`, whether it is held. A move
// whose address stays is never held. `address_unknown` holds them all.
std::vector<std::optional<MoveHold>> HeldMoves(const std::vector<AddressMove>& moves,
                                               const std::vector<const FoundModule*>& moved,
                                               const FoundSite& site, bool address_unknown);

// The addresses OrderAddressMoves may not use for a site and its plan.
std::vector<std::uint32_t> TakenAddresses(const FoundSite& site,
                                          const std::vector<ModuleSettings>& planned,
                                          const std::vector<LocalAddress>& pc);

}  // namespace vorlanth
