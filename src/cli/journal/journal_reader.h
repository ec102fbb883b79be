// Which journal line explains a change seen on a module: one this tool
// made (its run and user), or none, when someone else made it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/journal/journal.h"

namespace vorlanth::cli {

// The entries of a journal's text, oldest first; lines that are no journal
// line are passed over.
std::vector<JournalEntry> ReadJournalEntries(std::string_view text);

// A setting seen to go from `before` to `after` on a module between two
// times (JournalTime's texts, both ends included).
struct SeenChange {
  std::string module;  // its ID, as ModuleIdText writes it
  std::string mac;     // its module MAC; empty: any
  SettingField field = SettingField::Name;
  std::string before;
  std::string after;
  std::string from;
  std::string to;
};

// The latest entry within the times that sent that module that change: it
// showed `before` then, and either confirmed `after` or asked for it (a
// module that took a change whose confirmation was lost). Nothing when no
// entry does.
std::optional<JournalEntry> ExplainingEntry(const std::vector<JournalEntry>& entries,
                                            const SeenChange& change);

}  // namespace vorlanth::cli
