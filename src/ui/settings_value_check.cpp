/*
 * Judges settings that have passed their format checks against what the selected module holds, and
 * yields a refusal, a list of warnings or neither. The differing fields are found first, then the
 * engine audits the planned values, and a table ties findings to a box and its words. Findings
 * about unchanged boxes are dropped, so what the module already holds does not block an unrelated
 * change.
 */
#include "ui/settings_value_check.h"

#include <algorithm>
#include <array>

#include "engine/audit.h"
#include "engine/module_id.h"
#include "engine/settings.h"
#include "ui/window_language.h"

namespace vorlanth::ui {
namespace {

// The box each value finding is about, and the catalog's words for it.
struct ValueFinding {
  Finding finding;
  SettingField field;
  texts::Txt words;
};
constexpr std::array<ValueFinding, 10> kValueFindings = {{
    {Finding::IpNotForAModule, SettingField::Ip, texts::Txt::FindingIpNotForAModule},
    {Finding::IpIsSubnetAddress, SettingField::Ip, texts::Txt::FindingIpIsSubnetAddress},
    {Finding::MaskNotContiguous, SettingField::Mask, texts::Txt::FindingMaskNotContiguous},
    {Finding::KeptMaskNotContiguous, SettingField::Mask, texts::Txt::FindingKeptMaskNotContiguous},
    {Finding::MaskZero, SettingField::Mask, texts::Txt::FindingMaskZero},
    {Finding::GatewayOutsideSubnet, SettingField::Gateway, texts::Txt::FindingGatewayOutsideSubnet},
    {Finding::NtpUnreachable, SettingField::Ntp, texts::Txt::FindingNtpUnreachable},
    {Finding::NtpNotAServer, SettingField::Ntp, texts::Txt::FindingNtpNotAServer},
    {Finding::GatewayIsOwnAddress, SettingField::Gateway, texts::Txt::FindingGatewayIsOwnAddress},
    {Finding::IntervalZero, SettingField::Interval, texts::Txt::FindingIntervalZero},
}};

// A linear search, so the rows may stand in any order. Null marks a finding without a row, which
// the caller skips; any other result points into the constant table and stays valid.
const ValueFinding* ValueFindingOf(Finding finding) {
  const auto found =
      std::find_if(kValueFindings.begin(), kValueFindings.end(),
                   [finding](const ValueFinding& row) { return row.finding == finding; });
  return found == kValueFindings.end() ? nullptr : &*found;
}

// The box a refusal is told by, per field the window checks.
texts::Txt RejectionOf(SettingField field) {
  switch (field) {
    case SettingField::Mask:
      return texts::Txt::MaskRejected;
    case SettingField::Gateway:
      return texts::Txt::GatewayRejected;
    case SettingField::Ntp:
      return texts::Txt::NtpServerRejected;
    case SettingField::Interval:
      return texts::Txt::IntervalRejected;
    // Ip is the one remaining field in kValueFindings; a field added there needs its own case, or
    // its refusal would speak of the IP address.
    default:
      return texts::Txt::IpRejected;
  }
}

// Sets every optional field, so that Differences has a value for each box to compare.
PlannedSettings AllPlanned(const ModuleSettings& settings) {
  PlannedSettings planned;
  planned.name = settings.name;
  planned.ip = settings.ip;
  planned.mask = settings.mask;
  planned.gateway = settings.gateway;
  planned.ntp = settings.ntp;
  planned.interval = settings.interval;
  return planned;
}

}  // namespace

BoxValuesVerdict JudgeChangedBoxValues(const ModuleFrame& held, const ModuleSettings& planned,
                                       const std::vector<LocalAddress>& pc) {
  const std::vector<SettingField> changed = Differences(held, AllPlanned(planned));
  const auto was_changed = [&changed](SettingField field) {
    return std::find(changed.begin(), changed.end(), field) != changed.end();
  };
  const PlannedModule change{.settings = planned,
                             .ip_planned = was_changed(SettingField::Ip),
                             .mask_planned = was_changed(SettingField::Mask)};
  const std::uint32_t ip = AddressNumber(planned.ip);
  // Comes before the audit, so this refusal wins over any finding. With an empty `pc` it never
  // applies.
  if (change.ip_planned && std::any_of(pc.begin(), pc.end(), [ip](const LocalAddress& own) {
        return own.address == ip;
      })) {
    return {texts::Txt::IpRejected, {}};
  }
  const std::string module = ModuleIdText(ModuleId(held));
  BoxValuesVerdict verdict;
  for (const AuditFinding& finding : AuditPlannedValues(change)) {
    const ValueFinding* row = ValueFindingOf(finding.finding);
    if (row == nullptr) continue;
    SettingField field = row->field;
    // A subnet address the IP box did not change was made one by the mask.
    if (finding.finding == Finding::IpIsSubnetAddress && !change.ip_planned) {
      field = SettingField::Mask;
    }
    // Tested after the field was moved, or a finding caused by the new mask would be dropped as
    // one about an unchanged IP box.
    if (!was_changed(field)) continue;
    // A refusal returns a fresh verdict, so warnings gathered so far are dropped.
    if (Refuses(finding.finding)) return {RejectionOf(field), {}};
    // A finding also said of a live module lacks the warning's own word.
    std::string why = WindowText(row->words, finding.address, module);
    if (const std::string word = WindowText(texts::Txt::WarningWord); !why.starts_with(word)) {
      why.insert(0, word);
    }
    verdict.warnings.push_back(WindowText(texts::Txt::SettingValueWarning, why));
  }
  return verdict;
}

}  // namespace vorlanth::ui
