// One exchange on the wire, without the window: twelve sends, the end on the
// eleventh tick, and send failures.
#include "engine/exchange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/engine_fakes.h"

namespace vorlanth {
namespace {

using testing::FakeLink;
using testing::FakeTimer;

ModuleFrame RequestTo(const MacAddress& id) {
  ModuleFrame request = BuildSearchRequest();
  request.Set(kCommandOffset, CMD_CONFIGURE);
  request.WriteBytes(kTargetMacOffset, id);
  return request;
}

class ExchangeTest : public ::testing::Test {
 protected:
  FakeLink link;
  FakeTimer timer;
  Exchange exchange{link, timer};
};

TEST_F(ExchangeTest, SendsTwelveTimesAndExpiresOnTheEleventhTick) {
  const ModuleFrame request = RequestTo({2, 0x4D, 0x53, 0, 0, 1});
  exchange.Start(request);
  EXPECT_TRUE(timer.running);
  EXPECT_TRUE(exchange.Running());
  for (int tick = 1; tick <= Exchange::kTickLimit; ++tick) {
    EXPECT_FALSE(exchange.OnTick().expired) << "tick " << tick;
  }
  EXPECT_TRUE(exchange.OnTick().expired);
  EXPECT_EQ(link.sent.size(), 12u);
  for (const auto& sent : link.sent) {
    EXPECT_EQ(sent.port, kModulePort);
    EXPECT_TRUE(std::equal(sent.bytes.begin(), sent.bytes.end(), request.Bytes().begin(),
                           request.Bytes().end()));
  }
  exchange.Stop();
  EXPECT_FALSE(timer.running);
  EXPECT_FALSE(exchange.Running());
}

TEST_F(ExchangeTest, OnlyTheFirstFailedSendIsTheOwnersToThrow) {
  link.send_error = "no route";
  // A failed first send is thrown at once, and the exchange goes on.
  const ModuleFrame request = RequestTo({});
  EXPECT_THROW(exchange.Start(request), SocketError);
  EXPECT_TRUE(exchange.Running());
  const Exchange::Tick later = exchange.OnTick();
  ASSERT_TRUE(later.failure);
  EXPECT_FALSE(later.first_failure);
  EXPECT_STREQ(later.failure->what(), "no route");
  // A new exchange's first failure is its own again, from its first tick.
  link.send_error.reset();
  exchange.Start(request);
  link.send_error = "down";
  const Exchange::Tick first = exchange.OnTick();
  EXPECT_TRUE(first.failure && first.first_failure);
  EXPECT_EQ(exchange.TickCount(), 1) << "counted all the same";
  EXPECT_FALSE(exchange.OnTick().first_failure);
}

}  // namespace
}  // namespace vorlanth
