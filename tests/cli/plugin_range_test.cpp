// The thresholds -w and -c take, as monitoring plugins read them.
#include "cli/output/plugin_range.h"

#include <gtest/gtest.h>

namespace vorlanth::cli {
namespace {

// A bare number is a range from 0 up to it, both ends included: in "10" the values 0 and 10 are
// quiet, while 11 and -1 alert. A leading @ turns this round, so "@10:20" alerts at 10 and 15 but
// not at 9.
TEST(PluginRangeTest, EachFormAlertsWhereThePluginsDo) {
  const struct {
    const char* text;
    double value;
    bool alerts;
  } cases[] = {
      {"10", 0, false},     {"10", 10, false},    {"10", 11, true},     {"10", -1, true},
      {"10:", 10, false},   {"10:", 9, true},     {"10:", 1e9, false},  {"~:10", -1e9, false},
      {"~:10", 11, true},   {"10:20", 9, true},   {"10:20", 15, false}, {"10:20", 21, true},
      {"@10:20", 15, true}, {"@10:20", 10, true}, {"@10:20", 9, false}, {"0", 0, false},
      {"0", 1, true},       {"1.5", 1.5, false},  {":5", 5, false},     {"@0", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.value));
    const auto range = ReadPluginRange(c.text);
    // An assertion, since the next line dereferences the optional.
    ASSERT_TRUE(range);
    EXPECT_EQ(range->Alerts(c.value), c.alerts);
  }
}

// Nothing is trimmed or reordered to make a text fit.
TEST(PluginRangeTest, WhatIsNoRangeIsRefused) {
  for (const char* text :
       {"", "@", ":", "x", "1:x", "20:10", " 5", "5 ", "0x10", "inf", "~", "1:2:3", "@@1"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadPluginRange(text));
  }
}

}  // namespace
}  // namespace vorlanth::cli
