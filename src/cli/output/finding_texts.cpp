/*
 * Turns one audit finding into one line of text in the wanted language. FindingText chooses the
 * text by the kind of finding and hands it the address, module, adapter or name that the kind
 * needs. The order of these arguments is part of the contract with the text, whose numbered slots
 * they fill. Kinds that concern several modules list the finding's own module first and the others
 * after it.
 */
#include "cli/output/finding_texts.h"

#include <vector>

#include "cli/output/resolution_texts.h"
#include "engine/module_id.h"
#include "engine/settings.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {

namespace {

// The pointer is followed untested, so it must not be null.
std::string ModuleName(const FoundModule* module) { return ModuleIdText(module->ModuleId()); }

// With two others this gives three IDs, parted by ", "; with none it gives the one ID alone.
std::string ModuleList(const AuditFinding& finding) {
  std::string text = ModuleName(finding.module);
  for (const FoundModule* other : finding.others) text += ", " + ModuleName(other);
  return text;
}

}  // namespace

// The ID is taken before the kind is looked at, so a finding of whatever kind must have its module
// set.
std::string FindingText(const AuditFinding& finding, Language language) {
  const std::string module = ModuleName(finding.module);
  switch (finding.finding) {
    case Finding::IpOfAnotherModule: {
      // Holds the other modules alone, since the finding's own module goes in as a separate
      // argument; hence the test for empty before a separator.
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
      // The count has to include the finding's own module: with two others, the text says 3.
      std::vector<const FoundModule*> all = {finding.module};
      all.insert(all.end(), finding.others.begin(), finding.others.end());
      return Text(language, Txt::FindingSharedId, std::to_string(all.size()), module,
                  SharingText(all, language));
    }
    case Finding::SharedIp:
      return Text(language, Txt::FindingSharedIp, ModuleList(finding), finding.address);
    case Finding::OnPcAddress:
      // The module comes before the address here, the reverse of IpOfThisPc.
      return Text(language, Txt::FindingOnPcAddress, module, finding.address, finding.adapter);
    case Finding::NtpNotAServer:
      return Text(language, Txt::FindingNtpNotAServer, finding.address, module);
    case Finding::GatewayIsOwnAddress:
      return Text(language, Txt::FindingGatewayIsOwnAddress, finding.address, module);
    case Finding::IntervalZero:
      return Text(language, Txt::FindingIntervalZero, finding.address, module);
    case Finding::IntervalUnder15s:
      return Text(language, Txt::FindingIntervalUnder15s, finding.address, module);
    case Finding::SharedModuleMac:
      return Text(language, Txt::FindingSharedModuleMac, ModuleList(finding),
                  ModuleMacText(finding.module->answer));
    case Finding::SharedName:
      // The name is decoded from the module's raw answer, because the finding does not carry it.
      return Text(language, Txt::FindingSharedName, ModuleList(finding),
                  ValuesOf(finding.module->answer, finding.module->length).name);
    case Finding::NameLikeFormula:
      return Text(language, Txt::FindingNameLikeFormula, module,
                  ValuesOf(finding.module->answer, finding.module->length).name);
    case Finding::MaskZero:
      return Text(language, Txt::FindingMaskZero, finding.address, module);
    case Finding::NameReadAsValue:
      return Text(language, Txt::FindingNameReadAsValue, module,
                  ValuesOf(finding.module->answer, finding.module->length).name);
    case Finding::IncompleteAnswer:
      // Leaves the switch for the return below it, which a value outside the enum reaches too.
      break;
  }
  return Text(language, Txt::FindingIncompleteAnswer, module,
              std::to_string(finding.module->length));
}

}  // namespace vorlanth::cli
