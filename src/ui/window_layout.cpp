#include "ui/window_layout.h"

#include <stdexcept>
#include <string>

#include "ui/window_language.h"

namespace vorlanth::ui {

std::string ShownText(const LayoutText& text) {
  return text.key ? WindowText(*text.key) : std::string(text.value);
}

const ControlEntry& ControlNamed(std::string_view name) {
  for (const ControlEntry& control : kControls) {
    if (control.name == name) return control;
  }
  throw std::out_of_range("no control named " + std::string(name));
}

}  // namespace vorlanth::ui
