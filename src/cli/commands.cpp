/*
 * Carries out the search, configure, reset and apply commands. Each one first checks its arguments
 * and files, and only then opens a ModuleExchanges and searches, so bad input ends in
 * kExitRejected before any exchange. The record a module answered with is the basis for the rest:
 * it is compared with the planned settings, the request is built from it, and the reply is
 * compared with the plan again. Results go to `out` or a file and messages to `err`, so piped
 * output holds data alone.
 */
#include "cli/commands.h"

#include <map>
#include <memory>
#include <set>

#include "cli/csv.h"
#include "cli/file_io.h"
#include "cli/module_exchanges.h"
#include "cli/module_id.h"
#include "cli/output.h"
#include "cli/report.h"
#include "net/udp_server.h"

namespace vorlanth::cli {
namespace {

std::unique_ptr<ModuleExchanges> OpenExchanges(const Console& console) {
  return std::make_unique<ModuleExchanges>(console.diagnostics, console.local_port);
}

// The record of module `id`, searched for until it answers.
std::optional<ModuleFrame> FindModule(ModuleExchanges& exchanges, const MacAddress& id) {
  // The search ends as soon as the newest answer carries the ID; the loop afterwards picks that
  // record out of everything that answered. It is returned by value, since `records` ends with
  // this function.
  const auto records = exchanges.Search(
      [&id](const std::vector<ModuleFrame>& found) { return TargetMac(found.back()) == id; });
  for (const ModuleFrame& record : records) {
    if (TargetMac(record) == id) return record;
  }
  return std::nullopt;
}

MacAddress ModuleMacOf(const ModuleFrame& record) {
  MacAddress mac{};
  const auto bytes = record.ReadBytes(kModuleMacOffset, kMacLength);
  // std::copy does not check its target, so kMacLength must not exceed the size of MacAddress.
  // Should fewer bytes come back, the rest stay zero.
  std::copy(bytes.begin(), bytes.end(), mac.begin());
  return mac;
}

// Checks a module ID given on the command line.
std::optional<MacAddress> ModuleIdOption(Console& console, const std::string& text) {
  // The reason has been printed when this returns nothing, so callers just return kExitRejected.
  const auto id = ParseModuleId(text);
  if (!id) {
    console.err << "vorlanth-cli: " << text << ": " << Text(console.language, Msg::BadId) << '\n';
  }
  return id;
}

// "vorlanth-cli: ID: what happened".
std::string FailureLine(Console& console, Msg message, const std::string& id,
                        const std::string& detail = {}) {
  return "vorlanth-cli: " + id + ": " + Text(console.language, message, detail);
}

// One planned module's outcome, and for the terminal what changed or differs.
struct HandledModule {
  ReportRow row;
  std::string detail{};
};

// Leaves a module that already shows the planned values alone; otherwise
// configures it (unless `dry_run`) and checks its reply.
HandledModule HandlePlannedModule(ModuleExchanges& exchanges, const ModuleFrame& record,
                                  const PlannedSettings& planned, bool dry_run) {
  // Starts out as Unchanged with no values after; the branches below replace only what they learn.
  // A timeout therefore leaves `after` empty, because nothing is known about the module's state
  // then.
  HandledModule handled{
      {ModuleIdText(TargetMac(record)), Outcome::Unchanged, ValuesOf(record), std::nullopt}};
  ReportRow& row = handled.row;
  const auto differences = Differences(record, planned);
  const ModuleSettings settings = SettingsFor(record, planned);
  // Obtained by building the request and reading its values back, so `wanted` has the same form as
  // a reply and can be compared with one field by field.
  const ModuleValues wanted = ValuesOf(BuildConfigureRequest(record, settings));
  // The order of these tests matters. Differences come first, so a dry run also reports a module
  // that needs nothing as Unchanged. Configure is called inside the third condition, so testing
  // dry_run before it is what keeps a dry run from sending.
  if (differences.empty()) {
    row.after = row.before;
  } else if (dry_run) {
    row.outcome = Outcome::WouldChange;
    row.after = wanted;
    handled.detail = ChangeText(*row.before, wanted, differences);
  } else if (const auto reply = exchanges.Configure(record, settings); !reply) {
    row.outcome = Outcome::Timeout;
  } else {
    row.after = ValuesOf(*reply);
    // `differences` is the old record against the plan, `differing` the reply against the plan.
    // Say the plan asks for interval 60 and the module shows 30: a reply of 60 gives Changed with
    // the step from 30 to 60, a reply of 30 gives ReplyDiffers with 60 set against 30.
    const auto differing = Differences(*reply, planned);
    row.outcome = differing.empty() ? Outcome::Changed : Outcome::ReplyDiffers;
    handled.detail = differing.empty() ? ChangeText(*row.before, *row.after, differences)
                                       : ChangeText(wanted, *row.after, differing);
  }
  return handled;
}

}  // namespace

int RunSearch(Console& console, const SearchOptions& options) {
  std::ofstream file;
  // Opened ahead of the search, so a path that cannot be written is reported at once and not after
  // the wait.
  if (!options.output_file.empty()) {
    std::string error;
    if (!OpenForWriting(options.output_file, file, error)) {
      console.err << "vorlanth-cli: "
                  << Text(console.language, Msg::CannotWrite, options.output_file, error) << '\n';
      return kExitRejected;
    }
  }
  // A format given by the user wins. Otherwise a table appears only when a person is reading:
  // "search" on a terminal gives the table, while "search | sort" and "search -o FILE" both give
  // CSV.
  const OutputFormat format = options.format.value_or(
      options.output_file.empty() && console.out_is_terminal ? OutputFormat::Table
                                                             : OutputFormat::Csv);

  auto exchanges = OpenExchanges(console);
  // 0 stands for "not given"; the test below is then false every time, and the search runs its
  // full course.
  const std::size_t expected = options.expect ? static_cast<std::size_t>(*options.expect) : 0;
  const auto records = exchanges->Search([expected](const std::vector<ModuleFrame>& found) {
    return expected > 0 && found.size() >= expected;
  });

  std::vector<ModuleValues> modules;
  modules.reserve(records.size());
  for (const ModuleFrame& record : records) modules.push_back(ValuesOf(record));
  std::string text;
  switch (format) {
    case OutputFormat::Table:
      text = ModulesTable(modules, console.language);
      break;
    case OutputFormat::Csv:
      text = ModulesCsv(modules);
      break;
    case OutputFormat::Json:
      text = ModulesJson(modules);
      break;
  }
  std::ostream& destination = options.output_file.empty() ? console.out : file;
  destination << text;
  // Writes are buffered, so a full disk may show only on flushing. Testing the stream without this
  // could report success for a file that is cut short.
  destination.flush();
  if (!destination) {
    console.err << "vorlanth-cli: "
                << Text(console.language, Msg::CannotWrite,
                        options.output_file.empty() ? "-" : options.output_file, "write failed")
                << '\n';
    return kExitSomeFailed;
  }

  // The listing has already been written here, so even a search that found nothing leaves its
  // output behind and is marked as failed only by the exit status.
  if (records.empty()) {
    console.err << "vorlanth-cli: " << Text(console.language, Msg::NoModule) << '\n';
    return kExitSomeFailed;
  }
  // With 5 expected and 3 found, the three are listed but the status is kExitSomeFailed. More
  // modules than expected is no failure.
  if (expected > 0 && records.size() < expected) {
    console.err << "vorlanth-cli: "
                << Text(console.language, Msg::FoundFewer, std::to_string(records.size()),
                        std::to_string(expected))
                << '\n';
    return kExitSomeFailed;
  }
  console.err << Text(console.language, Msg::FoundCount, std::to_string(records.size())) << '\n';
  return kExitDone;
}

int RunConfigure(Console& console, const ConfigureOptions& options) {
  const auto id = ModuleIdOption(console, options.id);
  if (!id) return kExitRejected;
  const SettingsCheckResult check = CheckSettingTexts(options.settings);
  // A rejected value ends the command, whereas the warnings below are only printed and the run
  // goes on.
  if (check.rejection) {
    console.err << "vorlanth-cli: --" << FieldName(check.rejection->field) << ": "
                << Text(console.language, check.rejection->message) << '\n';
    return kExitRejected;
  }
  for (const SettingWarning& warning : check.warnings) {
    console.err << "vorlanth-cli: --" << FieldName(warning.field) << ": "
                << Text(console.language, warning.message) << '\n';
  }
  const PlannedSettings& planned = check.planned;
  // A command line with an ID but no setting would have nothing to write, so it is refused before
  // the search.
  if (std::none_of(kSettingFields.begin(), kSettingFields.end(),
                   [&](SettingField field) { return planned.Plans(field); })) {
    console.err << "vorlanth-cli: " << Text(console.language, Msg::NothingToSet) << '\n';
    return kExitRejected;
  }

  auto exchanges = OpenExchanges(console);
  const auto record = FindModule(*exchanges, *id);
  if (!record) {
    console.err << FailureLine(console, Msg::NotFound, options.id) << '\n';
    return kExitSomeFailed;
  }
  const ModuleValues before = ValuesOf(*record);
  // Nothing is sent when the module already shows every planned value. Repeating a command that
  // worked thus succeeds without a second write, as long as the module still shows those values.
  if (Differences(*record, planned).empty()) {
    console.out << SettingsComparison(before, &before, console.language);
    console.err << before.id << ": " << Text(console.language, Msg::OutcomeUnchanged) << '\n';
    return kExitDone;
  }
  const auto reply = exchanges->Configure(*record, SettingsFor(*record, planned));
  if (!reply) {
    // Without a reply there are no new values to show, so a null pointer takes the place of
    // `after`. The module may or may not have taken the request.
    console.out << SettingsComparison(before, nullptr, console.language);
    console.err << FailureLine(console, Msg::ConfigureTimeout, before.id) << '\n';
    return kExitSomeFailed;
  }
  const ModuleValues after = ValuesOf(*reply);
  console.out << SettingsComparison(before, &after, console.language);
  // A reply alone does not mean success: the values in it must match the plan. Only the planned
  // fields that differ go into the message, as wanted against shown.
  const auto differing = Differences(*reply, planned);
  if (!differing.empty()) {
    const ModuleValues wanted =
        ValuesOf(BuildConfigureRequest(*record, SettingsFor(*record, planned)));
    console.err << FailureLine(console, Msg::ReplyDiffers, before.id,
                               ChangeText(wanted, after, differing))
                << '\n';
    return kExitSomeFailed;
  }
  console.err << before.id << ": " << Text(console.language, Msg::Configured) << '\n';
  return kExitDone;
}

int RunFactoryReset(Console& console, const std::string& id_text) {
  const auto id = ModuleIdOption(console, id_text);
  if (!id) return kExitRejected;
  auto exchanges = OpenExchanges(console);
  // The reset is built on the module's own record, so the module has to answer a search first,
  // even though its ID is already known.
  const auto record = FindModule(*exchanges, *id);
  if (!record) {
    console.err << FailureLine(console, Msg::NotFound, id_text) << '\n';
    return kExitSomeFailed;
  }
  const auto reply = exchanges->FactoryReset(*record);
  if (!reply) {
    console.err << FailureLine(console, Msg::ResetTimeout, ModuleIdText(*id)) << '\n';
    return kExitSomeFailed;
  }
  // The values shown are those of the reply. There is no plan to hold them against, so any reply
  // counts as done.
  console.out << SettingsList(ValuesOf(*reply), console.language);
  console.err << ModuleIdText(*id) << ": " << Text(console.language, Msg::ResetDone) << '\n';
  return kExitDone;
}

// Works in stages: read and check the plan, open the report, search once for all modules, then
// handle the entries one after another in plan order. A failed entry is counted and the loop goes
// on. A dry run passes through the same stages, search and report included, and differs in not
// configuring.
int RunApply(Console& console, const ApplyOptions& options) {
  const Language language = console.language;
  std::string error;
  const auto bytes = ReadWholeFile(options.plan_file, error);
  if (!bytes) {
    console.err << "vorlanth-cli: " << Text(language, Msg::CannotRead, options.plan_file, error)
                << '\n';
    return kExitRejected;
  }
  const Plan plan = ReadPlan(*bytes, language);
  for (const PlanMessage& note : plan.notes) {
    console.err << MessageText(options.plan_file, note) << '\n';
  }
  // One rejected line stops the whole plan, so a faulty file is never applied in part.
  if (!plan.rejections.empty()) {
    for (const PlanMessage& rejection : plan.rejections) {
      console.err << MessageText(options.plan_file, rejection) << '\n';
    }
    console.err << "vorlanth-cli: "
                << Text(language, Msg::PlanRejected, std::to_string(plan.rejections.size()))
                << '\n';
    return kExitRejected;
  }
  if (plan.entries.empty()) {
    console.err << "vorlanth-cli: " << Text(language, Msg::EmptyPlan, options.plan_file) << '\n';
    return kExitRejected;
  }
  // Written row by row as modules are handled, so that a run cut short
  // (a socket error, Ctrl-C) still leaves the record of what it did.
  std::ofstream report_file;
  if (!options.report_file.empty()) {
    if (!OpenForWriting(options.report_file, report_file, error)) {
      console.err << "vorlanth-cli: "
                  << Text(language, Msg::CannotWrite, options.report_file, error) << '\n';
      return kExitRejected;
    }
    report_file << ReportCsvHeader() << std::flush;
  }

  auto exchanges = OpenExchanges(console);
  // A module named by its MAC must be the only one showing it, which only
  // a whole search tells.
  const bool by_mac = std::any_of(plan.entries.begin(), plan.entries.end(),
                                  [](const PlanEntry& entry) { return entry.mac.has_value(); });
  // Holds the IDs that have not answered yet; an ID repeated in the plan counts once. With IDs A
  // and B, the search continues after A and ends with B, unless an entry has a MAC, in which case
  // it runs its full course.
  std::set<MacAddress> missing;
  for (const PlanEntry& entry : plan.entries) {
    if (entry.id) missing.insert(*entry.id);
  }
  const auto records = exchanges->Search([&](const std::vector<ModuleFrame>& found) {
    missing.erase(TargetMac(found.back()));
    return missing.empty() && !by_mac;
  });
  // The map points into `records`, which must stay unchanged while it is used. If two records
  // carry the same ID, emplace keeps the first.
  std::map<MacAddress, const ModuleFrame*> found;
  for (const ModuleFrame& record : records) found.emplace(TargetMac(record), &record);

  ApplyTally tally;
  const std::size_t total = plan.entries.size();
  for (std::size_t n = 0; n < total; ++n) {
    const PlanEntry& entry = plan.entries[n];
    std::vector<const ModuleFrame*> matches;
    // An ID yields one match at most, since the map holds one record for each. A MAC is compared
    // with every record and may yield several, which the size test below turns into NotFound with
    // an explanation instead of a guess.
    if (entry.id) {
      if (const auto where = found.find(*entry.id); where != found.end()) {
        matches.push_back(where->second);
      }
    } else {
      for (const ModuleFrame& record : records) {
        if (ModuleMacOf(record) == *entry.mac) matches.push_back(&record);
      }
    }
    // Used only when there is no single match. A handled module's row carries the ID from its
    // record, so an entry given by MAC is then reported under its ID.
    const std::string named = ModuleIdText(entry.id ? *entry.id : *entry.mac);
    const auto [row, detail] =
        matches.size() == 1
            ? HandlePlannedModule(*exchanges, *matches.front(), entry.planned, options.dry_run)
            : HandledModule{{named, Outcome::NotFound, std::nullopt, std::nullopt},
                            matches.empty() ? std::string()
                                            : Text(language, Msg::MacMatchesSeveral,
                                                   std::to_string(matches.size()), named)};
    tally.Count(row.outcome);
    // The counter is progress for someone watching, such as "[3/12] "; redirected output gets the
    // plain line, which is the same whatever the plan's size.
    if (console.err_is_terminal) console.err << '[' << n + 1 << '/' << total << "] ";
    console.err << row.id << ": " << OutcomeText(row.outcome, language);
    if (!detail.empty()) console.err << ": " << detail;
    console.err << '\n';
    if (report_file.is_open()) report_file << ReportCsvLine(row) << std::flush;
  }

  console.err << Text(language, options.dry_run ? Msg::DryRunSummary : Msg::Summary,
                      std::to_string(tally.changed), std::to_string(tally.unchanged),
                      std::to_string(tally.failed))
              << '\n';
  // A stream stays in its failed state after a bad write, so this one test covers every row since
  // the header. A report with gaps fails the run even if all modules went well.
  if (report_file.is_open() && !report_file) {
    console.err << "vorlanth-cli: "
                << Text(language, Msg::CannotWrite, options.report_file, "write failed") << '\n';
    return kExitSomeFailed;
  }
  return tally.failed > 0 ? kExitSomeFailed : kExitDone;
}

}  // namespace vorlanth::cli
