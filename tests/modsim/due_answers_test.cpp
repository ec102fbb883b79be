#include "modsim/due_answers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorlanth::modsim {
namespace {

using std::chrono::milliseconds;

TEST(DueAnswersTest, AnswersLeaveByDueTimeAndInModuleOrderWhenDueTogether) {
  // Two requests, 100 ms apart, to a late module 1, a prompt module 2 and a
  // late module 3, as the serve loop adds their answers.
  DueAnswers<std::string> answers;
  answers.Add(milliseconds(300), "first 1");
  answers.Add(milliseconds(0), "first 2");
  answers.Add(milliseconds(300), "first 3");
  answers.Add(milliseconds(400), "second 1");
  answers.Add(milliseconds(100), "second 2");
  answers.Add(milliseconds(400), "second 3");

  const struct {
    milliseconds now;
    std::vector<std::string> leaving;
    std::optional<milliseconds> next_due;
  } steps[] = {
      {milliseconds(0), {"first 2"}, milliseconds(100)},
      {milliseconds(99), {}, milliseconds(100)},
      {milliseconds(350), {"second 2", "first 1", "first 3"}, milliseconds(400)},
      {milliseconds(400), {"second 1", "second 3"}, std::nullopt},
      {milliseconds(500), {}, std::nullopt},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.now.count());
    EXPECT_EQ(answers.TakeDue(step.now), step.leaving);
    EXPECT_EQ(answers.NextDue(), step.next_due);
  }
}

}  // namespace
}  // namespace vorlanth::modsim
