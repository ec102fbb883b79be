// Configure and factory-reset exchanges for a few modules (some under one
// ID), run side by side on a host whose events the input chooses: replies
// right and wrong, short and overlong, junk, what waited on the socket,
// ticks of one exchange or of all, failing sends, an interruption. Every
// job ends exactly once, no reply of another module, kind or ID confirms
// one, and no more run at once than asked.
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/exchange.h"
#include "engine/exchange_pool.h"
#include "fuzz_input.h"
#include "module_answers.h"

namespace vorlanth {
namespace {

using fuzzing::FuzzInput;
using fuzzing::Require;

struct Datagram {
  std::vector<std::uint8_t> bytes;
  DatagramOrigin origin;
};

// What the pool is given, drawn from the input: the modules as a search
// found them, their jobs, and how many may run at once.
struct Round {
  std::vector<FoundModule> modules;
  std::vector<TargetedJob> jobs;
  std::size_t parallel = 0;
};

void DrawRound(FuzzInput& in, Round& round) {
  const std::size_t count = 1 + in.Byte() % 6;
  round.parallel = in.Byte() % 5;
  round.modules.resize(count);
  for (FoundModule& module : round.modules) {
    const MacAddress id = fuzzing::FewIds(in);
    const MacAddress module_mac = fuzzing::FewModuleMacs(in);
    module.answer = fuzzing::AnswerFrame(in, REPLY_SEARCH, id, module_mac);
    module.length = kFrameLength;
    module.origin = fuzzing::FewSenders(in);
  }
  for (const FoundModule& module : round.modules) {
    TargetedJob job{&module, std::nullopt};
    if (in.Byte() % 2 == 0) job.settings = fuzzing::AnySettings(in);
    round.jobs.push_back(std::move(job));
  }
}

std::uint8_t ReplyCodeOf(const TargetedJob& job) {
  return job.settings ? REPLY_CONFIGURE : REPLY_FACTORY_RESET;
}

// The pool's host with the input as its events. Timers are made one per
// started job, in the jobs' order, so the n-th timer is the n-th job's.
class FuzzHost : public ExchangeHost {
 public:
  FuzzHost(FuzzInput& in, const Round& round, const std::vector<JobResult>& results)
      : in_(in), round_(round), results_(results), seen_(round.jobs.size()) {}

  UdpLink& Link() override { return link_; }
  std::unique_ptr<TickingTimer> MakeTimer(std::chrono::milliseconds period) override {
    Require(period.count() == Exchange::kTimerPeriodMs, "a timer of another period");
    Require(timers_.size() < round_.jobs.size(), "more exchanges than jobs");
    auto timer = std::make_unique<Timer>(*this, timers_.size());
    timers_.push_back({timer.get()});
    const auto alive = std::count_if(timers_.begin(), timers_.end(),
                                     [](const JobTimer& job) { return job.timer != nullptr; });
    Require(static_cast<std::size_t>(alive) <= std::max<std::size_t>(round_.parallel, 1),
            "more exchanges at once than asked");
    return timer;
  }
  void SetReceiver(Receiver receiver) override { receiver_ = std::move(receiver); }
  void TakeWaiting() override {
    while (!waiting_.empty()) {
      const Datagram datagram = std::move(waiting_.front());
      waiting_.pop_front();
      Deliver(datagram);
    }
  }
  void RunUntil(const std::function<bool()>& done, std::chrono::seconds /*guard*/) override {
    // Past the input only ticks come, so every exchange ends.
    for (int event = 0; event < 4000 && !interrupted_ && !done(); ++event) Event();
  }
  bool Interrupted() const override { return interrupted_; }
  void Tell(const ExchangeEvent& event) const override {
    Require(event.exchange != ExchangeKind::Search && event.module.has_value(),
            "an event without its module");
  }

  void Progress(std::size_t started, std::size_t ended) {
    Require(started >= started_ && ended >= ended_, "progress went back");
    Require(ended <= started && started <= round_.jobs.size(), "progress out of range");
    Require(started == timers_.size(), "progress counts other starts than made");
    const auto finished = std::count_if(results_.begin(), results_.end(), [](const JobResult& r) {
      return r.end == JobEnd::Answered || r.end == JobEnd::TimedOut;
    });
    Require(static_cast<std::size_t>(finished) == ended, "progress counts other ends than came");
    started_ = started;
    ended_ = ended;
  }

  // After the run, returned or thrown out of.
  void CheckEnd(bool threw) const {
    Require(!receiver_, "the receiver outlives the run");
    Require(results_.size() == round_.jobs.size(), "a result per job");
    const bool cut_short = threw || interrupted_;
    for (std::size_t i = 0; i < results_.size(); ++i) {
      const JobEnd end = results_[i].end;
      Require(timers_.size() <= i || timers_[i].timer == nullptr, "an exchange outlives the run");
      if (i >= timers_.size()) {
        Require(cut_short && end == JobEnd::NotStarted, "a job neither started nor cut off");
        continue;
      }
      Require(end != JobEnd::NotStarted, "a started job never ended");
      Require(end == seen_[i] || (seen_[i] == JobEnd::NotStarted && end == JobEnd::Interrupted),
              "a job ended twice");
      Require(end != JobEnd::Interrupted || cut_short, "interrupted in a run nobody cut short");
      Require(timers_[i].sends <= Exchange::kTickLimit + 2, "more sends than an exchange has");
    }
    if (!cut_short) Require(ended_ == round_.jobs.size(), "a run ended before its jobs");
  }

  bool failed_once = false;

 private:
  class Timer : public TickingTimer {
   public:
    Timer(FuzzHost& host, std::size_t job) : host_(host), job_(job) {}
    ~Timer() override { host_.timers_[job_].timer = nullptr; }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    void SetTickHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
    void Start() override {
      running_ = true;
      host_.timers_[job_].started = true;
      host_.sending_ = job_;
    }
    void Stop() override { running_ = false; }
    bool Running() const { return running_; }
    void Tick() {
      ++host_.timers_[job_].ticks;
      host_.sending_ = job_;
      try {
        handler_();
      } catch (...) {
        // A send that failed on the tick that ended the job.
        host_.CheckResults(nullptr);
        throw;
      }
    }

   private:
    FuzzHost& host_;
    std::size_t job_;
    std::function<void()> handler_;
    bool running_ = false;
  };

  struct JobTimer {
    Timer* timer = nullptr;  // null once its exchange is gone
    bool started = false;
    int ticks = 0;
    int sends = 0;
  };

  // Counts each request against the exchange that sent it and checks it
  // goes to that exchange's module.
  class CheckingLink : public UdpLink {
   public:
    explicit CheckingLink(FuzzHost& host) : host_(host) {}
    void Open() override {
      if (open_fails) Fail();
    }
    void Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) override {
      Require(bytes.size() == kFrameLength && port == kModulePort, "a request not as sent");
      const TargetedJob& job = host_.round_.jobs.at(host_.sending_);
      const ModuleFrame request = ModuleFrame::FromDatagram(bytes);
      Require(ModuleId(request) == job.module->ModuleId(), "a request to another module");
      Require(request.At(kCommandOffset) == (job.settings ? CMD_CONFIGURE : CMD_FACTORY_RESET),
              "a request of another kind");
      ++host_.timers_[host_.sending_].sends;
      if (sends_fail) Fail();
    }
    bool open_fails = false;
    bool sends_fail = false;

   private:
    void Fail() {
      host_.failed_once = true;
      throw SocketError("Network is unreachable", SocketErrorKind::SendFailed);
    }
    FuzzHost& host_;
  };

  void Event() {
    if (in_.Empty()) return TickAll();
    switch (in_.Byte() % 10) {
      case 0:
      case 1:
        return TickOne(in_.Byte());
      case 2:
        return TickAll();
      case 3:
      case 4:
      case 5:
        return Deliver(ReplyToAJob());
      case 6:
        return Deliver(AnyAnswer());
      case 7:
        // Sent before the next exchange starts, taken before it does.
        waiting_.push_back(in_.Byte() % 2 == 0 ? ReplyToAJob() : AnyAnswer());
        return;
      case 8:
        return Deliver({fuzzing::Junk(in_), fuzzing::FewSenders(in_)});
      default:
        switch (in_.Byte() % 4) {
          case 0:
            link_.open_fails = !link_.open_fails;
            return;
          case 1:
            interrupted_ = true;
            return;
          default:
            link_.sends_fail = !link_.sends_fail;
            return;
        }
    }
  }

  // A reply that names one of the jobs' modules: mostly its own kind and
  // module MAC, at times another of either.
  Datagram ReplyToAJob() {
    const TargetedJob& job = round_.jobs[in_.Byte() % round_.jobs.size()];
    const std::uint8_t choice = in_.Byte();
    const std::uint8_t code = choice % 4 != 0 ? ReplyCodeOf(job)
                              : job.settings  ? REPLY_FACTORY_RESET
                                              : REPLY_CONFIGURE;
    const MacAddress module_mac =
        choice / 4 % 4 != 0 ? job.module->ModuleMac() : fuzzing::FewModuleMacs(in_);
    const ModuleFrame frame = fuzzing::AnswerFrame(in_, code, job.module->ModuleId(), module_mac);
    return {fuzzing::Shaped(in_, frame), fuzzing::FewSenders(in_)};
  }
  Datagram AnyAnswer() {
    static constexpr std::uint8_t kCodes[] = {REPLY_SEARCH, REPLY_CONFIGURE, REPLY_FACTORY_RESET,
                                              CMD_CONFIGURE};
    const std::uint8_t code = kCodes[in_.Byte() % 4];
    const MacAddress id = fuzzing::FewIds(in_);
    const MacAddress module_mac = fuzzing::FewModuleMacs(in_);
    const ModuleFrame frame = fuzzing::AnswerFrame(in_, code, id, module_mac);
    return {fuzzing::Shaped(in_, frame), fuzzing::FewSenders(in_)};
  }

  void TickOne(std::size_t choice) {
    std::vector<Timer*> running = RunningTimers();
    if (running.empty()) return;
    running[choice % running.size()]->Tick();
    CheckResults(nullptr);
  }
  void TickAll() {
    for (Timer* timer : RunningTimers()) {
      timer->Tick();
      CheckResults(nullptr);
    }
  }
  std::vector<Timer*> RunningTimers() const {
    std::vector<Timer*> running;
    for (const JobTimer& job : timers_) {
      if (job.timer != nullptr && job.timer->Running()) running.push_back(job.timer);
    }
    return running;
  }

  void Deliver(const Datagram& datagram) {
    if (receiver_) receiver_(datagram.bytes, datagram.origin);
    CheckResults(&datagram);
  }

  // A job ends once, on a tick past its limit or on a reply, just handed
  // over, from its own module, of its kind, after it started.
  void CheckResults(const Datagram* delivered) {
    for (std::size_t i = 0; i < results_.size(); ++i) {
      const JobResult& result = results_[i];
      Require(result.reply.has_value() == (result.end == JobEnd::Answered),
              "a reply without an answer, or an answer without one");
      if (result.end == seen_[i]) continue;
      Require(seen_[i] == JobEnd::NotStarted, "a job ended twice");
      Require(i < timers_.size() && timers_[i].started, "a job ended before it started");
      seen_[i] = result.end;
      if (result.end == JobEnd::TimedOut) {
        Require(timers_[i].ticks > Exchange::kTickLimit, "timed out before its last tick");
        continue;
      }
      Require(result.end == JobEnd::Answered, "a job ended otherwise within the run");
      Require(delivered != nullptr, "answered on a tick");
      const TargetedJob& job = round_.jobs[i];
      const TargetedReply& reply = *result.reply;
      const auto length = std::min(delivered->bytes.size(), kFrameLength);
      Require(reply.length == length && reply.origin == delivered->origin &&
                  reply.frame == ModuleFrame::FromDatagram(std::span(delivered->bytes)),
              "the reply kept is not the one that came");
      Require(ModuleId(reply.frame) == job.module->ModuleId(), "a reply of another ID confirmed");
      Require(ReplyCode(reply.frame) == ReplyCodeOf(job), "a reply of another kind confirmed");
      Require(!DatagramHolds(length, kModuleMacOffset, kMacLength) ||
                  ModuleMac(reply.frame) == job.module->ModuleMac(),
              "a reply from another module MAC confirmed");
    }
  }

  FuzzInput& in_;
  const Round& round_;
  const std::vector<JobResult>& results_;
  // Each job's end as the events left it.
  std::vector<JobEnd> seen_;
  std::vector<JobTimer> timers_;
  // The job whose exchange sends now.
  std::size_t sending_ = 0;
  CheckingLink link_{*this};
  Receiver receiver_;
  std::deque<Datagram> waiting_;
  bool interrupted_ = false;
  std::size_t started_ = 0;
  std::size_t ended_ = 0;
};

}  // namespace
}  // namespace vorlanth

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlanth;
  FuzzInput in(data, size);
  Round round;
  DrawRound(in, round);
  std::vector<JobResult> results;
  FuzzHost host(in, round, results);
  bool threw = false;
  try {
    RunTargetedExchanges(
        host, round.jobs, round.parallel, results,
        [&host](std::size_t started, std::size_t ended) { host.Progress(started, ended); });
  } catch (const SocketError&) {
    Require(host.failed_once, "a socket error nobody threw");
    threw = true;
  }
  host.CheckEnd(threw);
  return 0;
}
