// How a configured module came out: its reply and its answer to the search
// after the configure held against what was planned.
#pragma once

#include <optional>
#include <vector>

#include "engine/exchange_pool.h"
#include "engine/outcome.h"
#include "engine/settings.h"
#include "engine/site.h"

namespace vorlanth {

struct Verdict {
  Outcome outcome = Outcome::Timeout;
  // Why a reply differs, or why the answer to the search after it does not
  // confirm it.
  std::vector<Mismatch> mismatches;
  // For "not confirmed" without mismatches: how many modules answered that
  // search under its ID (0: none, more than 1: which is which is unknown).
  std::size_t answers_after = 1;
  // What the module last reported: its answer to that search, or its reply.
  std::optional<ModuleValues> after;
  // Changed though no reply came in time: its own answer to the search
  // after the configure shows every planned value.
  bool confirmed_without_reply = false;
};

// `verification` is the search after the configure exchanges, or null when
// none was made (then a right reply counts as changed). An exchange that
// got no reply in time counts as changed when that search shows the plan
// (the reply may have come late, or been lost); when it shows anything else
// that differs from `before`, the mismatches say what it shows.
Verdict JudgeConfigure(const FoundModule& before, const PlannedSettings& planned,
                       const JobResult& result, const FoundSite* verification);

}  // namespace vorlanth
