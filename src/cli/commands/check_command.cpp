// vorlanth-cli check: the site's problems, and a plan's, without
// configuring anything.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/commands/audit_gate.h"
#include "cli/commands/command_support.h"
#include "cli/output/finding_texts.h"
#include "cli/output/listed_modules.h"
#include "cli/output/output.h"
#include "cli/output/output_file.h"
#include "cli/output/resolution_texts.h"
#include "cli/plan/checked_plan.h"
#include "cli/plan/csv.h"
#include "engine/address_order.h"
#include "engine/module_id.h"
#include "engine/settings.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {
namespace {

// One problem, as the outputs list it.
struct Problem {
  const char* keyword;   // stable, for scripts
  bool refuses = false;  // a plan with it would be refused
  int line = 0;          // the plan line, or 0
  std::string id;
  std::string text;
};

// The text without the word the severity column already says.
std::string WithoutWarningWord(std::string text, Language language) {
  const std::string word = Text(language, Txt::WarningWord);
  if (text.starts_with(word)) text.erase(0, word.size());
  return text;
}

Problem ProblemOf(const AuditFinding& finding, Language language) {
  // What a module the search found holds refuses no plan.
  return {.keyword = TraitsOf(finding.finding).keyword,
          .refuses = finding.line != 0 && Refuses(finding.finding),
          .line = finding.line,
          .id = ModuleIdText(finding.module->ModuleId()),
          .text = FindingText(finding, language)};
}

// The refusal apply's address order would make: modules that swap
// addresses with no free one to do it through. The moves that would wait
// are left out as apply leaves them out, and said as apply says them.
void AddOrderProblem(const std::vector<ResolvedLine>& lines,
                     const std::vector<PlannedModule>& changes, const FoundSite& site,
                     const std::vector<LocalAddress>& pc, Language language,
                     std::vector<Problem>& problems) {
  std::vector<AddressMove> moves;
  std::vector<const FoundModule*> moved;
  for (const PlannedModule& change : changes) {
    moves.push_back(MoveOf(*change.module, change.settings));
    moved.push_back(change.module);
  }
  const ResolvedLine* unknown = FirstOfUnknownAddress(lines);
  const auto held = HeldMoves(moves, moved, site, unknown != nullptr);
  // A plan refused already is not run at all: no move of it is held.
  const bool refused = std::any_of(problems.begin(), problems.end(),
                                   [](const Problem& problem) { return problem.refuses; });
  std::vector<const PlannedModule*> going;
  std::vector<AddressMove> going_moves;
  std::vector<ModuleSettings> planned;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (held[i]) {
      if (refused) continue;
      // Said in apply's words: a move apply would not start.
      const std::string ip = DottedAddressText(changes[i].settings.ip);
      const FoundModule* holder = held[i]->holder;
      problems.push_back(
          {.keyword = "move held",
           .refuses = false,
           .line = changes[i].line,
           .id = ModuleIdText(changes[i].module->ModuleId()),
           .text = holder != nullptr
                       ? Text(language, Txt::WaitedFor, ip, ModuleIdText(holder->ModuleId()))
                       : Text(language, Txt::HeldForUnknownAddress, ip,
                              unknown->resolution.module != nullptr
                                  ? ModuleIdText(unknown->resolution.module->ModuleId())
                                  : EntryName(*unknown->entry))});
      continue;
    }
    going.push_back(&changes[i]);
    going_moves.push_back(moves[i]);
    planned.push_back(changes[i].settings);
  }
  const AddressOrder order = OrderAddressMoves(going_moves, TakenAddresses(site, planned, pc));
  if (!order.no_free_address) return;
  const PlannedModule& stuck = *going[*order.no_free_address];
  const std::string id = ModuleIdText(stuck.module->ModuleId());
  problems.push_back({.keyword = "no free address",
                      .refuses = true,
                      .line = stuck.line,
                      .id = id,
                      .text = Text(language, Txt::NoFreeAddress, id)});
}

// What the plan's lines would meet: modules not found, shared or short, two
// lines for one module, and what configuring the rest would cause.
void AddPlanProblems(const Plan& plan, const FoundSite& site, const std::vector<LocalAddress>& pc,
                     Language language, std::vector<Problem>& problems) {
  const std::vector<ResolvedLine> lines = ResolvePlan(LinesOf(plan), site);
  for (const ResolvedLine& line : lines) {
    const int number = line.entry->line;
    const Resolution& resolution = line.resolution;
    if (resolution.module != nullptr) {
      if (const auto disagreement = IdAndMacDisagreement(*line.entry, *resolution.module, site)) {
        problems.push_back({.keyword = "id and mac disagree",
                            .refuses = true,
                            .line = number,
                            .id = ModuleIdText(disagreement->id),
                            .text = DisagreementText(*disagreement, language)});
      }
    }
    switch (resolution.state) {
      case Resolution::State::NotFound:
        problems.push_back({.keyword = "not found",
                            .refuses = false,
                            .line = number,
                            .id = EntryName(*line.entry),
                            .text = Text(language, Txt::NotFound)});
        continue;
      case Resolution::State::Ambiguous:
        problems.push_back({.keyword = "ambiguous",
                            .refuses = false,
                            .line = number,
                            .id = EntryName(*line.entry),
                            .text = AmbiguityText(resolution, language)});
        continue;
      case Resolution::State::Incomplete:
        problems.push_back({.keyword = "incomplete",
                            .refuses = false,
                            .line = number,
                            .id = ModuleIdText(resolution.module->ModuleId()),
                            .text = Text(language, Txt::IncompleteAnswer,
                                         std::to_string(resolution.module->length))});
        continue;
      case Resolution::State::Found:
        break;
    }
    if (line.same_module_as != 0) {
      const std::string id = ModuleIdText(resolution.module->ModuleId());
      problems.push_back(
          {.keyword = "same module twice",
           .refuses = true,
           .line = number,
           .id = id,
           .text = Text(language, Txt::SameModuleTwice, id, std::to_string(line.same_module_as))});
    }
  }
  const std::vector<PlannedModule> changes = PlannedChanges(lines);
  for (const AuditFinding& finding : AuditPlan(changes, site, pc)) {
    problems.push_back(ProblemOf(finding, language));
  }
  AddOrderProblem(lines, changes, site, pc, language, problems);
}

std::string LineText(int line) { return line > 0 ? std::to_string(line) : std::string(); }

std::string ProblemsTable(const std::vector<Problem>& problems, Language language) {
  std::vector<std::vector<std::string>> rows = {{Text(language, Txt::ColumnLine),
                                                 Text(language, Txt::ColumnId),
                                                 Text(language, Txt::ColumnProblem)}};
  for (const Problem& problem : problems) {
    rows.push_back({LineText(problem.line), problem.id, problem.text});
  }
  return AlignedTable(rows);
}

std::string ProblemsCsv(const std::vector<Problem>& problems, Language language, CsvTarget target) {
  const std::string_view line_end = CsvLineEnd(target);
  std::string csv(target == CsvTarget::File ? kUtf8ByteOrderMark : "");
  csv += CsvRow({"severity", "problem", "line", "id", "text"}, line_end);
  for (const Problem& problem : problems) {
    csv += CsvRow({problem.refuses ? "refusal" : "warning", problem.keyword, LineText(problem.line),
                   problem.id, WithoutWarningWord(problem.text, language)},
                  line_end);
  }
  return csv;
}

WorkbookContent ProblemsWorkbook(const std::vector<Problem>& problems, Language language) {
  WorkbookContent workbook{.sheet_name = "findings",
                           .notes_sheet_name = "notes",
                           .notes_column_head = Text(language, Txt::NotesColumn),
                           .notes_meaning_head = Text(language, Txt::NotesMeaning)};
  workbook.columns = {{"severity", CellType::Text, Text(language, Txt::NoteSeverity)},
                      {"problem", CellType::Text, Text(language, Txt::NoteFinding)},
                      {"line", CellType::Number, Text(language, Txt::NoteLine)},
                      {"id", CellType::Text, Text(language, Txt::NoteId)},
                      {"text", CellType::Text, Text(language, Txt::NoteFindingText)}};
  for (const Problem& problem : problems) {
    workbook.rows.push_back({problem.refuses ? "refusal" : "warning", problem.keyword,
                             LineText(problem.line), problem.id,
                             WithoutWarningWord(problem.text, language)});
  }
  return workbook;
}

std::string ProblemsJson(const std::vector<Problem>& problems, Language language) {
  auto list = nlohmann::ordered_json::array();
  for (const Problem& problem : problems) {
    nlohmann::ordered_json line = nullptr;
    if (problem.line > 0) line = problem.line;
    list.push_back({{"severity", problem.refuses ? "refusal" : "warning"},
                    {"problem", problem.keyword},
                    {"line", line},
                    {"id", problem.id},
                    {"text", WithoutWarningWord(problem.text, language)}});
  }
  return list.dump(2) + "\n";
}

}  // namespace

int RunCheck(Console& console, const CheckOptions& options) {
  const Language language = console.language;
  std::optional<Plan> plan;
  if (!options.plan_file.empty()) {
    plan = ReadCheckedPlan(console, options.plan_file);
    if (!plan) return kExitRejected;
  }
  ReplacingFile file;
  const std::string output_file = options.output_file == "-" ? std::string() : options.output_file;
  const bool to_file = !output_file.empty();
  const bool workbook = WritesWorkbook(output_file, options.format.has_value());
  if (to_file && !OpenOutputFile(console, file, output_file)) return kExitRejected;
  auto session = OpenSession(console);
  const FoundSite site = SearchWithProgress(*session, console, nullptr);
  if (const int signal = StopSignal(console); signal != 0) {
    SayError(console, Text(language, Txt::SearchInterrupted));
    return SignalStatus(signal);
  }

  const auto pc = PcAddresses(console);
  std::vector<Problem> problems;
  for (const AuditFinding& finding : AuditSite(site, pc)) {
    if (options.scope.Contains(*finding.module)) problems.push_back(ProblemOf(finding, language));
  }
  if (plan && !SettleNamesOrRefuse(console, options.plan_file, *plan, site)) return kExitRejected;
  if (plan) AddPlanProblems(*plan, site, pc, language, problems);

  const OutputFormat format = options.format.value_or(
      to_file || !console.out_is_terminal ? OutputFormat::Csv : OutputFormat::Table);
  std::string text;
  if (workbook) {
    auto bytes = WorkbookFor(console, output_file, ProblemsWorkbook(problems, language));
    if (!bytes) return kExitSomeFailed;
    text = std::move(*bytes);
  } else {
    switch (format) {
      case OutputFormat::Table:
        if (!problems.empty()) text = ProblemsTable(problems, language);
        break;
      case OutputFormat::Csv:
        text =
            ProblemsCsv(problems, language, to_file ? CsvTarget::File : CsvTarget::StandardOutput);
        break;
      case OutputFormat::Json:
        text = ProblemsJson(problems, language);
        break;
    }
  }
  if (to_file && !site.Modules().empty()) {
    // As a search's list: written only when something answered.
    std::string error;
    if (!file.Write(text, error)) {
      SayError(console, Text(language, Txt::CannotWrite, output_file, error));
      return kExitSomeFailed;
    }
    if (!CommitOutputFile(console, file, output_file)) return kExitSomeFailed;
  } else if (!to_file) {
    console.out << text;
  }
  console.out << std::flush;
  if (site.Modules().empty()) {
    // Nothing answered: nothing could be checked, which is no clean bill.
    SayError(console, Text(language, Txt::NoModule));
    return kExitSomeFailed;
  }
  // Only what the filters kept was checked, and only that is claimed.
  const std::size_t answered = site.Modules().size();
  const std::size_t kept =
      options.scope.IsWhole()
          ? answered
          : static_cast<std::size_t>(std::count_if(
                site.Modules().begin(), site.Modules().end(),
                [&options](const FoundModule& module) { return options.scope.Contains(module); }));
  if (kept == 0 && problems.empty()) {
    SayError(console, NoneInScopeText(options.scope, answered, language));
    return kExitSomeFailed;
  }
  if (problems.empty()) {
    console.Say(options.scope.IsWhole()
                    ? Text(language, Txt::CheckNone, std::to_string(answered))
                    : Text(language, Txt::CheckNoneInScope, std::to_string(kept),
                           std::to_string(answered), options.scope.OptionsText()));
    return kExitDone;
  }
  console.Say(Text(language, Txt::CheckSome, std::to_string(problems.size())));
  return kExitSomeFailed;
}

}  // namespace vorlanth::cli
