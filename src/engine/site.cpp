#include "engine/site.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "engine/exchange.h"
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
  return known.ModuleId() == ModuleId(frame) && known.origin.address == origin.address &&
         MatchesModuleMac(known, answer);
}

// Modules that share an ID or a module MAC, in an order that does not hang
// on which answered first: by ID, module MAC and sender.
std::vector<const FoundModule*> InStableOrder(std::vector<const FoundModule*> modules) {
  const auto key = [](const FoundModule* module) {
    return std::tuple(module->ModuleId(),
                      module->HasModuleMac() ? module->ModuleMac() : MacAddress{},
                      module->origin.address, module->origin.port);
  };
  std::stable_sort(modules.begin(), modules.end(),
                   [&key](const FoundModule* a, const FoundModule* b) { return key(a) < key(b); });
  return modules;
}

Resolution ResolveAmong(const FoundSite& site, const std::vector<const FoundModule*>& candidates) {
  Resolution resolution;
  if (candidates.empty()) return resolution;
  if (candidates.size() > 1) {
    resolution.state = Resolution::State::Ambiguous;
    resolution.sharing = InStableOrder(candidates);
    return resolution;
  }
  const FoundModule* module = candidates.front();
  // A request goes to the ID: every module answering under it would take it.
  // Then no one module is named: the names shown for it are every sharer's.
  const auto same_id = site.WithId(module->ModuleId());
  if (same_id.size() > 1) {
    resolution.state = Resolution::State::Ambiguous;
    resolution.sharing = InStableOrder(same_id);
    return resolution;
  }
  resolution.module = module;
  resolution.state = module->Complete() ? Resolution::State::Found : Resolution::State::Incomplete;
  return resolution;
}

}  // namespace

MacAddress FoundModule::ModuleMac() const { return vorlanth::ModuleMac(answer); }

AddressedModule FoundModule::Addressed() const {
  return {.id = ModuleId(),
          .module_mac = HasModuleMac() ? std::optional(ModuleMac()) : std::nullopt};
}

std::optional<std::uint32_t> FoundModule::ShownIp() const {
  if (!DatagramHolds(length, kIpOffset, kAddressLength)) return std::nullopt;
  return AddressNumber(AddressAt(answer, kIpOffset));
}

bool MatchesModuleMac(const FoundModule& module, std::span<const std::uint8_t> datagram) {
  return ModuleMacAgrees(module.Addressed().module_mac, datagram);
}

void FoundSite::Take(std::span<const std::uint8_t> answer, const DatagramOrigin& origin) {
  answer = answer.first(std::min(answer.size(), kFrameLength));
  Take(ModuleFrame::FromDatagram(answer), answer.size(), origin);
}

void FoundSite::Take(const ModuleFrame& answer, std::size_t length, const DatagramOrigin& origin) {
  length = std::min(length, kFrameLength);
  const auto sent = std::span(answer.Bytes()).first(length);
  std::vector<std::size_t>& same_id = by_id_[ModuleId(answer)];
  // The frame is copied once, into the module it is the answer of.
  const auto keep = [&](FoundModule& module) {
    module.answer = answer;
    module.length = length;
    module.origin = origin;
  };
  for (const std::size_t index : same_id) {
    FoundModule& known = modules_[index];
    if (!SameModule(known, sent, answer, origin)) continue;
    // A module that once answered short and then whole is known by its
    // whole answer, and by the latest of those.
    if (length < known.length) return;
    known.settings_changed =
        known.settings_changed || (known.Complete() && !SameSettings(known.answer, answer));
    const bool had_module_mac = known.HasModuleMac();
    keep(known);
    if (!had_module_mac) IndexModuleMac(index);
    return;
  }
  same_id.push_back(modules_.size());
  keep(modules_.emplace_back());
  IndexModuleMac(modules_.size() - 1);
}

void FoundSite::IndexModuleMac(std::size_t index) {
  const FoundModule& module = modules_[index];
  if (!module.HasModuleMac()) return;
  // Once shown, a module's MAC stays: an answer with another is another
  // module's. The positions stay in the order the modules first answered.
  std::vector<std::size_t>& same_mac = by_module_mac_[module.ModuleMac()];
  same_mac.insert(std::upper_bound(same_mac.begin(), same_mac.end(), index), index);
}

std::vector<const FoundModule*> FoundSite::WithId(const MacAddress& id) const {
  std::vector<const FoundModule*> found;
  if (const auto where = by_id_.find(id); where != by_id_.end()) {
    for (const std::size_t index : where->second) found.push_back(&modules_[index]);
  }
  return found;
}

std::size_t FoundSite::ShareCount(const FoundModule& module) const {
  const auto where = by_id_.find(module.ModuleId());
  return where == by_id_.end() ? 0 : where->second.size();
}

std::vector<const FoundModule*> FoundSite::WithModuleMac(const MacAddress& mac) const {
  std::vector<const FoundModule*> found;
  if (const auto where = by_module_mac_.find(mac); where != by_module_mac_.end()) {
    for (const std::size_t index : where->second) found.push_back(&modules_[index]);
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

namespace {

// The window's search, telling the host where the window's status line
// changes; every answer goes to the site.
class SiteSearch {
 public:
  SiteSearch(ExchangeHost& host, FoundSite& site, const EnoughTest& enough,
             const ExchangeHost::Receiver& others)
      : host_(host),
        site_(site),
        enough_(enough),
        others_(others),
        timer_(host.MakeTimer(std::chrono::milliseconds(Exchange::kTimerPeriodMs))),
        exchange_(host.Link(), *timer_),
        last_answers_timer_(host.MakeTimer(kLastAnswersWait)) {
    timer_->SetTickHandler([this] { OnTick(); });
    last_answers_timer_->SetTickHandler([this] {
      last_answers_timer_->Stop();
      reading_last_answers_ = false;
      ended_ = true;
    });
  }

  void Start() {
    host_.Link().Open();
    host_.Tell({.kind = ExchangeEvent::Kind::Started, .exchange = ExchangeKind::Search});
    exchange_.Start(request_);
  }
  void OnDatagram(std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
    if (!exchange_.Running() && !reading_last_answers_) return;
    const auto answer = datagram.first(std::min(datagram.size(), kFrameLength));
    const ModuleFrame frame = ModuleFrame::FromDatagram(answer);
    if (ReplyCode(frame) != REPLY_SEARCH) {
      if (others_) others_(datagram, origin);
      return;
    }
    const std::size_t before = site_.Modules().size();
    site_.Take(frame, answer.size(), origin);
    if (site_.Modules().size() > before && enough_ && enough_(site_)) ended_ = true;
  }
  bool Ended() const { return ended_; }
  void Stop() {
    if (exchange_.Running()) exchange_.Stop();
    last_answers_timer_->Stop();
    reading_last_answers_ = false;
  }

 private:
  void OnTick() {
    if (!exchange_.Running()) return;
    const Exchange::Tick tick = exchange_.OnTick();
    if (tick.expired) {
      exchange_.Stop();
      // The window counts the IDs its table holds, 255 at the most.
      const std::size_t found = std::min<std::size_t>(site_.IdCount(), kWindowTableRecords);
      host_.Tell({.kind = ExchangeEvent::Kind::SearchEnded,
                  .exchange = ExchangeKind::Search,
                  .found = found});
      // The answers to the last send are the modules' latest word: without
      // them a change made just before it would be set back.
      reading_last_answers_ = true;
      last_answers_timer_->Start();
    }
    if (tick.first_failure) throw *tick.failure;
  }

  ExchangeHost& host_;
  FoundSite& site_;
  const EnoughTest& enough_;
  const ExchangeHost::Receiver& others_;
  // What the exchange sends, kept for its run.
  const ModuleFrame request_ = BuildSearchRequest();
  std::unique_ptr<TickingTimer> timer_;
  Exchange exchange_;
  std::unique_ptr<TickingTimer> last_answers_timer_;
  bool reading_last_answers_ = false;
  bool ended_ = false;
};

}  // namespace

FoundSite SearchSite(ExchangeHost& host, const EnoughTest& enough,
                     const ExchangeHost::Receiver& others) {
  FoundSite site;
  SiteSearch search(host, site, enough, others);
  host.TakeWaiting();
  host.SetReceiver([&search](std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
    search.OnDatagram(datagram, origin);
  });
  const auto finish = [&] {
    search.Stop();
    host.SetReceiver(nullptr);
  };
  try {
    search.Start();
    host.RunUntil([&search] { return search.Ended(); }, kSearchGuard);
  } catch (...) {
    finish();
    throw;
  }
  if (!search.Ended() && host.Interrupted()) site.MarkCutShort();
  finish();
  return site;
}

EnoughTest AllAnsweredWhole(std::set<MacAddress> ids,
                            std::function<void(std::size_t seen, std::size_t all)> progress) {
  const std::size_t all = ids.size();
  return [awaited = std::move(ids), all,
          progress = std::move(progress)](const FoundSite& found) mutable {
    const FoundModule& newest = found.Modules().back();
    if (newest.Complete()) awaited.erase(newest.ModuleId());
    if (progress) progress(all - awaited.size(), all);
    return awaited.empty();
  };
}

}  // namespace vorlanth
