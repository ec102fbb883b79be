// The texts of what an audit found.
#pragma once

#include <string>

#include "cli/output/cli_texts.h"
#include "engine/audit.h"

namespace vorlanth::cli {

// The line's text for what an audit found.
std::string FindingText(const AuditFinding& finding, Language language);

}  // namespace vorlanth::cli
