// The commands of vorlanth-cli, from checked options to exit status. Data
// goes to `out`, everything else to `err`.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "cli/output/cli_texts.h"
#include "cli/output/exit_status.h"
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

// Where a command reports, and how.
struct Console {
  std::ostream& out;
  std::ostream& err;
  Language language = Language::English;
  bool out_is_terminal = false;
  bool err_is_terminal = false;
  // Receives the exchanges' diagnostic lines (-v), or is empty.
  std::function<void(const std::string&)> diagnostics;
  // The local port the exchanges use; only tests change it.
  std::uint16_t local_port = kToolPort;
  // Holds the number of the signal that asked the run to stop, or 0; may be
  // null.
  const std::atomic<int>* interrupt = nullptr;

  // One line on `err`, after clearing the status line.
  void Say(const std::string& line);
  // The one-line status shown in place while a command works, only when
  // `err` is a terminal; an empty text clears it.
  void Status(const std::string& text);

  std::size_t status_width = 0;  // of the status line now shown
};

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
};
int RunConfigure(Console& console, const ConfigureOptions& options);

int RunFactoryReset(Console& console, const std::string& id);

struct ApplyOptions {
  std::string plan_file;
  // plan_file is a report whose lines that were neither changed nor
  // unchanged are run again (--retry).
  bool retry = false;
  bool dry_run = false;
  bool verify = true;
  int jobs = kDefaultJobs;
  std::string report_file;  // empty: no report
  ModuleScope scope;        // the lines of modules outside it are not started
};
int RunApply(Console& console, const ApplyOptions& options);

struct CheckOptions {
  std::string plan_file;  // empty: the live site alone
  std::optional<OutputFormat> format;
  std::string output_file;  // empty or "-": standard output
  ModuleScope scope;
};
int RunCheck(Console& console, const CheckOptions& options);

}  // namespace vorlanth::cli
