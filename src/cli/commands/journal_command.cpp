// vorlanth-cli journal verify: whether the change journal is as written.
#include "cli/commands/commands.h"
#include "cli/journal/journal.h"
#include "cli/journal/journal_file.h"
#include "cli/plan/file_io.h"

namespace vorlanth::cli {

int RunJournalVerify(Console& console, const std::string& file) {
  const Language language = console.language;
  const std::string path = file.empty() ? DefaultJournalPath() : file;
  if (path.empty()) {
    SayError(console, Text(language, Txt::JournalNoPlace));
    return kExitRejected;
  }
  std::string error;
  const auto text = ReadWholeFile(path, error);
  if (!text) {
    SayError(console, Text(language, Txt::CannotRead, path, error));
    return kExitRejected;
  }
  const JournalCheck check = CheckJournal(*text);
  const std::string line = std::to_string(check.line);
  switch (check.state) {
    case JournalCheck::State::Whole:
      console.Say(Text(language, Txt::JournalWhole, path, std::to_string(check.lines)));
      return kExitDone;
    case JournalCheck::State::Changed:
      SayError(console, Text(language, Txt::JournalLineChanged, path, line));
      break;
    case JournalCheck::State::Removed:
      SayError(console, Text(language, Txt::JournalLinesRemoved, path, line));
      break;
    case JournalCheck::State::Inserted:
      SayError(console, Text(language, Txt::JournalLineInserted, path, line));
      break;
  }
  return kExitSomeFailed;
}

}  // namespace vorlanth::cli
