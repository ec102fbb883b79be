// The storm programs' probe histogram, junk and reading of modsim's log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gap_histogram.h"
#include "junk_flood.h"
#include "modsim_log.h"

namespace vorlanth::storm {
namespace {

struct QuantileCase {
  const char* name;
  std::vector<double> gaps_ms;
  double quantile;
  double expected_ms;
};

TEST(GapHistogram, QuantileIsTheUpperEdgeOfTheBinHoldingItCappedAtTheLongestGap) {
  // Bins are 0.1 ms wide and the rank is the quantile times the count, rounded up. The median of
  // four gaps is thus the second, 2.0, in the bin that ends at 2.1. A lone 5.04 lies in the bin
  // ending at 5.1, but the longest gap caps the answer at 5.04.
  const QuantileCase cases[] = {
      {"no gaps", {}, 0.99, 0},
      {"one gap is reported as itself, not its bin's edge", {5.04}, 0.5, 5.04},
      {"a gap on a bin's lower edge belongs to that bin", {5.0, 9.0}, 0.5, 5.1},
      {"median of four rounds up to the second", {1.0, 2.0, 3.0, 4.0}, 0.5, 2.1},
      {"p99 of 100 is the 99th, not the longest",
       std::vector<double>(99, 5.0),  // 100th added below
       0.99, 5.1},
      {"a quantile of 0 still takes the shortest", {7.0, 3.0}, 0.0, 3.1},
      {"a stall past the last bin is reported as itself, not as 2 s", {2500.0, 1.0}, 1.0, 2500.0},
      {"a gap of a clock going back counts as 0", {-3.0}, 1.0, 0.0},
  };
  for (const QuantileCase& row : cases) {
    SCOPED_TRACE(row.name);
    GapHistogram histogram;
    for (const double gap : row.gaps_ms) histogram.Add(gap);
    // The p99 row is known by its 99 gaps and gets its hundredth here; rank 99 still falls on a
    // 5.0.
    if (row.gaps_ms.size() == 99) histogram.Add(400.0);
    EXPECT_NEAR(histogram.QuantileMs(row.quantile), row.expected_ms, 1e-9);
  }
}

TEST(GapHistogram, MergeAddsCountsAndKeepsTheLongestAndClearForgetsAll) {
  GapHistogram first;
  GapHistogram second;
  // Nine gaps of 1.05 and one of 60 make ten: 0.9 asks for the ninth, in the bin ending at 1.1,
  // while 0.91 rounds up to the tenth.
  for (int i = 0; i < 9; ++i) first.Add(1.05);
  second.Add(60.0);
  first.Merge(second);
  EXPECT_EQ(first.Count(), 10u);
  EXPECT_DOUBLE_EQ(first.MaxMs(), 60.0);
  EXPECT_NEAR(first.QuantileMs(0.9), 1.1, 1e-9);
  EXPECT_DOUBLE_EQ(first.QuantileMs(0.91), 60.0);
  first.Clear();
  EXPECT_EQ(first.Count(), 0u);
  EXPECT_DOUBLE_EQ(first.QuantileMs(0.5), 0.0);
}

TEST(JunkDatagram, IsNeverASearchAnswerAndFitsItsBuffer) {
  // A fixed seed gives the same 5000 datagrams on every run, so a failure can be repeated.
  std::minstd_rand random(1);
  std::vector<std::uint8_t> bytes(kJunkBufferSize);
  bool saw_empty = false;
  bool saw_long = false;
  for (int i = 0; i < 5000; ++i) {
    const std::size_t length = MakeJunkDatagram(random, bytes);
    ASSERT_LE(length, bytes.size());
    saw_empty = saw_empty || length == 0;
    saw_long = saw_long || length > 368;
    // The buffer is reused, so a byte at or past the length may be left from an earlier round and
    // says nothing about this datagram.
    if (length > 140) {
      ASSERT_NE(bytes[140], 0x84);
    }
  }
  EXPECT_TRUE(saw_empty);
  EXPECT_TRUE(saw_long);
}

TEST(ModsimLog, SearchRequestTimesAreTheSearchRequestsOnly) {
  const std::vector<std::string> lines = {
      "ready port=50000 modules=2",
      "request t=12.500000 from=127.0.0.1:60000 cmd=0x04 len=368 fnv1a=1 hex=00",
      "reply t=12.500100 module=1 to=255.255.255.255:60000 code=0x84 len=368",
      "request t=12.700000 from=127.0.0.1:60000 cmd=0x01 len=368 fnv1a=1 hex=00",
      "request t=12.900000 from=127.0.0.1:60000 cmd=0x04 len=368 fnv1a=1 hex=00",
  };
  // Only requests with cmd=0x04 count: the reply at 12.5001 and the cmd=0x01 request at 12.7 drop
  // out.
  EXPECT_EQ(SearchRequestTimes(lines), (std::vector<double>{12.5, 12.9}));
}

}  // namespace
}  // namespace vorlanth::storm
