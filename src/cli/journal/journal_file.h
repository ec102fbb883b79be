// The journal on the disk: where it is, and lines added to it for good.
#pragma once

#include <string>
#include <vector>

#include "cli/journal/journal.h"

namespace vorlanth::cli {

// $XDG_STATE_HOME/vorlanth/journal.jsonl, else ~/.local/state/...; on
// Windows %LOCALAPPDATA%\Vorlanth\journal.jsonl. Empty when the
// environment names no such folder.
std::string DefaultJournalPath();

// Who runs this program and on which PC, as a journal line names them.
std::string UserName();
std::string HostName();

// Adds the entries after the file's last line (its folder made when
// missing), each chained to the one before, and has them on the disk
// before it returns; on Linux each line goes to the system log too. False
// with the reason in `error` when the file could not be written. Another
// run adding lines at the same time waits for this one (on Linux).
bool AppendToJournal(const std::string& path, const std::vector<JournalEntry>& entries,
                     std::string& error);

}  // namespace vorlanth::cli
