// How the window's controls follow the window when it is made larger than
// its layout: the list and its frame take all the room, the settings frame
// keeps to the right edge and the status frame to the bottom, along the
// whole width. At the layout's size, and smaller, nothing moves.
#pragma once

#include <string_view>

namespace vorlanth::ui {

// How much wider and taller than at its layout's size the window's inside
// is; never negative.
struct Growth {
  int width = 0;
  int height = 0;
  friend bool operator==(const Growth&, const Growth&) = default;
};

// `width` x `height` against the layout's `base_width` x `base_height`.
Growth GrowthBeyond(int width, int height, int base_width, int base_height);

// How far a control moves from its layout place and how much it grows.
struct PlaceChange {
  int dx = 0;
  int dy = 0;
  int dwidth = 0;
  int dheight = 0;
  friend bool operator==(const PlaceChange&, const PlaceChange&) = default;
};

// The change of the control named `control` within its frame, where frames
// hold their controls (Qt); none for a name the layout does not have.
PlaceChange StretchWithinFrame(std::string_view control, Growth growth);
// The same in the window, the moves of the frames around it added, where
// every control is the window's own (Win32).
PlaceChange StretchInWindow(std::string_view control, Growth growth);

}  // namespace vorlanth::ui
