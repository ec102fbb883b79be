// How a configured module came out: its reply and its answer to the search
// after the configure held against what was planned; and whether a factory
// reset is confirmed by the search after it.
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
  // What the module last reported: its answer to that search, or its reply
  // (or, when Interrupted with neither, its answer to the search before).
  std::optional<ModuleValueTexts> after;
  // Changed though no reply came in time: its own answer to the search
  // after the configure shows every planned value.
  bool confirmed_without_reply = false;
};

// `verification` is the search after the configure exchanges, or null when
// none was made (then a right reply is sent, not confirmed). An exchange that
// got no reply in time counts as changed when that search shows the plan
// (the reply may have come late, or been lost); when it shows anything else
// that differs from `before`, the mismatches say what it shows. When the
// run was stopped before that search could hear the module (it is
// CutShort, or an empty site marked so when the run stopped before it),
// a module that neither replied nor answered it was still in flight: it
// is Interrupted, not Timeout. An Interrupted module's `after` is the last
// it sent: that answer, its reply, or else its answer before.
Verdict JudgeConfigure(const FoundModule& before, const PlannedSettings& planned,
                       const JobResult& result, const FoundSite* verification);

struct ResetVerdict {
  enum class State {
    // No whole answer under its ID and module MAC.
    NotSeenAgain,
    // Its answer shows other settings than its reply did.
    AnswerDiffers,
    Confirmed,
  };
  State state = State::NotSeenAgain;
  // Confirmed: the module's answer to the search after the reset.
  const FoundModule* now = nullptr;
  // Confirmed: the other modules whose whole answers show its IP address, in
  // the order they first answered.
  std::vector<const FoundModule*> sharing_address;
};

// A factory reset's reply is the module's word; `after`, a whole search
// after it, shows what it holds. Confirmed only when the module answered
// that search again, whole, under its ID and module MAC, with every setting
// field as the reply showed it. The pointers point into `after`.
ResetVerdict JudgeReset(const FoundModule& module, const TargetedReply& reply,
                        const FoundSite& after);

}  // namespace vorlanth
