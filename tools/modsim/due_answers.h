// The answers modsim holds back until they are due to leave, so that a late
// module neither delays the others' answers nor the reading of further
// requests.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vorlanth::modsim {

template <typename Answer>
class DueAnswers {
 public:
  using Time = std::chrono::nanoseconds;

  // Answers due at the same time leave in the order they were added; the
  // modules' answers to one request are added in the modules' order.
  void Add(Time due, Answer answer) { waiting_.emplace(due, std::move(answer)); }

  // When the earliest waiting answer is due, or nothing when none waits.
  std::optional<Time> NextDue() const {
    if (waiting_.empty()) return std::nullopt;
    return waiting_.begin()->first;
  }

  // Removes and returns, earliest first, the answers due at `now` or before.
  std::vector<Answer> TakeDue(Time now) {
    std::vector<Answer> due;
    const auto end = waiting_.upper_bound(now);
    for (auto it = waiting_.begin(); it != end; ++it) due.push_back(std::move(it->second));
    waiting_.erase(waiting_.begin(), end);
    return due;
  }

 private:
  // A multimap keeps equal keys in the order they were inserted.
  std::multimap<Time, Answer> waiting_;
};

}  // namespace vorlanth::modsim
