// The modules a search found, as the outputs list them.
#pragma once

#include <vector>

#include "cli/output/output.h"
#include "engine/scope.h"
#include "engine/site.h"

namespace vorlanth::cli {

// The modules of a search within `scope` as the outputs list them: by IP
// address, then ID.
std::vector<ListedModule> ListedModules(const FoundSite& site, const ModuleScope& scope = {});

}  // namespace vorlanth::cli
