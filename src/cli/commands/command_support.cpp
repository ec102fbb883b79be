/*
 * Opens the session from the console's own settings, runs a site search while its count shows on
 * the status line, and names a module whose settings changed meanwhile.
 */
#include "cli/commands/command_support.h"

#include "engine/module_id.h"

namespace vorlanth::cli {

std::unique_ptr<Session> OpenSession(Console& console) {
  return std::make_unique<Session>(Session::Options{console.diagnostics, console.local_port,
                                                    console.language, console.interrupt});
}

FoundSite SearchWithProgress(Session& session, Console& console, const EnoughTest& enough,
                             const ExchangeHost::Receiver& others) {
  console.Status(Text(console.language, Txt::SearchProgress, "0"));
  FoundSite site = SearchSite(
      session,
      [&](const FoundSite& found) {
        // The count is shown before the caller's test runs, so it includes the module that ends
        // the search. With an empty `enough` the result is false, so no find ends the search
        // early.
        console.Status(
            Text(console.language, Txt::SearchProgress, std::to_string(found.Modules().size())));
        return enough && enough(found);
      },
      others);
  console.Status({});
  return site;
}

void SayIfChangedDuringSearch(Console& console, const FoundModule& module) {
  if (!module.settings_changed) return;
  console.Say(ModuleIdText(module.ModuleId()) + ": " +
              Text(console.language, Txt::ChangedDuringSearch));
}

}  // namespace vorlanth::cli
