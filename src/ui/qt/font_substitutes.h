// The window names Windows fonts that Linux machines do not have; these
// map them onto installed faces of the same kind.
#pragma once

#include <QFont>

#include "ui/window_layout.h"

namespace vorlanth {

// Registers, once per process, "楷体" -> a Kai face, "宋体" -> a Song (Ming)
// face and "MS Sans Serif" -> a plain sans with Chinese characters.
void InstallFontSubstitutes();

// The Qt font for a font of the layout.
QFont ToQFont(const ui::LayoutFont& entry);

}  // namespace vorlanth
