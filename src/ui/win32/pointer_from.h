// Windows hands pointers and handles over as integers: a message's LPARAM,
// a window's GWLP_USERDATA and GWLP_WNDPROC, WM_GETFONT's answer, a child
// window's identifier in CreateWindowExW's menu. This is the one place
// they become pointers again.
#pragma once

#include <windows.h>

namespace vorlanth {

template <class Pointer>
Pointer PointerFrom(LONG_PTR value) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the system made `value` of a pointer.
  return reinterpret_cast<Pointer>(value);
}

}  // namespace vorlanth
