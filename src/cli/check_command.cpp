// vorlanth-cli check: the site's problems, and a plan's, without
// configuring anything.
#include <map>
#include <nlohmann/json.hpp>

#include "cli/command_support.h"
#include "cli/csv.h"
#include "cli/module_id.h"
#include "cli/module_values.h"

namespace vorlanth::cli {
namespace {

// One problem, as the outputs list it.
struct Problem {
  // Holds string literals only, so nothing owns or frees it. Problems are built by position from
  // braces, so the order of these fields matters.
  const char* keyword;   // stable, for scripts
  bool refuses = false;  // a plan with it would be refused
  int line = 0;          // the plan line, or 0
  std::string id;
  std::string text;
};

// Has no default case, so a compiler that checks switches over enums can point out a finding added
// without a keyword. IncompleteAnswer breaks out to the final return, which also gives a value
// outside the enum a keyword.
const char* Keyword(Finding finding) {
  switch (finding) {
    case Finding::IpOfAnotherModule:
      return "ip of another module";
    case Finding::IpOfThisPc:
      return "ip of this pc";
    case Finding::IpNotForAModule:
      return "ip not for a module";
    case Finding::IpIsSubnetAddress:
      return "ip is a subnet address";
    case Finding::MaskNotContiguous:
      return "mask not contiguous";
    case Finding::KeptMaskNotContiguous:
      return "kept mask not contiguous";
    case Finding::GatewayOutsideSubnet:
      return "gateway outside subnet";
    case Finding::NtpUnreachable:
      return "ntp server unreachable";
    case Finding::SharedId:
      return "shared id";
    case Finding::SharedIp:
      return "shared ip";
    case Finding::OnPcAddress:
      return "module on pc address";
    case Finding::IncompleteAnswer:
      break;
  }
  return "incomplete answer";
}

// Serves the findings of both audits, the site's and the plan's. It reads the module's ID through
// the pointer, so the finding must have a module.
Problem ProblemOf(const AuditFinding& finding, Language language) {
  return {Keyword(finding.finding), Refuses(finding.finding), finding.line,
          ModuleIdText(finding.module->Id()), FindingText(finding, language)};
}

// What the plan's lines would meet: modules not found, shared or short, two
// lines for one module, and what configuring the rest would cause.
void AddPlanProblems(const Plan& plan, const FoundSite& site, const std::vector<LocalAddress>& pc,
                     Language language, std::vector<Problem>& problems) {
  std::vector<PlannedModule> changes;
  std::map<const FoundModule*, int> line_of;
  for (const PlanEntry& entry : plan.entries) {
    // The MAC is passed only when the entry has no ID: an entry with both is looked up by its ID
    // alone.
    const Resolution resolution = Resolve(site, entry.id, entry.id ? std::nullopt : entry.mac);
    const std::string name = ModuleIdText(entry.id ? *entry.id : entry.mac.value_or(MacAddress{}));
    switch (resolution.state) {
      case Resolution::State::NotFound:
        problems.push_back({"not found", false, entry.line, name, Text(language, Msg::NotFound)});
        // Continues the loop over the entries, not the switch: a line without one whole module
        // never reaches the checks below.
        continue;
      case Resolution::State::Ambiguous:
        problems.push_back(
            {"ambiguous", false, entry.line, name,
             Text(language, Msg::AmbiguousId, std::to_string(resolution.sharing.size()),
                  SharingText(resolution.sharing, language))});
        continue;
      case Resolution::State::Incomplete:
        // Names the module by the ID it was found with, where the two cases above can only repeat
        // what the plan wrote.
        problems.push_back(
            {"incomplete", false, entry.line, ModuleIdText(resolution.module->Id()),
             Text(language, Msg::IncompleteAnswer, std::to_string(resolution.module->length))});
        continue;
      case Resolution::State::Found:
        break;
    }
    const FoundModule* module = resolution.module;
    if (const auto [first, added] = line_of.emplace(module, entry.line); !added) {
      problems.push_back({"same module twice", true, entry.line, ModuleIdText(module->Id()),
                          Text(language, Msg::SameModuleTwice, ModuleIdText(module->Id()),
                               std::to_string(first->second))});
      continue;
    }
    // Tested after the line is noted above, so a line that changes nothing still counts as the
    // module's first, but adds nothing to the audit.
    if (Differences(module->answer, entry.planned).empty()) continue;
    changes.push_back({entry.line, module, SettingsFor(module->answer, entry.planned),
                       entry.planned.ip.has_value(), entry.planned.mask.has_value()});
  }
  for (const AuditFinding& finding : AuditPlan(changes, site, pc)) {
    problems.push_back(ProblemOf(finding, language));
  }
}

std::string LineText(int line) { return line > 0 ? std::to_string(line) : std::string(); }

std::string ProblemsTable(const std::vector<Problem>& problems, Language language) {
  std::vector<std::vector<std::string>> rows = {{Text(language, Msg::ColumnLine),
                                                 Text(language, Msg::ColumnId),
                                                 Text(language, Msg::ColumnProblem)}};
  for (const Problem& problem : problems) {
    rows.push_back({LineText(problem.line), problem.id, problem.text});
  }
  return AlignedTable(rows);
}

// The header row is written even when there are no problems, so a script can read the output the
// same way.
std::string ProblemsCsv(const std::vector<Problem>& problems) {
  std::string csv = CsvRow({"severity", "problem", "line", "id", "text"});
  for (const Problem& problem : problems) {
    csv += CsvRow({problem.refuses ? "refusal" : "warning", problem.keyword, LineText(problem.line),
                   problem.id, problem.text});
  }
  return csv;
}

std::string ProblemsJson(const std::vector<Problem>& problems) {
  auto list = nlohmann::ordered_json::array();
  for (const Problem& problem : problems) {
    // Stays null for a problem that belongs to no plan line, where the table and the CSV leave the
    // cell empty.
    nlohmann::ordered_json line = nullptr;
    if (problem.line > 0) line = problem.line;
    list.push_back({{"severity", problem.refuses ? "refusal" : "warning"},
                    {"problem", problem.keyword},
                    {"line", line},
                    {"id", problem.id},
                    {"text", problem.text}});
  }
  return list.dump(2) + "\n";
}

}  // namespace

int RunCheck(Console& console, const CheckOptions& options) {
  const Language language = console.language;
  std::optional<Plan> plan;
  // The plan is read before the session is opened, so a rejected one ends the command before any
  // search. Without a plan file only the site is checked.
  if (!options.plan_file.empty()) {
    plan = ReadCheckedPlan(console, options.plan_file);
    if (!plan) return kExitRejected;
  }
  auto session = OpenSession(console);
  const FoundSite site = SearchWithProgress(*session, console, nullptr);
  // Must come before the audits: a search cut short could make modules that are there look
  // missing.
  if (const int signal = StopSignal(console); signal != 0) {
    SayError(console, Text(language, Msg::SearchInterrupted));
    return SignalStatus(signal);
  }

  const auto pc = PcAddresses(console);
  std::vector<Problem> problems;
  for (const AuditFinding& finding : AuditSite(site, pc)) {
    problems.push_back(ProblemOf(finding, language));
  }
  if (plan) AddPlanProblems(*plan, site, pc, language, problems);

  const OutputFormat format =
      options.format.value_or(console.out_is_terminal ? OutputFormat::Table : OutputFormat::Csv);
  switch (format) {
    case OutputFormat::Table:
      // A table without problems is left out altogether, while CSV still gives its header and JSON
      // an empty array.
      if (!problems.empty()) console.out << ProblemsTable(problems, language);
      break;
    case OutputFormat::Csv:
      console.out << ProblemsCsv(problems);
      break;
    case OutputFormat::Json:
      console.out << ProblemsJson(problems);
      break;
  }
  // Flushed before the closing message, so that the data is not still buffered when that message
  // appears.
  console.out << std::flush;
  if (problems.empty()) {
    console.Say(Text(language, Msg::CheckNone, std::to_string(site.Modules().size())));
    return kExitDone;
  }
  console.Say(Text(language, Msg::CheckSome, std::to_string(problems.size())));
  // Any problem leads here, a mere warning too: the severity is told in the CSV and JSON output,
  // not by the exit status.
  return kExitSomeFailed;
}

}  // namespace vorlanth::cli
