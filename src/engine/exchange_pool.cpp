#include "engine/exchange_pool.h"

#include <algorithm>
#include <memory>

#include "engine/device_table.h"
#include "engine/exchange_controller.h"
#include "engine/module_id.h"
#include "protocol/text_forms.h"

namespace vorlanth {
namespace {

// Far beyond an exchange's eleven ticks: only a guard against a loop that
// never ends.
constexpr auto kRoundGuard = std::chrono::seconds(30);

// "[02:4D:53:00:00:01] ".
std::string LinePrefix(const MacAddress& id) { return Concatenated({"[", ModuleIdText(id), "] "}); }

// One module's exchange: the window's controller on a table that holds only
// that module, selected.
class RunningExchange : public ExchangeView, public ExchangeObserver {
 public:
  RunningExchange(ExchangeHost& host, const TargetedJob& job, JobResult& result)
      : host_(host),
        job_(job),
        result_(result),
        prefix_(LinePrefix(job.module->Id())),
        table_(std::make_unique<DeviceTable>()),
        timer_(host.MakeTimer(std::chrono::milliseconds(ExchangeController::kTimerPeriodMs))),
        controller_(*table_, *this, host.Link(), *timer_) {
    table_->ResetAll();
    table_->Append(job.module->answer.Bytes());
    table_->Select(1);
    controller_.SetObserver(this);
    timer_->SetTickHandler([this] { controller_.OnTick(); });
  }

  void Start() {
    if (job_.settings) {
      controller_.StartConfigure(*job_.settings);
    } else {
      controller_.StartFactoryReset();
    }
  }
  void OnDatagram(std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
    controller_.OnDatagram(datagram, origin);
  }
  bool Ended() const { return result_.end != JobEnd::NotStarted; }
  void Interrupt() {
    controller_.Abandon();
    result_.end = JobEnd::Interrupted;
  }

  // The controller's status and log lines become diagnostic lines, marked
  // with the module they are about.
  void SetStatusText(const std::string& text) override { host_.Log(prefix_ + text); }
  void AddLogLine(const std::string& text) override { host_.Log(prefix_ + text); }
  void SetDeviceRowCount(int) override {}
  void ShowDeviceRow(int) override {}
  void FillSettings(int) override {}

  void OnSearchAnswer(std::span<const std::uint8_t>, const DatagramOrigin&) override {}
  bool AcceptReply(std::span<const std::uint8_t> reply, const DatagramOrigin& origin) override {
    const ModuleFrame frame = ModuleFrame::FromDatagram(reply);
    if (!MatchesModuleMac(*job_.module, reply)) {
      host_.Log(prefix_ + "reply from module MAC " + ModuleMacText(frame) + " not taken");
      return false;
    }
    result_.reply = TargetedReply{frame, reply.size(), origin};
    return true;
  }
  void OnExchangeEnded(ExchangeEnd end) override {
    result_.end = end == ExchangeEnd::Answered ? JobEnd::Answered : JobEnd::TimedOut;
  }

 private:
  const ExchangeHost& host_;
  const TargetedJob& job_;
  JobResult& result_;
  std::string prefix_;
  std::unique_ptr<DeviceTable> table_;
  std::unique_ptr<TickingTimer> timer_;
  ExchangeController controller_;
};

}  // namespace

void RunTargetedExchanges(ExchangeHost& host, const std::vector<TargetedJob>& jobs,
                          std::size_t parallel, std::vector<JobResult>& results,
                          const JobProgress& progress) {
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
      while (running.size() < parallel && next < jobs.size()) {
        host.TakeWaiting();
        reap();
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

}  // namespace vorlanth
