// The outcome of each planned module and the report file that keeps them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output/messages.h"
#include "engine/outcome.h"
#include "engine/settings.h"

namespace vorlanth::cli {

// The report's word for an outcome, as engine/outcome.h lists them.
const char* OutcomeKeyword(Outcome outcome);
// The same for the terminal, in `language`.
std::string OutcomeText(Outcome outcome, Language language);

struct ApplyTally {
  int changed = 0;  // a dry run's "would change" counts here
  int unchanged = 0;
  int failed = 0;  // every other outcome
  void Count(Outcome outcome);
};

struct ReportRow {
  std::string id;
  Outcome outcome = Outcome::NotFound;
  // What the plan line asked for; a blank field keeps the module's value.
  ModuleValueTexts planned;
  std::optional<ModuleValueTexts> before;  // what the search found
  // What the module last reported: its answer to the search after the
  // configure, or else its reply.
  std::optional<ModuleValueTexts> after;
};

// Header id,outcome, then name,ip,mask,gateway,ntp,interval with
// "_planned", with "_before" and with "_after"; a missing side is left
// blank. UTF-8 with a byte-order mark, CR LF line ends.
std::string ReportCsv(const std::vector<ReportRow>& rows);
// The same in pieces, for a report written row by row as modules are
// handled: the byte-order mark and header, then one line per row.
std::string ReportCsvHeader();
std::string ReportCsvLine(const ReportRow& row);

// Whether `apply --retry` runs a report's line again, by its outcome word:
// every outcome but changed and unchanged (a dry run's "would change" was
// not applied, so it is run); nothing for a word that is no outcome.
std::optional<bool> RunAgain(std::string_view keyword);

}  // namespace vorlanth::cli
