#include "engine/audit.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/settings.h"
#include "engine/spreadsheet_reading.h"
#include "protocol/text_forms.h"

namespace vorlanth {
namespace {

// The addresses a module's settings decide, in host byte order.
struct Addresses {
  std::uint32_t ip = 0;
  std::uint32_t mask = 0;
  std::uint32_t gateway = 0;
  std::uint32_t ntp = 0;
};

Addresses AddressesOf(const ModuleSettings& settings) {
  return {AddressNumber(settings.ip), AddressNumber(settings.mask), AddressNumber(settings.gateway),
          AddressNumber(settings.ntp)};
}

// The module's own addresses, when its answer carried them all.
std::optional<Addresses> ShownAddresses(const FoundModule& module) {
  const ShownSettings shown = SettingsShown(module.answer, module.length);
  if (!shown.ip || !shown.mask || !shown.gateway || !shown.ntp) return std::nullopt;
  return Addresses{AddressNumber(*shown.ip), AddressNumber(*shown.mask),
                   AddressNumber(*shown.gateway), AddressNumber(*shown.ntp)};
}

std::string DottedText(std::uint32_t address) {
  return DottedAddressText(AddressOfNumber(address));
}

bool IsNoModuleAddress(std::uint32_t ip) {
  const std::uint32_t first = ip >> 24;
  return ip == 0 || ip == 0xFFFFFFFF || first == 127 || (first >= 224 && first <= 239);
}

bool InSubnet(std::uint32_t address, const Addresses& module) {
  return (address & module.mask) == (module.ip & module.mask);
}

// Whether the subnet has a network and a broadcast address of its own.
bool HasSubnetAddresses(std::uint32_t mask) { return IsContiguousMask(mask) && (~mask) > 1; }

// The warnings about a time server and a gateway no module can use, and
// about an interval of zero.
void AuditUsableValues(const Addresses& module, std::optional<std::int32_t> interval,
                       const AuditFinding& base, std::vector<AuditFinding>& out) {
  const auto add = [&](Finding kind, std::uint32_t address) {
    AuditFinding finding = base;
    finding.finding = kind;
    finding.address = DottedText(address);
    out.push_back(finding);
  };
  const bool subnet_broadcast =
      HasSubnetAddresses(module.mask) && module.ntp == ((module.ip & module.mask) | ~module.mask);
  if (IsNoModuleAddress(module.ntp) || subnet_broadcast || module.ntp == module.ip) {
    add(Finding::NtpNotAServer, module.ntp);
  }
  if (module.gateway != 0 && module.gateway == module.ip) {
    add(Finding::GatewayIsOwnAddress, module.gateway);
  }
  if (interval && *interval == 0) add(Finding::IntervalZero, 0);
  // A time server may refuse, or stop answering, a client that asks it
  // more often than every 15 s.
  if (interval && *interval > 0 && *interval < kShortestPollInterval) {
    AuditFinding finding = base;
    finding.finding = Finding::IntervalUnder15s;
    finding.address = std::to_string(*interval);
    out.push_back(finding);
  }
}

// The warnings about reaching the gateway and the time server, for a module
// with a contiguous mask.
void AuditRoutes(const Addresses& module, const AuditFinding& base,
                 std::vector<AuditFinding>& out) {
  if (module.gateway != 0 && !InSubnet(module.gateway, module)) {
    AuditFinding finding = base;
    finding.finding = Finding::GatewayOutsideSubnet;
    finding.address = DottedText(module.gateway);
    out.push_back(finding);
  }
  if (module.ntp != 0 && module.gateway == 0 && !InSubnet(module.ntp, module)) {
    AuditFinding finding = base;
    finding.finding = Finding::NtpUnreachable;
    finding.address = DottedText(module.ntp);
    out.push_back(finding);
  }
}

const LocalAddress* PcAddressOf(std::uint32_t ip, const std::vector<LocalAddress>& pc) {
  for (const LocalAddress& address : pc) {
    if (address.address == ip) return &address;
  }
  return nullptr;
}

}  // namespace

bool IsContiguousMask(std::uint32_t mask) { return (~mask & (~mask + 1)) == 0; }

namespace {

// The modules that hold each address once the plan is carried out, planned
// or kept, each address's in the order the search found them.
std::unordered_map<std::uint32_t, std::vector<const FoundModule*>> FinalHolders(
    const std::vector<PlannedModule>& planned, const FoundSite& site) {
  // A module's first planned change is the one its request would carry.
  std::unordered_map<const FoundModule*, const PlannedModule*> change_of;
  change_of.reserve(planned.size());
  for (const PlannedModule& change : planned) change_of.emplace(change.module, &change);
  std::unordered_map<std::uint32_t, std::vector<const FoundModule*>> holders;
  holders.reserve(site.Modules().size());
  for (const FoundModule& module : site.Modules()) {
    if (const auto change = change_of.find(&module); change != change_of.end()) {
      holders[AddressNumber(change->second->settings.ip)].push_back(&module);
    } else if (const auto shown = ShownAddresses(module)) {
      holders[shown->ip].push_back(&module);
    }
  }
  return holders;
}

}  // namespace

std::vector<AuditFinding> AuditPlan(const std::vector<PlannedModule>& planned,
                                    const FoundSite& site, const std::vector<LocalAddress>& pc) {
  const auto final_holders = FinalHolders(planned, site);
  std::vector<AuditFinding> findings;
  for (const PlannedModule& change : planned) {
    const Addresses module = AddressesOf(change.settings);
    const auto add = [&](Finding finding, std::uint32_t address) {
      findings.push_back({finding, change.line, change.module, {}, DottedText(address)});
      return &findings.back();
    };
    if (change.ip_planned) {
      std::vector<const FoundModule*> others;
      if (const auto holders = final_holders.find(module.ip); holders != final_holders.end()) {
        std::copy_if(holders->second.begin(), holders->second.end(), std::back_inserter(others),
                     [&change](const FoundModule* other) { return other != change.module; });
      }
      if (!others.empty()) add(Finding::IpOfAnotherModule, module.ip)->others = std::move(others);
      if (const LocalAddress* own = PcAddressOf(module.ip, pc)) {
        add(Finding::IpOfThisPc, module.ip)->adapter = own->adapter;
      }
    }
    AuditPlannedValues(change, findings);
  }
  return findings;
}

std::vector<AuditFinding> AuditPlannedValues(const PlannedModule& change) {
  std::vector<AuditFinding> findings;
  AuditPlannedValues(change, findings);
  return findings;
}

void AuditPlannedValues(const PlannedModule& change, std::vector<AuditFinding>& findings) {
  const Addresses module = AddressesOf(change.settings);
  const auto add = [&](Finding finding, std::uint32_t address) {
    findings.push_back({finding, change.line, change.module, {}, DottedText(address)});
  };
  if (change.ip_planned && IsNoModuleAddress(module.ip)) add(Finding::IpNotForAModule, module.ip);
  if (!IsContiguousMask(module.mask)) {
    add(change.mask_planned ? Finding::MaskNotContiguous : Finding::KeptMaskNotContiguous,
        module.mask);
    return;
  }
  // Contiguous, yet the module would take every address for its own link:
  // said as of a module the search finds with it.
  if (change.mask_planned && module.mask == 0) add(Finding::MaskZero, module.mask);
  if ((change.ip_planned || change.mask_planned) && HasSubnetAddresses(module.mask)) {
    const std::uint32_t network = module.ip & module.mask;
    if (module.ip == network || module.ip == (network | ~module.mask)) {
      add(Finding::IpIsSubnetAddress, module.ip);
    }
  }
  AuditRoutes(module, {Finding::GatewayOutsideSubnet, change.line, change.module}, findings);
  AuditUsableValues(module, change.settings.interval,
                    {Finding::NtpNotAServer, change.line, change.module}, findings);
}

namespace {

// What a module the search found holds that a plan would not be let set:
// an address no module can use, or the network or broadcast address of its
// subnet, a mask that is no subnet; and the warnings a plan gets.
void AuditLiveAddresses(const FoundModule& module, const Addresses& shown,
                        std::vector<AuditFinding>& findings) {
  const auto add = [&](Finding kind, std::uint32_t address) {
    findings.push_back({kind, 0, &module, {}, DottedText(address)});
  };
  if (IsNoModuleAddress(shown.ip)) add(Finding::IpNotForAModule, shown.ip);
  if (shown.mask == 0) {
    add(Finding::MaskZero, shown.mask);
  } else if (!IsContiguousMask(shown.mask)) {
    add(Finding::KeptMaskNotContiguous, shown.mask);
    return;
  }
  if (HasSubnetAddresses(shown.mask)) {
    const std::uint32_t network = shown.ip & shown.mask;
    if (shown.ip == network || shown.ip == (network | ~shown.mask)) {
      add(Finding::IpIsSubnetAddress, shown.ip);
    }
  }
  AuditRoutes(shown, {Finding::GatewayOutsideSubnet, 0, &module}, findings);
  const ShownSettings values = SettingsShown(module.answer, module.length);
  AuditUsableValues(shown, values.interval, {Finding::NtpNotAServer, 0, &module}, findings);
}

// Groups of more than one module under one key, each as a finding.
template <typename Key>
void AuditShared(const std::map<Key, std::vector<const FoundModule*>>& groups, Finding kind,
                 std::vector<AuditFinding>& findings) {
  for (const auto& [key, modules] : groups) {
    if (modules.size() > 1) {
      findings.push_back({kind, 0, modules.front(), {modules.begin() + 1, modules.end()}});
    }
  }
}

// Two modules with one module MAC or one name, and names a spreadsheet
// would take for a formula.
void AuditLiveIdentities(const FoundSite& site, std::vector<AuditFinding>& findings) {
  std::map<MacAddress, std::vector<const FoundModule*>> by_mac;
  // Keyed by the name's bytes as a string: GCC 12 at -O3 warns falsely on a
  // map keyed by byte vectors.
  std::map<std::string, std::vector<const FoundModule*>> by_name;
  for (const FoundModule& module : site.Modules()) {
    if (module.HasModuleMac()) by_mac[module.ModuleMac()].push_back(&module);
    const ShownSettings shown = SettingsShown(module.answer, module.length);
    if (!shown.name || shown.name->empty()) continue;
    by_name[std::string(shown.name->begin(), shown.name->end())].push_back(&module);
    const auto spreadsheet = SpreadsheetFindingOf(
        std::string_view(reinterpret_cast<const char*>(shown.name->data()), shown.name->size()));
    if (spreadsheet) findings.push_back({*spreadsheet, 0, &module});
  }
  AuditShared(by_mac, Finding::SharedModuleMac, findings);
  AuditShared(by_name, Finding::SharedName, findings);
}

}  // namespace

std::optional<Finding> SpreadsheetFindingOf(std::string_view name) {
  switch (SpreadsheetReadingOf(name)) {
    case SpreadsheetReading::AsFormula:
      return Finding::NameLikeFormula;
    case SpreadsheetReading::AsValue:
      return Finding::NameReadAsValue;
    case SpreadsheetReading::AsText:
      break;
  }
  return std::nullopt;
}

std::vector<AuditFinding> AuditSite(const FoundSite& site, const std::vector<LocalAddress>& pc) {
  std::vector<AuditFinding> findings;
  std::map<MacAddress, std::vector<const FoundModule*>> by_id;
  std::map<std::uint32_t, std::vector<const FoundModule*>> by_ip;
  for (const FoundModule& module : site.Modules()) {
    by_id[module.ModuleId()].push_back(&module);
    if (!module.Complete()) findings.push_back({Finding::IncompleteAnswer, 0, &module});
    // An answer cut short after the address still shows what it holds.
    if (const auto ip = module.ShownIp()) by_ip[*ip].push_back(&module);
    const auto shown = ShownAddresses(module);
    if (!shown) continue;
    if (const LocalAddress* own = PcAddressOf(shown->ip, pc)) {
      findings.push_back(
          {Finding::OnPcAddress, 0, &module, {}, DottedText(shown->ip), own->adapter});
    }
    AuditLiveAddresses(module, *shown, findings);
  }
  for (const auto& [id, modules] : by_id) {
    if (modules.size() > 1) {
      findings.push_back(
          {Finding::SharedId, 0, modules.front(), {modules.begin() + 1, modules.end()}});
    }
  }
  for (const auto& [ip, modules] : by_ip) {
    if (modules.size() > 1) {
      findings.push_back({Finding::SharedIp,
                          0,
                          modules.front(),
                          {modules.begin() + 1, modules.end()},
                          DottedText(ip)});
    }
  }
  AuditLiveIdentities(site, findings);
  return findings;
}

}  // namespace vorlanth
