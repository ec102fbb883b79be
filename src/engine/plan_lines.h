// A plan's lines held against what a search found: the module each line
// names, what differs from what it shows, what a configure of it would
// write, and the changes the address checks take. The command line's
// configure is one such line.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "engine/audit.h"
#include "engine/settings.h"
#include "engine/site.h"

namespace vorlanth {

// One planned module: by its ID or, without one, by the module MAC the
// window shows.
struct PlanLine {
  int line = 0;  // 1-based in its file; 0 for a module named on the command line
  std::optional<MacAddress> id{};
  // Without an ID it must match exactly one module found; beside one, it is
  // the module MAC of the module the ID names.
  std::optional<MacAddress> mac{};
  PlannedSettings planned{};
};

// A line held against a search's result: its module, and what a configure
// of it would write when the module does not show the plan yet.
struct ResolvedLine {
  const PlanLine* entry = nullptr;
  Resolution resolution;
  int same_module_as = 0;  // an earlier line that names the same module, or 0
  std::vector<SettingField> differences;
  std::optional<ModuleSettings> settings;  // set when it is to be configured
};

// Each of `lines` in turn; a line naming a module an earlier line named
// says which (same_module_as).
std::vector<ResolvedLine> ResolvePlan(std::span<const PlanLine* const> lines,
                                      const FoundSite& site);
// One line held against the module `resolution` found for it: what differs
// and what a configure would write, when the module was found whole.
ResolvedLine ResolveEntry(const PlanLine& entry, Resolution resolution);
// The lines to be configured, as the address checks take them.
std::vector<PlannedModule> PlannedChanges(const std::vector<ResolvedLine>& lines);

// The first line whose module may hold any address: the search did not
// find it, or its answer stopped before its address. Null when every
// line's module showed its address.
const ResolvedLine* FirstOfUnknownAddress(const std::vector<ResolvedLine>& lines);

// A line that names its module by ID and gives a module MAC that module
// does not show.
struct MacDisagreement {
  MacAddress id{};
  MacAddress planned_mac{};
  MacAddress module_mac{};
  // The module that does show the planned MAC, when the search found one.
  const FoundModule* mac_is_of = nullptr;
};
std::optional<MacDisagreement> IdAndMacDisagreement(const PlanLine& entry,
                                                    const FoundModule& module,
                                                    const FoundSite& site);

// Ends a search early once every line's module has answered whole and
// already shows what the line plans: then nothing is sent, nothing is to be
// checked or confirmed, and no second module with the same ID can matter.
// `planned_for(i, module)` gives what lines[i] plans for `module`, the
// module it names (a name cell may turn out to show the module's own name).
class NothingToChangeTest {
 public:
  using PlannedFor = std::function<PlannedSettings(std::size_t line, const FoundModule&)>;
  NothingToChangeTest(std::span<const PlanLine* const> lines, PlannedFor planned_for);

  bool operator()(const FoundSite& site);

 private:
  // Lines by the ID or module MAC they name, sorted by it and then by plan
  // order: a long plan's lines are held as pairs, not as tree nodes.
  using Index = std::vector<std::pair<MacAddress, std::size_t>>;
  void Settle(const Index& index, const MacAddress& key, const FoundModule& module);

  PlannedFor planned_for_;
  std::vector<bool> pending_;
  std::size_t pending_count_ = 0;
  Index by_id_;
  Index by_mac_;
  bool must_search_on_ = false;
};

}  // namespace vorlanth
