// The fullest window of a given length over a series of instants.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vorlanth::testing {

// The most of `times` (in order) that lie less than `span` apart.
template <typename Time, typename Span>
std::size_t MostWithin(const std::vector<Time>& times, Span span) {
  std::size_t most = 0;
  std::size_t first = 0;
  for (std::size_t last = 0; last < times.size(); ++last) {
    while (times[last] - times[first] >= span) ++first;
    most = std::max(most, last - first + 1);
  }
  return most;
}

}  // namespace vorlanth::testing
