#include "cli/output/listed_modules.h"

#include <algorithm>

#include "cli/output/datagram_texts.h"
#include "engine/settings.h"

namespace vorlanth::cli {

std::vector<ListedModule> ListedModules(const FoundSite& site, const ModuleScope& scope) {
  std::vector<const FoundModule*> chosen;
  for (const FoundModule& module : site.Modules()) {
    if (scope.Contains(module)) chosen.push_back(&module);
  }
  const auto key = [](const FoundModule* module) {
    return ListingKeyOf(module->answer, module->length);
  };
  std::stable_sort(chosen.begin(), chosen.end(),
                   [&key](const FoundModule* a, const FoundModule* b) { return key(a) < key(b); });
  std::vector<ListedModule> listed;
  listed.reserve(chosen.size());
  for (const FoundModule* module : chosen) {
    listed.push_back({ValuesOf(module->answer, module->length), module->length,
                      site.ShareCount(*module), OriginText(module->origin)});
  }
  return listed;
}

}  // namespace vorlanth::cli
