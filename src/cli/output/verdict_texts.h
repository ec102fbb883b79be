// What the outputs say behind a configured module's outcome word.
#pragma once

#include <string>

#include "cli/output/cli_texts.h"
#include "engine/verdict.h"

namespace vorlanth::cli {

// What stands behind a verdict's outcome word: the values that differ, or
// how the search after the configure failed to confirm it; empty for none.
std::string VerdictDetail(const Verdict& verdict, Language language);

}  // namespace vorlanth::cli
