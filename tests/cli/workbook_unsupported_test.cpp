// The Windows build has no workbook libraries: it says so instead of
// reading a workbook as a CSV, and still names the way out of an .xls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/output/workbook.h"
#include "cli/plan/plan.h"

namespace vorlanth::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(WorkbookUnsupportedTest, AWorkbookPlanIsRefusedWithTheReason) {
  EXPECT_FALSE(WorkbooksSupported());
  std::string error;
  EXPECT_FALSE(WorkbookBytes({}, error));
  const struct {
    std::string bytes;
    const char* refusal;
  } kCases[] = {
      {"PK\x03\x04 a workbook", "this build does not support .xlsx files"},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), "save it as .xlsx"},
  };
  for (const auto& c : kCases) {
    const Plan plan = ReadWorkbookPlan(c.bytes, Language::English);
    EXPECT_THAT(plan.entries, IsEmpty());
    ASSERT_EQ(plan.rejections.size(), 1u);
    EXPECT_THAT(plan.rejections[0].text, HasSubstr(c.refusal));
  }
}

}  // namespace
}  // namespace vorlanth::cli
