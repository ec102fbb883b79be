// What the commands print and write: the modules found, one module's
// settings, and the report of a plan's run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"
#include "cli/module_values.h"

namespace vorlanth::cli {

// Columns a terminal needs for `text`: two for East Asian wide characters,
// one for the others.
std::size_t DisplayWidth(std::string_view text);

// Rows with their columns aligned for reading, two blanks apart; the last
// column is not padded.
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows);

// The modules, one row each, under a header in `language`.
std::string ModulesTable(const std::vector<ModuleValues>& modules, Language language);
// A UTF-8 file with a byte-order mark and CR LF line ends, header
// id,mac,name,ip,mask,gateway,ntp,interval.
std::string ModulesCsv(const std::vector<ModuleValues>& modules);
// An array of objects with the keys of the CSV header; interval a number.
std::string ModulesJson(const std::vector<ModuleValues>& modules);

// One module's settings side by side under the given column titles; an
// empty `after` leaves that column out.
std::string SettingsComparison(const ModuleValues& before, const ModuleValues* after,
                               Language language);
// A module's settings, one labelled line each.
std::string SettingsList(const ModuleValues& values, Language language);

// "ip 10.0.0.1 -> 10.0.0.2; interval 6000 -> 600".
std::string ChangeText(const ModuleValues& before, const ModuleValues& after,
                       const std::vector<SettingField>& fields);

}  // namespace vorlanth::cli
