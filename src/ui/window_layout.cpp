/*
 * Finds a control's entry by scanning kControls, and returns a reference into that constant table.
 */
#include "ui/window_layout.h"

#include <stdexcept>
#include <string>

namespace vorlanth::ui {

const ControlEntry& ControlNamed(std::string_view name) {
  for (const ControlEntry& control : kControls) {
    if (control.name == name) return control;
  }
  throw std::out_of_range("no control named " + std::string(name));
}

}  // namespace vorlanth::ui
