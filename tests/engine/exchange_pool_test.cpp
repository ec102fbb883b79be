// Many exchanges side by side, on timers as the command line's are and a
// loop that takes their ticks late, the clock in the test's hand: how often
// they repeat their requests together, and that each keeps its own timing.
#include "engine/exchange_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/exchange.h"
#include "engine/tick_schedule.h"
#include "support/frame_builders.h"
#include "support/sliding_window.h"

namespace vorlanth {
namespace {

using namespace std::chrono_literals;
using Clock = TickSchedule::Clock;
using testing::Bytes;
using testing::ModuleReply;
using testing::NumberedModule;

// Drives RunTargetedExchanges against a host whose time moves only when the test moves it, so
// lateness and the cost of sending are exact and repeatable. RunUntil jumps the clock to the next
// due tick plus some lateness, hands over waiting answers and then runs the due tick handlers.
// Those handlers send through StampingLink, which advances the same clock, records each send and
// queues the answers for the next wake. The tests then read the recorded sends and the job
// results; a Site supplies modules and jobs and must outlive the run.
const Clock::time_point kStart = Clock::time_point() + 1h;
constexpr auto kPeriod = std::chrono::milliseconds(Exchange::kTimerPeriodMs);

struct Send {
  Clock::time_point at;
  Bytes bytes;
};

// The command line's host with a clock of its own: its timers tick a period
// after the last tick was handled, its loop wakes for each tick late by the
// next of `lateness` in turn, and each send takes the next of `send_costs`.
// A module answers the configure request it gets the `answers_on`-th time
// (never when absent), and the loop reads the answer when it next wakes.
class ClockedHost : public ExchangeHost {
 public:
  // Neither list of durations may be empty, because both are indexed modulo their size. A single
  // entry, such as {0us}, applies to every wake or send.
  ClockedHost(std::vector<Clock::duration> lateness, std::vector<Clock::duration> send_costs,
              std::map<int, int> answers_on)
      : lateness_(std::move(lateness)),
        send_costs_(std::move(send_costs)),
        answers_on_(std::move(answers_on)) {}

  UdpLink& Link() override { return link_; }
  // The caller owns the timer, while the host keeps only a plain pointer to it, so the host has to
  // outlive every timer it made.
  std::unique_ptr<TickingTimer> MakeTimer(std::chrono::milliseconds period) override {
    return std::make_unique<Timer>(*this, period);
  }
  void SetReceiver(Receiver receiver) override { receiver_ = std::move(receiver); }
  void TakeWaiting() override { HandOverAnswers(); }
  void RunUntil(const std::function<bool()>& done, std::chrono::seconds guard) override {
    // The guard is measured on the test's clock, so a run that never finishes ends after a bounded
    // number of wakes and not after real seconds.
    const Clock::time_point end = now_ + guard;
    while (!done() && now_ < end) {
      auto wait = std::chrono::ceil<std::chrono::microseconds>(end - now_);
      for (const Timer* timer : timers_) {
        // A destroyed timer leaves a null in the list until the next pass over the ticks has
        // ended, so nulls are to be expected here.
        if (timer != nullptr) {
          wait =
              std::min(wait, timer->schedule.WaitUntilNext<std::chrono::microseconds>(end, now_));
        }
      }
      // The loop sleeps to the earliest due tick and then oversleeps: with 1400us next in turn, a
      // tick due in one period is seen a period and 1400us later. The turn carries on from one
      // RunUntil call to the next.
      now_ += wait + lateness_[turn_++ % lateness_.size()];
      // Answers go in before ticks are taken, so an exchange whose answer is already waiting is
      // not made to repeat its request on the same wake. The exact send counts in the tests depend
      // on this order.
      HandOverAnswers();
      if (done()) return;
      // Handlers may create timers, which appends to the list and can move its storage. Going by
      // index up to the old count survives that and leaves new timers for the next wake.
      const std::size_t count = timers_.size();
      for (std::size_t i = 0; i < count; ++i) {
        Timer* timer = timers_[i];
        if (timer == nullptr || !timer->schedule.TakeDueTick(now_)) continue;
        timer->handler();
        // The handler may have destroyed its own timer, whose slot is then null, so the pointer is
        // used again only if it still stands there. The clock is read afresh because sends in the
        // handler have advanced it, and the next period counts from this later moment.
        if (timers_[i] == timer) timer->schedule.TickHandled(now_);
      }
      // Nulls are removed only after the pass; removing them during it would shift the indexes
      // still in use.
      std::erase(timers_, nullptr);
    }
  }
  bool Interrupted() const override { return false; }
  void Tell(const ExchangeEvent& /*event*/) const override {}

  const std::vector<Send>& Sends() const { return link_.sends; }

 private:
  class Timer : public TickingTimer {
   public:
    Timer(ClockedHost& host, std::chrono::milliseconds period)
        : host(host), schedule(period, TickSchedule::Beat::FromLastTick) {
      host.timers_.push_back(this);
    }
    // The slot is set to null and not erased, because a timer can be destroyed by a handler while
    // RunUntil is still walking the list.
    ~Timer() override {
      std::replace(host.timers_.begin(), host.timers_.end(), this, static_cast<Timer*>(nullptr));
    }
    // The host knows a timer by its address, so a copy would never be found in the list and would
    // never tick.
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    void SetTickHandler(std::function<void()> tick) override { handler = std::move(tick); }
    void Start() override { schedule.Start(host.now_); }
    void Stop() override { schedule.Stop(); }

    ClockedHost& host;
    TickSchedule schedule;
    std::function<void()> handler;
  };

  class StampingLink : public UdpLink {
   public:
    explicit StampingLink(ClockedHost& host) : host_(host) {}
    void Open() override {}
    void Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t /*port*/) override {
      // The clock advances before the send is stamped, so requests sent from one handler get
      // different times, as on a real socket.
      host_.now_ += host_.send_costs_[host_.sends_made_++ % host_.send_costs_.size()];
      sends.push_back({host_.now_, Bytes(bytes.begin(), bytes.end())});
      // The last byte of the ID serves as the module's number, which is enough to tell the modules
      // of these tests apart.
      const int module = ModuleId(ModuleFrame::FromDatagram(bytes))[5];
      const auto answers_on = host_.answers_on_.find(module);
      // Testing for equality makes a module answer once only: with 3 it is silent on the first two
      // sends, answers the third and ignores later ones. Modules without an entry are neither
      // counted nor answered.
      if (answers_on != host_.answers_on_.end() && ++sent_to_[module] == answers_on->second) {
        // The answer is queued and not delivered here, so the receiver is never called from inside
        // a send.
        host_.answers_.push_back(NumberedModule(module, REPLY_CONFIGURE).Datagram());
      }
    }
    std::vector<Send> sends;

   private:
    ClockedHost& host_;
    std::map<int, int> sent_to_;
  };

  void HandOverAnswers() {
    while (!answers_.empty()) {
      // The answer is taken off the queue before the receiver sees it, since the receiver may
      // start another exchange whose send queues a further answer. The loop then hands that one
      // over too.
      const Bytes answer = std::move(answers_.front());
      answers_.pop_front();
      // Every answer claims the same origin, so only its frame can show which module it came from.
      // Without a receiver it is dropped.
      if (receiver_) receiver_(answer, DatagramOrigin{0x0A000001, kModulePort});
    }
  }

  Clock::time_point now_ = kStart;
  std::vector<Clock::duration> lateness_;
  std::size_t turn_ = 0;
  std::vector<Clock::duration> send_costs_;
  std::size_t sends_made_ = 0;
  std::map<int, int> answers_on_;
  std::deque<Bytes> answers_;
  std::vector<Timer*> timers_;
  Receiver receiver_;
  StampingLink link_{*this};
};

// The most repeats (requests sent before, byte for byte) less than `span`
// apart.
std::size_t MostRepeatsWithin(const std::vector<Send>& sends, Clock::duration span) {
  std::set<Bytes> seen;
  std::vector<Clock::time_point> repeats;
  for (const Send& send : sends) {
    // A failed insert means the same bytes went out before, so three equal sends count as two
    // repeats and a first send as none. This relies on requests to different modules differing in
    // their bytes.
    if (!seen.insert(send.bytes).second) repeats.push_back(send.at);
  }
  return testing::MostWithin(repeats, span);
}

// Modules 1..count as the search found them, and a configure job for each.
struct Site {
  explicit Site(int count) {
    for (int n = 1; n <= count; ++n) {
      modules.push_back({NumberedModule(n).Frame(), kFrameLength, {0x0A000001, kModulePort}});
    }
    // The jobs keep pointers into `modules`, so they are built only once that vector is complete;
    // growing it afterwards could move the modules and leave the pointers dangling.
    for (const FoundModule& module : modules) {
      jobs.push_back({&module, ModuleSettings{.name = {},
                                              .ip = {10, 1, 0, 1},
                                              .mask = {},
                                              .gateway = {},
                                              .ntp = {},
                                              .interval = 3000}});
    }
  }
  std::vector<FoundModule> modules;
  std::vector<TargetedJob> jobs;
};

TEST(ExchangePoolTest, LateTicksNeverBringMoreRepeatsThanExchangesIntoAnyPeriod) {
  const std::vector<Clock::duration> late = {1400us, 0us, 600us, 0us, 1900us, 200us, 50us};
  const std::vector<Clock::duration> send_costs = {40us, 5us, 12us, 3us, 25us, 8us, 1us};
  std::map<int, int> thirty_deaf;
  // Modules 31 to 100 answer on send 1 + n % 5, so 35 answers the first and 34 the fifth. Modules
  // 1 to 30 have no entry and never answer.
  for (int n = 31; n <= 100; ++n) thirty_deaf[n] = 1 + n % 5;
  const struct {
    const char* name;
    int modules;
    std::map<int, int> answers_on;
  } cases[] = {
      {"none answers: each place passes from one that gave up to the next", 100, {}},
      {"70 answer on their first to fifth send, 30 never", 100, thirty_deaf},
  };
  constexpr std::size_t kParallel = 32;
  const Clock::duration latest = *std::max_element(late.begin(), late.end());
  const Clock::duration dearest_send = *std::max_element(send_costs.begin(), send_costs.end());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Site site(c.modules);
    ClockedHost host(late, send_costs, c.answers_on);
    std::vector<JobResult> results;
    RunTargetedExchanges(host, site.jobs, kParallel, results);

    // Each of the 32 places may repeat at most once in any span shorter than a period. First sends
    // are left out, as a place that comes free may start its next exchange at once.
    EXPECT_LE(MostRepeatsWithin(host.Sends(), kPeriod), kParallel);
    std::map<Bytes, std::vector<Clock::time_point>> sends_of;
    for (const Send& send : host.Sends()) sends_of[send.bytes].push_back(send.at);
    ASSERT_EQ(sends_of.size(), static_cast<std::size_t>(c.modules));
    for (const auto& [request, times] : sends_of) {
      const int module = ModuleId(ModuleFrame::FromDatagram(request))[5];
      SCOPED_TRACE("module " + std::to_string(module));
      const auto answers_on = c.answers_on.find(module);
      if (answers_on != c.answers_on.end()) {
        // No request may go out after the one that was answered, and results stand in the order of
        // the jobs, so module n is at n - 1.
        EXPECT_EQ(times.size(), static_cast<std::size_t>(answers_on->second));
        EXPECT_EQ(results[module - 1].end, JobEnd::Answered);
        continue;
      }
      EXPECT_EQ(results[module - 1].end, JobEnd::TimedOut);
      // One send at the start and one on each of eleven ticks make twelve, which leaves eleven
      // gaps. Each gap is at least a period and, on average, at most a period plus the worst
      // lateness and the dearest send.
      ASSERT_EQ(times.size(), 12u);
      for (std::size_t k = 1; k < times.size(); ++k) EXPECT_GE(times[k] - times[k - 1], kPeriod);
      EXPECT_LE(times.back() - times.front(), 11 * (kPeriod + latest + dearest_send))
          << "gives up after eleven periods and what the loop was late";
    }
  }
}

TEST(CatchLateResetReplyTest, TakesTheFirstFactoryResetReplyOfTheModuleAlone) {
  const ModuleReply module = NumberedModule(1);
  ModuleReply reset = module;
  reset.code = REPLY_FACTORY_RESET;
  reset.interval = 100;
  ModuleReply later = reset;
  // The two reset replies differ only in their interval, so the value read back shows which of
  // them was kept.
  later.interval = 200;
  ModuleReply twin = reset;
  twin.module_mac[0] = 0x42;
  ModuleReply configured = reset;
  configured.code = REPLY_CONFIGURE;
  const struct {
    const char* name;
    std::vector<ModuleReply> datagrams;
    std::optional<std::int32_t> taken_interval;
  } cases[] = {
      {"its reply", {reset}, 100},
      {"the first of its replies", {reset, later}, 100},
      {"another module MAC under its ID", {twin}, std::nullopt},
      {"a configure reply", {configured}, std::nullopt},
      {"another module's", {NumberedModule(2, REPLY_FACTORY_RESET)}, std::nullopt},
  };
  const FoundModule found{module.Frame(), kFrameLength, {0x0A000001, kModulePort}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<TargetedReply> late;
    // The receiver writes to `late` when a datagram comes, after this call has returned, so `late`
    // is declared first and outlives it.
    const ExchangeHost::Receiver receiver = CatchLateResetReply(found, late);
    for (const ModuleReply& datagram : c.datagrams) {
      receiver(datagram.Datagram(), {0x0A000001, kModulePort});
    }
    EXPECT_EQ(late ? std::optional(Interval(late->frame)) : std::nullopt, c.taken_interval);
  }
}

TEST(ExchangePoolTest, EachJobIsToldBeforeItsFirstSendAndARefusalStartsNoMore) {
  constexpr std::size_t kParallel = 8;
  const auto modules_sent = [](const ClockedHost& host) {
    std::set<int> sent;
    for (const Send& send : host.Sends()) {
      sent.insert(ModuleId(ModuleFrame::FromDatagram(send.bytes))[5]);
    }
    return sent;
  };
  const struct {
    const char* name;
    std::size_t refused_from;  // the first job the callback refuses
  } cases[] = {
      {"all taken", 30},
      {"refused once 20 were told", 20},
      {"refused at once", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Site site(30);
    std::map<int, int> all_answer;
    for (int n = 1; n <= 30; ++n) all_answer[n] = 1 + n % 3;
    ClockedHost host({0us}, {1us}, all_answer);
    std::vector<bool> told(site.jobs.size(), false);
    const JobsStarting starting = [&](std::size_t first, std::size_t count) {
      // A batch that reaches past the limit is refused as a whole. The count expected at the end
      // is still exactly 20 in the second case, so the pool must offer its jobs in batches that do
      // not straddle that point.
      if (first + count > c.refused_from) return false;
      const std::set<int> sent = modules_sent(host);
      for (std::size_t job = first; job < first + count; ++job) {
        EXPECT_FALSE(told[job]) << "job " << job << " told twice";
        // Job indexes start at 0 and module numbers at 1, hence the + 1. Looking at the sends
        // during the callback proves the order: the job is announced while nothing has yet gone to
        // its module.
        EXPECT_EQ(sent.count(static_cast<int>(job) + 1), 0u) << "job " << job << " sent before";
        told[job] = true;
      }
      return true;
    };
    std::vector<JobResult> results;
    RunTargetedExchanges(host, site.jobs, kParallel, results, {}, starting);
    const std::set<int> sent = modules_sent(host);
    for (std::size_t job = 0; job < site.jobs.size(); ++job) {
      SCOPED_TRACE("job " + std::to_string(job));
      EXPECT_EQ(sent.count(static_cast<int>(job) + 1), told[job] ? 1u : 0u);
      // Jobs that were never told still have a result, marked as not started, so the list covers
      // every job even after a refusal.
      EXPECT_EQ(results[job].end, told[job] ? JobEnd::Answered : JobEnd::NotStarted);
    }
    const auto told_count = static_cast<std::size_t>(std::count(told.begin(), told.end(), true));
    EXPECT_EQ(told_count, std::min(c.refused_from, site.jobs.size()));
  }
}

}  // namespace
}  // namespace vorlanth
