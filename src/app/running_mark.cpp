#include "app/running_mark.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vorlanth {

void MarkProgramRunning() {
#ifdef _WIN32
  // Another copy may hold them already: the handles then name the same
  // mutexes, which is all the installer needs. They stay open on purpose.
  for (const wchar_t* name : kRunningMutexNames) CreateMutexW(nullptr, FALSE, name);
#endif
}

}  // namespace vorlanth
