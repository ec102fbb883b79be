// The checks of a site's addresses: what a plan would cause, made before
// anything is configured, and what the live site already has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/local_address.h"
#include "engine/site.h"
#include "protocol/module_frame.h"

namespace vorlanth {

// A module that is to be configured, and what its request would write.
struct PlannedModule {
  int line = 0;  // its plan line; 0 when it comes from the command line
  const FoundModule* module = nullptr;
  ModuleSettings settings;
  bool ip_planned = false;
  bool mask_planned = false;
};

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
  // Of the live site.
  SharedId,  // with `others`
  SharedIp,  // with `others`
  OnPcAddress,
  IncompleteAnswer,
};

// True for the findings that refuse a plan.
bool Refuses(Finding finding);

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

// The problems the live site has as it is.
std::vector<AuditFinding> AuditSite(const FoundSite& site, const std::vector<LocalAddress>& pc);

// True for a mask (host byte order) whose one bits all come before its zero
// bits.
bool IsContiguousMask(std::uint32_t mask);

}  // namespace vorlanth
