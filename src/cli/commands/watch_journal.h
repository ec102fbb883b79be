// The change journal as a watch reads it: which of the changes seen
// between two rounds a run of this tool made, and whether the journal can
// be taken at its word.
#pragma once

#include <string>
#include <vector>

#include "cli/journal/journal.h"
#include "cli/output/console.h"
#include "engine/site_watch.h"

namespace vorlanth::cli {

class WatchJournal {
 public:
  // `path` empty: the default journal.
  explicit WatchJournal(std::string path);

  // Reads the journal again. One that fails its check, or cannot be read,
  // explains nothing, and why is said (once, when that starts); one that
  // does not exist yet explains nothing and is no problem. True when the
  // journal was trusted before and is not now: a moment to tell.
  bool Reload(Console& console);

  // Who made `change`, seen between the times `from` and `to` (JournalTime's
  // texts): the run whose line explains it, or someone else.
  ChangeAuthor AuthorOf(const WatchEvent& change, const std::string& from,
                        const std::string& to) const;

  // Why the journal is not trusted; empty while it is.
  const std::string& Distrust() const { return distrust_; }

 private:
  std::string path_;
  std::vector<JournalEntry> entries_;
  std::string distrust_;
};

}  // namespace vorlanth::cli
