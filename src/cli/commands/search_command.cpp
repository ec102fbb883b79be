// vorlanth-cli search: every module that answers, to the terminal or a file.
#include "cli/commands/command_support.h"
#include "cli/output/listed_modules.h"
#include "cli/output/output_file.h"
#include "cli/plan/file_io.h"

namespace vorlanth::cli {

int RunSearch(Console& console, const SearchOptions& options) {
  const Language language = console.language;
  ReplacingFile file;
  // "-o -" is standard output, as no -o is.
  const std::string output_file = options.output_file == "-" ? std::string() : options.output_file;
  // A file named .xlsx is a workbook unless --format asks for another.
  const bool workbook = WritesWorkbook(output_file, options.format.has_value());
  // Opened before the search, so that a path that cannot be written is refused at once rather than
  // after the wait.
  if (!output_file.empty() && !OpenOutputFile(console, file, output_file)) return kExitRejected;
  const bool to_file = file.IsOpen();
  const OutputFormat format = options.format.value_or(
      !to_file && console.out_is_terminal ? OutputFormat::Table : OutputFormat::Csv);

  auto session = OpenSession(console);
  // Zero stands for no --expect, and then no count ends the search early.
  const std::size_t expected = options.expect ? static_cast<std::size_t>(*options.expect) : 0;
  std::size_t in_scope = 0;
  const FoundSite site =
      SearchWithProgress(*session, console, [&, expected](const FoundSite& grown) {
        // Only the newest module is looked at, so the tally relies on this test running once for
        // each module added, with that module last. With --expect 2 and finds that are out of
        // scope, in scope and in scope, the search ends at the third.
        if (options.scope.Contains(grown.Modules().back())) ++in_scope;
        return expected > 0 && in_scope >= expected;
      });
  // Checked before anything is written: an interrupted search prints no partial list and leaves
  // the output file uncommitted.
  if (const int signal = StopSignal(console); signal != 0) {
    SayError(console, Text(language, Txt::SearchInterrupted));
    return SignalStatus(signal);
  }

  const auto modules = ListedModules(site, options.scope);
  const std::size_t found = modules.size();
  // Finding nothing is tested separately because without --expect the comparison is 0 < 0, which
  // is false. With --expect 5 and 3 modules in scope the run has failed too.
  const bool failed = found == 0 || found < expected;
  std::string text;
  if (workbook) {
    auto bytes = WorkbookFor(console, output_file, ModulesWorkbook(modules, language));
    if (!bytes) return kExitSomeFailed;
    text = std::move(*bytes);
  } else {
    switch (format) {
      case OutputFormat::Table:
        text = ModulesTable(modules, language);
        break;
      case OutputFormat::Csv:
        text = ModulesCsv(modules, to_file ? CsvTarget::File : CsvTarget::StandardOutput);
        break;
      case OutputFormat::Json:
        text = ModulesJson(modules);
        break;
    }
  }
  if (!to_file) {
    // Standard output gets the list even when the run has failed, unlike a file. The flush comes
    // before the stream is tested, because a write error may show only when the buffer is emptied.
    console.out << text << std::flush;
    if (!console.out) {
      SayError(console, Text(language, Txt::CannotWrite, "-", "write failed"));
      return kExitSomeFailed;
    }
  } else if (!failed) {
    // A failed search leaves the old file as it was.
    std::string error;
    if (!file.Write(text, error)) {
      SayError(console, Text(language, Txt::CannotWrite, output_file, error));
      return kExitSomeFailed;
    }
    if (!CommitOutputFile(console, file, output_file)) return kExitSomeFailed;
  }

  // With filters, what they kept is told beside what answered: a filter
  // that keeps nothing is not a site that answers nothing.
  const std::size_t answered = site.Modules().size();
  const bool filtered = !options.scope.IsWhole();
  if (found == 0) {
    SayError(console, filtered && answered > 0 ? NoneInScopeText(options.scope, answered, language)
                                               : Text(language, Txt::NoModule));
    return kExitSomeFailed;
  }
  // The list may already have been printed by now; the shortfall is told on top of it and decides
  // the exit status.
  if (found < expected) {
    SayError(console, filtered ? Text(language, Txt::FoundFewerInScope, std::to_string(found),
                                      std::to_string(expected), options.scope.OptionsText())
                               : Text(language, Txt::FoundFewer, std::to_string(found),
                                      std::to_string(expected)));
    return kExitSomeFailed;
  }
  console.Say(filtered ? Text(language, Txt::FoundInScope, std::to_string(found),
                              std::to_string(answered), options.scope.OptionsText())
                       : Text(language, Txt::FoundCount, std::to_string(found)));
  return kExitDone;
}

}  // namespace vorlanth::cli
