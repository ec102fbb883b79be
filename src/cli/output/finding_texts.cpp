#include "cli/output/finding_texts.h"

#include <vector>

#include "cli/output/resolution_texts.h"
#include "engine/module_id.h"
#include "engine/settings.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {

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
      return Text(language, Msg::FindingIpOfAnotherModule, finding.address, module, others);
    }
    case Finding::IpOfThisPc:
      return Text(language, Msg::FindingIpOfThisPc, finding.address, module, finding.adapter);
    case Finding::IpNotForAModule:
      return Text(language, Msg::FindingIpNotForAModule, finding.address, module);
    case Finding::IpIsSubnetAddress:
      return Text(language, Msg::FindingIpIsSubnetAddress, finding.address, module);
    case Finding::MaskNotContiguous:
      return Text(language, Msg::FindingMaskNotContiguous, finding.address, module);
    case Finding::KeptMaskNotContiguous:
      return Text(language, Msg::FindingKeptMaskNotContiguous, finding.address, module);
    case Finding::GatewayOutsideSubnet:
      return Text(language, Msg::FindingGatewayOutsideSubnet, finding.address, module);
    case Finding::NtpUnreachable:
      return Text(language, Msg::FindingNtpUnreachable, finding.address, module);
    case Finding::SharedId: {
      std::vector<const FoundModule*> all = {finding.module};
      all.insert(all.end(), finding.others.begin(), finding.others.end());
      return Text(language, Msg::FindingSharedId, std::to_string(all.size()), module,
                  SharingText(all, language));
    }
    case Finding::SharedIp:
      return Text(language, Msg::FindingSharedIp, ModuleList(finding), finding.address);
    case Finding::OnPcAddress:
      return Text(language, Msg::FindingOnPcAddress, module, finding.address, finding.adapter);
    case Finding::NtpNotAServer:
      return Text(language, Msg::FindingNtpNotAServer, finding.address, module);
    case Finding::GatewayIsOwnAddress:
      return Text(language, Msg::FindingGatewayIsOwnAddress, finding.address, module);
    case Finding::IntervalZero:
      return Text(language, Msg::FindingIntervalZero, finding.address, module);
    case Finding::SharedModuleMac:
      return Text(language, Msg::FindingSharedModuleMac, ModuleList(finding),
                  ModuleMacText(finding.module->answer));
    case Finding::SharedName:
      return Text(language, Msg::FindingSharedName, ModuleList(finding),
                  ValuesOf(finding.module->answer, finding.module->length).name);
    case Finding::NameLikeFormula:
      return Text(language, Msg::FindingNameLikeFormula, module,
                  ValuesOf(finding.module->answer, finding.module->length).name);
    case Finding::MaskZero:
      return Text(language, Msg::FindingMaskZero, finding.address, module);
    case Finding::IncompleteAnswer:
      break;
  }
  return Text(language, Msg::FindingIncompleteAnswer, module,
              std::to_string(finding.module->length));
}

}  // namespace vorlanth::cli
