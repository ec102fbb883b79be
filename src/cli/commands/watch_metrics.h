// What a watch writes for a textfile collector after every round: the
// search, and each module as the rounds left it.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/watch_ntp.h"
#include "cli/output/prometheus_textfile.h"
#include "engine/site_watch.h"

namespace vorlanth::cli {

class WatchMetrics {
 public:
  // A round that searched: the watch after it took the round, the modules
  // the round found, its events, when it searched and for how long.
  void TakeRound(const SiteWatch& watch, std::size_t found, const std::vector<WatchEvent>& events,
                 std::chrono::system_clock::time_point at, std::chrono::duration<double> took);
  // A round that could not search: the modules keep what the last round
  // that searched said of them.
  void TakeFailedRound(std::chrono::duration<double> took);
  // The time servers as the last round that searched asked them.
  void TakeNtpRound(const NtpRound& round) { ntp_ = round; }

  std::vector<MetricFamily> Families() const;

  // What the series must keep from one process's rounds to the next's:
  // the counters, by whom, and when each module and the last search were
  // seen. Restored with the watch they go with, so that a round that
  // cannot search still shows its modules.
  struct Memory {
    std::uint64_t changes_ours = 0;
    std::uint64_t changes_other = 0;
    std::optional<double> last_success;
    std::size_t found = 0;
    std::map<std::pair<std::string, std::string>, double> last_seen;
    friend bool operator==(const Memory&, const Memory&) = default;
  };
  Memory Remember() const {
    return {changes_ours_, changes_other_, last_success_, found_, last_seen_};
  }
  void Restore(const Memory& memory, const SiteWatch::Memory& watch);

 private:
  bool success_ = false;
  double duration_ = 0;
  std::size_t found_ = 0;
  std::optional<double> last_success_;
  std::vector<SiteWatch::Watched> known_;
  std::vector<WatchEvent> standing_;
  // By ID and module MAC, the time each module last answered.
  std::map<std::pair<std::string, std::string>, double> last_seen_;
  std::uint64_t changes_ours_ = 0;
  std::uint64_t changes_other_ = 0;
  NtpRound ntp_;
};

}  // namespace vorlanth::cli
