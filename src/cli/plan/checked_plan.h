// A plan as a command takes it: its file read and checked, and its name
// cells settled against the modules the search found, with what that notes
// and rejects said on the console.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/output/console.h"
#include "cli/plan/plan.h"
#include "engine/site.h"

namespace vorlanth::cli {

// Reads and checks a plan file, saying what it rejects and notes; nothing
// when it cannot be used (then nothing may be sent).
std::optional<Plan> ReadCheckedPlan(Console& console, const std::string& file);
// The same for a report whose failed lines are to run again
// (ReadReportAsPlan with RunAgain): a plan with no entry when every row
// needs nothing run again; nothing when rejected or when it has no row.
std::optional<Plan> ReadCheckedReport(Console& console, const std::string& file);

// The names the search shows for `entry`'s module, for SettleNameCells.
std::vector<std::string> NamesShownFor(const FoundSite& site, const PlanEntry& entry);
// What `entry` plans for `module` once its name cell is settled: no name
// when the cell shows the module's own.
PlannedSettings PlannedFor(const PlanEntry& entry, const FoundModule& module);
// Settles the plan's name cells against the modules the search found,
// saying the notes and rejections that adds; false when it rejects a line
// (said as a plan's rejected lines are): then nothing may be sent.
bool SettleNamesOrRefuse(Console& console, const std::string& file, Plan& plan,
                         const FoundSite& site);

}  // namespace vorlanth::cli
