// A watch's memory between the processes that take its rounds (`watch
// --once --state FILE` under a timer or a monitoring system), as the JSON
// file that keeps it.
#pragma once

#include <optional>
#include <string>

#include "cli/commands/watch_metrics.h"
#include "engine/site_watch.h"

namespace vorlanth::cli {

// Raised whenever a file of this version could be misread by the code
// that reads it; a file of another version is refused, never guessed at.
inline constexpr int kWatchStateVersion = 1;

struct WatchState {
  std::string plan;  // the plan file as the watch was given it; empty: none
  SiteWatch::Memory watch;
  WatchMetrics::Memory metrics;
  // When the last round that searched started (JournalTime's text): where
  // the journal's window for the next round's changes opens.
  std::string last_search_start;
  friend bool operator==(const WatchState&, const WatchState&) = default;
};

// The word scripts read for an event, in the JSON lines and the state file.
const char* EventKeyword(WatchEventKind kind);

std::string WatchStateJson(const WatchState& state);
// The state `text` holds, or nothing when it is not a watch's state file
// of this version, or holds anything this version would have to guess at.
std::optional<WatchState> ReadWatchState(const std::string& text);

}  // namespace vorlanth::cli
