// Which presses on the device list select a module.
#pragma once

namespace vorlanth::ui {

enum class PointerButton { Left, Right, Middle, Other };

// The device list's cell coordinates count its header as row 0; a pointer
// outside every cell has row or column -1.
//
// Only a left press on a data row selects that row's module, in any mode:
// other buttons, the header and presses outside the cells select nothing.
constexpr bool PressSelectsRow(PointerButton button, int row, int column) {
  return button == PointerButton::Left && row >= 1 && column >= 0;
}

}  // namespace vorlanth::ui
