// Configure exchanges in an address order: each round sends every exchange
// whose module may take its address by now; a search after the round shows
// which modules have left their old addresses, and an exchange that waits
// for one that has not is never sent.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "engine/address_order.h"
#include "engine/exchange_pool.h"

namespace vorlanth {

struct OrderedResult {
  // The job's last exchange that ran; NotStarted when its last one was
  // never sent (then `reply` is that of a step it took on the way, if any).
  JobResult result;
  // The job whose module it waited for, which was not seen to leave the
  // address; nothing when it was not held up so.
  std::optional<std::size_t> waited_for;
  // The free address it was sent to on the way, when it took one.
  std::optional<std::uint32_t> via;
};

// An exchange about to be sent: its job, and the free address it sends in
// place of the planned one, if any.
struct StartingExchange {
  std::size_t job = 0;
  std::optional<std::uint32_t> via;
};
// Called before exchanges are sent; when it returns false they are not, and
// the run ends: every exchange not sent by then is not started.
using ExchangesStarting = std::function<bool(const std::vector<StartingExchange>& exchanges)>;

// Runs `jobs` (configure jobs, one per move of `order`) in `order`,
// `parallel` at a time within a round. Results in the jobs' order. When the
// host's run is interrupted, what is under way ends as Interrupted and the
// rest are not started. SocketError passes on, the results so far in
// `results`.
void RunOrderedExchanges(ExchangeHost& host, const std::vector<TargetedJob>& jobs,
                         const AddressOrder& order, std::size_t parallel,
                         std::vector<OrderedResult>& results, const JobProgress& progress = {},
                         const ExchangesStarting& starting = {});

}  // namespace vorlanth
