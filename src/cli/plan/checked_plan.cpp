#include "cli/plan/checked_plan.h"

#include <algorithm>
#include <functional>

#include "cli/output/report.h"
#include "cli/output/workbook.h"
#include "cli/plan/file_io.h"
#include "cli/plan/xlsx_sheet.h"

namespace vorlanth::cli {

namespace {

// An old workbook, which is refused with the way to a new one.
bool NamesOldWorkbook(std::string_view file) { return NamesWorkbook(std::string(file) + "x"); }

// Says a plan file's notes, then its rejections and how many there were;
// false when there were any.
bool SayNotesAndRejections(Console& console, const std::string& file, const std::string& sheet,
                           const std::vector<PlanMessage>& notes,
                           const std::vector<PlanMessage>& rejections) {
  for (const PlanMessage& note : notes) console.Say(MessageText(file, note, sheet));
  if (rejections.empty()) return true;
  for (const PlanMessage& rejection : rejections) {
    console.Say(MessageText(file, rejection, sheet));
  }
  SayError(console, Text(console.language, Txt::PlanRejected, std::to_string(rejections.size())));
  return false;
}

// Reads a plan or report file with `read`, saying what it notes and
// rejects; nothing when it cannot be read or was rejected.
std::optional<Plan> ReadAndSay(Console& console, const std::string& file,
                               const std::function<Plan(std::string_view, bool workbook)>& read) {
  const Language language = console.language;
  std::string error;
  const auto bytes = ReadWholeFile(file, error);
  if (!bytes) {
    SayError(console, Text(language, Txt::CannotRead, file, error));
    return std::nullopt;
  }
  // A workbook by its name, or by bytes no CSV starts with.
  Plan plan =
      read(*bytes, NamesWorkbook(file) || NamesOldWorkbook(file) || LooksLikeWorkbook(*bytes));
  // Rejections that wait for the search are said now only beside others.
  const bool settled_later =
      std::all_of(plan.rejections.begin(), plan.rejections.end(),
                  [](const PlanMessage& message) { return WaitsForSearch(message); });
  if (!SayNotesAndRejections(console, file, plan.sheet, plan.notes,
                             settled_later ? std::vector<PlanMessage>{} : plan.rejections)) {
    return std::nullopt;
  }
  return plan;
}

}  // namespace

std::optional<Plan> ReadCheckedReport(Console& console, const std::string& file) {
  const Language language = console.language;
  auto plan = ReadAndSay(console, file, [language](std::string_view bytes, bool workbook) {
    return workbook ? ReadWorkbookReportAsPlan(bytes, language, RunAgain)
                    : ReadReportAsPlan(bytes, language, RunAgain);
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
  auto read = ReadAndSay(console, file, [language](std::string_view bytes, bool workbook) {
    return workbook ? ReadWorkbookPlan(bytes, language) : ReadPlan(bytes, language);
  });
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
  SettledNames settled =
      SettleSharedIps(plan, [&site](const PlanEntry& entry, const Ipv4Address& ip) {
        const Resolution resolution = Resolve(site, entry.id, entry.id ? std::nullopt : entry.mac);
        return resolution.module != nullptr && resolution.module->ShownIp() == AddressNumber(ip);
      });
  const SettledNames names =
      SettleNameCells(plan, [&site](const PlanEntry& entry) { return NamesShownFor(site, entry); });
  settled.notes.insert(settled.notes.end(), names.notes.begin(), names.notes.end());
  settled.rejections.insert(settled.rejections.end(), names.rejections.begin(),
                            names.rejections.end());
  return SayNotesAndRejections(console, file, plan.sheet, settled.notes, settled.rejections);
}

}  // namespace vorlanth::cli
