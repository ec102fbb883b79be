// The session's timers, on its own loop and the real clock, without a
// socket: a tick the loop takes late puts off the ones after it. And the -v
// lines it makes of the exchanges' events.
#include "cli/commands/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vorlanth::cli {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(SessionTest, ATickTakenLateIsFollowedByOneAWholePeriodLaterNotByAnEarlyOne) {
  Session session({});
  const auto timer = session.MakeTimer(100ms);
  std::vector<Clock::time_point> ticks;
  timer->SetTickHandler([&ticks] { ticks.push_back(Clock::now()); });
  timer->Start();
  // The first tick is due at 100 ms; the loop takes it at 160 ms or later.
  std::this_thread::sleep_for(160ms);
  session.RunUntil([&ticks] { return ticks.size() == 2; }, 5s);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_GE(ticks[1] - ticks[0], 100ms) << "on a grid the second would come at 200 ms";
}

// The window's own status and log texts, as its status line and log show
// them, marked with the module a configure or factory reset addresses.
TEST(SessionTest, TellsEachEventInTheWindowsWords) {
  using Kind = ExchangeEvent::Kind;
  static constexpr MacAddress module{0x02, 0x4D, 0x53, 0x00, 0x00, 0x01};
  static constexpr MacAddress other{0x06, 0x4D, 0x53, 0x00, 0x00, 0x09};
  // Each event is made when it is told: a table of events, each holding a
  // string, set up in one go trips GCC 12's -Wmaybe-uninitialized at -O3.
  const struct {
    const char* name;
    ExchangeEvent (*event)();
    std::vector<std::string> lines;
  } cases[] = {
      {"search started",
       [] { return ExchangeEvent{.kind = Kind::Started, .exchange = ExchangeKind::Search}; },
       {"正在检索......"}},
      {"search found none",
       [] { return ExchangeEvent{.kind = Kind::SearchEnded, .exchange = ExchangeKind::Search}; },
       {"超时，搜索设备失败"}},
      {"search found some",
       [] {
         return ExchangeEvent{
             .kind = Kind::SearchEnded, .exchange = ExchangeKind::Search, .found = 255};
       },
       {"检索完成，共检测设备255个。"}},
      {"configure started",
       [] {
         return ExchangeEvent{
             .kind = Kind::Started, .exchange = ExchangeKind::Configure, .module = module};
       },
       {"[02:4D:53:00:00:01] 正在进行配置下发........"}},
      {"configure reply",
       [] {
         return ExchangeEvent{.kind = Kind::ReplyArrived,
                              .exchange = ExchangeKind::Configure,
                              .module = module,
                              .row = 1};
       },
       {"[02:4D:53:00:00:01] 接受到的是子钟反馈的数值（修改参数反馈信息）1"}},
      {"reply of another module MAC",
       [] {
         return ExchangeEvent{.kind = Kind::ReplyNotTaken,
                              .exchange = ExchangeKind::Configure,
                              .module = module,
                              .reply_module_mac = other};
       },
       {"[02:4D:53:00:00:01] reply from module MAC 06:4D:53:00:00:09 not taken"}},
      {"configure repeats stopped",
       [] {
         return ExchangeEvent{
             .kind = Kind::RepeatsStopped, .exchange = ExchangeKind::Configure, .module = module};
       },
       {"[02:4D:53:00:00:01] 先听了循环下发"}},
      {"configured: one line, though the window shows it twice",
       [] {
         return ExchangeEvent{
             .kind = Kind::Succeeded, .exchange = ExchangeKind::Configure, .module = module};
       },
       {"[02:4D:53:00:00:01] 修改配置成功！"}},
      {"configure timed out: the log's line, then the status line's",
       [] {
         return ExchangeEvent{
             .kind = Kind::TimedOut, .exchange = ExchangeKind::Configure, .module = module};
       },
       {"[02:4D:53:00:00:01] 超时修改设备设置失败",
        "[02:4D:53:00:00:01] 修改设备配置失败，请检查设备及网络。"}},
      {"factory reset started",
       [] {
         return ExchangeEvent{
             .kind = Kind::Started, .exchange = ExchangeKind::FactoryReset, .module = module};
       },
       {"[02:4D:53:00:00:01] 正在进行初始化........"}},
      {"factory reset reply",
       [] {
         return ExchangeEvent{.kind = Kind::ReplyArrived,
                              .exchange = ExchangeKind::FactoryReset,
                              .module = module,
                              .row = 1};
       },
       {"[02:4D:53:00:00:01] 接受到的是子钟反馈的数值（恢复出厂设置）1"}},
      {"factory reset repeats stopped",
       [] {
         return ExchangeEvent{.kind = Kind::RepeatsStopped,
                              .exchange = ExchangeKind::FactoryReset,
                              .module = module};
       },
       {"[02:4D:53:00:00:01] 先停了循环下发"}},
      {"factory reset done",
       [] {
         return ExchangeEvent{
             .kind = Kind::Succeeded, .exchange = ExchangeKind::FactoryReset, .module = module};
       },
       {"[02:4D:53:00:00:01] 初始化成功！"}},
      {"factory reset timed out",
       [] {
         return ExchangeEvent{
             .kind = Kind::TimedOut, .exchange = ExchangeKind::FactoryReset, .module = module};
       },
       {"[02:4D:53:00:00:01] 超时恢复设备出厂设置失败",
        "[02:4D:53:00:00:01] 恢复出厂设置失败，请检查设备及网络。"}},
      {"a later send failed",
       [] {
         return ExchangeEvent{.kind = Kind::SendFailed,
                              .exchange = ExchangeKind::FactoryReset,
                              .module = module,
                              .error = "Network is unreachable"};
       },
       {"[02:4D:53:00:00:01] 广播发送失败：Network is unreachable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EventLines(c.event()), c.lines);
  }
}

}  // namespace
}  // namespace vorlanth::cli
