// What the commands print and write: the modules found, one module's
// settings, and the report of a plan's run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output/cli_texts.h"
#include "cli/output/workbook.h"
#include "cli/plan/csv.h"
#include "engine/audit.h"
#include "engine/settings.h"

namespace vorlanth::cli {

// Columns a terminal needs for `text`: two for East Asian wide characters,
// one for the others.
std::size_t DisplayWidth(std::string_view text);

// Rows with their columns aligned for reading, two blanks apart; the last
// column is not padded.
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows);

// A module as a search lists it: its values (empty where its answer
// stopped short), and what sets it apart.
struct ListedModule {
  ModuleValueTexts values;
  std::size_t answer_length = 368;  // bytes its answer had, at most a frame
  std::size_t sharing_id = 1;       // modules answering under its ID, itself included
  std::string sender;               // the address its answer came from
  // What a spreadsheet opening the CSV would do to its name, if anything:
  // Finding::NameLikeFormula or Finding::NameReadAsValue.
  std::optional<Finding> spreadsheet{};
};

// The modules, one row each, under a header in `language`; a column of
// problems (a short answer, a shared ID) when any module has one.
std::string ModulesTable(const std::vector<ListedModule>& modules, Language language);
// UTF-8 as `target` takes it, header id,mac,name,ip,mask,gateway,ntp,
// interval,problem; the problem cell is empty, or "incomplete", "shared
// id" and the keyword of the spreadsheet finding, those that apply joined
// by "; ". A name a spreadsheet would run as a formula is written behind
// the formula guard (see WithFormulaGuard), which a plan's reading takes
// off again.
std::string ModulesCsv(const std::vector<ListedModule>& modules, CsvTarget target);
// The same rows as a workbook's (ModulesCsv with a file as its target), the
// name as it is, with no formula guard: every cell but the interval is text.
// The notes sheet says what each column means, in `language`.
WorkbookContent ModulesWorkbook(const std::vector<ListedModule>& modules, Language language);
// An array of objects with the keys of the CSV header but problem; interval
// a number (null when unknown), and "complete", "answer_length",
// "shared_id" and "sender".
std::string ModulesJson(const std::vector<ListedModule>& modules);

// One module's settings side by side under the given column titles; an
// empty `after` leaves that column out.
std::string SettingsComparison(const ModuleValueTexts& before, const ModuleValueTexts* after,
                               Language language);
// A module's settings, one labelled line each.
std::string SettingsList(const ModuleValueTexts& values, Language language);

// "ip 10.0.0.1 -> 10.0.0.2; interval 6000 -> 600", the settings named in
// `language`.
std::string ChangeText(const ModuleValueTexts& before, const ModuleValueTexts& after,
                       const std::vector<SettingField>& fields, Language language);
// "ip planned 10.0.0.3, the module reports 10.2.0.3; ...".
std::string MismatchText(const std::vector<Mismatch>& mismatches, Language language);

}  // namespace vorlanth::cli
