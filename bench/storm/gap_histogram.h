// The gaps between a probe timer's ticks, which tell how long the window's
// event loop was ever kept from running it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlanth::storm {

// Gaps in bins of 0.1 ms, made once so that measuring does not grow the
// process being measured.
class GapHistogram {
 public:
  static constexpr double kBinMs = 0.1;
  static constexpr std::size_t kBins = 20000;  // up to 2 s; longer ones land in the last bin

  void Clear();
  // Negative gaps (a clock going back) count as 0.
  void Add(double gap_ms);
  void Merge(const GapHistogram& other);
  // The upper edge of the bin that holds the given quantile (0..1] of the
  // gaps, never more than the longest gap; 0 when there are none.
  double QuantileMs(double quantile) const;
  double MaxMs() const { return max_ms_; }
  std::uint64_t Count() const { return count_; }

 private:
  std::vector<std::uint32_t> bins_ = std::vector<std::uint32_t>(kBins, 0);
  std::uint64_t count_ = 0;
  double max_ms_ = 0;
};

}  // namespace vorlanth::storm
