// The four commands of vorlanth-cli, from checked options to exit status.
// Data goes to `out`, everything else to `err`.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "cli/messages.h"
#include "cli/plan.h"
#include "protocol/module_frame.h"

namespace vorlanth::cli {

// Exit statuses, for scripts to branch on.
inline constexpr int kExitDone = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitRejected = 2;
inline constexpr int kExitSocketError = 3;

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
};

enum class OutputFormat { Table, Csv, Json };

struct SearchOptions {
  std::optional<int> expect;
  std::optional<OutputFormat> format;  // table on a terminal, csv otherwise
  std::string output_file;             // empty: standard output
};
int RunSearch(Console& console, const SearchOptions& options);

struct ConfigureOptions {
  std::string id;
  SettingTexts settings;
};
int RunConfigure(Console& console, const ConfigureOptions& options);

int RunFactoryReset(Console& console, const std::string& id);

struct ApplyOptions {
  std::string plan_file;
  bool dry_run = false;
  std::string report_file;  // empty: no report
};
int RunApply(Console& console, const ApplyOptions& options);

}  // namespace vorlanth::cli
