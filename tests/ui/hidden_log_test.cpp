/*
 * Checks a bounded log that gives back its newest lines, oldest first: once it is full, index 0
 * moves on to whichever line is now the oldest, while the total of appended lines keeps rising.
 */
#include "ui/hidden_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlanth::ui {
namespace {

using ::testing::ElementsAre;

TEST(HiddenLog, KeepsLinesInOrderUntilFull) {
  HiddenLog log(3);
  log.Append("a");
  log.Append("b");
  EXPECT_THAT(log.Lines(), ElementsAre("a", "b"));
  EXPECT_EQ(log.Line(0), "a");
}

TEST(HiddenLog, DropsTheOldestLinesOnceFull) {
  HiddenLog log(3);
  for (const char* line : {"1", "2", "3", "4", "5", "6", "7"}) log.Append(line);
  EXPECT_THAT(log.Lines(), ElementsAre("5", "6", "7"));
  EXPECT_EQ(log.Line(0), "5");
  EXPECT_EQ(log.Line(2), "7");
  EXPECT_EQ(log.Size(), 3u);
  EXPECT_EQ(log.TotalAppended(), 7u);
  EXPECT_THROW(log.Line(3), std::out_of_range);
}

TEST(HiddenLog, KeepsTheMostRecentTenThousandLinesByDefault) {
  HiddenLog log;
  for (int i = 0; i < 25'000; ++i) log.Append(std::to_string(i));
  EXPECT_EQ(log.Size(), 10'000u);
  EXPECT_EQ(log.Line(0), "15000");
  EXPECT_EQ(log.Line(9'999), "24999");
}

}  // namespace
}  // namespace vorlanth::ui
