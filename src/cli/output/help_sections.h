// --help's closing sections and the man page's, put together from the
// outcome table (cli/output/report.h) and the exit status table
// (cli/output/exit_status.h), so that each outcome and status is described
// in one place.
#pragma once

#include <string>

#include "cli/output/cli_texts.h"

namespace vorlanth::cli {

// "Outcomes: changed (...), unchanged, ..." in `language`, one line.
std::string HelpOutcomesSection(Language language);
// "Exit status: 0 all done, ..." in `language`, one line.
std::string HelpExitSection(Language language);

// The man page's entries under OUTCOMES and under EXIT STATUS: one ".TP"
// paragraph per outcome or status, each line ended by a line break.
std::string ManOutcomeEntries();
std::string ManExitEntries();

}  // namespace vorlanth::cli
