#include "cli/commands/command_support.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "cli/output/report.h"
#include "cli/plan/file_io.h"
#include "engine/module_id.h"
#include "engine/settings.h"
#include "net/local_addresses.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {

void Console::Say(const std::string& line) {
  Status({});
  err << line << '\n';
}

void Console::Status(const std::string& text) {
  if (!err_is_terminal) return;
  const std::size_t width = DisplayWidth(text);
  std::string line = "\r" + text;
  if (width < status_width) line.append(status_width - width, ' ');
  if (text.empty()) line += '\r';
  err << line << std::flush;
  status_width = width;
}

std::unique_ptr<Session> OpenSession(Console& console) {
  return std::make_unique<Session>(Session::Options{console.diagnostics, console.local_port,
                                                    console.language, console.interrupt});
}

FoundSite SearchWithProgress(Session& session, Console& console, const EnoughTest& enough) {
  console.Status(Text(console.language, Txt::SearchProgress, "0"));
  FoundSite site = SearchSite(session, [&](const FoundSite& found) {
    console.Status(
        Text(console.language, Txt::SearchProgress, std::to_string(found.Modules().size())));
    return enough && enough(found);
  });
  console.Status({});
  return site;
}

bool ReportResolution(Console& console, const std::string& named, const Resolution& resolution) {
  const Language language = console.language;
  switch (resolution.state) {
    case Resolution::State::Found:
      return true;
    case Resolution::State::NotFound:
      SayError(console, named + ": " + OutcomeText(Outcome::NotFound, language) + ": " +
                            Text(language, Txt::NotFound));
      return false;
    case Resolution::State::Ambiguous:
      SayError(console, named + ": " + OutcomeText(Outcome::Ambiguous, language) + ": " +
                            AmbiguityText(resolution, language));
      return false;
    case Resolution::State::Incomplete:
      break;
  }
  SayError(console,
           named + ": " + OutcomeText(Outcome::Incomplete, language) + ": " +
               Text(language, Txt::IncompleteAnswer, std::to_string(resolution.module->length)));
  return false;
}

std::string VerdictDetail(const Verdict& verdict, Language language) {
  if (verdict.confirmed_without_reply) return Text(language, Txt::ConfirmedWithoutReply);
  if (!verdict.mismatches.empty()) {
    std::string mismatches = MismatchText(verdict.mismatches, language);
    if (verdict.outcome != Outcome::Timeout) return mismatches;
    return Text(language, Txt::SearchAfterTimeout, mismatches);
  }
  if (verdict.outcome != Outcome::NotConfirmed) return {};
  if (verdict.answers_after == 0) return Text(language, Txt::NotSeenAfter);
  return Text(language, Txt::SeveralAfter, std::to_string(verdict.answers_after));
}

std::string EntryName(const PlanLine& entry) {
  return ModuleIdText(entry.id ? *entry.id : entry.mac.value_or(MacAddress{}));
}

std::vector<ListedModule> ListedModules(const FoundSite& site, const ModuleScope& scope) {
  std::vector<const FoundModule*> chosen;
  for (const FoundModule& module : site.Modules()) {
    if (scope.Contains(module)) chosen.push_back(&module);
  }
  // By address, then ID, so that two lists of one site compare line by line;
  // a module whose answer stopped short of its address last.
  const auto key = [](const FoundModule* module) {
    const bool has_ip = DatagramHolds(module->length, kIpOffset, kAddressLength);
    return std::make_tuple(
        !has_ip, has_ip ? AddressNumber(AddressAt(module->answer, kIpOffset)) : 0, module->Id());
  };
  std::stable_sort(chosen.begin(), chosen.end(),
                   [&key](const FoundModule* a, const FoundModule* b) { return key(a) < key(b); });
  std::vector<ListedModule> listed;
  listed.reserve(chosen.size());
  for (const FoundModule* module : chosen) {
    listed.push_back({ValuesOf(module->answer, module->length), module->length,
                      site.ShareCount(*module), OriginText(module->origin)});
  }
  return listed;
}

std::string SharingText(const std::vector<const FoundModule*>& modules, Language language) {
  std::string text;
  for (const FoundModule* module : modules) {
    if (!text.empty()) text += ", ";
    const std::string mac = module->HasModuleMac() ? ModuleMacText(module->answer) : "?";
    text += Text(language, Txt::ModuleWhere, mac, OriginText(module->origin));
  }
  return text;
}

std::string AmbiguityText(const Resolution& resolution, Language language) {
  const auto& sharing = resolution.sharing;
  const std::string count = std::to_string(sharing.size());
  const bool one_mac =
      !sharing.empty() && std::all_of(sharing.begin(), sharing.end(), [&](const FoundModule* m) {
        return m->HasModuleMac() && m->ModuleMac() == sharing.front()->ModuleMac();
      });
  if (!one_mac) return Text(language, Txt::AmbiguousId, count, SharingText(sharing, language));
  std::string ids;
  for (const FoundModule* module : sharing) {
    if (!ids.empty()) ids += ", ";
    ids += Text(language, Txt::IdWhere, ModuleIdText(module->Id()), OriginText(module->origin));
  }
  return Text(language, Txt::AmbiguousModuleMac, count, ModuleMacText(sharing.front()->answer),
              ids);
}

namespace {

std::string ModuleName(const FoundModule* module) { return ModuleIdText(module->Id()); }

std::string ModuleList(const AuditFinding& finding) {
  std::string text = ModuleName(finding.module);
  for (const FoundModule* other : finding.others) text += ", " + ModuleName(other);
  return text;
}

}  // namespace

std::string FindingText(const AuditFinding& finding, Language language) {
  const std::string module = ModuleName(finding.module);
  switch (finding.finding) {
    case Finding::IpOfAnotherModule: {
      std::string others;
      for (const FoundModule* other : finding.others) {
        others += (others.empty() ? "" : ", ") + ModuleName(other);
      }
      return Text(language, Txt::FindingIpOfAnotherModule, finding.address, module, others);
    }
    case Finding::IpOfThisPc:
      return Text(language, Txt::FindingIpOfThisPc, finding.address, module, finding.adapter);
    case Finding::IpNotForAModule:
      return Text(language, Txt::FindingIpNotForAModule, finding.address, module);
    case Finding::IpIsSubnetAddress:
      return Text(language, Txt::FindingIpIsSubnetAddress, finding.address, module);
    case Finding::MaskNotContiguous:
      return Text(language, Txt::FindingMaskNotContiguous, finding.address, module);
    case Finding::KeptMaskNotContiguous:
      return Text(language, Txt::FindingKeptMaskNotContiguous, finding.address, module);
    case Finding::GatewayOutsideSubnet:
      return Text(language, Txt::FindingGatewayOutsideSubnet, finding.address, module);
    case Finding::NtpUnreachable:
      return Text(language, Txt::FindingNtpUnreachable, finding.address, module);
    case Finding::SharedId: {
      std::vector<const FoundModule*> all = {finding.module};
      all.insert(all.end(), finding.others.begin(), finding.others.end());
      return Text(language, Txt::FindingSharedId, std::to_string(all.size()), module,
                  SharingText(all, language));
    }
    case Finding::SharedIp:
      return Text(language, Txt::FindingSharedIp, ModuleList(finding), finding.address);
    case Finding::OnPcAddress:
      return Text(language, Txt::FindingOnPcAddress, module, finding.address, finding.adapter);
    case Finding::NtpNotAServer:
      return Text(language, Txt::FindingNtpNotAServer, finding.address, module);
    case Finding::GatewayIsOwnAddress:
      return Text(language, Txt::FindingGatewayIsOwnAddress, finding.address, module);
    case Finding::IntervalZero:
      return Text(language, Txt::FindingIntervalZero, finding.address, module);
    case Finding::SharedModuleMac:
      return Text(language, Txt::FindingSharedModuleMac, ModuleList(finding),
                  ModuleMacText(finding.module->answer));
    case Finding::SharedName:
      return Text(language, Txt::FindingSharedName, ModuleList(finding),
                  ValuesOf(finding.module->answer, finding.module->length).name);
    case Finding::NameLikeFormula:
      return Text(language, Txt::FindingNameLikeFormula, module,
                  ValuesOf(finding.module->answer, finding.module->length).name);
    case Finding::MaskZero:
      return Text(language, Txt::FindingMaskZero, finding.address, module);
    case Finding::IncompleteAnswer:
      break;
  }
  return Text(language, Txt::FindingIncompleteAnswer, module,
              std::to_string(finding.module->length));
}

bool PassesAudit(Console& console, const std::vector<PlannedModule>& changes, const FoundSite& site,
                 const std::function<void(const AuditFinding&, const std::string&)>& tell) {
  bool refused = false;
  for (const AuditFinding& finding : AuditPlan(changes, site, PcAddresses(console))) {
    tell(finding, FindingText(finding, console.language));
    refused = refused || Refuses(finding.finding);
  }
  if (refused) SayError(console, Text(console.language, Txt::AuditRefused));
  return !refused;
}

namespace {

// Says a plan file's notes, then its rejections and how many there were;
// false when there were any.
bool SayNotesAndRejections(Console& console, const std::string& file,
                           const std::vector<PlanMessage>& notes,
                           const std::vector<PlanMessage>& rejections) {
  for (const PlanMessage& note : notes) console.Say(MessageText(file, note));
  if (rejections.empty()) return true;
  for (const PlanMessage& rejection : rejections) console.Say(MessageText(file, rejection));
  SayError(console, Text(console.language, Txt::PlanRejected, std::to_string(rejections.size())));
  return false;
}

// Reads a plan or report file with `read`, saying what it notes and
// rejects; nothing when it cannot be read or was rejected.
std::optional<Plan> ReadAndSay(Console& console, const std::string& file,
                               const std::function<Plan(std::string_view)>& read) {
  const Language language = console.language;
  std::string error;
  const auto bytes = ReadWholeFile(file, error);
  if (!bytes) {
    SayError(console, Text(language, Txt::CannotRead, file, error));
    return std::nullopt;
  }
  Plan plan = read(*bytes);
  if (!SayNotesAndRejections(console, file, plan.notes, plan.rejections)) return std::nullopt;
  return plan;
}

}  // namespace

std::optional<Plan> ReadCheckedReport(Console& console, const std::string& file) {
  const Language language = console.language;
  auto plan = ReadAndSay(console, file, [language](std::string_view bytes) {
    return ReadReportAsPlan(bytes, language, RunAgain);
  });
  if (!plan) return std::nullopt;
  if (plan->entries.empty() && plan->rows_done == 0) {
    SayError(console, Text(language, Txt::EmptyPlan, file));
    return std::nullopt;
  }
  return plan;
}

std::optional<Plan> ReadCheckedPlan(Console& console, const std::string& file) {
  const Language language = console.language;
  auto read = ReadAndSay(console, file,
                         [language](std::string_view bytes) { return ReadPlan(bytes, language); });
  if (!read) return std::nullopt;
  Plan plan = std::move(*read);
  if (plan.entries.empty()) {
    SayError(console, Text(language, Txt::EmptyPlan, file));
    return std::nullopt;
  }
  // A report, or a list of IDs, given for a plan would set nothing and so
  // report every module unchanged.
  if (std::all_of(plan.setting_columns.begin(), plan.setting_columns.end(),
                  [](int column) { return column == 0; })) {
    SayError(console, Text(language, Txt::PlanSetsNothing, file));
    return std::nullopt;
  }
  return plan;
}

std::vector<std::string> NamesShownFor(const FoundSite& site, const PlanEntry& entry) {
  const Resolution resolution = Resolve(site, entry.id, entry.id ? std::nullopt : entry.mac);
  std::vector<const FoundModule*> modules = resolution.sharing;
  if (resolution.module != nullptr) modules = {resolution.module};
  std::vector<std::string> names;
  names.reserve(modules.size());
  for (const FoundModule* module : modules) {
    names.push_back(ValuesOf(module->answer, module->length).name);
  }
  return names;
}

PlannedSettings PlannedFor(const PlanEntry& entry, const FoundModule& module) {
  PlannedSettings planned = entry.planned;
  if (ShowsModulesName(entry, {ValuesOf(module.answer, module.length).name})) planned.name.reset();
  return planned;
}

bool SettleNamesOrRefuse(Console& console, const std::string& file, Plan& plan,
                         const FoundSite& site) {
  const SettledNames settled =
      SettleNameCells(plan, [&site](const PlanEntry& entry) { return NamesShownFor(site, entry); });
  return SayNotesAndRejections(console, file, settled.notes, settled.rejections);
}

std::vector<LocalAddress> PcAddresses(Console& console) {
  std::string error;
  auto addresses = ListLocalAddresses(error);
  if (!error.empty()) SayError(console, error);
  return addresses;
}

int StopSignal(const Console& console) {
  return console.interrupt != nullptr ? console.interrupt->load() : 0;
}

bool OpenOutputFile(Console& console, ReplacingFile& file, const std::string& path) {
  std::string error;
  if (!file.Open(path, error)) {
    SayError(console, file.Problem() == FileProblem::HeldOpen
                          ? Text(console.language, Txt::HeldOpen, path)
                          : Text(console.language, Txt::CannotWrite, path, error));
    return false;
  }
  for (const std::string& partial : file.LeftBehind()) {
    console.Say(Text(console.language, Txt::PartialLeftBehind, partial));
  }
  return true;
}

bool CommitOutputFile(Console& console, ReplacingFile& file, const std::string& path) {
  std::string error;
  if (file.Commit(error)) return true;
  SayError(console, file.KeptAs().empty()
                        ? Text(console.language, Txt::CannotWrite, path, error)
                        : Text(console.language, Txt::KeptBeside, path, error, file.KeptAs()));
  return false;
}

void SayIfChangedDuringSearch(Console& console, const FoundModule& module) {
  if (!module.settings_changed) return;
  console.Say(ModuleIdText(module.Id()) + ": " + Text(console.language, Txt::ChangedDuringSearch));
}

void SayError(Console& console, const std::string& text) { console.Say("vorlanth-cli: " + text); }

}  // namespace vorlanth::cli
