// vorlanth-cli journal verify: whether the change journal is as written.
#include "cli/commands/change_journal.h"
#include "cli/commands/commands.h"
#include "cli/journal/journal.h"
#include "cli/journal/journal_file.h"
#include "cli/plan/file_io.h"

namespace vorlanth::cli {

int RunJournalVerify(Console& console, const std::string& file) {
  const Language language = console.language;
  const std::string path = file.empty() ? DefaultJournalPath() : file;
  // Only the default path can be empty here, as a named file has already been taken.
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
  // From here on the file has been read, so the exit status separates two cases: kExitRejected
  // means that no journal could be examined, kExitSomeFailed that one was read and found not to be
  // whole.
  const JournalCheck check = CheckJournal(*text);
  if (check.state == JournalCheck::State::Whole) {
    console.Say(JournalCheckText(language, path, check));
    return kExitDone;
  }
  SayError(console, JournalCheckText(language, path, check));
  return kExitSomeFailed;
}

}  // namespace vorlanth::cli
