/*
 * Sorts gaps into fixed-width bins as they are added, so quantiles come from counts, accurate to
 * one bin. The longest gap is kept exactly beside them.
 */
#include "gap_histogram.h"

#include <algorithm>
#include <cmath>

namespace vorlanth::storm {

void GapHistogram::Clear() {
  std::fill(bins_.begin(), bins_.end(), 0);
  count_ = 0;
  max_ms_ = 0;
}

void GapHistogram::Add(double gap_ms) {
  gap_ms = std::max(gap_ms, 0.0);
  const double bin = std::floor(gap_ms / kBinMs);
  // Compared as a double before the cast, since converting a value too large for size_t is
  // undefined.
  const auto index =
      bin >= static_cast<double>(kBins - 1) ? kBins - 1 : static_cast<std::size_t>(bin);
  ++bins_[index];
  ++count_;
  max_ms_ = std::max(max_ms_, gap_ms);
}

void GapHistogram::Merge(const GapHistogram& other) {
  for (std::size_t i = 0; i < kBins; ++i) bins_[i] += other.bins_[i];
  count_ += other.count_;
  max_ms_ = std::max(max_ms_, other.max_ms_);
}

double GapHistogram::QuantileMs(double quantile) const {
  if (count_ == 0) return 0;
  // Rank of the wanted gap, at least 1: quantile 0.5 of 5 gaps gives the 3rd.
  const auto wanted = std::max<std::uint64_t>(
      1, static_cast<std::uint64_t>(std::ceil(quantile * static_cast<double>(count_))));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < kBins; ++i) {
    seen += bins_[i];
    if (seen < wanted) continue;
    // The last bin also holds every longer gap: only the longest is known.
    if (i == kBins - 1) return max_ms_;
    // A lone 0.42 ms gap sits in bin 4, whose edge is 0.5, so the cap returns 0.42.
    return std::min(static_cast<double>(i + 1) * kBinMs, max_ms_);
  }
  return max_ms_;
}

}  // namespace vorlanth::storm
