// What one search of the site found, module by module, and the search that
// finds it: the window's own search exchange, told of every answer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "engine/exchange.h"
#include "engine/exchange_host.h"
#include "engine/reply_match.h"
#include "protocol/module_frame.h"

namespace vorlanth {

// The window's device table holds this many modules; its search's status
// line, and so the search's end here, counts at most that many.
inline constexpr int kWindowTableRecords = 255;

// One module as it answered a search.
struct FoundModule {
  ModuleFrame answer;  // zero past `length`
  std::size_t length = 0;
  DatagramOrigin origin;
  // Its whole answers did not all show the same settings: something else
  // changed it while the search ran. `answer` is the latest.
  bool settings_changed = false;

  MacAddress ModuleId() const { return vorlanth::ModuleId(answer); }
  // A shorter answer leaves settings the module did not send: a configure
  // or factory reset built on it would send zeros for them.
  bool Complete() const { return length >= kFrameLength; }
  // False when the answer stops before the module MAC (165..170).
  bool HasModuleMac() const { return DatagramHolds(length, kModuleMacOffset, kMacLength); }
  MacAddress ModuleMac() const;
  // The module as its reply to a request built on this answer is matched.
  AddressedModule Addressed() const;
  // The address its answer shows, whole or not (host byte order); none when
  // the answer stops before it, and then the module may hold any address.
  std::optional<std::uint32_t> ShownIp() const;
};

// The modules of one search. Answers are of one module when they carry the
// same ID, come from the same address and match by MatchesModuleMac; so
// modules that share an ID are each listed. A module is known by its latest
// answer of the greatest length, so that what is built on it is what the
// module holds now.
class FoundSite {
 public:
  // Takes one search answer (a frame's length at most).
  void Take(std::span<const std::uint8_t> answer, const DatagramOrigin& origin);
  // The same for an answer already read as a frame, zero past `length`.
  void Take(const ModuleFrame& answer, std::size_t length, const DatagramOrigin& origin);

  // In the order they first answered.
  const std::vector<FoundModule>& Modules() const { return modules_; }
  std::vector<const FoundModule*> WithId(const MacAddress& id) const;
  std::vector<const FoundModule*> WithModuleMac(const MacAddress& mac) const;
  // How many modules answer under `module`'s ID, itself included.
  std::size_t ShareCount(const FoundModule& module) const;
  // How many IDs the answers carried.
  std::size_t IdCount() const { return by_id_.size(); }
  // The run was stopped before the search ended: a module it did not hear
  // from may have answered had it gone on.
  bool CutShort() const { return cut_short_; }
  void MarkCutShort() { cut_short_ = true; }

 private:
  std::vector<FoundModule> modules_;
  // Positions in `modules_` by ID, for sites of a thousand modules that
  // each answer twelve times.
  std::map<MacAddress, std::vector<std::size_t>> by_id_;
  // The same by module MAC, for the modules whose answers carried one.
  std::map<MacAddress, std::vector<std::size_t>> by_module_mac_;
  bool cut_short_ = false;
  void IndexModuleMac(std::size_t index);
};

// Whether a search answer is `module`'s as far as the module MAC tells, by
// the module-MAC half of the rule replies are taken by (ModuleMacAgrees):
// false when both `module`'s answer and `datagram` carry a module MAC
// (165..170) and they differ, so another module answers under the same ID.
// A datagram that stops short of it is not told apart.
bool MatchesModuleMac(const FoundModule& module, std::span<const std::uint8_t> datagram);

// The module an ID or a module MAC names in a search's result.
struct Resolution {
  enum class State { Found, NotFound, Ambiguous, Incomplete };
  State state = State::NotFound;
  const FoundModule* module = nullptr;  // Found and Incomplete
  // Ambiguous: every module it could be, by ID, module MAC and sender.
  std::vector<const FoundModule*> sharing;
  bool by_module_mac = false;
};
// By ID; when no module has one, by `mac` as a module MAC. A request goes
// to the ID, so a module is Ambiguous when another answers under its ID too,
// and Incomplete when its answer was short.
Resolution Resolve(const FoundSite& site, const std::optional<MacAddress>& id,
                   const std::optional<MacAddress>& mac);

// Called after each answer that added a module; true ends the search early.
using EnoughTest = std::function<bool(const FoundSite& site)>;

// The test that ends the search after configure exchanges: every one of
// `ids` has answered it whole (a module that shares its ID was known
// before anything was sent). `progress` hears how many have, of how many.
EnoughTest AllAnsweredWhole(std::set<MacAddress> ids,
                            std::function<void(std::size_t seen, std::size_t all)> progress = {});

// How long the search still takes answers after its last send: the time
// each earlier send's answers had before the next send, so that what a
// module answered last is what the search knows it by.
inline constexpr std::chrono::milliseconds kLastAnswersWait{Exchange::kTimerPeriodMs};

// Runs one search: the window's request, sent when it starts and on every
// tick, ending kLastAnswersWait after the send of the eleventh tick, when
// `enough` says so, or when the host's run is interrupted (the site then
// CutShort). `others`, when given, hears every datagram that is no search
// answer while the search runs (a reply to an earlier request that comes
// late). Throws SocketError when the socket cannot be opened or a send
// fails.
FoundSite SearchSite(ExchangeHost& host, const EnoughTest& enough,
                     const ExchangeHost::Receiver& others = {});

}  // namespace vorlanth
