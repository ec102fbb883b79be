// The audit that stands between a command and the wire: what configuring
// would cause, said, and a refusal when a finding forbids it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/output/console.h"
#include "engine/audit.h"
#include "engine/site.h"

namespace vorlanth::cli {

// Audits what configuring `changes` would cause, hands each finding with
// its text to `tell`, and when one refuses the plan says that nothing is
// sent; false then.
bool PassesAudit(Console& console, const std::vector<PlannedModule>& changes, const FoundSite& site,
                 const std::function<void(const AuditFinding&, const std::string&)>& tell);

// The PC's own addresses; a failure to read them is said and gives none.
std::vector<LocalAddress> PcAddresses(Console& console);

}  // namespace vorlanth::cli
