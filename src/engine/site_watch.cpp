#include "engine/site_watch.h"

#include <algorithm>

#include "engine/audit.h"
#include "engine/module_id.h"

namespace vorlanth {
namespace {

ChangeAuthor SomeoneElse(const WatchEvent&) { return {}; }

// The field a shared-identity finding is about, and the value shared.
std::optional<std::pair<std::string, std::string>> SharedField(const AuditFinding& finding) {
  const ModuleValueTexts values = ValuesOf(finding.module->answer, finding.module->length);
  switch (finding.finding) {
    case Finding::SharedId:
      return std::pair<std::string, std::string>{"id", values.id};
    case Finding::SharedIp:
      return std::pair<std::string, std::string>{FieldName(SettingField::Ip), values.ip};
    case Finding::SharedModuleMac:
      return std::pair<std::string, std::string>{"mac", values.mac};
    case Finding::SharedName:
      return std::pair<std::string, std::string>{FieldName(SettingField::Name), values.name};
    default:
      return std::nullopt;
  }
}

}  // namespace

SiteWatch::SiteWatch(int missing_after, std::vector<PlanLine> plan, ChangeCause cause)
    : missing_after_(std::max(1, missing_after)),
      plan_(std::move(plan)),
      cause_(cause ? std::move(cause) : ChangeCause(SomeoneElse)) {}

std::vector<WatchEvent> SiteWatch::TakeRound(const FoundSite& site) {
  std::vector<WatchEvent> events;
  std::set<Key> seen;
  for (const FoundModule& module : site.Modules()) {
    const ModuleValueTexts values = ValuesOf(module.answer, module.length);
    seen.insert({values.id, values.mac});
    TakeModule(module, events);
  }
  CountMissing(seen, events);

  // What lasts from round to round is told when it starts, not every round.
  std::vector<WatchEvent> problems;
  AddPlanProblems(site, problems);
  AddSharedIdentities(site, problems);
  standing_problems_ = problems;
  decltype(standing_) standing;
  for (WatchEvent& problem : problems) {
    const auto key = StandingKey(problem);
    if (!standing_.contains(key)) events.push_back(std::move(problem));
    standing.insert(key);
  }
  standing_ = std::move(standing);
  baseline_taken_ = true;
  return events;
}

std::vector<SiteWatch::Watched> SiteWatch::KnownModules() const {
  std::vector<Watched> modules;
  modules.reserve(known_.size());
  for (const auto& [key, known] : known_)
    modules.push_back({known.values, known.missed, known.gone});
  return modules;
}

SiteWatch::Memory SiteWatch::Remember() const {
  return {KnownModules(), baseline_taken_, standing_problems_};
}

void SiteWatch::Restore(const Memory& memory) {
  known_.clear();
  for (const Watched& module : memory.known) {
    known_[{module.values.id, module.values.mac}] =
        Known{module.values, module.missed, module.gone};
  }
  baseline_taken_ = memory.baseline_taken;
  standing_problems_ = memory.standing;
  standing_.clear();
  for (const WatchEvent& problem : standing_problems_) standing_.insert(StandingKey(problem));
}

std::tuple<int, std::string, std::string, std::string, std::string> SiteWatch::StandingKey(
    const WatchEvent& problem) {
  return std::make_tuple(static_cast<int>(problem.kind), problem.id, problem.mac, problem.field,
                         problem.after);
}

void SiteWatch::TakeModule(const FoundModule& module, std::vector<WatchEvent>& events) {
  const ModuleValueTexts values = ValuesOf(module.answer, module.length);
  const Key key{values.id, values.mac};
  const auto known = known_.find(key);
  if (known == known_.end()) {
    // The first round without a plan is what later rounds are held
    // against; with a plan, what it names is expected.
    if (baseline_taken_ && plan_.empty()) {
      events.push_back({WatchEventKind::Appeared, values.id, values.mac});
    }
    known_.emplace(key, Known{values});
    return;
  }
  Known& was = known->second;
  if (was.gone) events.push_back({WatchEventKind::Back, values.id, values.mac});
  for (const SettingField field : kSettingFields) {
    const std::string& before = was.values.Of(field);
    const std::string& after = values.Of(field);
    if (before == after) continue;
    WatchEvent change{WatchEventKind::Changed, values.id, values.mac,
                      FieldName(field),        before,    after};
    change.by = cause_(change);
    events.push_back(std::move(change));
  }
  was = Known{values};
}

void SiteWatch::CountMissing(const std::set<Key>& seen, std::vector<WatchEvent>& events) {
  for (auto& [key, known] : known_) {
    if (seen.contains(key)) continue;
    ++known.missed;
    if (!known.gone && known.missed >= missing_after_) {
      known.gone = true;
      events.push_back({WatchEventKind::Gone, key.first, key.second});
    }
  }
}

void SiteWatch::AddPlanProblems(const FoundSite& site, std::vector<WatchEvent>& problems) {
  if (plan_.empty()) return;
  std::vector<const PlanLine*> lines;
  for (const PlanLine& line : plan_) lines.push_back(&line);
  std::set<const FoundModule*> planned;
  std::size_t missing = 0;
  for (const ResolvedLine& line : ResolvePlan(lines, site)) {
    const Resolution& resolution = line.resolution;
    for (const FoundModule* module : resolution.sharing) planned.insert(module);
    if (resolution.module == nullptr) {
      if (resolution.state == Resolution::State::NotFound) {
        ++missing;
        const std::string id = line.entry->id ? ModuleIdText(*line.entry->id) : std::string();
        const std::string mac = line.entry->mac ? ModuleIdText(*line.entry->mac) : std::string();
        // One an earlier round saw is gone by the rounds it misses, as any.
        if (!WasSeen(id, mac)) problems.push_back({WatchEventKind::PlannedMissing, id, mac});
      }
      continue;
    }
    planned.insert(resolution.module);
    const ModuleValueTexts shown = ValuesOf(resolution.module->answer, resolution.module->length);
    const ModuleValueTexts wanted = TextsOf(line.entry->planned);
    for (const SettingField field : line.differences) {
      problems.push_back({WatchEventKind::DiffersFromPlan, shown.id, shown.mac, FieldName(field),
                          wanted.Of(field), shown.Of(field)});
    }
  }
  planned_missing_ = missing;
  for (const FoundModule& module : site.Modules()) {
    if (planned.contains(&module)) continue;
    const ModuleValueTexts values = ValuesOf(module.answer, module.length);
    problems.push_back({WatchEventKind::Unplanned, values.id, values.mac});
  }
}

bool SiteWatch::WasSeen(const std::string& id, const std::string& mac) const {
  return std::any_of(known_.begin(), known_.end(), [&](const auto& known) {
    return id.empty() ? known.first.second == mac : known.first.first == id;
  });
}

void SiteWatch::AddSharedIdentities(const FoundSite& site,
                                    std::vector<WatchEvent>& problems) const {
  for (const AuditFinding& finding : AuditSite(site, {})) {
    const auto shared = SharedField(finding);
    if (!shared) continue;
    const ModuleValueTexts values = ValuesOf(finding.module->answer, finding.module->length);
    std::string others;
    for (const FoundModule* other : finding.others) {
      if (!others.empty()) others += ' ';
      others += ModuleIdText(other->ModuleId());
    }
    problems.push_back(
        {WatchEventKind::Shared, values.id, values.mac, shared->first, others, shared->second});
  }
}

}  // namespace vorlanth
