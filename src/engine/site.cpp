#include "engine/site.h"

#include <algorithm>
#include <memory>

#include "engine/device_table.h"
#include "engine/exchange_controller.h"
#include "engine/settings.h"

namespace vorlanth {
namespace {

// Far beyond the twelve sends of a search: only a guard against a loop that
// never ends.
constexpr auto kSearchGuard = std::chrono::seconds(30);

bool SameSettings(const ModuleFrame& first, const ModuleFrame& second) {
  return std::all_of(kSettingFieldLayouts.begin(), kSettingFieldLayouts.end(),
                     [&](const SettingFieldLayout& field) {
                       const auto a = first.ReadBytes(field.offset, field.length);
                       const auto b = second.ReadBytes(field.offset, field.length);
                       return std::equal(a.begin(), a.end(), b.begin(), b.end());
                     });
}

bool SameModule(const FoundModule& known, std::span<const std::uint8_t> answer,
                const ModuleFrame& frame, const DatagramOrigin& origin) {
  return known.Id() == TargetMac(frame) && known.origin.address == origin.address &&
         MatchesModuleMac(known, answer);
}

// The search's status texts become diagnostic lines; the window's list
// and its row lines are of no use here.
class SearchView : public ExchangeView {
 public:
  explicit SearchView(const ExchangeHost& host) : host_(host) {}
  void SetStatusText(const std::string& text) override { host_.Log(text); }
  void AddLogLine(const std::string&) override {}
  void SetDeviceRowCount(int) override {}
  void ShowDeviceRow(int) override {}
  void FillSettings(int) override {}

 private:
  const ExchangeHost& host_;
};

class SearchObserver : public ExchangeObserver {
 public:
  SearchObserver(FoundSite& site, const EnoughTest& enough) : site_(site), enough_(enough) {}
  void OnSearchAnswer(std::span<const std::uint8_t> answer, const DatagramOrigin& origin) override {
    const std::size_t before = site_.Modules().size();
    site_.Take(answer, origin);
    if (site_.Modules().size() > before && enough_ && enough_(site_)) ended = true;
  }
  bool AcceptReply(std::span<const std::uint8_t>, const DatagramOrigin&) override { return true; }
  void OnExchangeEnded(ExchangeEnd) override { ended = true; }

  bool ended = false;

 private:
  FoundSite& site_;
  const EnoughTest& enough_;
};

Resolution ResolveAmong(const FoundSite& site, const std::vector<const FoundModule*>& candidates) {
  Resolution resolution;
  if (candidates.empty()) return resolution;
  if (candidates.size() > 1) {
    resolution.state = Resolution::State::Ambiguous;
    resolution.sharing = candidates;
    return resolution;
  }
  resolution.module = candidates.front();
  // A request goes to the ID: every module answering under it would take it.
  const auto same_id = site.WithId(resolution.module->Id());
  if (same_id.size() > 1) {
    resolution.state = Resolution::State::Ambiguous;
    resolution.sharing = same_id;
    return resolution;
  }
  resolution.state =
      resolution.module->Complete() ? Resolution::State::Found : Resolution::State::Incomplete;
  return resolution;
}

}  // namespace

MacAddress FoundModule::ModuleMac() const { return vorlanth::ModuleMac(answer); }

bool MatchesModuleMac(const FoundModule& module, std::span<const std::uint8_t> datagram) {
  if (!module.HasModuleMac() || !DatagramHolds(datagram.size(), kModuleMacOffset, kMacLength)) {
    return true;
  }
  MacAddress shown{};
  std::copy_n(datagram.subspan(kModuleMacOffset).begin(), kMacLength, shown.begin());
  return shown == module.ModuleMac();
}

void FoundSite::Take(std::span<const std::uint8_t> answer, const DatagramOrigin& origin) {
  answer = answer.first(std::min(answer.size(), kFrameLength));
  const ModuleFrame frame = ModuleFrame::FromDatagram(answer);
  std::vector<std::size_t>& same_id = by_id_[TargetMac(frame)];
  for (const std::size_t index : same_id) {
    FoundModule& known = modules_[index];
    if (!SameModule(known, answer, frame, origin)) continue;
    // A module that once answered short and then whole is known by its
    // whole answer, and by the latest of those.
    if (answer.size() < known.length) return;
    const bool changed =
        known.settings_changed || (known.Complete() && !SameSettings(known.answer, frame));
    known = {frame, answer.size(), origin, changed};
    return;
  }
  same_id.push_back(modules_.size());
  modules_.push_back({frame, answer.size(), origin});
}

std::vector<const FoundModule*> FoundSite::WithId(const MacAddress& id) const {
  std::vector<const FoundModule*> found;
  if (const auto where = by_id_.find(id); where != by_id_.end()) {
    for (const std::size_t index : where->second) found.push_back(&modules_[index]);
  }
  return found;
}

std::size_t FoundSite::ShareCount(const FoundModule& module) const {
  const auto where = by_id_.find(module.Id());
  return where == by_id_.end() ? 0 : where->second.size();
}

std::vector<const FoundModule*> FoundSite::WithModuleMac(const MacAddress& mac) const {
  std::vector<const FoundModule*> found;
  for (const FoundModule& module : modules_) {
    if (module.HasModuleMac() && module.ModuleMac() == mac) found.push_back(&module);
  }
  return found;
}

Resolution Resolve(const FoundSite& site, const std::optional<MacAddress>& id,
                   const std::optional<MacAddress>& mac) {
  if (id) {
    Resolution resolution = ResolveAmong(site, site.WithId(*id));
    if (resolution.state != Resolution::State::NotFound || !mac) return resolution;
  }
  if (!mac) return {};
  Resolution resolution = ResolveAmong(site, site.WithModuleMac(*mac));
  resolution.by_module_mac = resolution.state != Resolution::State::NotFound;
  return resolution;
}

FoundSite SearchSite(ExchangeHost& host, const EnoughTest& enough) {
  FoundSite site;
  // The window's controller on a table of its own; what it keeps of the
  // answers is not used, the observer keeps every one.
  auto table = std::make_unique<DeviceTable>();
  table->ResetAll();
  SearchView view(host);
  const auto timer = host.MakeTimer(std::chrono::milliseconds(ExchangeController::kTimerPeriodMs));
  ExchangeController controller(*table, view, host.Link(), *timer);
  SearchObserver observer(site, enough);
  controller.SetObserver(&observer);
  timer->SetTickHandler([&controller] { controller.OnTick(); });
  host.TakeWaiting();
  host.SetReceiver(
      [&controller](std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
        controller.OnDatagram(datagram, origin);
      });
  const auto finish = [&] {
    controller.Abandon();
    host.SetReceiver(nullptr);
  };
  try {
    controller.StartSearch();
    host.RunUntil([&observer] { return observer.ended; }, kSearchGuard);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return site;
}

}  // namespace vorlanth
