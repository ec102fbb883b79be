// The order of address moves: nobody takes an address before its holder has
// been seen to leave it, cycles are untied through a free address of the
// subnet, and a cycle with none refuses the plan.
#include "engine/address_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/frame_builders.h"

namespace vorlanth {
namespace {

// Runs tables of address moves through OrderAddressMoves and HeldMoves and compares each result as
// one short string, so a failing row shows its whole plan at once. Written puts an ordered plan
// into that form, and HoldsWritten does the same for moves that have to wait. The waiting tests
// need modules to point at, so SiteOfLengths builds a site whose n-th module sits on 10.0.0.n, and
// the rows name modules by that number. Holders are told apart by pointer, so one site object has
// to serve both the call and the writing of its result.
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
    // The numbers in `after` are positions in the list of exchanges, not move numbers. In "m2 m1>0
    // m0>1" move 1 waits for position 0, which is move 2, and move 0 waits for position 1, which
    // is move 1.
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

// Modules 1 to 4 on 10.0.0.1 to .4, each answering with the given length.
FoundSite SiteOfLengths(const std::vector<std::size_t>& lengths) {
  FoundSite site;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    testing::Bytes datagram = testing::NumberedModule(static_cast<int>(i + 1)).Datagram();
    // Cutting the datagram before the site takes it is what makes a short answer; a length of
    // kFrameLength stands for a whole one.
    datagram.resize(lengths[i]);
    site.Take(datagram, {Ip(10, 0, 0, static_cast<int>(i + 1)), 50000});
  }
  return site;
}

// "m0:1 m1:- m2": each move held by module n's address, held with no holder
// named (an address unknown), or not held.
std::string HoldsWritten(const std::vector<std::optional<MoveHold>>& held, const FoundSite& site) {
  std::string text;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (!text.empty()) text += ' ';
    text += 'm' + std::to_string(i);
    if (!held[i]) continue;
    // An engaged hold with a null holder is a different result from no hold at all: the move must
    // wait, but no module can be named as the cause.
    if (held[i]->holder == nullptr) {
      text += ":-";
      continue;
    }
    for (std::size_t n = 0; n < site.Modules().size(); ++n) {
      // The holder is found by its address in memory, so `site` must be the very object that was
      // given to HeldMoves, not an equal copy.
      if (&site.Modules()[n] == held[i]->holder) text += ':' + std::to_string(n + 1);
    }
  }
  return text;
}

TEST(AddressOrderTest, AnAddressAModuleKeepsOrMayHoldIsNeverMovedOnto) {
  const std::uint32_t a = Ip(10, 0, 0, 1);
  const std::uint32_t b = Ip(10, 0, 0, 2);
  const std::uint32_t c = Ip(10, 0, 0, 3);
  const std::uint32_t d = Ip(10, 0, 0, 4);
  const std::uint32_t free = Ip(10, 0, 0, 9);
  struct Row {
    const char* name;
    std::vector<std::size_t> lengths;  // modules 1 to 4 as they answered
    // Module number (1-based) and its move.
    std::vector<std::pair<std::size_t, AddressMove>> moves;
    bool address_unknown;
    std::string held;
  };
  const std::size_t whole = kFrameLength;
  const Row rows[] = {
      {"a move onto a short answer's address waits for it",
       {200, whole},
       {{2, {b, a, k16}}},
       false,
       "m0:1"},
      {"a move onto the address of a module that stays waits for it",
       {whole, whole},
       {{1, {a, a, k16}}, {2, {b, a, k16}}},
       false,
       "m0 m1:1"},
      {"a module whose move waits holds its own address in turn",
       {200, whole, whole},
       {{2, {b, a, k16}}, {3, {c, b, k16}}},
       false,
       "m0:1 m1:2"},
      {"moves of a chain whose holder leaves go ahead",
       {whole, whole, whole},
       {{1, {a, free, k16}}, {2, {b, a, k16}}, {3, {c, b, k16}}},
       false,
       "m0 m1 m2"},
      {"a swap goes ahead", {whole, whole}, {{1, {a, b, k16}}, {2, {b, a, k16}}}, false, "m0 m1"},
      {"an address that may be held anywhere holds every move, and only moves",
       {whole, whole, whole, whole},
       {{1, {a, free, k16}}, {2, {b, b, k16}}, {3, {c, d, k16}}},
       true,
       "m0:- m1 m2:-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FoundSite site = SiteOfLengths(row.lengths);
    std::vector<AddressMove> moves;
    std::vector<const FoundModule*> moved;
    for (const auto& [module, move] : row.moves) {
      // `moved` runs parallel to `moves`: entry i is the module that makes move i. The pointers
      // lead into `site`, which therefore has to stay alive and unchanged until the result is
      // written.
      moved.push_back(&site.Modules()[module - 1]);
      moves.push_back(move);
    }
    EXPECT_EQ(HoldsWritten(HeldMoves(moves, moved, site, row.address_unknown), site), row.held);
  }
}

}  // namespace
}  // namespace vorlanth
