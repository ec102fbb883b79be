#include "engine/exchange_pool.h"

#include <algorithm>
#include <memory>

#include "engine/exchange.h"
#include "engine/module_id.h"
#include "engine/reply_match.h"
#include "protocol/text_forms.h"

namespace vorlanth {
namespace {

// Far beyond an exchange's eleven ticks: only a guard against a loop that
// never ends.
constexpr auto kRoundGuard = std::chrono::seconds(30);

ModuleFrame RequestOf(const TargetedJob& job) {
  return job.settings ? BuildConfigureRequest(job.module->answer, *job.settings)
                      : BuildFactoryResetRequest(job.module->answer);
}

// One module's exchange: its request built from the module's search answer,
// run as the window runs it, telling the host where the window's status and
// log lines change, each event marked with the module it is about.
class RunningExchange {
 public:
  RunningExchange(ExchangeHost& host, const TargetedJob& job, JobResult& result)
      : host_(host),
        job_(job),
        result_(result),
        kind_(job.settings ? ExchangeKind::Configure : ExchangeKind::FactoryReset),
        reply_code_(job.settings ? REPLY_CONFIGURE : REPLY_FACTORY_RESET),
        request_(RequestOf(job)),
        timer_(host.MakeTimer(std::chrono::milliseconds(Exchange::kTimerPeriodMs))),
        exchange_(host.Link(), *timer_) {
    timer_->SetTickHandler([this] { OnTick(); });
  }

  void Start() {
    host_.Link().Open();
    Tell({.kind = ExchangeEvent::Kind::Started});
    exchange_.Start(request_);
    // The exchange starts its timer just before the first send: started
    // afresh, the first repeat too comes a whole period after a send.
    timer_->Stop();
    timer_->Start();
  }
  void OnDatagram(std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
    if (!exchange_.Running()) return;
    const auto reply = datagram.first(std::min(datagram.size(), kFrameLength));
    const ModuleFrame frame = ModuleFrame::FromDatagram(reply);
    const ReplyMatch match = MatchReply(frame, reply.size(), reply_code_, job_.module->Addressed(),
                                        ReplyMatching::ByIdAndModuleMac);
    if (match == ReplyMatch::OtherCode) return;
    // The window's line names the module's row in its list: here the first.
    Tell({.kind = ExchangeEvent::Kind::ReplyArrived, .row = 1});
    if (match == ReplyMatch::OtherModuleMac) {
      Tell({.kind = ExchangeEvent::Kind::ReplyNotTaken, .reply_module_mac = ModuleMac(frame)});
      return;
    }
    if (match != ReplyMatch::FromModule) return;
    result_.reply = TargetedReply{frame, reply.size(), origin};
    exchange_.Stop();
    Tell({.kind = ExchangeEvent::Kind::RepeatsStopped});
    Tell({.kind = ExchangeEvent::Kind::Succeeded});
    result_.end = JobEnd::Answered;
  }
  bool Ended() const { return result_.end != JobEnd::NotStarted; }
  void Interrupt() {
    if (exchange_.Running()) exchange_.Stop();
    result_.end = JobEnd::Interrupted;
  }

 private:
  void OnTick() {
    if (!exchange_.Running()) return;
    const Exchange::Tick tick = exchange_.OnTick();
    if (tick.failure && !tick.first_failure)
      Tell({.kind = ExchangeEvent::Kind::SendFailed, .error = tick.failure->what()});
    if (tick.expired) {
      exchange_.Stop();
      Tell({.kind = ExchangeEvent::Kind::TimedOut});
      result_.end = JobEnd::TimedOut;
    }
    if (tick.first_failure) throw *tick.failure;
  }
  // `event` of this exchange, about its module.
  void Tell(ExchangeEvent event) const {
    event.exchange = kind_;
    event.module = job_.module->ModuleId();
    host_.Tell(event);
  }

  ExchangeHost& host_;
  const TargetedJob& job_;
  JobResult& result_;
  ExchangeKind kind_;
  std::uint8_t reply_code_;
  // Built once, in place, from the module's answer; the exchange sends it
  // from here.
  const ModuleFrame request_;
  std::unique_ptr<TickingTimer> timer_;
  Exchange exchange_;
};

}  // namespace

void RunTargetedExchanges(ExchangeHost& host, const std::vector<TargetedJob>& jobs,
                          std::size_t parallel, std::vector<JobResult>& results,
                          const JobProgress& progress, const JobsStarting& starting) {
  results.assign(jobs.size(), JobResult{});
  parallel = std::max<std::size_t>(parallel, 1);
  std::vector<std::unique_ptr<RunningExchange>> running;
  host.SetReceiver(
      [&running](std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
        for (const auto& exchange : running) {
          if (!exchange->Ended()) exchange->OnDatagram(datagram, origin);
        }
      });
  std::size_t next = 0;
  std::size_t ended = 0;
  std::size_t announced = 0;  // jobs before it were told to `starting`
  bool refused = false;
  const auto reap = [&] {
    const auto before = running.size();
    std::erase_if(running, [](const auto& exchange) { return exchange->Ended(); });
    ended += before - running.size();
    if (before != running.size() && progress) progress(next, ended);
  };
  const auto finish = [&] {
    for (const auto& exchange : running) {
      if (!exchange->Ended()) exchange->Interrupt();
    }
    running.clear();
    host.SetReceiver(nullptr);
  };
  try {
    while (!host.Interrupted()) {
      // Started here, between events, never from inside a handler.
      while (!refused && running.size() < parallel && next < jobs.size()) {
        host.TakeWaiting();
        reap();
        if (next >= announced) {
          const std::size_t count = std::min(parallel - running.size(), jobs.size() - next);
          if (starting && !starting(next, count)) {
            refused = true;
            break;
          }
          announced = next + count;
        }
        running.push_back(std::make_unique<RunningExchange>(host, jobs[next], results[next]));
        ++next;
        running.back()->Start();
        if (progress) progress(next, ended);
      }
      if (running.empty()) break;
      host.RunUntil(
          [&running] {
            return std::any_of(running.begin(), running.end(),
                               [](const auto& exchange) { return exchange->Ended(); });
          },
          kRoundGuard);
      reap();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

ExchangeHost::Receiver CatchLateResetReply(const FoundModule& module,
                                           std::optional<TargetedReply>& late) {
  return [addressed = module.Addressed(), &late](std::span<const std::uint8_t> datagram,
                                                 const DatagramOrigin& origin) {
    if (late) return;
    const auto reply = datagram.first(std::min(datagram.size(), kFrameLength));
    const ModuleFrame frame = ModuleFrame::FromDatagram(reply);
    if (MatchReply(frame, reply.size(), REPLY_FACTORY_RESET, addressed,
                   ReplyMatching::ByIdAndModuleMac) == ReplyMatch::FromModule) {
      late = TargetedReply{frame, reply.size(), origin};
    }
  };
}

}  // namespace vorlanth
