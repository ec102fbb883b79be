#include "ui/window_stretch.h"

#include <algorithm>
#include <array>

#include "ui/window_layout.h"

namespace vorlanth::ui {
namespace {

struct Follows {
  std::string_view control;
  bool moves_right;
  bool moves_down;
  bool widens;
  bool heightens;
};

// Every control not named here stays where its frame puts it.
constexpr std::array kFollows = {
    Follows{"GroupBox1", false, false, true, true},
    Follows{"StringGrid1", false, false, true, true},
    Follows{"GroupBox3", true, false, false, false},
    Follows{"GroupBox5", false, true, true, false},
    Follows{"Label10", true, false, false, false},
};

}  // namespace

Growth GrowthBeyond(int width, int height, int base_width, int base_height) {
  return {std::max(0, width - base_width), std::max(0, height - base_height)};
}

PlaceChange StretchWithinFrame(std::string_view control, Growth growth) {
  for (const Follows& follows : kFollows) {
    if (follows.control != control) continue;
    return {follows.moves_right ? growth.width : 0, follows.moves_down ? growth.height : 0,
            follows.widens ? growth.width : 0, follows.heightens ? growth.height : 0};
  }
  return {};
}

PlaceChange StretchInWindow(std::string_view control, Growth growth) {
  PlaceChange change = StretchWithinFrame(control, growth);
  for (const ControlEntry& entry : kControls) {
    if (entry.name != control) continue;
    for (std::string_view frame = entry.parent; !frame.empty();) {
      const ControlEntry& outer = ControlNamed(frame);
      if (outer.kind == ControlKind::Window) break;
      const PlaceChange moved = StretchWithinFrame(frame, growth);
      change.dx += moved.dx;
      change.dy += moved.dy;
      frame = outer.parent;
    }
  }
  return change;
}

}  // namespace vorlanth::ui
