// The checks of a site's addresses: what a plan would cause, made before
// anything is configured, and what the live site already has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/local_address.h"
#include "engine/site.h"
#include "protocol/module_frame.h"
#include "texts/enum_indexed_table.h"

namespace vorlanth {

// A module that is to be configured, and what its request would write.
struct PlannedModule {
  int line = 0;  // its plan line; 0 when it comes from the command line
  const FoundModule* module = nullptr;
  ModuleSettings settings;
  bool ip_planned = false;
  bool mask_planned = false;
};

// The shortest polling interval (10 ms units) a module is let keep without
// a warning: 15 s.
inline constexpr std::int32_t kShortestPollInterval = 1500;

// `address` is the address a finding is about (the IP, the mask, the
// gateway or the NTP server).
enum class Finding {
  // Refusals: nothing may be configured.
  IpOfAnotherModule,  // `others` hold it, now or by the plan
  IpOfThisPc,         // `adapter` holds it
  IpNotForAModule,    // 0.0.0.0, 255.255.255.255, loopback or multicast
  IpIsSubnetAddress,  // the network or broadcast address of its own subnet
  MaskNotContiguous,
  // Warnings: the run goes on.
  KeptMaskNotContiguous,
  GatewayOutsideSubnet,
  NtpUnreachable,  // outside the subnet, and no gateway to reach it by
  NtpNotAServer,   // 0.0.0.0, a broadcast or multicast address, or its own
  GatewayIsOwnAddress,
  IntervalZero,
  // Of the live site.
  SharedId,  // with `others`
  SharedIp,  // with `others`
  OnPcAddress,
  IncompleteAnswer,
  SharedModuleMac,  // with `others`
  SharedName,       // with `others`
  NameLikeFormula,  // starts with a character spreadsheets take for a formula
  MaskZero,
  NameReadAsValue,   // a date, a time or a number to spreadsheets, saved back changed
  IntervalUnder15s,  // above 0, below 1500 (10 ms units): polls its server too often
};

// What each finding is, one row per Finding in its order: the word scripts
// read in `check`'s output, and whether it refuses a plan.
struct FindingTraits {
  Finding finding;
  const char* keyword;
  bool refuses;
};
inline constexpr std::array<FindingTraits, 21> kFindingTraits = {{
    {Finding::IpOfAnotherModule, "ip of another module", true},
    {Finding::IpOfThisPc, "ip of this pc", true},
    {Finding::IpNotForAModule, "ip not for a module", true},
    {Finding::IpIsSubnetAddress, "ip is a subnet address", true},
    {Finding::MaskNotContiguous, "mask not contiguous", true},
    {Finding::KeptMaskNotContiguous, "kept mask not contiguous", false},
    {Finding::GatewayOutsideSubnet, "gateway outside subnet", false},
    {Finding::NtpUnreachable, "ntp server unreachable", false},
    {Finding::NtpNotAServer, "ntp server not a server", false},
    {Finding::GatewayIsOwnAddress, "gateway is own address", false},
    {Finding::IntervalZero, "interval zero", false},
    {Finding::SharedId, "shared id", false},
    {Finding::SharedIp, "shared ip", false},
    {Finding::OnPcAddress, "module on pc address", false},
    {Finding::IncompleteAnswer, "incomplete answer", false},
    {Finding::SharedModuleMac, "shared module mac", false},
    {Finding::SharedName, "shared name", false},
    {Finding::NameLikeFormula, "name like a formula", false},
    {Finding::MaskZero, "mask zero", false},
    {Finding::NameReadAsValue, "name read as a value", false},
    {Finding::IntervalUnder15s, "interval under 15 s", false},
}};
static_assert(RowsInEnumOrder(kFindingTraits, &FindingTraits::finding),
              "kFindingTraits is indexed by Finding");

constexpr const FindingTraits& TraitsOf(Finding finding) {
  return kFindingTraits[static_cast<std::size_t>(finding)];
}
// True for the findings that refuse a plan.
constexpr bool Refuses(Finding finding) { return TraitsOf(finding).refuses; }

struct AuditFinding {
  Finding finding;
  int line = 0;                              // the plan line it is about, or 0
  const FoundModule* module = nullptr;       // the module it is about
  std::vector<const FoundModule*> others{};  // modules it shares something with
  std::string address{};
  std::string adapter{};
};

// What configuring `planned` would cause, given the rest of the live site
// and the PC's own addresses.
std::vector<AuditFinding> AuditPlan(const std::vector<PlannedModule>& planned,
                                    const FoundSite& site, const std::vector<LocalAddress>& pc);

// What a spreadsheet program that opens a CSV file holding `name` would do
// to it: NameLikeFormula or NameReadAsValue; nothing when it keeps it.
std::optional<Finding> SpreadsheetFindingOf(std::string_view name);
// The part of AuditPlan that looks at the one module's planned settings
// alone, without the rest of the site or the PC: an address no module can
// use, a subnet address, a mask that is no subnet, and the warnings about
// its gateway, time server and interval. The window judges its boxes by it
// too, so that both front ends refuse and warn of the same values.
std::vector<AuditFinding> AuditPlannedValues(const PlannedModule& change);
void AuditPlannedValues(const PlannedModule& change, std::vector<AuditFinding>& findings);

// The problems the live site has as it is.
std::vector<AuditFinding> AuditSite(const FoundSite& site, const std::vector<LocalAddress>& pc);

// True for a mask (host byte order) whose one bits all come before its zero
// bits.
bool IsContiguousMask(std::uint32_t mask);

}  // namespace vorlanth
