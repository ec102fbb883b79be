// vorlanth-cli's exit statuses, for scripts to branch on: one row each, its
// number and what it means, from which the commands return it and --help and
// the man page describe it.
#pragma once

#include <array>
#include <cstddef>

#include "cli/output/cli_texts.h"
#include "texts/enum_indexed_table.h"

namespace vorlanth::cli {

enum class ExitStatus { Done, SomeFailed, Rejected, SocketError, Stopped };

// `number` of Stopped is the base to which the number of the signal that
// stopped the run is added. `meaning` is --help's words after the number,
// `manual` the man page's paragraph (roff, its line breaks as the page
// has them).
struct ExitStatusTraits {
  ExitStatus status;
  int number;
  Txt meaning;
  const char* manual;
};
inline constexpr std::array<ExitStatusTraits, 5> kExitStatusTraits = {{
    {ExitStatus::Done, 0, Txt::HelpExitDone,
     "All done; or, for \\fB\\-\\-retry\\fR, nothing left to run again.\n"},
    {ExitStatus::SomeFailed, 1, Txt::HelpExitSomeFailed,
     "Some module failed (any outcome but changed, unchanged, would change,\n"
     "sent, not confirmed and left out),\n"
     "a search found fewer modules than expected, \\fBcheck\\fR found a problem,\n"
     "a report row could not be written, or \\fBjournal verify\\fR found a line\n"
     "that is not as written.\n"},
    {ExitStatus::Rejected, 2, Txt::HelpExitRejected,
     "Bad usage, a rejected plan or report (\\fB\\-\\-retry\\fR), or a plan the\n"
     "address checks refuse; nothing was configured.\n"},
    {ExitStatus::SocketError, 3, Txt::HelpExitSocketError,
     "Socket error, such as UDP port 60000 held by the window or another copy of\n"
     "\\fBvorlanth-cli\\fR, or a failed send.\n"},
    {ExitStatus::Stopped, 128, Txt::HelpExitStopped,
     "Stopped by SIGHUP (the terminal or SSH session was lost), SIGINT (Ctrl-C)\n"
     "or SIGTERM; the exchanges under way are recorded as interrupted, the report\n"
     "so far is put in place and the summary printed. On Windows, closing the\n"
     "console window, logging off and shutting down do the same (143) and wait\n"
     "for the report. A reader of standard output or error that goes away\n"
     "(SIGPIPE) stops nothing: the run goes on and its report is put in place.\n"},
}};
static_assert(RowsInEnumOrder(kExitStatusTraits, &ExitStatusTraits::status),
              "kExitStatusTraits is indexed by ExitStatus");

constexpr int ExitCode(ExitStatus status) {
  return kExitStatusTraits[static_cast<std::size_t>(status)].number;
}

// The signals that stop a run, by their numbers, which are SIGHUP's, SIGINT's
// and SIGTERM's on every system the program runs on; a Windows console's
// events come as the last two.
inline constexpr std::array<int, 3> kStopSignals = {1, 2, 15};

inline constexpr int kExitDone = ExitCode(ExitStatus::Done);
inline constexpr int kExitSomeFailed = ExitCode(ExitStatus::SomeFailed);
inline constexpr int kExitRejected = ExitCode(ExitStatus::Rejected);
inline constexpr int kExitSocketError = ExitCode(ExitStatus::SocketError);
inline constexpr int kExitSignalBase = ExitCode(ExitStatus::Stopped);

}  // namespace vorlanth::cli
