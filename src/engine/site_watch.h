// What changed on a site from one watch round to the next: the rules, kept
// apart from the socket and the outputs, so that each can be shown with a
// table of rounds.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/plan_lines.h"
#include "engine/settings.h"
#include "engine/site.h"

namespace vorlanth {

enum class WatchEventKind {
  Appeared,         // a module no earlier round (nor the plan) knew
  Gone,             // missing from `missing_after` rounds in a row
  Back,             // answering again after it was gone
  Changed,          // a setting is not what the round before saw
  DiffersFromPlan,  // a setting is not what the plan holds
  Unplanned,        // a module the plan does not name
  PlannedMissing,   // a module the plan names has not answered any round
  Shared,           // another module answers with the same ID, IP, module MAC or name
};

// Who made a change: one run of this tool, by its user, or (no run)
// someone else.
struct ChangeAuthor {
  std::string run{};
  std::string user{};
  bool Ours() const { return !run.empty(); }
  friend bool operator==(const ChangeAuthor&, const ChangeAuthor&) = default;
};

// One event. `field` is a setting's column name (or "id", "mac" for a
// shared identity); `before` and `after` its two values, as the files show
// them. A module's ID and module MAC are texts, empty when not known. `by`
// is who made a `Changed` one.
struct WatchEvent {
  WatchEventKind kind;
  std::string id;
  std::string mac;
  std::string field{};
  std::string before{};
  std::string after{};
  ChangeAuthor by{};
  friend bool operator==(const WatchEvent&, const WatchEvent&) = default;
};

// The one place that tells who made a change between two rounds: `field`
// went from `before` to `after` on module `id`/`mac`. Without one, or when
// it knows of no run of this tool that made it, someone else did.
using ChangeCause = std::function<ChangeAuthor(const WatchEvent& change)>;

class SiteWatch {
 public:
  // `missing_after`: the rounds in a row a module must be missing before
  // it is gone (at least 1). `plan`: the desired state and the modules
  // allowed; empty, the first round is the baseline.
  SiteWatch(int missing_after, std::vector<PlanLine> plan, ChangeCause cause = {});

  // The events of one round that searched; a round that could not search
  // is never given here, so that it cannot look like every module gone.
  std::vector<WatchEvent> TakeRound(const FoundSite& site);

  // The planned modules the last round did not find.
  std::size_t PlannedMissingCount() const { return planned_missing_; }
  bool HasPlan() const { return !plan_.empty(); }

  // A module some round found: what it answered last, the rounds in a
  // row since that it has been missing (0: the last round found it), and
  // whether that makes it gone.
  struct Watched {
    ModuleValueTexts values;
    int missed = 0;
    bool gone = false;
    friend bool operator==(const Watched&, const Watched&) = default;
  };
  std::vector<Watched> KnownModules() const;
  // The lasting problems of the last round (differing from the plan, not
  // planned, planned and never found, shared identities), whether or not
  // they were told then.
  const std::vector<WatchEvent>& StandingProblems() const { return standing_problems_; }

  // What a watch must remember for its next round to go on from this one,
  // when that round is taken by another process: each module some round
  // found (by ID and module MAC, as it answered last), whether the
  // baseline was taken, and the lasting problems already told.
  struct Memory {
    std::vector<Watched> known;
    bool baseline_taken = false;
    std::vector<WatchEvent> standing;
    friend bool operator==(const Memory&, const Memory&) = default;
  };
  Memory Remember() const;
  // Goes on from `memory` as if its rounds had been taken here.
  void Restore(const Memory& memory);

 private:
  struct Known {
    ModuleValueTexts values;
    int missed = 0;
    bool gone = false;
  };
  // A module by its ID and module MAC, so that two answering under one ID
  // are watched apart.
  using Key = std::pair<std::string, std::string>;

  int missing_after_;
  std::vector<PlanLine> plan_;
  ChangeCause cause_;
  std::map<Key, Known> known_;
  bool baseline_taken_ = false;
  std::size_t planned_missing_ = 0;
  // The lasting problems the last round had, told once when they start.
  std::set<std::tuple<int, std::string, std::string, std::string, std::string>> standing_;
  std::vector<WatchEvent> standing_problems_;

  static std::tuple<int, std::string, std::string, std::string, std::string> StandingKey(
      const WatchEvent& problem);
  void TakeModule(const FoundModule& module, std::vector<WatchEvent>& events);
  void CountMissing(const std::set<Key>& seen, std::vector<WatchEvent>& events);
  void AddPlanProblems(const FoundSite& site, std::vector<WatchEvent>& problems);
  // Whether a round found a module by this ID (or, without one, this
  // module MAC).
  bool WasSeen(const std::string& id, const std::string& mac) const;
  void AddSharedIdentities(const FoundSite& site, std::vector<WatchEvent>& problems) const;
};

}  // namespace vorlanth
