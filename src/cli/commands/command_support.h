// What the commands share: the session they talk through, a search that
// shows its progress, and the exit status of a run a signal stopped.
#pragma once

#include <memory>

#include "cli/commands/commands.h"
#include "cli/commands/session.h"
#include "engine/site.h"

namespace vorlanth::cli {

std::unique_ptr<Session> OpenSession(Console& console);

// A search, with "searching... N found" on the status line; `others` as
// SearchSite takes it.
FoundSite SearchWithProgress(Session& session, Console& console, const EnoughTest& enough,
                             const ExchangeHost::Receiver& others = {});

// The exit status of a run a signal stopped.
inline int SignalStatus(int signal) { return kExitSignalBase + signal; }

// Names `module` when its settings changed while the search ran: what is
// sent to it is built on its latest answer, never on what it held before.
void SayIfChangedDuringSearch(Console& console, const FoundModule& module);

}  // namespace vorlanth::cli
