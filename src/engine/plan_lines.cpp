#include "engine/plan_lines.h"

#include <algorithm>
#include <map>

namespace vorlanth {

std::vector<ResolvedLine> ResolvePlan(std::span<const PlanLine* const> lines,
                                      const FoundSite& site) {
  std::vector<ResolvedLine> resolved;
  resolved.reserve(lines.size());
  std::map<const FoundModule*, int> line_of;
  for (const PlanLine* entry : lines) {
    ResolvedLine& line = resolved.emplace_back(
        ResolveEntry(*entry, Resolve(site, entry->id, entry->id ? std::nullopt : entry->mac)));
    const FoundModule* module = line.resolution.module;
    if (module == nullptr) continue;
    if (const auto [first, added] = line_of.emplace(module, entry->line); !added) {
      line.same_module_as = first->second;
    }
  }
  return resolved;
}

ResolvedLine ResolveEntry(const PlanLine& entry, Resolution resolution) {
  ResolvedLine line;
  line.entry = &entry;
  line.resolution = std::move(resolution);
  const FoundModule* module = line.resolution.module;
  if (line.resolution.state != Resolution::State::Found) return line;
  line.differences = Differences(module->answer, entry.planned);
  if (!line.differences.empty()) line.settings = SettingsFor(module->answer, entry.planned);
  return line;
}

std::vector<PlannedModule> PlannedChanges(const std::vector<ResolvedLine>& lines) {
  std::vector<PlannedModule> changes;
  for (const ResolvedLine& line : lines) {
    if (!line.settings || line.same_module_as != 0) continue;
    const PlannedSettings& planned = line.entry->planned;
    changes.push_back({line.entry->line, line.resolution.module, *line.settings,
                       planned.ip.has_value(), planned.mask.has_value()});
  }
  return changes;
}

const ResolvedLine* FirstOfUnknownAddress(const std::vector<ResolvedLine>& lines) {
  for (const ResolvedLine& line : lines) {
    const Resolution& resolution = line.resolution;
    if (resolution.state == Resolution::State::NotFound) return &line;
    if (resolution.module != nullptr && !resolution.module->ShownIp()) return &line;
  }
  return nullptr;
}

std::optional<MacDisagreement> IdAndMacDisagreement(const PlanLine& entry,
                                                    const FoundModule& module,
                                                    const FoundSite& site) {
  if (!entry.id || !entry.mac || !module.HasModuleMac() || module.ModuleMac() == *entry.mac) {
    return std::nullopt;
  }
  const auto named_by_mac = site.WithModuleMac(*entry.mac);
  return MacDisagreement{.id = *entry.id,
                         .planned_mac = *entry.mac,
                         .module_mac = module.ModuleMac(),
                         .mac_is_of = named_by_mac.empty() ? nullptr : named_by_mac.front()};
}

NothingToChangeTest::NothingToChangeTest(std::span<const PlanLine* const> lines,
                                         PlannedFor planned_for)
    : planned_for_(std::move(planned_for)),
      pending_(lines.size(), true),
      pending_count_(lines.size()) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const PlanLine& line = *lines[i];
    if (line.id) by_id_.emplace_back(*line.id, i);
    if (!line.id && line.mac) by_mac_.emplace_back(*line.mac, i);
  }
  std::sort(by_id_.begin(), by_id_.end());
  std::sort(by_mac_.begin(), by_mac_.end());
}

bool NothingToChangeTest::operator()(const FoundSite& site) {
  const FoundModule& newest = site.Modules().back();
  Settle(by_id_, newest.ModuleId(), newest);
  if (newest.HasModuleMac()) Settle(by_mac_, newest.ModuleMac(), newest);
  return !must_search_on_ && pending_count_ == 0;
}

void NothingToChangeTest::Settle(const Index& index, const MacAddress& key,
                                 const FoundModule& module) {
  const auto lines =
      std::equal_range(index.begin(), index.end(), std::pair(key, std::size_t{0}),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto it = lines.first; it != lines.second; ++it) {
    const std::size_t line = it->second;
    if (!pending_[line]) {
      // A second module for a line: which is meant must be sorted out.
      must_search_on_ = true;
      continue;
    }
    pending_[line] = false;
    --pending_count_;
    if (!module.Complete() || !Differences(module.answer, planned_for_(line, module)).empty()) {
      must_search_on_ = true;
    }
  }
}

}  // namespace vorlanth
