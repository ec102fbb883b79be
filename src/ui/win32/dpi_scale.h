// The layout's pixels are at 96 dots per inch; the program declares itself
// aware of the system's DPI (its manifest), so it lays everything out at
// that DPI itself and Windows draws it sharp rather than stretched.
#pragma once

#include <windows.h>

namespace vorlanth {

inline constexpr int kLayoutDpi = 96;

// The system's DPI, as the program sees it: 96 in a process that has not
// declared itself aware of it.
inline int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kLayoutDpi;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLayoutDpi;
}

// `pixels` of the layout at `dpi`, rounded to the nearest pixel.
inline int Scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, kLayoutDpi); }

}  // namespace vorlanth
