#include "cli/commands/change_journal.h"

#include <exception>

#include "cli/journal/journal_file.h"
#include "cli/output/cli_texts.h"
#include "cli/output/report.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace vorlanth::cli {
namespace {

unsigned long ProcessId() {
#ifdef _WIN32
  return static_cast<unsigned long>(_getpid());
#else
  return static_cast<unsigned long>(getpid());
#endif
}

// The settings alone: the ID and module MAC have lines of their own.
ModuleValueTexts SettingsAlone(ModuleValueTexts values) {
  values.id.clear();
  values.mac.clear();
  return values;
}

}  // namespace

std::string JournalCheckText(Language language, const std::string& path,
                             const JournalCheck& check) {
  const std::string line = std::to_string(check.line);
  switch (check.state) {
    case JournalCheck::State::Whole:
      break;
    case JournalCheck::State::Changed:
      return Text(language, Txt::JournalLineChanged, path, line);
    case JournalCheck::State::Removed:
      return Text(language, Txt::JournalLinesRemoved, path, line);
    case JournalCheck::State::Inserted:
      return Text(language, Txt::JournalLineInserted, path, line);
  }
  return Text(language, Txt::JournalWhole, path, std::to_string(check.lines));
}

ChangeJournal::ChangeJournal(std::string path, std::string command)
    : path_(std::move(path)),
      command_(std::move(command)),
      // Unique to this run on this PC: its start and its process.
      run_(JournalTime(std::chrono::system_clock::now()) + "-" + std::to_string(ProcessId())),
      user_(UserName()),
      host_(HostName()) {}

void ChangeJournal::Add(const FoundModule& module, const std::optional<PlannedSettings>& planned,
                        const std::optional<ModuleValueTexts>& after, Outcome outcome) {
  const ModuleValueTexts before = ValuesOf(module.answer, module.length);
  JournalEntry entry{.time = JournalTime(std::chrono::system_clock::now()),
                     .user = user_,
                     .host = host_,
                     .run = run_,
                     .command = command_,
                     .module = before.id,
                     .mac = before.mac,
                     .before = SettingsAlone(before),
                     .planned = planned ? TextsOf(*planned) : ModuleValueTexts{},
                     .after = after ? std::optional(SettingsAlone(*after)) : std::nullopt,
                     .outcome = OutcomeKeyword(outcome)};
  entries_.push_back(std::move(entry));
}

void ChangeJournal::Write(Console& console) {
  if (entries_.empty()) return;
  const std::string path = path_.empty() ? DefaultJournalPath() : path_;
  std::string error;
  if (path.empty()) {
    SayError(console, Text(console.language, Txt::JournalNoPlace));
  } else {
    // Nothing the journal meets may cost the command its outcomes.
    try {
      if (AppendToJournal(path, entries_, error)) error.clear();
    } catch (const std::exception& thrown) {
      error = thrown.what();
    }
    if (!error.empty())
      SayError(console, Text(console.language, Txt::JournalNotWritten, path, error));
  }
  entries_.clear();
}

}  // namespace vorlanth::cli
