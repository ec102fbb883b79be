// How a font's glyphs are drawn at a size: the strokes of Chinese glyphs
// at the window's small sizes are one pixel wide, and smoothed they come
// out light grey, as if the control were disabled; drawn from the font's
// bitmaps, or unsmoothed, they are in the text colour itself.
#pragma once

#include <windows.h>

namespace vorlanth {

// Below this height, in pixels, glyphs are drawn unsmoothed.
inline constexpr int kSmallestSmoothedPixels = 13;

// The quality to ask for a font `pixels` high (a LOGFONT's height, either
// sign).
inline BYTE QualityForPixels(int pixels) {
  const int height = pixels < 0 ? -pixels : pixels;
  return height < kSmallestSmoothedPixels ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
}

}  // namespace vorlanth
