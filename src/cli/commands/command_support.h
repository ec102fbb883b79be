// What the commands share: the session they talk through, a search that
// shows its progress, the module a text or a plan line names, and the texts
// of what was found.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/commands/session.h"
#include "cli/output/output.h"
#include "cli/plan/file_io.h"
#include "engine/audit.h"
#include "engine/plan_lines.h"
#include "engine/site.h"
#include "engine/verdict.h"

namespace vorlanth::cli {

std::unique_ptr<Session> OpenSession(Console& console);

// A search, with "searching... N found" on the status line.
FoundSite SearchWithProgress(Session& session, Console& console, const EnoughTest& enough);

// The name a line gives its module: its ID, or else its module MAC.
std::string EntryName(const PlanLine& entry);

// The modules of a search within `scope` as the outputs list them: by IP
// address, then ID.
std::vector<ListedModule> ListedModules(const FoundSite& site, const ModuleScope& scope = {});

// Says why a module cannot be sent anything, for `named` (as the user gave
// it); false then. True for a module found.
bool ReportResolution(Console& console, const std::string& named, const Resolution& resolution);

// What stands behind a verdict's outcome word: the values that differ, or
// how the search after the configure failed to confirm it; empty for none.
std::string VerdictDetail(const Verdict& verdict, Language language);

// Why an ambiguous module is sent nothing: the modules that answer under
// its ID, or, when they all show one module MAC, the one MAC they share.
std::string AmbiguityText(const Resolution& resolution, Language language);

// "module MAC 06:..:01 from 10.0.0.1:50000, module MAC 06:..:02 from ...".
std::string SharingText(const std::vector<const FoundModule*>& modules, Language language);
// The line's text for what an audit found.
std::string FindingText(const AuditFinding& finding, Language language);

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

// Audits what configuring `changes` would cause, hands each finding with
// its text to `tell`, and when one refuses the plan says that nothing is
// sent; false then.
bool PassesAudit(Console& console, const std::vector<PlannedModule>& changes, const FoundSite& site,
                 const std::function<void(const AuditFinding&, const std::string&)>& tell);

// The PC's own addresses; a failure to read them is said and gives none.
std::vector<LocalAddress> PcAddresses(Console& console);

// The signal that stopped the run, or 0.
int StopSignal(const Console& console);
// The exit status of a run a signal stopped.
inline int SignalStatus(int signal) { return kExitSignalBase + signal; }

// Opens the user's output file `path` for replacing, before anything is
// sent: says why it cannot be (another program holding it open included)
// and names the partial files earlier runs left beside it. False when it
// cannot be written.
bool OpenOutputFile(Console& console, ReplacingFile& file, const std::string& path);
// Puts the complete file in place, or says why not and where the complete
// file is kept instead. False when it did not take `path`'s place.
bool CommitOutputFile(Console& console, ReplacingFile& file, const std::string& path);

// Names `module` when its settings changed while the search ran: what is
// sent to it is built on its latest answer, never on what it held before.
void SayIfChangedDuringSearch(Console& console, const FoundModule& module);

// "vorlanth-cli: " + text, on `err`.
void SayError(Console& console, const std::string& text);

}  // namespace vorlanth::cli
