#include "cli/commands/audit_gate.h"

#include "cli/output/finding_texts.h"
#include "net/local_addresses.h"

namespace vorlanth::cli {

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

std::vector<LocalAddress> PcAddresses(Console& console) {
  std::string error;
  auto addresses = ListLocalAddresses(error);
  if (!error.empty()) SayError(console, error);
  return addresses;
}

}  // namespace vorlanth::cli
