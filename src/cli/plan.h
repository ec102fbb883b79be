// Reading and checking settings before anything is sent: the cells of one
// plan line or the configure command's options, and whole plan files.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"
#include "cli/module_values.h"
#include "protocol/module_frame.h"

namespace vorlanth::cli {

// The header of a plan and of the CSV `search` writes, column by column.
inline constexpr std::array<const char*, 8> kPlanColumns = {"id",   "mac",     "name", "ip",
                                                            "mask", "gateway", "ntp",  "interval"};
// `search` may add this column; a plan may carry it, and it is ignored.
inline constexpr const char* kAdapterColumn = "adapter";
// `search` writes what sets a module apart here; a plan may carry it, and
// it is ignored.
inline constexpr const char* kProblemColumn = "problem";

// The six settings as typed; a missing text keeps the module's value.
struct SettingTexts {
  std::optional<std::string> name{};
  std::optional<std::string> ip{};
  std::optional<std::string> mask{};
  std::optional<std::string> gateway{};
  std::optional<std::string> ntp{};
  std::optional<std::string> interval{};
};

struct SettingRejection {
  SettingField field;
  Msg message;
};

struct SettingsCheckResult {
  PlannedSettings planned;
  std::optional<SettingRejection> rejection;
};

// Checks the texts with the window's checks and in its order (IP, mask,
// gateway, NTP server, interval), stopping at the first failure; then the
// name, which must fit the 64-byte field in GBK and hold only characters GBK
// has (the window would cut or replace them without a word). A name loses
// its trailing characters of code 32 or less, as the window's does.
SettingsCheckResult CheckSettingTexts(const SettingTexts& texts);

struct PlanEntry {
  int line = 0;
  std::optional<MacAddress> id;
  std::optional<MacAddress> mac;
  PlannedSettings planned;
};

// A rejected line; `column` is 1-based, 0 when the whole line is meant.
struct PlanRejection {
  int line = 0;
  int column = 0;
  std::string text;  // in the language asked for
};

struct Plan {
  std::vector<PlanEntry> entries;
  std::vector<PlanRejection> rejections;  // nothing may be sent unless empty
};

// Reads and checks a whole plan file's bytes: UTF-8 (a byte-order mark
// allowed), the header row, then one module per line. `mac` (and a trailing
// `adapter`) are ignored. Every line is checked; a line reports its first
// fault. A blank cell (nothing, or blanks only) keeps the module's value.
// An ID planned twice and an IP address planned for two modules are
// rejected on the later line.
Plan ReadPlan(std::string_view file_bytes, Language language);

// "FILE:LINE:COLUMN: COLUMN-NAME: TEXT", or "FILE:LINE: TEXT" for a whole line.
std::string RejectionText(std::string_view file, const PlanRejection& rejection);

}  // namespace vorlanth::cli
