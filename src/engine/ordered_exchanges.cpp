#include "engine/ordered_exchanges.h"

#include <algorithm>

namespace vorlanth {
namespace {

enum class Step { Waiting, Sent, Held };

class OrderedRun {
 public:
  OrderedRun(ExchangeHost& host, const std::vector<TargetedJob>& jobs, const AddressOrder& order,
             std::size_t parallel, std::vector<OrderedResult>& results, const JobProgress& progress,
             const ExchangesStarting& starting)
      : host_(host),
        jobs_(jobs),
        order_(order.exchanges),
        parallel_(parallel),
        results_(results),
        progress_(progress),
        starting_(starting),
        steps_(order_.size(), Step::Waiting),
        left_(order_.size(), false) {
    results_.assign(jobs.size(), OrderedResult{});
  }

  void Run() {
    while (!host_.Interrupted() && !refused_) {
      HoldBack();
      const std::vector<std::size_t> round = ReadyRound();
      if (round.empty()) break;
      RunRound(round);
      std::vector<bool> in_round(order_.size(), false);
      for (const std::size_t i : round) in_round[i] = true;
      if (std::any_of(order_.begin(), order_.end(), [&](const OrderedExchange& later) {
            return WaitsForAnyOf(later, in_round);
          })) {
        SeeWhoLeft(round);
      }
    }
  }

 private:
  bool IsWaiting(std::size_t exchange) const { return steps_[exchange] == Step::Waiting; }

  // `in_round` marks the exchanges of the round by their index.
  bool WaitsForAnyOf(const OrderedExchange& later, const std::vector<bool>& in_round) const {
    const std::size_t index = static_cast<std::size_t>(&later - order_.data());
    if (!IsWaiting(index)) return false;
    return std::any_of(later.after.begin(), later.after.end(),
                       [&](std::size_t before) { return in_round[before]; });
  }

  // Exchanges whose module can no longer take its address, since one it
  // waits for was sent, or held back, and was not seen to leave: never
  // sent, and so are those that wait for them in turn.
  void HoldBack() {
    for (bool more = true; more;) {
      more = false;
      for (std::size_t i = 0; i < order_.size(); ++i) {
        if (!IsWaiting(i)) continue;
        for (const std::size_t before : order_[i].after) {
          if (IsWaiting(before) || left_[before]) continue;
          steps_[i] = Step::Held;
          OrderedResult& held = results_[order_[i].move];
          // A step on the way that failed is what became of the module.
          const bool failed_on_the_way =
              held.result.end == JobEnd::TimedOut || held.result.end == JobEnd::Interrupted;
          if (!failed_on_the_way) {
            held.result.end = JobEnd::NotStarted;
            held.waited_for = order_[before].move;
          }
          more = true;
          break;
        }
      }
    }
  }

  std::vector<std::size_t> ReadyRound() const {
    std::vector<std::size_t> round;
    for (std::size_t i = 0; i < order_.size(); ++i) {
      if (!IsWaiting(i)) continue;
      const auto& after = order_[i].after;
      if (std::all_of(after.begin(), after.end(), [&](std::size_t b) { return left_[b]; })) {
        round.push_back(i);
      }
    }
    return round;
  }

  TargetedJob JobOf(const OrderedExchange& exchange) const {
    TargetedJob job = jobs_[exchange.move];
    if (exchange.via && job.settings) job.settings->ip = AddressOfNumber(*exchange.via);
    return job;
  }

  void RunRound(const std::vector<std::size_t>& round) {
    std::vector<TargetedJob> jobs;
    jobs.reserve(round.size());
    for (const std::size_t i : round) jobs.push_back(JobOf(order_[i]));
    std::vector<JobResult> ends;
    const auto mark_sent = [&] {
      for (std::size_t k = 0; k < round.size(); ++k) {
        const OrderedExchange& exchange = order_[round[k]];
        OrderedResult& result = results_[exchange.move];
        if (k < ends.size()) result.result = ends[k];
        if (exchange.via && result.result.end != JobEnd::NotStarted) result.via = exchange.via;
        steps_[round[k]] = Step::Sent;
      }
    };
    const JobsStarting starting = [&](std::size_t first, std::size_t count) {
      if (!starting_) return true;
      std::vector<StartingExchange> exchanges;
      for (std::size_t k = first; k < first + count; ++k) {
        const OrderedExchange& exchange = order_[round[k]];
        exchanges.push_back({exchange.move, exchange.via});
      }
      refused_ = !starting_(exchanges);
      return !refused_;
    };
    try {
      RunTargetedExchanges(host_, jobs, parallel_, ends, progress_, starting);
    } catch (...) {
      mark_sent();
      throw;
    }
    mark_sent();
  }

  // A search that ends once every module of the round that answered has
  // answered it whole; a module left its address when that answer shows
  // the address it was sent.
  void SeeWhoLeft(const std::vector<std::size_t>& round) {
    std::vector<std::size_t> answered;
    for (const std::size_t i : round) {
      if (results_[order_[i].move].result.end == JobEnd::Answered) answered.push_back(i);
    }
    if (answered.empty()) return;
    std::vector<const FoundModule*> awaited;
    awaited.reserve(answered.size());
    for (const std::size_t i : answered) awaited.push_back(jobs_[order_[i].move].module);
    // A module once seen whole stays seen (its later answers are as long,
    // under the same module MAC): each test goes on from the first one not
    // seen yet, so that a search of many modules does not ask again for
    // every one each time a module answers.
    std::size_t seen = 0;
    const auto seen_all = [&awaited, &seen](const FoundSite& site) {
      while (seen < awaited.size() && Latest(site, *awaited[seen]) != nullptr) ++seen;
      return seen == awaited.size();
    };
    const FoundSite site = SearchSite(host_, seen_all);
    for (const std::size_t i : answered) {
      const TargetedJob sent = JobOf(order_[i]);
      const FoundModule* now = Latest(site, *sent.module);
      left_[i] =
          now != nullptr && sent.settings && AddressAt(now->answer, kIpOffset) == sent.settings->ip;
    }
  }

  // `module`'s whole answer in `site`, by its ID and module MAC.
  static const FoundModule* Latest(const FoundSite& site, const FoundModule& module) {
    for (const FoundModule* found : site.WithId(module.ModuleId())) {
      if (found->Complete() && MatchesModuleMac(module, found->answer.Bytes())) return found;
    }
    return nullptr;
  }

  ExchangeHost& host_;
  const std::vector<TargetedJob>& jobs_;
  const std::vector<OrderedExchange>& order_;
  std::size_t parallel_;
  std::vector<OrderedResult>& results_;
  const JobProgress& progress_;
  const ExchangesStarting& starting_;
  bool refused_ = false;  // `starting_` stopped the run
  std::vector<Step> steps_;
  std::vector<bool> left_;
};

}  // namespace

void RunOrderedExchanges(ExchangeHost& host, const std::vector<TargetedJob>& jobs,
                         const AddressOrder& order, std::size_t parallel,
                         std::vector<OrderedResult>& results, const JobProgress& progress,
                         const ExchangesStarting& starting) {
  OrderedRun(host, jobs, order, parallel, results, progress, starting).Run();
}

}  // namespace vorlanth
