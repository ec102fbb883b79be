/*
 * Holds the figures of a watch's rounds and lays them out as metric families. A searched round
 * replaces the module list, the standing problems and the found count, while change counts and
 * last-seen times build up over rounds; a failed round alters only the success flag and the
 * duration. Restore overwrites the counts, so it belongs before the first round.
 */
#include "cli/commands/watch_metrics.h"

namespace vorlanth::cli {
namespace {

// Fractions of a second are kept: 1500 ms after the epoch gives 1.5.
double UnixSeconds(std::chrono::system_clock::time_point at) {
  return std::chrono::duration<double>(at.time_since_epoch()).count();
}

// A module as its series name it: by its ID and its module MAC, so that two
// answering under one ID are two series and the file stays one a collector
// takes (the MAC empty for a planned module never found by it).
std::vector<std::pair<std::string, std::string>> ModuleLabels(const std::string& id,
                                                              const std::string& mac) {
  return {{"id", id}, {"mac", mac}};
}

}  // namespace

void WatchMetrics::TakeRound(const SiteWatch& watch, std::size_t found,
                             const std::vector<WatchEvent>& events,
                             std::chrono::system_clock::time_point at,
                             std::chrono::duration<double> took) {
  success_ = true;
  duration_ = took.count();
  found_ = found;
  last_success_ = UnixSeconds(at);
  known_ = watch.KnownModules();
  standing_ = watch.StandingProblems();
  for (const SiteWatch::Watched& module : known_) {
    // Only a module that answered this round has its time moved on; one with missed at 1 or more
    // keeps the time of its last answer. The time read here is the one set just above, so that
    // assignment must stay before the loop.
    if (module.missed == 0) last_seen_[{module.values.id, module.values.mac}] = *last_success_;
  }
  for (const WatchEvent& event : events) {
    if (event.kind != WatchEventKind::Changed) continue;
    // The conditional picks the counter itself, so exactly one of the two goes up for each changed
    // setting: three changes, two of them explained by the journal, add 2 and 1.
    ++(event.by.Ours() ? changes_ours_ : changes_other_);
  }
}

// The known modules and standing problems come from the watch's own memory, so that a first round
// that fails can still write the module series. The success flag, the duration and the NTP states
// are not restored.
void WatchMetrics::Restore(const Memory& memory, const SiteWatch::Memory& watch) {
  changes_ours_ = memory.changes_ours;
  changes_other_ = memory.changes_other;
  last_success_ = memory.last_success;
  found_ = memory.found;
  last_seen_ = memory.last_seen;
  known_ = watch.known;
  standing_ = watch.standing;
}

void WatchMetrics::TakeFailedRound(std::chrono::duration<double> took) {
  success_ = false;
  duration_ = took.count();
}

std::vector<MetricFamily> WatchMetrics::Families() const {
  MetricFamily success{"vorlanth_search_success",
                       "1 when the last round could search the site, 0 when it could not "
                       "(the port held, no adapter); the module series then stay as the last "
                       "round that searched left them"};
  success.samples.push_back({{}, success_ ? 1.0 : 0.0});
  MetricFamily duration{"vorlanth_search_duration_seconds",
                        "How long the last round's search took, or its attempt"};
  duration.samples.push_back({{}, duration_});
  MetricFamily last_success{"vorlanth_search_last_success_timestamp_seconds",
                            "When the last round that could search searched"};
  // No sample until a search has succeeded, since a 0 would read as a time in 1970.
  if (last_success_) last_success.samples.push_back({{}, *last_success_});
  MetricFamily modules{"vorlanth_modules",
                       "The modules the last round that searched found, within the filters"};
  modules.samples.push_back({{}, static_cast<double>(found_)});

  MetricFamily info{"vorlanth_module_info",
                    "A module's identity and settings as it last answered; always 1"};
  MetricFamily up{"vorlanth_module_up",
                  "1 while a module answers; 0 once it has missed --missing-after rounds "
                  "in a row, and for a planned module no round found"};
  MetricFamily last_seen{"vorlanth_module_last_seen_timestamp_seconds",
                         "When the module last answered a search"};
  for (const SiteWatch::Watched& module : known_) {
    const ModuleValueTexts& v = module.values;
    // The settings are labels and the value stays 1, so a changed setting shows as a new series in
    // place of the old one.
    info.samples.push_back({{{"id", v.id},
                             {"mac", v.mac},
                             {"name", v.name},
                             {"ip", v.ip},
                             {"mask", v.mask},
                             {"gateway", v.gateway},
                             {"ntp", v.ntp},
                             {"interval", v.interval}},
                            1.0});
    // This follows gone and not missed: with --missing-after 3, a module that missed two rounds
    // still gives 1, though its last-seen time has stopped moving.
    up.samples.push_back({ModuleLabels(v.id, v.mac), module.gone ? 0.0 : 1.0});
    // Looked up by the same ID and MAC pair TakeRound stores under; a module without a stored time
    // gets no last-seen sample instead of a zero.
    const auto seen = last_seen_.find({v.id, v.mac});
    if (seen != last_seen_.end()) {
      last_seen.samples.push_back({ModuleLabels(v.id, v.mac), seen->second});
    }
  }
  MetricFamily differs{"vorlanth_module_differs_from_plan",
                       "1 for each setting of a module that is not what the plan holds"};
  // Standing problems of other kinds, such as a shared value or an unplanned module, add no series
  // here.
  for (const WatchEvent& problem : standing_) {
    if (problem.kind == WatchEventKind::PlannedMissing) {
      up.samples.push_back({ModuleLabels(problem.id, problem.mac), 0.0});
    } else if (problem.kind == WatchEventKind::DiffersFromPlan) {
      auto labels = ModuleLabels(problem.id, problem.mac);
      // The field label keeps the series apart: a module whose IP and mask both differ gives two
      // samples, and one that matches its plan gives none.
      labels.emplace_back("field", problem.field);
      differs.samples.push_back({std::move(labels), 1.0});
    }
  }
  MetricFamily changes{"vorlanth_changes_total",
                       "Settings seen to change between rounds since this watch started, by "
                       "who made them: vorlanth (its change journal explains the change) or "
                       "other",
                       MetricType::Counter};
  // Both authors are written even at zero, so each series exists before its first change.
  changes.samples.push_back({{{"by", "vorlanth"}}, static_cast<double>(changes_ours_)});
  changes.samples.push_back({{{"by", "other"}}, static_cast<double>(changes_other_)});
  MetricFamily ntp_answers{"vorlanth_ntp_server_answers",
                           "1 when an NTP server the modules are set to gave this PC a "
                           "synchronised answer in the last round that searched, else 0, "
                           "with the watch's word for its state; what this PC sees, the "
                           "modules' own subnet may see it otherwise"};
  MetricFamily ntp_stratum{"vorlanth_ntp_server_stratum",
                           "The stratum an NTP server the modules are set to answered with"};
  MetricFamily ntp_offset{"vorlanth_ntp_server_offset_seconds",
                          "An NTP server's clock minus this PC's, from its last answer"};
  for (const NtpServerState& server : ntp_.servers) {
    const std::string address = NtpServerText(server);
    const bool answers = server.verdict == NtpServerVerdict::Answers;
    ntp_answers.samples.push_back(
        {{{"server", address}, {"state", NtpStateKeyword(server)}}, answers ? 1.0 : 0.0});
    // An unsynchronised server still reports a stratum, but its offset is left out below, as its
    // clock is no reference to measure against. For any other verdict only the answers sample, at
    // 0, is written.
    if (answers || server.verdict == NtpServerVerdict::Unsynchronised) {
      ntp_stratum.samples.push_back({{{"server", address}}, static_cast<double>(server.stratum)});
    }
    if (answers) ntp_offset.samples.push_back({{{"server", address}}, server.offset_seconds});
  }
  return {success,   duration, last_success, modules,     info,        up,
          last_seen, differs,  changes,      ntp_answers, ntp_stratum, ntp_offset};
}

}  // namespace vorlanth::cli
