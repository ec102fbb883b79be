// A tool with two network adapters, each leading to a LAN of modsim modules.
//
// Everything lives in namespaces this test makes inside its own private
// namespace: the tool's (the test process's own) with two veth links, one
// to each of two LAN namespaces; the default route, and with it a routed
// broadcast, goes through the first.
//
//   tool: tl1 10.1.0.1/24 ---- lan1 10.1.0.2/24  modsim: modules 1..3
//         tl2 10.2.0.1/24 ---- lan2 10.2.0.2/24  modsim: two modules
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "modsim/simulated_module.h"
#include "net/live_exchange.h"
#include "protocol/gbk.h"
#include "support/child_process.h"
#include "support/frame_builders.h"
#include "support/modsim_process.h"
#include "support/network_namespaces.h"
#include "support/private_network.h"

namespace vorlanth {
namespace {

using testing::Bytes;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Field;
using testing::FrameBytes;
using ::testing::IsEmpty;
using testing::LanNamespace;
using testing::LiveExchange;
using testing::ModsimProcess;
using testing::ModsimRequest;
using ::testing::Not;
using testing::RunCommand;
using ::testing::StartsWith;

const MacAddress kUpstairsOne = {0x02, 0x4D, 0x53, 0x00, 0x02, 0x01};
const MacAddress kUpstairsTwo = {0x02, 0x4D, 0x53, 0x00, 0x02, 0x02};
constexpr const char* kPartialFailurePrefix = "部分网卡广播失败：";

std::set<MacAddress> FirstLanIds() {
  std::set<MacAddress> ids;
  for (int n = 1; n <= 3; ++n) ids.insert(modsim::GeneratedModule(n).id);
  return ids;
}

std::set<MacAddress> AllIds() {
  std::set<MacAddress> ids = FirstLanIds();
  ids.insert(kUpstairsOne);
  ids.insert(kUpstairsTwo);
  return ids;
}

class TwoLanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::InLoopbackOnlyNamespace())
        << "links are made only inside the test's own loopback-only namespace";
    first_lan = std::make_unique<LanNamespace>();
    second_lan = std::make_unique<LanNamespace>();
    first_lan->LinkTo("tl1", "10.1.0.1/24", "lan1", "10.1.0.2/24");
    second_lan->LinkTo("tl2", "10.2.0.1/24", "lan2", "10.2.0.2/24");
    // As on a PC: the routed broadcast leaves by the default route's adapter
    // (the private namespace routes it over loopback until now).
    RunCommand(
        {"ip", "route", "del", "broadcast", "255.255.255.255", "dev", "lo", "table", "local"});
    RunCommand({"ip", "route", "add", "default", "via", "10.1.0.2"});

    first_modsim = std::make_unique<ModsimProcess>(
        testing::kModsimPath, std::vector<std::string>{"--count", "3", "--allow-interface", "lan1"},
        first_lan->Enter());
    second_modsim = std::make_unique<ModsimProcess>(
        testing::kModsimPath,
        std::vector<std::string>{
            "--module", "id=024D53000201,mac=064D53000201,name=二楼钟1,ip=10.2.0.11", "--module",
            "id=024D53000202,mac=064D53000202,name=二楼钟2,ip=10.2.0.12", "--allow-interface",
            "lan2"},
        second_lan->Enter());
  }

  void TearDown() override {
    first_modsim.reset();
    second_modsim.reset();
    // Deleting one end of a veth pair deletes both, now rather than when the
    // kernel gets round to freeing the LAN namespaces.
    for (const char* link : {"tl1", "tl2"}) {
      try {
        RunCommand({"ip", "link", "del", link});
      } catch (const std::runtime_error&) {
      }
    }
    first_lan.reset();
    second_lan.reset();
    try {
      RunCommand(
          {"ip", "route", "add", "broadcast", "255.255.255.255", "dev", "lo", "table", "local"});
    } catch (const std::runtime_error&) {
    }
  }

  void Search() {
    tool.StartSearch();
    ASSERT_TRUE(tool.RunUntilIdle()) << "the search did not end";
  }

  std::set<MacAddress> FoundIds() const {
    std::set<MacAddress> ids;
    for (int row = 1; row <= tool.table.DeviceCount(); ++row) {
      ids.insert(ModuleId(tool.table.Row(row)));
    }
    return ids;
  }

  int RowOf(const MacAddress& id) const {
    for (int row = 1; row <= tool.table.DeviceCount(); ++row) {
      if (ModuleId(tool.table.Row(row)) == id) return row;
    }
    return 0;
  }

  // Runs the loop through the first transmissions of the exchange, then
  // takes the given links down in the tool's namespace.
  void TakeDownAfterFirstTicks(const std::vector<std::string>& links) {
    tool.loop.RunFor(std::chrono::milliseconds(300));
    for (const auto& link : links) RunCommand({"ip", "link", "set", link, "down"});
  }

  std::vector<std::string> PartialFailureLines() const {
    std::vector<std::string> lines;
    for (const auto& line : tool.LogLines()) {
      if (line.starts_with(kPartialFailurePrefix)) lines.push_back(line);
    }
    return lines;
  }

  std::unique_ptr<LanNamespace> first_lan;
  std::unique_ptr<LanNamespace> second_lan;
  std::unique_ptr<ModsimProcess> first_modsim;
  std::unique_ptr<ModsimProcess> second_modsim;
  LiveExchange tool;
};

TEST_F(TwoLanTest, SearchFindsTheModulesBehindEveryAdapterEachGettingOneCopy) {
  Search();
  EXPECT_THAT(tool.errors, IsEmpty());
  EXPECT_EQ(FoundIds(), AllIds());
  EXPECT_EQ(tool.LastStatus(), "检索完成，共检测设备5个。");
  std::vector<std::string> names;
  for (const auto& interface : tool.server.BroadcastInterfaces()) names.push_back(interface.name);
  EXPECT_THAT(names, ElementsAre("tl1", "tl2"));

  const Bytes search = FrameBytes(BuildSearchRequest());
  const struct {
    const char* name;
    const ModsimProcess& modsim;
    const char* from;
  } lans[] = {{"first LAN", *first_modsim, "10.1.0.1:60000"},
              {"second LAN", *second_modsim, "10.2.0.1:60000"}};
  for (const auto& lan : lans) {
    SCOPED_TRACE(lan.name);
    lan.modsim.WaitForRequests(13, std::chrono::milliseconds(300));
    const auto requests = lan.modsim.Requests();
    EXPECT_EQ(requests.size(), 12u) << "one copy of each of the twelve transmissions";
    EXPECT_THAT(requests, Each(Field(&ModsimRequest::bytes, search)));
    EXPECT_THAT(requests, Each(Field(&ModsimRequest::from, lan.from)));
  }
}

TEST_F(TwoLanTest, ConfigureAndFactoryResetReachAModuleOffTheDefaultRoute) {
  Search();
  const int row = RowOf(kUpstairsTwo);
  ASSERT_NE(row, 0);
  tool.table.Select(row);

  ModuleSettings settings{.name = Utf8ToGbk("机房二号"),
                          .ip = {10, 2, 0, 99},
                          .mask = {255, 255, 255, 0},
                          .gateway = {10, 2, 0, 2},
                          .ntp = {10, 2, 0, 3},
                          .interval = 500};
  tool.StartConfigure(settings);
  ASSERT_TRUE(tool.RunUntilIdle());
  EXPECT_EQ(tool.LastStatus(), "修改配置成功！");
  EXPECT_EQ(second_modsim->StateOf(2, "ip"), "10.2.0.99");
  EXPECT_EQ(second_modsim->StateOf(2, "name"), "机房二号");

  tool.StartFactoryReset();
  ASSERT_TRUE(tool.RunUntilIdle());
  EXPECT_EQ(tool.LastStatus(), "初始化成功！");
  EXPECT_EQ(second_modsim->StateOf(2, "ip"), "10.2.0.12");
  EXPECT_THAT(tool.errors, IsEmpty());

  // The first LAN heard both requests too, once per transmission, and its
  // modules took no notice. The exchange ends at the second LAN's answer,
  // which may come before the first LAN's modsim has logged the request.
  first_modsim->WaitForRequests(second_modsim->Requests().size());
  const auto count = [](const ModsimProcess& modsim, int command) {
    const auto requests = modsim.Requests();
    return std::count_if(requests.begin(), requests.end(),
                         [&](const ModsimRequest& r) { return r.command == command; });
  };
  for (const int command : {CMD_CONFIGURE, CMD_FACTORY_RESET}) {
    EXPECT_GE(count(*second_modsim, command), 1);
    EXPECT_EQ(count(*first_modsim, command), count(*second_modsim, command));
  }
  EXPECT_EQ(first_modsim->StateOf(2, "ip"), "10.0.0.2");
}

struct DownLink {
  const char* name;
  bool far_end;  // unplugged at the LAN's side rather than the tool's
};

void PrintTo(const DownLink& link, std::ostream* out) { *out << link.name; }

class DownLinkTest : public TwoLanTest, public ::testing::WithParamInterface<DownLink> {};

TEST_P(DownLinkTest, ModulesBehindADownLinkAreMissingAndTheOthersFoundWithoutError) {
  if (GetParam().far_end) {
    second_lan->Run({"ip", "link", "set", "lan2", "down"});
  } else {
    RunCommand({"ip", "link", "set", "tl2", "down"});
  }
  Search();
  EXPECT_THAT(tool.errors, IsEmpty());
  EXPECT_THAT(PartialFailureLines(), IsEmpty());
  EXPECT_EQ(FoundIds(), FirstLanIds());
  EXPECT_THAT(second_modsim->Requests(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sides, DownLinkTest,
                         ::testing::Values(DownLink{"ToolSide", false}, DownLink{"FarEnd", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoLanTest, AnAdapterThatComesUpBetweenSearchesIsUsedByTheNext) {
  RunCommand({"ip", "link", "set", "tl2", "down"});
  Search();
  EXPECT_EQ(FoundIds(), FirstLanIds());

  RunCommand({"ip", "link", "set", "tl2", "up"});
  Search();
  EXPECT_EQ(FoundIds(), AllIds());
  EXPECT_THAT(tool.errors, IsEmpty());
}

TEST_F(TwoLanTest, AnAdapterFailingDuringASearchIsLoggedWhileTheOtherCarriesOn) {
  tool.StartSearch();
  TakeDownAfterFirstTicks({"tl2"});
  ASSERT_TRUE(tool.RunUntilIdle());

  EXPECT_THAT(tool.errors, IsEmpty());
  EXPECT_THAT(PartialFailureLines(), Each("部分网卡广播失败：tl2（Network is unreachable）"));
  EXPECT_THAT(PartialFailureLines(), Not(IsEmpty()));
  // Both LANs answered the transmissions before the link went down.
  EXPECT_EQ(FoundIds(), AllIds());
  const std::size_t first_lan_heard = first_modsim->WaitForRequests(12).size();
  EXPECT_EQ(first_lan_heard, 12u);
  EXPECT_LT(second_modsim->Requests().size(), 12u);
}

TEST_F(TwoLanTest, ASendFailingOnEveryAdapterReportsTheSystemErrorOnce) {
  tool.StartSearch();
  TakeDownAfterFirstTicks({"tl1", "tl2"});
  ASSERT_TRUE(tool.RunUntilIdle());

  EXPECT_THAT(tool.errors, ElementsAre("Network is unreachable"));
  EXPECT_THAT(PartialFailureLines(), IsEmpty());
  EXPECT_THAT(tool.LogLines(), Contains("广播发送失败：Network is unreachable"));
}

}  // namespace
}  // namespace vorlanth
