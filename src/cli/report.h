// The outcome of each planned module and the report file that keeps them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "engine/settings.h"

namespace vorlanth::cli {

// What became of one planned module:
//   changed        its reply and its answer to the search after it show every
//                  planned value, and every other value as before
//   unchanged      it already showed the planned values; nothing was sent
//   not found      no module answered the search under its ID (or MAC)
//   timeout        it did not answer the configure request
//   reply differs  it answered, but its reply shows other values
//   not confirmed  its reply was right, its answer to the search after it
//                  was not (or there was none)
//   incomplete     its search answer was shorter than the frame; nothing
//                  was sent, since the settings it did not send are unknown
//   ambiguous      more than one module answers under its ID; nothing was
//                  sent
//   interrupted    the run stopped while its exchange was under way; it may
//                  have taken the change
//   would change   a dry run's: it would be configured
enum class Outcome {
  Changed,
  Unchanged,
  NotFound,
  Timeout,
  ReplyDiffers,
  NotConfirmed,
  Incomplete,
  Ambiguous,
  Interrupted,
  WouldChange,
};

// The report's word for an outcome, as listed above.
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
  std::optional<ModuleValues> before;  // what the search found
  // What the module last reported: its answer to the search after the
  // configure, or else its reply.
  std::optional<ModuleValues> after;
};

// Header id,outcome, then name,ip,mask,gateway,ntp,interval with "_before"
// and with "_after"; a missing side is left blank. UTF-8 with a byte-order
// mark, CR LF line ends.
std::string ReportCsv(const std::vector<ReportRow>& rows);
// The same in pieces, for a report written row by row as modules are
// handled: the byte-order mark and header, then one line per row.
std::string ReportCsvHeader();
std::string ReportCsvLine(const ReportRow& row);

}  // namespace vorlanth::cli
