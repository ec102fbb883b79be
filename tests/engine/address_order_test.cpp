// The order of address moves: nobody takes an address before its holder has
// been seen to leave it, cycles are untied through a free address of the
// subnet, and a cycle with none refuses the plan.
#include "engine/address_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlanth {
namespace {

constexpr std::uint32_t Ip(int a, int b, int c, int d) {
  return static_cast<std::uint32_t>(a << 24 | b << 16 | c << 8 | d);
}
constexpr std::uint32_t k16 = Ip(255, 255, 0, 0);
constexpr std::uint32_t k30 = Ip(255, 255, 255, 252);

// "m1 m0>m1 ...": each exchange as its move, "@" and the last byte of the
// free address it goes by, and ">" the exchanges it waits for.
std::string Written(const AddressOrder& order) {
  std::string text;
  for (const OrderedExchange& exchange : order.exchanges) {
    if (!text.empty()) text += ' ';
    text += 'm' + std::to_string(exchange.move);
    if (exchange.via) text += '@' + std::to_string(*exchange.via & 0xFF);
    for (const std::size_t before : exchange.after) text += '>' + std::to_string(before);
  }
  return text;
}

TEST(AddressOrderTest, EachModuleTakesAnAddressOnlyAfterItsHolderLeftIt) {
  struct Row {
    const char* name;
    std::vector<AddressMove> moves;
    std::vector<std::uint32_t> taken;
    std::string order;
  };
  const std::uint32_t a = Ip(10, 0, 0, 1);
  const std::uint32_t b = Ip(10, 0, 0, 2);
  const std::uint32_t c = Ip(10, 0, 0, 3);
  const std::uint32_t d = Ip(10, 0, 0, 4);
  const std::vector<std::uint32_t> site = {a, b, c};
  const Row rows[] = {
      {"moves to free addresses go at once", {{a, d, k16}, {b, b, k16}}, site, "m0 m1"},
      {"a chain: the one that leaves goes first",
       {{a, b, k16}, {b, c, k16}, {c, d, k16}},
       site,
       "m2 m1>0 m0>1"},
      {"a swap through the subnet's highest free address",
       {{a, b, k16}, {b, a, k16}},
       site,
       "m0@254 m1>0 m0>1"},
      {"the free address is none of the taken ones",
       {{a, b, k16}, {b, a, k16}},
       {a, b, Ip(10, 0, 255, 254)},
       "m0@253 m1>0 m0>1"},
      {"a ring of three", {{a, b, k16}, {b, c, k16}, {c, a, k16}}, site, "m0@254 m2>0 m1>1 m0>2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const AddressOrder order = OrderAddressMoves(row.moves, row.taken);
    EXPECT_FALSE(order.no_free_address);
    EXPECT_EQ(Written(order), row.order);
  }
}

TEST(AddressOrderTest, ASwapWithNoFreeAddressInTheSubnetIsRefusedWhole) {
  const std::uint32_t a = Ip(10, 0, 0, 1);
  const std::uint32_t b = Ip(10, 0, 0, 2);
  const AddressOrder order = OrderAddressMoves({{a, b, k30}, {b, a, k30}}, {a, b});
  ASSERT_TRUE(order.no_free_address);
  EXPECT_TRUE(order.exchanges.empty()) << "nothing may be sent";
}

}  // namespace
}  // namespace vorlanth
