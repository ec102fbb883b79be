#include "engine/address_order.h"

#include <algorithm>
#include <map>
#include <set>

namespace vorlanth {
namespace {

// The highest address of `move`'s subnet, network and broadcast addresses
// left out, that is not taken; none for a subnet too small to have one.
std::optional<std::uint32_t> FreeAddressNear(const AddressMove& move,
                                             const std::set<std::uint32_t>& taken) {
  const std::uint32_t network = move.from & move.mask;
  const std::uint32_t broadcast = network | ~move.mask;
  if (broadcast - network < 2) return std::nullopt;
  for (std::uint32_t candidate = broadcast - 1; candidate > network; --candidate) {
    if (!taken.contains(candidate)) return candidate;
  }
  return std::nullopt;
}

class Orderer {
 public:
  Orderer(const std::vector<AddressMove>& moves, const std::vector<std::uint32_t>& taken)
      : moves_(moves),
        taken_(taken.begin(), taken.end()),
        state_(moves.size(), State::Unplaced),
        placed_(moves.size()) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
      if (moves[i].from != moves[i].to) holders_[moves[i].from].push_back(i);
    }
  }

  AddressOrder Run() {
    for (std::size_t i = 0; i < moves_.size(); ++i) {
      if (!Place(i) || order_.no_free_address) break;
    }
    if (order_.no_free_address) order_.exchanges.clear();
    return std::move(order_);
  }

 private:
  enum class State { Unplaced, Placing, Placed };

  // The moves that hold `move`'s target now and will leave it.
  const std::vector<std::size_t>& HoldersOfTarget(std::size_t move) const {
    static const std::vector<std::size_t> kNone;
    const AddressMove& wanted = moves_[move];
    if (wanted.from == wanted.to) return kNone;
    const auto found = holders_.find(wanted.to);
    return found == holders_.end() ? kNone : found->second;
  }

  // Places `move` after the moves whose address it takes. A move met again
  // while it is being placed closes a cycle: it is untied there, through a
  // free address, so that the others can follow it. False when no free
  // address could be found.
  bool Place(std::size_t move) {
    if (state_[move] == State::Placed) return true;
    if (state_[move] == State::Placing) return Untie(move);
    state_[move] = State::Placing;
    std::vector<std::size_t> after;
    for (const std::size_t holder : HoldersOfTarget(move)) {
      if (holder == move) continue;
      if (!Place(holder)) return false;
      after.push_back(placed_[holder]);
    }
    if (state_[move] == State::Placed) {
      // Untied inside the cycle it closed: its last step goes now.
      order_.exchanges.push_back({move, std::nullopt, after});
      placed_[move] = order_.exchanges.size() - 1;
      return true;
    }
    order_.exchanges.push_back({move, std::nullopt, std::move(after)});
    placed_[move] = order_.exchanges.size() - 1;
    state_[move] = State::Placed;
    return true;
  }

  // `move` leaves its address for a free one first; whatever waits for its
  // address waits for that step.
  bool Untie(std::size_t move) {
    const auto free = FreeAddressNear(moves_[move], taken_);
    if (!free) {
      order_.no_free_address = move;
      return false;
    }
    taken_.insert(*free);
    order_.exchanges.push_back({move, free, {}});
    placed_[move] = order_.exchanges.size() - 1;
    state_[move] = State::Placed;
    return true;
  }

  const std::vector<AddressMove>& moves_;
  std::set<std::uint32_t> taken_;
  std::map<std::uint32_t, std::vector<std::size_t>> holders_;
  std::vector<State> state_;
  // The exchange after which each move has left its address.
  std::vector<std::size_t> placed_;
  AddressOrder order_;
};

}  // namespace

AddressOrder OrderAddressMoves(const std::vector<AddressMove>& moves,
                               const std::vector<std::uint32_t>& taken) {
  return Orderer(moves, taken).Run();
}

AddressMove MoveOf(const FoundModule& module, const ModuleSettings& planned) {
  return {AddressNumber(AddressAt(module.answer, kIpOffset)), AddressNumber(planned.ip),
          AddressNumber(AddressAt(module.answer, kMaskOffset))};
}

namespace {

bool Moves(const AddressMove& move) { return move.from != move.to; }

// The first module, in the order the search found them, that shows each
// address and is not to leave it.
std::map<std::uint32_t, const FoundModule*> StayingHolders(
    const std::vector<AddressMove>& moves, const std::vector<const FoundModule*>& moved,
    const FoundSite& site) {
  std::set<const FoundModule*> leaving;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (Moves(moves[i])) leaving.insert(moved[i]);
  }
  std::map<std::uint32_t, const FoundModule*> holders;
  for (const FoundModule& module : site.Modules()) {
    const auto ip = module.ShownIp();
    if (ip && !leaving.contains(&module)) holders.emplace(*ip, &module);
  }
  return holders;
}

}  // namespace

std::vector<std::optional<MoveHold>> HeldMoves(const std::vector<AddressMove>& moves,
                                               const std::vector<const FoundModule*>& moved,
                                               const FoundSite& site, bool address_unknown) {
  std::vector<std::optional<MoveHold>> held(moves.size());
  if (address_unknown) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
      if (Moves(moves[i])) held[i] = MoveHold{};
    }
    return held;
  }
  std::map<std::uint32_t, const FoundModule*> holders = StayingHolders(moves, moved, site);
  // A held move's module stays where it is, and holds that address in turn:
  // repeated until no further move is held.
  for (bool more = true; more;) {
    more = false;
    for (std::size_t i = 0; i < moves.size(); ++i) {
      if (held[i] || !Moves(moves[i])) continue;
      const auto holder = holders.find(moves[i].to);
      if (holder == holders.end() || holder->second == moved[i]) continue;
      held[i] = MoveHold{holder->second};
      holders.emplace(moves[i].from, moved[i]);
      more = true;
    }
  }
  return held;
}

std::vector<std::uint32_t> TakenAddresses(const FoundSite& site,
                                          const std::vector<ModuleSettings>& planned,
                                          const std::vector<LocalAddress>& pc) {
  std::vector<std::uint32_t> taken;
  const auto take = [&taken](const Ipv4Address& address) {
    taken.push_back(AddressNumber(address));
  };
  for (const FoundModule& module : site.Modules()) {
    if (!DatagramHolds(module.length, kIpOffset, kAddressLength)) continue;
    take(AddressAt(module.answer, kIpOffset));
    if (DatagramHolds(module.length, kGatewayOffset, kAddressLength)) {
      take(AddressAt(module.answer, kGatewayOffset));
    }
    if (DatagramHolds(module.length, kNtpServerOffset, kAddressLength)) {
      take(AddressAt(module.answer, kNtpServerOffset));
    }
  }
  for (const ModuleSettings& settings : planned) {
    take(settings.ip);
    take(settings.gateway);
    take(settings.ntp);
  }
  for (const LocalAddress& address : pc) taken.push_back(address.address);
  return taken;
}

}  // namespace vorlanth
