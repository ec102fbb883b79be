/*
 * Checks a bounded log that keeps the latest lines in a ring and overwrites the oldest once full.
 * Line(0) is the oldest line still held, Size counts the held lines and TotalAppended counts the
 * dropped ones too. Lines come in either copied through Append or shared by pointer through
 * AppendShared, and both kinds use the same slots in turn.
 */
#include "ui/hidden_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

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
  // Seven lines into three slots drop the first four, so index 0 now means "5" and index 3 is out
  // of range.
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

std::shared_ptr<const std::string> Shared(const char* text) {
  return std::make_shared<const std::string>(text);
}

TEST(HiddenLog, SharedAndCopiedLinesTakeTurnsInOrderThroughTheRing) {
  HiddenLog log(3);
  // Holding this pointer lets the end of the test see whether reusing the slot wrote into the
  // shared string.
  const auto kept = Shared("s1");
  log.AppendShared(kept);
  log.Append("c2");
  log.AppendShared(Shared("s3"));
  log.AppendShared(kept);  // over "s1"
  log.Append("c5");        // over "c2"
  // A null pointer is logged as an empty line; it takes a slot and counts in the total like the
  // others.
  log.AppendShared(nullptr);
  EXPECT_THAT(log.Lines(), ElementsAre("s1", "c5", ""));
  EXPECT_EQ(log.TotalAppended(), 6u);
  log.Append("c7");  // over the shared "s1"
  log.Append("c8");
  EXPECT_THAT(log.Lines(), ElementsAre("", "c7", "c8"));
  EXPECT_EQ(*kept, "s1") << "a shared line is the holder's, never written to";
}

TEST(HiddenLog, ALineOfTheLogItselfIsAppendedWhole) {
  HiddenLog log(2);
  log.AppendShared(Shared("a shared line long enough to live on the heap"));
  log.Append("a copied line long enough to live on the heap too");
  // Both slots are full, so this append replaces the very line passed in. The text has to be
  // secured before the old slot is let go, or the new line would be read from storage already
  // released or overwritten.
  log.Append(log.Line(0));  // over the shared line it reads
  log.Append(log.Line(0));  // over the copied line it reads
  EXPECT_THAT(log.Lines(), ElementsAre("a shared line long enough to live on the heap",
                                       "a copied line long enough to live on the heap too"));
}

}  // namespace
}  // namespace vorlanth::ui
