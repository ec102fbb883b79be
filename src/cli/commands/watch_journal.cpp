/*
 * Reads the change journal afresh on each Reload and keeps its entries only if the whole text
 * passes its check. AuthorOf then matches a change against those entries, so Reload has to come
 * first in a round; with no entries kept, no change is credited to a run.
 */
#include "cli/commands/watch_journal.h"

#include <filesystem>

#include "cli/commands/change_journal.h"
#include "cli/journal/journal_file.h"
#include "cli/journal/journal_reader.h"
#include "cli/plan/file_io.h"

namespace vorlanth::cli {
namespace {

std::optional<SettingField> FieldNamed(const std::string& name) {
  for (const SettingField field : kSettingFields) {
    if (name == FieldName(field)) return field;
  }
  return std::nullopt;
}

}  // namespace

WatchJournal::WatchJournal(std::string path) : path_(std::move(path)) {}

bool WatchJournal::Reload(Console& console) {
  const Language language = console.language;
  const std::string path = path_.empty() ? DefaultJournalPath() : path_;
  // Emptied before anything can fail, so entries of an earlier round never outlive the trust in
  // them.
  entries_.clear();
  std::string distrust;
  std::error_code absent;
  // With the error code given, a failed query does not throw and counts as no journal.
  if (!path.empty() && std::filesystem::exists(PathOf(path), absent)) {
    std::string error;
    const auto text = ReadWholeFile(path, error);
    if (!text) {
      distrust = Text(language, Txt::CannotRead, path, error);
    } else if (const JournalCheck check = CheckJournal(*text);
               check.state != JournalCheck::State::Whole) {
      distrust = JournalCheckText(language, path, check);
    } else {
      entries_ = ReadJournalEntries(*text);
    }
  }
  // Another reason counts as a new start: unreadable, then failing its check, is said twice, while
  // the same text round after round is said once.
  const bool starts = !distrust.empty() && distrust != distrust_;
  distrust_ = std::move(distrust);
  if (starts) SayError(console, Text(language, Txt::WatchJournalUntrusted, distrust_));
  return starts;
}

ChangeAuthor WatchJournal::AuthorOf(const WatchEvent& change, const std::string& from,
                                    const std::string& to) const {
  const std::optional<SettingField> field = FieldNamed(change.field);
  // A field name outside kSettingFields cannot be matched to an entry, so it gets the default
  // author.
  if (!field || entries_.empty()) return {};
  const SeenChange seen{.module = change.id,
                        .mac = change.mac,
                        .field = *field,
                        .before = change.before,
                        .after = change.after,
                        .from = from,
                        .to = to};
  const std::optional<JournalEntry> entry = ExplainingEntry(entries_, seen);
  if (!entry) return {};
  return {.run = entry->run, .user = entry->user};
}

}  // namespace vorlanth::cli
