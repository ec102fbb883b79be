// The outcome of each planned module and the report file that keeps them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output/cli_texts.h"
#include "cli/output/workbook.h"
#include "cli/plan/csv.h"
#include "engine/outcome.h"
#include "engine/settings.h"
#include "texts/enum_indexed_table.h"

namespace vorlanth::cli {

// Where an outcome counts in the summary line.
enum class Tallied { Changed, Unchanged, Failed, LeftOut };

// One row per Outcome, in its order: the report's word, the terminal's text,
// the summary's count, what --help adds in brackets after the word (if
// anything) and the man page's paragraph (roff, its line breaks as the page
// has them).
struct OutcomeTraits {
  Outcome outcome;
  const char* keyword;
  Txt text;
  Tallied tallied;
  std::optional<Txt> remark;
  const char* manual;
};
inline constexpr std::array<OutcomeTraits, 13> kOutcomeTraits = {{
    {Outcome::Changed, "changed", Txt::OutcomeChanged, Tallied::Changed, Txt::HelpOutcomeChanged,
     "Its reply and its answer to the search after the configure both show every\n"
     "planned value, and every other value as before. When no reply came in time\n"
     "(it came late, or was lost) but that answer shows the plan, it is changed\n"
     "too, and the line says so: the module's own answer confirms it.\n"},
    {Outcome::Unchanged, "unchanged", Txt::OutcomeUnchanged, Tallied::Unchanged, std::nullopt,
     "It already showed the planned values; nothing was sent.\n"},
    {Outcome::NotFound, "not found", Txt::OutcomeNotFound, Tallied::Failed, std::nullopt,
     "No module answered the search under its ID (or module MAC).\n"},
    {Outcome::Timeout, "timeout", Txt::OutcomeTimeout, Tallied::Failed, std::nullopt,
     "It did not answer the configure request in time, and its answer to the\n"
     "search after it does not show the plan (or there was none). When that\n"
     "answer shows the module other than before, the line names what it shows,\n"
     "as the report's \\fB_after\\fR columns do.\n"},
    {Outcome::ReplyDiffers, "reply differs", Txt::OutcomeReplyDiffers, Tallied::Failed,
     std::nullopt, "It answered, but its reply shows other values; both sides are named.\n"},
    {Outcome::NotConfirmed, "not confirmed", Txt::OutcomeNotConfirmed, Tallied::Failed,
     Txt::HelpOutcomeNotConfirmed,
     "Its reply was right, but the search after it was not: it showed other\n"
     "values, did not find it, or found two modules under its ID.\n"},
    {Outcome::Incomplete, "incomplete", Txt::OutcomeIncomplete, Tallied::Failed,
     Txt::HelpOutcomeIncomplete,
     "Its search answer was shorter than the frame; nothing was sent to it.\n"},
    {Outcome::Ambiguous, "ambiguous", Txt::OutcomeAmbiguous, Tallied::Failed,
     Txt::HelpOutcomeAmbiguous,
     "More than one module answers under its ID; nothing was sent to them.\n"},
    {Outcome::Interrupted, "interrupted", Txt::OutcomeInterrupted, Tallied::Failed,
     Txt::HelpOutcomeInterrupted,
     "The run was stopped (Ctrl-C, SIGTERM, a socket error) while its exchange\n"
     "was under way, or (Ctrl-C, SIGTERM) before the search after it heard it\n"
     "while no reply had come in time; it may have taken the change. Its\n"
     "\\fB_after\\fR columns show the last answer it gave. When a swap had sent it\n"
     "to a free address on the way, the line and \\fBip_temporary\\fR name it: the\n"
     "module may be there.\n"},
    {Outcome::WouldChange, "would change", Txt::OutcomeWouldChange, Tallied::Changed,
     Txt::HelpOutcomeWouldChange,
     "A dry run's: it would be configured; the line says what would change and,\n"
     "for a swap, the free address it would go by (\\fBip_temporary\\fR).\n"},
    {Outcome::NotStarted, "not started", Txt::OutcomeNotStarted, Tallied::Failed,
     Txt::HelpOutcomeNotStarted,
     "Nothing was sent to it: the run stopped before its turn; or it was to take\n"
     "an address another module held, and that module was not seen to leave it\n"
     "or does not move (the message names it); or it was to move while a planned\n"
     "module may hold any address (the message names that module; see ORDER OF\n"
     "ADDRESS MOVES).\n"},
    {Outcome::SentNotConfirmed, "sent, not confirmed", Txt::OutcomeSentNotConfirmed,
     Tallied::Changed, Txt::HelpOutcomeSentNotConfirmed,
     "With \\fB\\-\\-no\\-verify\\fR: its reply showed the plan, but no search\n"
     "after it looked whether it kept it; \\fB\\-\\-retry\\fR runs it again.\n"},
    {Outcome::LeftOut, "left out", Txt::OutcomeLeftOut, Tallied::LeftOut, Txt::HelpOutcomeLeftOut,
     "It is outside the modules \\fB\\-\\-subnet\\fR and \\fB\\-\\-name\\fR choose;\n"
     "nothing was sent to it, and it counts as no failure.\n"},
}};
static_assert(RowsInEnumOrder(kOutcomeTraits, &OutcomeTraits::outcome),
              "kOutcomeTraits is indexed by Outcome");

// The report's word for an outcome, as engine/outcome.h lists them.
const char* OutcomeKeyword(Outcome outcome);
// The same for the terminal, in `language`.
std::string OutcomeText(Outcome outcome, Language language);

struct ApplyTally {
  int changed = 0;  // a dry run's "would change" counts here
  int unchanged = 0;
  int failed = 0;    // every other outcome
  int left_out = 0;  // by --subnet and --name, no failure
  void Count(Outcome outcome);
};

struct ReportRow {
  std::string id;
  Outcome outcome = Outcome::NotFound;
  // What the plan line asked for; a blank field keeps the module's value.
  ModuleValueTexts planned;
  std::optional<ModuleValueTexts> before;  // what the search found
  // What the module last reported: its answer to the search after the
  // configure, or else its reply (an interrupted module's answer to the
  // first search when it sent neither).
  std::optional<ModuleValueTexts> after;
  // The free address a swap sends the module to on its way, when it was
  // (or, in a dry run, would be) sent one: where it may be left.
  std::string temporary_ip{};
  // Why it came out so, as the terminal's line says it; empty for changed
  // and unchanged.
  std::string reason{};
};

// Header id,outcome, then name,ip,mask,gateway,ntp,interval with
// "_planned", with "_before" and with "_after" (a missing side is left
// blank), then ip_temporary and reason. As `target` takes a CSV: a file
// UTF-8 with a byte-order mark and CR LF line ends.
std::string ReportCsv(const std::vector<ReportRow>& rows, CsvTarget target = CsvTarget::File);
// The same in pieces, for a report written row by row as modules are
// handled: the header (after the byte-order mark a file has), then one line
// per row.
std::string ReportCsvHeader(CsvTarget target = CsvTarget::File);
std::string ReportCsvLine(const ReportRow& row, CsvTarget target = CsvTarget::File);

// The same rows as a workbook: the CSV's columns, every identity, name and
// address cell as text, with a sheet saying what each column means.
WorkbookContent ReportWorkbook(const std::vector<ReportRow>& rows, Language language);

// Whether `apply --retry` runs a report's line again, by its outcome word:
// every outcome but changed and unchanged (a dry run's "would change" was
// not applied, so it is run); nothing for a word that is no outcome.
std::optional<bool> RunAgain(std::string_view keyword);

}  // namespace vorlanth::cli
