/*
 * Selects the modules of a search that lie within a scope, sorts them and turns them into rows for
 * the outputs. It sorts pointers into the site, so the site must stay unchanged until the rows are
 * built. A second function words the case where the filters kept nothing.
 */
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
  // Modules with equal keys keep the site's order.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [&key](const FoundModule* a, const FoundModule* b) { return key(a) < key(b); });
  std::vector<ListedModule> listed;
  listed.reserve(chosen.size());
  for (const FoundModule* module : chosen) {
    ModuleValueTexts values = ValuesOf(module->answer, module->length);
    // The name is read here because the next statement moves values away.
    const auto spreadsheet = SpreadsheetFindingOf(values.name);
    listed.push_back({std::move(values), module->length, site.ShareCount(*module),
                      OriginText(module->origin), spreadsheet});
  }
  return listed;
}

std::string NoneInScopeText(const ModuleScope& scope, std::size_t answered, Language language) {
  const std::string count = std::to_string(answered);
  // Both filters are tested first, or the text would name just one of them.
  if (scope.subnet && scope.name_pattern) {
    return Text(language, Txt::NoModuleInSubnetNamed, SubnetText(*scope.subnet),
                *scope.name_pattern, count);
  }
  if (scope.subnet) return Text(language, Txt::NoModuleInSubnet, SubnetText(*scope.subnet), count);
  return Text(language, Txt::NoNameMatches, scope.name_pattern.value_or(""), count);
}

}  // namespace vorlanth::cli
