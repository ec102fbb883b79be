/*
 * Parses journal text into entries and looks through them from the newest back for one that
 * accounts for a change seen on a module.
 */
#include "cli/journal/journal_reader.h"

#include <algorithm>

namespace vorlanth::cli {
namespace {

bool Explains(const JournalEntry& entry, const SeenChange& change) {
  if (entry.module != change.module) return false;
  if (!change.mac.empty() && entry.mac != change.mac) return false;
  // The times are compared as text, which works only while their format sorts in time order.
  if (entry.time < change.from || entry.time > change.to) return false;
  if (entry.before.Of(change.field) != change.before) return false;
  const std::string& planned = entry.planned.Of(change.field);
  const bool confirmed = entry.after && entry.after->Of(change.field) == change.after;
  // An empty planned text must not count, or an entry that planned nothing for this field would
  // explain a change to an empty value.
  return confirmed || (!planned.empty() && planned == change.after);
}

}  // namespace

std::vector<JournalEntry> ReadJournalEntries(std::string_view text) {
  std::vector<JournalEntry> entries;
  for (const std::string_view line : JournalLines(text)) {
    if (auto read = ReadJournalLine(line)) entries.push_back(std::move(read->entry));
  }
  return entries;
}

std::optional<JournalEntry> ExplainingEntry(const std::vector<JournalEntry>& entries,
                                            const SeenChange& change) {
  const auto found = std::find_if(entries.rbegin(), entries.rend(), [&](const JournalEntry& entry) {
    return Explains(entry, change);
  });
  if (found == entries.rend()) return std::nullopt;
  return *found;
}

}  // namespace vorlanth::cli
