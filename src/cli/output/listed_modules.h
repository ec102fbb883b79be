// The modules a search found, as the outputs list them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/output/output.h"
#include "engine/scope.h"
#include "engine/site.h"

namespace vorlanth::cli {

// The modules of a search within `scope` as the outputs list them: by IP
// address, then ID.
std::vector<ListedModule> ListedModules(const FoundSite& site, const ModuleScope& scope = {});

// What a command says when the filters of `scope` (not the whole site)
// kept none of the `answered` modules: the filters as given, and how many
// answered.
std::string NoneInScopeText(const ModuleScope& scope, std::size_t answered, Language language);

}  // namespace vorlanth::cli
