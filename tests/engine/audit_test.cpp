// The address checks made before anything is configured, and those of the
// live site.
#include "engine/audit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/frame_builders.h"
#include "support/settings_builders.h"

namespace vorlanth {
namespace {

using ::testing::IsEmpty;
using vorlanth::testing::Ascii;
using vorlanth::testing::Bytes;
using vorlanth::testing::ModuleReply;
using vorlanth::testing::NumberedModule;
using vorlanth::testing::SettingsShownBy;

// Three modules on 10.0.0.0/16 (10.0.0.1 to .3), gateway 10.0.0.254.
FoundSite ThreeModules(std::size_t third_length = kFrameLength) {
  FoundSite site;
  for (int n = 1; n <= 3; ++n) {
    ModuleReply reply = NumberedModule(n);
    reply.mask = {255, 255, 0, 0};
    reply.gateway = {10, 0, 0, 254};
    reply.ntp = {10, 0, 0, 69};
    Bytes datagram = reply.Datagram();
    // Only the third module can be cut short, so the first two stay complete whatever length a
    // test asks for.
    if (n == 3) datagram.resize(third_length);
    // Adding n to 0x0A000000 gives 10.0.0.n as the sender, so n = 3 arrives from 10.0.0.3.
    site.Take(datagram, {0x0A000000u + static_cast<std::uint32_t>(n), 50000});
  }
  return site;
}

// Reduces findings to their kinds and keeps their order, so the comparisons below check the order
// in which findings are reported as well as which ones there are.
std::vector<Finding> Kinds(const std::vector<AuditFinding>& findings) {
  std::vector<Finding> kinds(findings.size());
  std::transform(findings.begin(), findings.end(), kinds.begin(),
                 [](const AuditFinding& finding) { return finding.finding; });
  return kinds;
}

TEST(SiteAuditTest, APlanIsCheckedAgainstTheLiveSiteAndThePc) {
  const std::vector<LocalAddress> pc = {{"lo", 0x7F000001}, {"eth0", 0x0A000064}};
  const struct {
    const char* name;
    Ipv4Address ip;
    Ipv4Address mask;
    Ipv4Address gateway;
    Ipv4Address ntp;
    bool ip_planned;
    bool mask_planned;
    std::vector<Finding> expected;
  } cases[] = {
      {"a free address",
       {10, 0, 0, 9},
       {255, 255, 0, 0},
       {10, 0, 0, 254},
       {10, 0, 0, 69},
       true,
       false,
       {}},
      {"another module's address",
       {10, 0, 0, 2},
       {255, 255, 0, 0},
       {10, 0, 0, 254},
       {10, 0, 0, 69},
       true,
       false,
       {Finding::IpOfAnotherModule}},
      {"the PC's address",
       {10, 0, 0, 100},
       {255, 255, 0, 0},
       {10, 0, 0, 254},
       {10, 0, 0, 69},
       true,
       false,
       {Finding::IpOfThisPc}},
      {"0.0.0.0",
       {0, 0, 0, 0},
       {255, 255, 0, 0},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       true,
       false,
       {Finding::IpNotForAModule, Finding::IpIsSubnetAddress, Finding::NtpNotAServer}},
      {"broadcast",
       {255, 255, 255, 255},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       true,
       false,
       {Finding::IpNotForAModule, Finding::IpIsSubnetAddress, Finding::NtpNotAServer}},
      {"loopback",
       {127, 0, 0, 5},
       {255, 0, 0, 0},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       true,
       false,
       {Finding::IpNotForAModule, Finding::NtpNotAServer}},
      {"multicast",
       {224, 0, 0, 1},
       {255, 255, 255, 0},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       true,
       false,
       {Finding::IpNotForAModule, Finding::NtpNotAServer}},
      {"the subnet's network address",
       {10, 0, 0, 0},
       {255, 255, 0, 0},
       {10, 0, 0, 254},
       {10, 0, 0, 69},
       true,
       false,
       {Finding::IpIsSubnetAddress}},
      {"the subnet's broadcast address, by a planned mask",
       {10, 0, 0, 1},
       {255, 255, 255, 254},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       false,
       true,
       {Finding::NtpNotAServer}},
      {"the subnet's broadcast address",
       {10, 0, 255, 255},
       {255, 255, 0, 0},
       {10, 0, 0, 254},
       {10, 0, 0, 69},
       true,
       false,
       {Finding::IpIsSubnetAddress}},
      {"a planned mask with a gap",
       {10, 0, 0, 1},
       {255, 0, 255, 0},
       {10, 0, 0, 254},
       {10, 0, 0, 69},
       false,
       true,
       {Finding::MaskNotContiguous}},
      {"a kept mask with a gap",
       {10, 0, 0, 1},
       {255, 0, 255, 0},
       {10, 0, 0, 254},
       {10, 0, 0, 69},
       false,
       false,
       {Finding::KeptMaskNotContiguous}},
      {"a planned mask 0.0.0.0, as a module found with it is told",
       {10, 0, 0, 1},
       {0, 0, 0, 0},
       {10, 0, 0, 254},
       {10, 0, 0, 69},
       false,
       true,
       {Finding::MaskZero}},
      {"a gateway outside the subnet",
       {10, 0, 0, 1},
       {255, 255, 255, 0},
       {10, 0, 9, 1},
       {10, 0, 0, 69},
       false,
       false,
       {Finding::GatewayOutsideSubnet}},
      {"an NTP server without a way to it",
       {10, 0, 0, 1},
       {255, 255, 255, 0},
       {0, 0, 0, 0},
       {10, 1, 0, 69},
       false,
       false,
       {Finding::NtpUnreachable}},
      {"an NTP server behind the gateway",
       {10, 0, 0, 1},
       {255, 255, 255, 0},
       {10, 0, 0, 254},
       {10, 1, 0, 69},
       false,
       false,
       {}},
  };
  const FoundSite site = ThreeModules();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The name is left empty and the interval is the same in every row, so the rows differ only in
    // addresses, mask and the two planned flags.
    ModuleSettings settings{{}, c.ip, c.mask, c.gateway, c.ntp, 6000};
    const auto findings =
        AuditPlan({{7, &site.Modules()[0], settings, c.ip_planned, c.mask_planned}}, site, pc);
    EXPECT_EQ(Kinds(findings), c.expected);
    for (const auto& finding : findings) {
      // The line number given with the plan entry must come back in each finding, since it is what
      // ties a finding to its place in the plan.
      EXPECT_EQ(finding.line, 7);
      // The kinds named here are the ones that only warn; any other kind in this table has to
      // refuse the plan. A gapped mask shows the difference: planning one refuses, while keeping
      // one that is already there does not.
      EXPECT_EQ(Refuses(finding.finding), finding.finding != Finding::KeptMaskNotContiguous &&
                                              finding.finding != Finding::GatewayOutsideSubnet &&
                                              finding.finding != Finding::NtpUnreachable &&
                                              finding.finding != Finding::NtpNotAServer &&
                                              finding.finding != Finding::MaskZero);
    }
  }
}

TEST(SiteAuditTest, AnAddressCountsAsTakenByWhatEachModuleHoldsOnceThePlanIsDone) {
  const FoundSite site = ThreeModules();
  const auto& modules = site.Modules();
  ModuleSettings first = SettingsShownBy(modules[0].answer);
  ModuleSettings third = SettingsShownBy(modules[2].answer);
  first.ip = {10, 0, 0, 3};
  third.ip = {10, 0, 0, 30};
  EXPECT_THAT(
      AuditPlan({{2, &modules[0], first, true, false}, {4, &modules[2], third, true, false}}, site,
                {}),
      IsEmpty())
      << "module 3 moves away from the address module 1 takes";

  ModuleSettings second = SettingsShownBy(modules[1].answer);
  second.ip = {10, 0, 0, 3};
  const auto findings = AuditPlan(
      {{2, &modules[0], first, true, false}, {3, &modules[1], second, true, false}}, site, {});
  // Each of the two planned entries gets its own finding. The check stops the test on a mismatch,
  // because the lines after it index into the list.
  ASSERT_EQ(Kinds(findings),
            (std::vector<Finding>{Finding::IpOfAnotherModule, Finding::IpOfAnotherModule}));
  // The others are both the module that is planned onto the address and the one that merely stays
  // on it, in the order of the site, and the audited module itself is left out.
  EXPECT_EQ(findings[0].others, (std::vector<const FoundModule*>{&modules[1], &modules[2]}));
  EXPECT_EQ(findings[0].address, "10.0.0.3");
}

TEST(SiteAuditTest, TheLiveSiteShowsSharedIdsAndAddressesShortAnswersAndThePcsAddress) {
  FoundSite site = ThreeModules(150);
  ModuleReply twin = NumberedModule(1);
  // The twin keeps the ID, name and address of module 1 but gets another module MAC, which makes
  // it a second device and not a repeated answer. The MAC being different is also why no shared
  // module MAC is expected.
  twin.module_mac[0] = 0x42;
  twin.mask = {255, 255, 0, 0};
  twin.gateway = {10, 0, 0, 254};
  twin.ntp = {10, 0, 0, 69};
  site.Take(twin.Datagram(), {0x0A000009, 50000});
  ModuleReply on_pc = NumberedModule(4);
  on_pc.ip = {10, 0, 0, 100};
  on_pc.mask = {255, 255, 0, 0};
  on_pc.gateway = {10, 0, 0, 254};
  site.Take(on_pc.Datagram(), {0x0A000064, 50000});
  const auto findings = AuditSite(site, {{"eth0", 0x0A000064}});
  // A value shared by two modules is reported once for the pair, not once for each module, so the
  // twin adds exactly three findings.
  EXPECT_EQ(Kinds(findings),
            (std::vector<Finding>{Finding::IncompleteAnswer, Finding::OnPcAddress,
                                  Finding::SharedId, Finding::SharedIp, Finding::SharedName}));
  // Index 2 is the shared ID: the finding belongs to one of the two modules and names the single
  // other one.
  EXPECT_EQ(findings[2].others.size(), 1u);
  EXPECT_EQ(findings[3].address, "10.0.0.1");
}

TEST(SiteAuditTest, APlannedIntervalUnder15sIsAWarning) {
  const FoundSite site = ThreeModules();
  // An interval of 1500 is the first without a warning at a limit of 15 s, so one unit is 10 ms
  // and 1499 stands for 14.99 s. Zero has a kind of its own and is not reported as under 15 s too.
  const struct {
    std::int32_t interval;
    std::vector<Finding> expected;
  } cases[] = {{0, {Finding::IntervalZero}},
               {1, {Finding::IntervalUnder15s}},
               {1499, {Finding::IntervalUnder15s}},
               {1500, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    ModuleSettings settings{
        {}, {10, 0, 0, 1}, {255, 255, 0, 0}, {10, 0, 0, 254}, {10, 0, 0, 69}, c.interval};
    const auto findings = AuditPlannedValues({7, &site.Modules()[0], settings, false, false});
    EXPECT_EQ(Kinds(findings), c.expected);
    // Short intervals, zero included, only warn, so a plan that holds one can still go ahead.
    for (const auto& finding : findings) EXPECT_FALSE(Refuses(finding.finding));
  }
}

TEST(SiteAuditTest, ALiveModuleHoldingWhatNoPlanCouldSetIsFound) {
  // Each row changes the second of two otherwise sound modules.
  struct Row {
    const char* name;
    std::function<void(ModuleReply&)> change;
    std::vector<Finding> expected;
  };
  // Each row expects exactly the findings its one change causes, so a check that reports the same
  // trouble twice, or also complains about the unchanged module, fails the row. The name rows
  // cover text that a spreadsheet would alter or run on opening: "0012", for instance, would lose
  // its zeros as a number.
  const Row rows[] = {
      {"nothing amiss", [](ModuleReply&) {}, {}},
      {"the subnet's broadcast address",
       [](ModuleReply& m) {
         // The last address of the subnet, with every host bit set. The row below takes the first,
         // with every host bit clear; both give the same kind.
         m.ip = {192, 168, 0, 255};
       },
       {Finding::IpIsSubnetAddress}},
      {"the subnet's network address",
       [](ModuleReply& m) {
         m.ip = {192, 168, 0, 0};
       },
       {Finding::IpIsSubnetAddress}},
      {"an NTP server 0.0.0.0", [](ModuleReply& m) { m.ntp = {}; }, {Finding::NtpNotAServer}},
      {"an NTP server on the subnet's broadcast address",
       [](ModuleReply& m) {
         m.ntp = {192, 168, 0, 255};
       },
       {Finding::NtpNotAServer}},
      {"its own address for NTP server",
       [](ModuleReply& m) { m.ntp = m.ip; },
       {Finding::NtpNotAServer}},
      {"its own address for gateway",
       [](ModuleReply& m) { m.gateway = m.ip; },
       {Finding::GatewayIsOwnAddress}},
      {"a mask 0.0.0.0", [](ModuleReply& m) { m.mask = {}; }, {Finding::MaskZero}},
      {"an interval of 0", [](ModuleReply& m) { m.interval = 0; }, {Finding::IntervalZero}},
      {"an interval of 1499",
       [](ModuleReply& m) { m.interval = 1499; },
       {Finding::IntervalUnder15s}},
      {"an interval of 1500", [](ModuleReply& m) { m.interval = 1500; }, {}},
      {"the other module's module MAC",
       [](ModuleReply& m) { m.module_mac[5] = 0x01; },
       {Finding::SharedModuleMac}},
      {"the other module's name",
       [](ModuleReply& m) { m.name = Ascii("A"); },
       {Finding::SharedName}},
      {"a name a spreadsheet takes for a formula",
       [](ModuleReply& m) { m.name = Ascii("=HYPERLINK(1)"); },
       {Finding::NameLikeFormula}},
      {"a name that starts as a pipe does",
       [](ModuleReply& m) { m.name = Ascii("|cmd"); },
       {Finding::NameLikeFormula}},
      {"a name a spreadsheet takes for a date",
       [](ModuleReply& m) { m.name = Ascii("3/4"); },
       {Finding::NameReadAsValue}},
      {"a name a spreadsheet takes for a number",
       [](ModuleReply& m) { m.name = Ascii("0012"); },
       {Finding::NameReadAsValue}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The two modules start out different in ID, address, name and module MAC, so that nothing is
    // shared until a row makes it so.
    ModuleReply first;
    first.name = Ascii("A");
    first.module_mac[5] = 0x01;
    ModuleReply second;
    second.id[5] = 0x02;
    second.ip = {192, 168, 0, 201};
    second.name = Ascii("B");
    second.module_mac[5] = 0x02;
    // The change has to come after the second module is filled in: rows such as the one that
    // copies m.ip into the gateway read its address, and the others overwrite what was set above.
    row.change(second);
    FoundSite site;
    site.Take(first.Datagram(), {0xC0A800C8, 50000});
    site.Take(second.Datagram(), {0xC0A800C9, 50000});
    // With no PC addresses given, a finding about the PC's own address cannot turn up in any row.
    EXPECT_EQ(Kinds(AuditSite(site, {})), row.expected);
  }
}

TEST(SiteAuditTest, MasksAreContiguousWhenTheirOnesComeFirst) {
  for (const std::uint32_t mask :
       {0x00000000u, 0x80000000u, 0xFFFF0000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    EXPECT_TRUE(IsContiguousMask(mask)) << std::hex << mask;
  }
  // These have a one somewhere below a zero: 0xFFFFFFFD has bit 1 clear but bit 0 set, and
  // 0x7FFFFFFF lacks only the top bit.
  for (const std::uint32_t mask : {0x00000001u, 0xFF00FF00u, 0xFFFFFFFDu, 0x7FFFFFFFu}) {
    EXPECT_FALSE(IsContiguousMask(mask)) << std::hex << mask;
  }
}

}  // namespace
}  // namespace vorlanth
