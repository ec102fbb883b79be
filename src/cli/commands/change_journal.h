// A command's lines in the change journal: what it sent each module and
// what that module confirmed, written before the command ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/journal/journal.h"
#include "cli/output/console.h"
#include "engine/outcome.h"
#include "engine/site.h"

namespace vorlanth::cli {

// What a check of the journal at `path` found, in the words journal verify
// says it with.
std::string JournalCheckText(Language language, const std::string& path, const JournalCheck& check);

class ChangeJournal {
 public:
  // `path` empty: the default journal. `command` names the command in its
  // lines.
  ChangeJournal(std::string path, std::string command);

  // A line for what was sent `module` (its answer before): `planned` for a
  // configure (nothing for a reset), `after` what confirmed it.
  void Add(const FoundModule& module, const std::optional<PlannedSettings>& planned,
           const std::optional<ModuleValueTexts>& after, Outcome outcome);

  // Writes the lines added; a journal that cannot be written is said and
  // changes no outcome.
  void Write(Console& console);

 private:
  std::string path_;
  std::string command_;
  std::string run_;
  std::string user_;
  std::string host_;
  std::vector<JournalEntry> entries_;
};

}  // namespace vorlanth::cli
