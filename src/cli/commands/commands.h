// The commands of vorlanth-cli, from checked options to exit status. Data
// goes to `out`, everything else to `err`.
#pragma once

#include <optional>
#include <string>

#include "cli/output/cli_texts.h"
#include "cli/output/console.h"
#include "cli/output/exit_status.h"
#include "cli/output/plugin_range.h"
#include "cli/plan/plan.h"
#include "engine/scope.h"
#include "protocol/module_frame.h"

namespace vorlanth::cli {

// How many module exchanges run at a time unless --jobs says otherwise. An
// exchange its module never answers holds its place for its whole 2.2 s, so
// this is how many silent modules are waited for side by side; each running
// exchange repeats its request every 200 ms, so it is also the most repeats
// broadcast in any 200 ms (160 a second) that every module of the site has
// to look at. docs/performance.md weighs the two.
inline constexpr int kDefaultJobs = 32;

enum class OutputFormat { Table, Csv, Json };

struct SearchOptions {
  std::optional<int> expect;
  std::optional<OutputFormat> format;  // table on a terminal, csv otherwise
  std::string output_file;             // empty: standard output
  ModuleScope scope;
};
int RunSearch(Console& console, const SearchOptions& options);

struct ConfigureOptions {
  std::string id;  // the module's ID or module MAC
  SettingTexts settings;
  bool verify = true;
  std::string journal_file;  // empty: the default journal
};
int RunConfigure(Console& console, const ConfigureOptions& options);

struct ResetOptions {
  std::string id;            // the module's ID or module MAC
  std::string journal_file;  // empty: the default journal
};
int RunFactoryReset(Console& console, const ResetOptions& options);

struct ApplyOptions {
  std::string plan_file;
  // plan_file is a report whose lines that were neither changed nor
  // unchanged are run again (--retry).
  bool retry = false;
  bool dry_run = false;
  bool verify = true;
  // Addresses are moved even while a planned module may hold any address
  // (--move-despite-missing).
  bool move_despite_missing = false;
  int jobs = kDefaultJobs;
  std::string report_file;   // empty: no report
  std::string journal_file;  // empty: the default journal
  ModuleScope scope;         // the lines of modules outside it are not started
};
int RunApply(Console& console, const ApplyOptions& options);

struct CheckOptions {
  std::string plan_file;  // empty: the live site alone
  std::optional<OutputFormat> format;
  std::string output_file;  // empty or "-": standard output
  ModuleScope scope;
};
int RunCheck(Console& console, const CheckOptions& options);

// journal verify: 0 when the journal (`file`, empty: the default one) is
// whole, 1 naming its first line that is not as written.
int RunJournalVerify(Console& console, const std::string& file);
// The fewest seconds between two watch rounds: a search costs every module
// twelve answers.
inline constexpr int kShortestWatchGap = 60;

enum class WatchFormat { Lines, Json, Nagios };

struct WatchOptions {
  std::string plan_file;  // empty: the first round is the baseline
  int every = 300;        // seconds between rounds
  bool once = false;
  int missing_after = 2;
  WatchFormat format = WatchFormat::Lines;
  // --format nagios: ranges on the count of planned modules missing, and
  // their texts as given, for the performance data.
  std::optional<PluginRange> warning;
  std::optional<PluginRange> critical;
  std::string warning_text;
  std::string critical_text;
  // A time server in trouble is CRITICAL rather than WARNING.
  bool ntp_critical = false;
  ModuleScope scope;
  std::string journal_file;  // empty: the default journal
  std::string textfile;      // empty: none; else rewritten after every round
  // empty: none; else what the rounds of earlier runs left, read at the
  // start and rewritten after every round that searched
  std::string state_file;
};
int RunWatch(Console& console, const WatchOptions& options);

}  // namespace vorlanth::cli
