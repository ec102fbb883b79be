// Reading and checking settings before anything is sent: the cells of one
// plan line or the configure command's options, and whole plan files.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output/cli_texts.h"
#include "engine/plan_lines.h"
#include "engine/settings.h"
#include "engine/settings_check.h"
#include "protocol/module_frame.h"

namespace vorlanth::cli {

// Where id, mac and the first setting sit among kPlanColumns.
inline constexpr std::size_t kIdIndex = 0;
inline constexpr std::size_t kMacIndex = 1;
inline constexpr std::size_t kFirstSettingIndex = 2;

// The header of the CSV `search` writes, and every column a plan may have:
// id and mac, then the settings' columns in SettingField order.
inline constexpr std::array<const char*, kFirstSettingIndex + kSettingFieldLayouts.size()>
    kPlanColumns = [] {
      std::array<const char*, kFirstSettingIndex + kSettingFieldLayouts.size()> columns{};
      columns[kIdIndex] = "id";
      columns[kMacIndex] = "mac";
      for (std::size_t i = 0; i < kSettingFieldLayouts.size(); ++i) {
        columns[kFirstSettingIndex + i] = kSettingFieldLayouts[i].column;
      }
      return columns;
    }();

// `search` writes what sets a module apart in a last column of this name;
// a plan may carry it, and it is ignored.
inline constexpr const char* kProblemColumn = "problem";

// A report read back as a plan (apply --retry) names its module by id,
// takes each setting from the column named as the plan's with this suffix,
// and holds a line's outcome in kOutcomeColumn.
inline constexpr const char* kPlannedSuffix = "_planned";
inline constexpr const char* kOutcomeColumn = "outcome";
// A report's columns of where a swap may have left the module and why it
// came out so, which a plan read from it does not use either.
inline constexpr const char* kTemporaryIpColumn = "ip_temporary";
inline constexpr const char* kReasonColumn = "reason";

// The terminal's and the plan messages' text for a setting's problem.
Txt MessageOf(SettingProblem problem);

// A rejection or a note about a place in the plan file.
struct PlanMessage {
  int line = 0;             // 1-based; 0: the whole file
  int column = 0;           // 1-based; 0: the whole line
  std::string column_name;  // as the header names it; empty for the whole line
  std::string text;         // in the language asked for
  std::string value{};      // the cell it refuses or warns of, as written; empty for none
  // Set on a rejection that waits for the search: this line plans the IP
  // address that line `shares_ip_with` plans too, a conflict only when one
  // of the two modules does not hold that address already.
  int shares_ip_with = 0;
};

inline bool WaitsForSearch(const PlanMessage& message) { return message.shares_ip_with != 0; }

// One planned module as a plan file gives it (PlanLine), with its name
// cell kept until the module it names is known. A name cell as it was
// written is checked when it is read; whether the check counts is known
// only once the module is: a cell that shows the name the module already
// has, as the search lists it (blanks, tabs and bytes GBK cannot decode
// included), is no change and is never refused. Its check's rejection and
// notes are made again when it is settled, so that a long plan keeps only
// the cell's text.
struct PlanEntry : PlanLine {
  std::optional<std::string> name_cell{};  // a name cell that is not blank
  // Set once the cell is settled; then `name_cell` stays only when it was
  // found to show the module's own name: planned as it stood, though
  // nothing is sent for it.
  bool name_cell_settled = false;

  const std::string* NameKeptAsPlanned() const {
    return name_cell_settled && name_cell ? &*name_cell : nullptr;
  }
};

struct Plan {
  // Every line that names a module and passed its checks, but for the name
  // cell's check, which waits for the module (see SettleNameCells).
  std::vector<PlanEntry> entries;
  std::vector<PlanMessage> rejections;  // nothing may be sent unless empty
  // Warnings and notes for standard error (the encoding read, columns
  // ignored); they never stop a run.
  std::vector<PlanMessage> notes;
  // The 1-based column of each SettingField in the file, 0 when absent.
  std::array<int, 6> setting_columns{};
  int id_column = 0;
  int mac_column = 0;
  // A report's rows whose outcome needs nothing run again.
  int rows_done = 0;
  // What the name cells' messages are made with when they are settled.
  Language language = Language::English;
  std::string name_column_name;  // as the header names it
  std::string sheet;             // the worksheet it was read from; empty for a CSV
};

// The plan's entries as the engine takes them, in plan order.
std::vector<const PlanLine*> LinesOf(const Plan& plan);

// Reads and checks a whole plan file's bytes as spreadsheet programs write
// them.
//
// Encoding: UTF-16 (little or big endian) when a byte-order mark says so;
// otherwise UTF-8 (a byte-order mark allowed) when the bytes are
// well-formed UTF-8; otherwise GB18030, with a note, unless some lines are
// UTF-8 and others are not: then each of the fewer kind is rejected.
// Separator: whichever of comma, semicolon and tab the header line holds
// most of.
//
// The header names columns in any order and case, blanks around ignored:
// those of kPlanColumns, of which there must be id or mac; a column named
// twice is rejected; any other column is ignored with a note. Each row
// names its module by its id, or where the id cell is blank by its mac;
// a row naming neither is rejected, and a row whose cells are all blank is
// skipped. A row shorter than the header has blank cells at its end; cells
// beyond the header must be blank. A blank cell (nothing, or blanks only)
// keeps the module's value. Every line is checked; a line reports its
// first fault. An ID, a mac planned twice and an IP address planned for
// two modules are rejected on the later line; the last waits for the search
// (WaitsForSearch, SettleSharedIps), but is said with any other rejection. A
// name cell is checked too, but its rejection and notes wait for
// SettleNameCells; a search's formula guard is taken off it first
// (WithoutFormulaGuard). A rejection of a cell's value carries the cell as
// written.
Plan ReadPlan(std::string_view file_bytes, Language language);

// Whether a report's line is run again, by its outcome cell (blanks around
// dropped); nothing for a cell that is no outcome.
using RunAgainTest = std::function<std::optional<bool>(std::string_view outcome)>;

// Reads a report as ReadPlan reads a plan, into the plan of the lines
// `run_again` takes (the others counted in rows_done): the columns id,
// outcome and name_planned ... interval_planned, of which id, outcome and
// one _planned column must be there; the report's other columns are
// ignored without a note. A row whose outcome cell is no outcome is
// rejected.
Plan ReadReportAsPlan(std::string_view file_bytes, Language language,
                      const RunAgainTest& run_again);

// The same for the first worksheet of a workbook (.xlsx): its rows read as
// a CSV's records, each row's line its number in the sheet. A number cell
// in a column of texts is read as the text the sheet shows, with a note. A
// workbook that cannot be read within ReadFirstSheet's bounds is rejected
// as a whole.
Plan ReadWorkbookPlan(std::string_view file_bytes, Language language);
Plan ReadWorkbookReportAsPlan(std::string_view file_bytes, Language language,
                              const RunAgainTest& run_again);

// The names a search shows for the module of a plan entry: one for a module
// found, every one for an ID that several share, none for one not found.
using ShownNames = std::function<std::vector<std::string>(const PlanEntry& entry)>;

// Whether `entry`'s name cell shows the module's name: every one of
// `shown_names`, of which there is at least one.
bool ShowsModulesName(const PlanEntry& entry, const std::vector<std::string>& shown_names);

// What settling the name cells added to the plan's rejections and notes.
struct SettledNames {
  std::vector<PlanMessage> rejections;
  std::vector<PlanMessage> notes;
};

// Holds each entry's name cell against the names its module shows (as
// ModuleValueTexts has them): a cell that shows the module's name plans no
// name, and its check is dropped; any other cell's notes, and its rejection,
// join the plan's, and an entry whose cell is rejected leaves the plan's
// entries, as a line rejected while reading never joins them. Every cell
// is settled once.
SettledNames SettleNameCells(Plan& plan, const ShownNames& shown_names);

// Whether the module `entry` names holds `ip` already, as the search saw it.
using HoldsAlready = std::function<bool(const PlanEntry& entry, const Ipv4Address& ip)>;

// Settles the rejections that wait for the search: an IP address two lines
// plan stays a rejection when the module of either line does not hold it
// already (not found, or on another address), and is otherwise a warning
// (the modules share it now, and the lines change nothing of that). The
// rejections that stay are the plan's.
SettledNames SettleSharedIps(Plan& plan, const HoldsAlready& holds_already);

// "FILE:LINE:COLUMN: COLUMN-NAME: TEXT", "FILE:LINE:COLUMN: TEXT" for a
// column the header does not name, "FILE:LINE: TEXT" for a whole line, or
// "FILE: TEXT" for the whole file; a message about a cell's value shows it
// after the column's name, as QuotedValue has it.
// Read from a workbook's sheet (`sheet` not empty), a cell is named as
// "FILE: Sheet1!C2: COLUMN-NAME: TEXT", a whole row as "FILE: Sheet1!2:2:
// TEXT".
std::string MessageText(std::string_view file, const PlanMessage& message,
                        std::string_view sheet = {});

// A value a message refuses or warns of, in single quotes, so that blanks
// around it show: a control character as its escape (\t, \n, \r, \0 or
// \xNN), so that the message stays one line; past kShownValueBytes cut at a
// character's start, followed by "...".
inline constexpr std::size_t kShownValueBytes = 80;
std::string QuotedValue(std::string_view value);

}  // namespace vorlanth::cli
