// Any run of search answers (whole, short, overlong, junk, repeated, from a
// few senders) keeps the site to one module per ID, sender and module MAC,
// never loses what a module once showed, and what Resolve answers agrees
// with the site and never goes back on itself as answers come in.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/site.h"
#include "fuzz_input.h"
#include "module_answers.h"

namespace vorlanth {
namespace {

using fuzzing::FuzzInput;
using fuzzing::Require;

// What a module showed before an answer, to hold it against after.
struct Seen {
  MacAddress id;
  std::uint32_t address;
  std::size_t length;
  // Empty while the module's answer was too short to hold the MAC.
  std::optional<MacAddress> module_mac;
  bool settings_changed;
  ModuleFrame answer;
};

// Copies the values out, because taking an answer may overwrite a module or move the site's
// storage. Entry i describes the module at index i of Modules().
std::vector<Seen> Snapshot(const FoundSite& site) {
  std::vector<Seen> seen;
  for (const FoundModule& module : site.Modules()) {
    seen.push_back({module.ModuleId(), module.origin.address, module.length,
                    module.HasModuleMac() ? std::optional(module.ModuleMac()) : std::nullopt,
                    module.settings_changed, module.answer});
  }
  return seen;
}

// Whether `answer`, `length` bytes long, may be from the module `seen` was.
bool MayBeFrom(const Seen& seen, const ModuleFrame& answer, std::size_t length,
               const DatagramOrigin& origin) {
  // An answer that ends before the module MAC does cannot tell modules apart by it.
  const bool shows_mac = DatagramHolds(length, kModuleMacOffset, kMacLength);
  // The sender's address counts but its port does not. A MAC missing on either side rules nothing
  // out, so a short answer matches every module of its ID and sender, while two different MACs
  // never match.
  return seen.id == ModuleId(answer) && seen.address == origin.address &&
         (!seen.module_mac || !shows_mac || *seen.module_mac == ModuleMac(answer));
}

bool SameAsAnswer(const FoundModule& module, const ModuleFrame& answer, std::size_t length,
                  const DatagramOrigin& origin) {
  return module.answer == answer && module.length == length && module.origin == origin;
}

// One answer went in: either a module none before could be is added, as it
// came, or the first that could be is left as it was (a shorter answer) or
// now known by it; nothing else changes.
void CheckTaken(const std::vector<Seen>& before, const FoundSite& site,
                std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
  // Bytes past a whole frame are cut, so an overlong datagram is held to the same rules as one of
  // exactly kFrameLength.
  const auto length = std::min(datagram.size(), kFrameLength);
  const ModuleFrame answer = ModuleFrame::FromDatagram(datagram.first(length));
  const auto& modules = site.Modules();
  Require(modules.size() == before.size() || modules.size() == before.size() + 1,
          "one answer added more than one module");
  // A short answer may fit several modules; the earliest in the site is the one expected to take
  // it.
  const auto first = std::find_if(before.begin(), before.end(), [&](const Seen& seen) {
    return MayBeFrom(seen, answer, length, origin);
  });
  // With no match this is before.size(), an index the loop below never reaches.
  const auto taker = static_cast<std::size_t>(first - before.begin());
  if (modules.size() > before.size()) {
    Require(first == before.end(), "an answer of a known module added another");
    // An added module must stand at the end, since the loop below relies on the others keeping
    // their index.
    Require(SameAsAnswer(modules.back(), answer, length, origin), "a new module is not its answer");
    Require(!modules.back().settings_changed, "a new module is marked as changed");
  } else {
    Require(first != before.end(), "an answer of a new module was dropped");
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    const FoundModule& module = modules[i];
    const Seen& seen = before[i];
    // An answer as long as the kept one replaces it and a shorter one does not: after 40 bytes,
    // one of 30 leaves the module as it was.
    if (i == taker && length >= seen.length) {
      Require(SameAsAnswer(module, answer, length, origin), "a module is not its latest answer");
    } else {
      Require(module.answer == seen.answer && module.length == seen.length,
              "an answer changed a module it is not from");
    }
    Require(module.ModuleId() == seen.id && module.origin.address == seen.address,
            "a module changed its ID or sender");
    // A module may gain its MAC from a longer answer, but once shown it must stay the same.
    Require(!seen.module_mac || (module.HasModuleMac() && module.ModuleMac() == *seen.module_mac),
            "a module lost or changed its module MAC");
    // The mark may go from false to true, never back.
    Require(module.settings_changed || !seen.settings_changed, "a module's change was forgotten");
  }
}

// The identity rule, and the look-ups by ID and module MAC, over the whole
// site.
void CheckSite(const FoundSite& site) {
  // Looks at the site as it stands, without knowing which answer came last, so it can run after
  // every step.
  const auto& modules = site.Modules();
  std::set<MacAddress> ids;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const FoundModule& module = modules[i];
    Require(module.length <= kFrameLength, "an answer longer than a frame");
    const auto& bytes = module.answer.Bytes();
    // With zeros past the length, two answers can be compared as whole frames without stray bytes
    // making them differ.
    Require(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(module.length), bytes.end(),
                        [](std::uint8_t byte) { return byte == 0; }),
            "an answer holds bytes past its length");
    for (std::size_t j = 0; j < i; ++j) {
      const FoundModule& other = modules[j];
      // Only modules sharing both ID and sender can clash. Each of the two must then show a MAC,
      // and a different one: a module without a MAC could be the same as the other.
      if (other.ModuleId() != module.ModuleId() || other.origin.address != module.origin.address)
        continue;
      Require(
          module.HasModuleMac() && other.HasModuleMac() && module.ModuleMac() != other.ModuleMac(),
          "two modules of one ID, sender and module MAC");
    }
    ids.insert(module.ModuleId());
    const auto same_id = site.WithId(module.ModuleId());
    Require(site.ShareCount(module) == same_id.size(), "ShareCount differs from WithId");
    // Compares pointers, so the look-up must give the site's own module and not an equal copy.
    Require(std::find(same_id.begin(), same_id.end(), &module) != same_id.end(),
            "WithId leaves out a module of the ID");
    if (module.HasModuleMac()) {
      const auto same_mac = site.WithModuleMac(module.ModuleMac());
      Require(std::find(same_mac.begin(), same_mac.end(), &module) != same_mac.end(),
              "WithModuleMac leaves out a module of the MAC");
    }
  }
  Require(site.IdCount() == ids.size(), "IdCount differs from the IDs the modules carry");
  // The loop above shows that WithId leaves out no module of an ID; this one shows that it adds
  // none of another.
  for (const MacAddress& id : ids) {
    for (const FoundModule* module : site.WithId(id)) {
      Require(module->ModuleId() == id, "WithId holds a module of another ID");
    }
  }
}

// The key depends on what the modules are and not on when they answered. A module without a MAC
// takes a default MacAddress in its place, so that the tuples stay comparable.
auto OrderKey(const FoundModule* module) {
  return std::tuple(module->ModuleId(), module->HasModuleMac() ? module->ModuleMac() : MacAddress{},
                    module->origin.address, module->origin.port);
}

// What Resolve says agrees with the site.
void CheckResolution(const FoundSite& site, const std::optional<MacAddress>& id,
                     const std::optional<MacAddress>& mac, const Resolution& resolution) {
  // The ID goes first, and the MAC is looked up only if the ID is missing or names no module. An
  // ID that names one therefore wins even where the MAC belongs to another.
  const auto by_id = id ? site.WithId(*id) : std::vector<const FoundModule*>{};
  const auto by_mac =
      mac && by_id.empty() ? site.WithModuleMac(*mac) : std::vector<const FoundModule*>{};
  const auto& named = by_id.empty() ? by_mac : by_id;
  // When neither names a module the flag must be false.
  Require(resolution.by_module_mac == (by_id.empty() && !by_mac.empty()),
          "resolved by module MAC when the ID named a module, or the other way");
  using State = Resolution::State;
  switch (resolution.state) {
    case State::NotFound:
      Require(named.empty(), "NotFound for a module the site holds");
      Require(resolution.module == nullptr && resolution.sharing.empty(), "NotFound names some");
      break;
    case State::Found:
    case State::Incomplete: {
      Require(named.size() == 1 && resolution.module == named.front(), "not the one it names");
      Require(resolution.sharing.empty(), "one module found, yet some share it");
      // A MAC may name a single module whose ID others carry too; that has to come out as
      // Ambiguous, not Found.
      Require(site.ShareCount(*resolution.module) == 1, "found one that shares its ID");
      Require(resolution.module->Complete() == (resolution.state == State::Found),
              "Found for a short answer, or Incomplete for a whole one");
      break;
    }
    case State::Ambiguous: {
      Require(resolution.module == nullptr, "Ambiguous names a module");
      const auto& sharing = resolution.sharing;
      Require(sharing.size() > 1, "Ambiguous among fewer than two");
      std::set<const FoundModule*> distinct(sharing.begin(), sharing.end());
      Require(distinct.size() == sharing.size(), "Ambiguous lists a module twice");
      // Sorted by OrderKey, so the same modules are listed alike whatever order their answers came
      // in.
      Require(std::is_sorted(sharing.begin(), sharing.end(),
                             [](const FoundModule* a, const FoundModule* b) {
                               return OrderKey(a) < OrderKey(b);
                             }),
              "the modules sharing are not in their stable order");
      // Every module the ID or MAC names, or every one under the one ID
      // the MAC names.
      const bool all_named =
          std::is_permutation(sharing.begin(), sharing.end(), named.begin(), named.end());
      // If a MAC names one module and three carry its ID, all three are listed though `named`
      // holds one.
      const bool one_id_shared =
          named.size() == 1 && site.ShareCount(*named.front()) == sharing.size();
      Require(all_named || one_id_shared, "Ambiguous among others than it names");
      for (const FoundModule* module : sharing) {
        // The pointers must lie within the site's own array, not point at copies.
        Require(module >= site.Modules().data() &&
                    module < site.Modules().data() + site.Modules().size(),
                "Ambiguous lists a module the site does not hold");
      }
      break;
    }
  }
}

// Modules are only ever added or grow: a query that once named a module
// names it still or finds it shared, and one found shared stays so.
class ResolutionHistory {
 public:
  // Keeps the last outcome for each ID and compares the new one with it, so it must be called with
  // the same site throughout and after each answer to catch every step.
  void Check(const FoundSite& site, const MacAddress& id) {
    const Resolution now = Resolve(site, id, std::nullopt);
    CheckResolution(site, id, std::nullopt, now);
    using State = Resolution::State;
    // An index is kept rather than a pointer, because adding modules may move the array while a
    // module's place in it stays the same.
    const auto index = now.module == nullptr ? kNone : now.module - site.Modules().data();
    const auto [where, added] = last_.try_emplace(id, now.state, index);
    // The first outcome for an ID has nothing to be compared with and is only recorded.
    if (added) return;
    const auto [state, module] = where->second;
    switch (state) {
      case State::NotFound:
        break;
      case State::Incomplete:
      case State::Found:
        // Incomplete may stay so or become Found, Found must stay Found, both for the same index,
        // and either may become Ambiguous. Falling from Found to Incomplete fails, as does
        // NotFound, whose index is kNone.
        Require(now.state == State::Ambiguous ||
                    (module == index && (now.state == State::Found || state == State::Incomplete)),
                "an ID that named a module names another, or none");
        break;
      case State::Ambiguous:
        Require(now.state == State::Ambiguous, "an ID shared by two is no longer");
        break;
    }
    where->second = {now.state, index};
  }

 private:
  static constexpr std::ptrdiff_t kNone = -1;
  std::map<MacAddress, std::pair<Resolution::State, std::ptrdiff_t>> last_;
};

std::optional<MacAddress> MaybeMac(FuzzInput& in, bool module_mac) {
  // Leaves the MAC out for 86 of the 256 byte values, about a third, so queries by ID alone, by
  // MAC alone, by both and by neither all come up.
  if (in.Byte() % 3 == 0) return std::nullopt;
  return module_mac ? fuzzing::FewModuleMacs(in) : fuzzing::FewIds(in);
}

}  // namespace
}  // namespace vorlanth

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlanth;
  FuzzInput in(data, size);
  FoundSite site;
  ResolutionHistory history;
  // Every datagram the site took, with its origin, for later steps to send again.
  std::vector<std::pair<std::vector<std::uint8_t>, DatagramOrigin>> taken;

  // The cap bounds the time of one input, as each step compares the modules pair by pair.
  for (int step = 0; step < 400 && !in.Empty(); ++step) {
    // The low three bits choose the kind of step and the top bit the overload of Take. 0x87 gives
    // 7 and the top bit set: a repeated datagram, handed over as raw bytes.
    const std::uint8_t action = in.Byte();
    std::vector<std::uint8_t> datagram;
    DatagramOrigin origin;
    switch (action % 8) {
      case 5:
        datagram = fuzzing::Junk(in);
        origin = fuzzing::FewSenders(in);
        break;
      case 6: {
        const auto id = MaybeMac(in, false);
        const auto mac = MaybeMac(in, true);
        const Resolution resolution = Resolve(site, id, mac);
        CheckResolution(site, id, mac, resolution);
        // A query brings no answer, so the checks of a taken one are skipped.
        continue;
      }
      case 7:
        // A module answers each of the search's twelve requests.
        if (taken.empty()) continue;
        // Copies the pair, so the entry stays in the list and can be repeated again. The empty
        // test before it also keeps the remainder from dividing by zero.
        std::tie(datagram, origin) = taken[in.Byte() % taken.size()];
        break;
      default: {
        // The two are read in statements of their own because the order in which call arguments
        // are evaluated is unspecified, and the same input must always give the same run.
        const MacAddress id = fuzzing::FewIds(in);
        const MacAddress module_mac = fuzzing::FewModuleMacs(in);
        datagram = fuzzing::Shaped(in, fuzzing::AnswerFrame(in, REPLY_SEARCH, id, module_mac));
        origin = fuzzing::FewSenders(in);
        break;
      }
    }
    // Has to come before Take, or there would be nothing to compare the change with.
    const std::vector<Seen> before = Snapshot(site);
    if (action & 0x80) {
      site.Take(datagram, origin);
    } else {
      // The search's own way in: the frame already read, its length as it came.
      const auto head = std::span(datagram).first(std::min(datagram.size(), kFrameLength));
      // The length goes in uncut, even beyond a frame; CheckTaken then expects the module to hold
      // kFrameLength at most.
      site.Take(ModuleFrame::FromDatagram(head), datagram.size(), origin);
    }
    CheckTaken(before, site, datagram, origin);
    CheckSite(site);
    // Moves the datagram away, so it must follow CheckTaken, which still reads it.
    taken.emplace_back(std::move(datagram), origin);
    // Every ID on the site is asked again after each answer, since an answer for one module may
    // turn another's ID from Found to Ambiguous.
    for (const FoundModule& module : site.Modules()) history.Check(site, module.ModuleId());
  }
  // Resolves each shown MAC without an ID, so the way by MAC is checked on the final site even if
  // no step of the input asked for it.
  for (const FoundModule& module : site.Modules()) {
    if (module.HasModuleMac()) {
      const Resolution resolution = Resolve(site, std::nullopt, module.ModuleMac());
      CheckResolution(site, std::nullopt, module.ModuleMac(), resolution);
    }
  }
  return 0;
}
