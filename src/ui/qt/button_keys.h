// Enter presses a focused button, as Space does: Qt gives buttons outside
// a dialog only Space.
#pragma once

#include <QPushButton>

namespace vorlanth {

// From now on Enter and the keypad's Enter press `button` while it has the
// focus.
void PressWithEnter(QPushButton& button);

}  // namespace vorlanth
