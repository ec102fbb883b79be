// Configure and factory-reset exchanges for many modules at once: each is
// the window's own exchange, on a controller and timer of its own, repeated
// every 200 ms until its module answers or eleven ticks pass; at most
// `parallel` run at a time, so a module that never answers costs its 2.2 s
// beside the others instead of after them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "engine/exchange_host.h"
#include "engine/site.h"
#include "protocol/module_frame.h"

namespace vorlanth {

struct TargetedJob {
  // As the search found it; a complete answer, since every byte of it goes
  // out again in a configure request.
  const FoundModule* module = nullptr;
  // A configure with these settings; nothing for a factory reset.
  std::optional<ModuleSettings> settings;
};

// A reply as it came: the frame is zero past `length`.
struct TargetedReply {
  ModuleFrame frame;
  std::size_t length = 0;
  DatagramOrigin origin;
};

enum class JobEnd { NotStarted, Answered, TimedOut, Interrupted };

struct JobResult {
  JobEnd end = JobEnd::NotStarted;
  std::optional<TargetedReply> reply;  // set when answered
};

// Called when a job starts and when one ends, with the number ended so far.
using JobProgress = std::function<void(std::size_t started, std::size_t ended)>;

// For the search after a factory reset that got no reply in time: a
// receiver that puts in `late` the first factory-reset reply that is
// `module`'s, by its ID and module MAC as the exchange takes replies.
// `late` must outlive the receiver.
ExchangeHost::Receiver CatchLateResetReply(const FoundModule& module,
                                           std::optional<TargetedReply>& late);

// Called before jobs [first, first + count) start, and so before anything is
// sent to them. When it returns false none of them starts, nor any later
// one: they end NotStarted.
using JobsStarting = std::function<bool(std::size_t first, std::size_t count)>;

// Runs the jobs, results in the jobs' order. A reply counts only for the
// exchange that asked: what waited on the socket before an exchange's first
// request is handed on before it starts, a reply must carry its module's ID,
// and one that shows another module MAC than the search did is not taken.
// When the host's run is interrupted the running exchanges end as
// Interrupted and the rest are not started. SocketError passes on, the
// results so far in `results`.
void RunTargetedExchanges(ExchangeHost& host, const std::vector<TargetedJob>& jobs,
                          std::size_t parallel, std::vector<JobResult>& results,
                          const JobProgress& progress = {}, const JobsStarting& starting = {});

}  // namespace vorlanth
