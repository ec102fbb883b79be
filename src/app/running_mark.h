// While a Vorlanth program runs, it holds a named mutex that the Windows
// installer and uninstaller look for (packaging/windows/vorlanth.nsi names
// the same two), so that neither replaces nor removes the files of a
// program that is still open: Windows keeps a running program's file, and
// an uninstall would leave it behind with its folder while it took the
// entry in the list of installed programs away.
#pragma once

namespace vorlanth {

// The names, in the namespace of every session (seen by an installer that
// another user starts) and in the session's own (where a user without the
// right to the first one still gets one).
inline constexpr const wchar_t* kRunningMutexNames[] = {L"Global\\VorlanthProgramRunning",
                                                        L"Local\\VorlanthProgramRunning"};

// Marks this process as a running Vorlanth program until it ends (Windows
// closes the mutexes then). Does nothing on other systems, and nothing
// more if a name cannot be had.
void MarkProgramRunning();

}  // namespace vorlanth
