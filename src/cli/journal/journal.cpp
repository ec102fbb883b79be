/*
 * Writes journal lines, reads them back and checks the chain that ties them together. A writer
 * hashes the last line with JournalLineHash and gives that hash and the next number to
 * JournalLineText. CheckJournal splits the text with JournalLines, reads each line with
 * ReadJournalLine and compares its number and hash with what the lines before it call for. Hashes
 * cover the text as it stands, not the parsed values, so even a changed space breaks the chain.
 */
#include "cli/journal/journal.h"

#include <ctime>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/journal/sha256.h"

namespace vorlanth::cli {
namespace {

using nlohmann::json;

// The six settings by their column names; only the ones given when
// `given_only` (what was planned).
json SettingsJson(const ModuleValueTexts& values, bool given_only) {
  // Made an object from the start, so that no settings at all give {} and not null.
  json object = json::object();
  for (const SettingField field : kSettingFields) {
    const std::string& value = values.Of(field);
    if (!given_only || !value.empty()) object[FieldName(field)] = value;
  }
  return object;
}

// Fields that are no text, or missing, read as empty.
ModuleValueTexts SettingsOf(const json& object) {
  ModuleValueTexts values;
  if (!object.is_object()) return values;
  for (const SettingField field : kSettingFields) {
    const auto found = object.find(FieldName(field));
    if (found != object.end() && found->is_string()) values.Of(field) = found->get<std::string>();
  }
  return values;
}

// `object` must be a JSON object. A missing key and a value that is no text both read as empty, so
// neither stops a line from being read.
std::string TextAt(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::string JournalTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  std::ostringstream text;
  // The width holds for the next output only, so it stands right before the milliseconds: 7
  // becomes "007", which keeps the texts equally wide.
  text << std::put_time(&utc, "%Y-%m-%dT%H:%M:%S") << '.' << std::setw(3) << std::setfill('0')
       << millis << 'Z';
  return text.str();
}

std::string JournalLineText(const JournalEntry& entry, std::uint64_t number,
                            const std::string& previous) {
  // The number and the previous hash are part of the line, so the next line's hash covers them
  // too. An "after" of null says that nothing was confirmed, and ReadJournalLine leaves it unset,
  // apart from settings that were confirmed empty.
  json line = {{"line", number},
               {"previous", previous},
               {"time", entry.time},
               {"user", entry.user},
               {"host", entry.host},
               {"run", entry.run},
               {"command", entry.command},
               {"module", entry.module},
               {"mac", entry.mac},
               {"before", SettingsJson(entry.before, false)},
               {"planned", SettingsJson(entry.planned, true)},
               {"after", entry.after ? SettingsJson(*entry.after, false) : json()},
               {"outcome", entry.outcome}};
  // Texts that are not UTF-8 (a name read as it came) are kept, as U+FFFD.
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<JournalLine> ReadJournalLine(std::string_view text) {
  const json line = json::parse(text, nullptr, false);
  if (line.is_discarded() || !line.is_object()) return std::nullopt;
  const auto number = line.find("line");
  // The number is the one field a journal line cannot do without: a missing, negative or
  // fractional one makes it no journal line, while the other fields fall back to empty.
  if (number == line.end() || !number->is_number_unsigned()) return std::nullopt;
  JournalLine read;
  read.number = number->get<std::uint64_t>();
  read.previous = TextAt(line, "previous");
  JournalEntry& entry = read.entry;
  entry.time = TextAt(line, "time");
  entry.user = TextAt(line, "user");
  entry.host = TextAt(line, "host");
  entry.run = TextAt(line, "run");
  entry.command = TextAt(line, "command");
  entry.module = TextAt(line, "module");
  entry.mac = TextAt(line, "mac");
  entry.outcome = TextAt(line, "outcome");
  if (const auto before = line.find("before"); before != line.end()) {
    entry.before = SettingsOf(*before);
  }
  if (const auto planned = line.find("planned"); planned != line.end()) {
    entry.planned = SettingsOf(*planned);
  }
  if (const auto after = line.find("after"); after != line.end() && after->is_object()) {
    entry.after = SettingsOf(*after);
  }
  return read;
}

std::string JournalLineHash(std::string_view line) { return Sha256Hex(line); }

// The views point into `text`, which must outlive them. Splitting at line feeds is sound because
// JSON escapes those inside a value. "a\nb\n" and "a\nb" both give a and b, while a blank line in
// the middle counts as a line and fails to read as a journal line.
std::vector<std::string_view> JournalLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

JournalCheck CheckJournal(std::string_view text) {
  const std::vector<std::string_view> lines = JournalLines(text);
  JournalCheck check;
  check.lines = lines.size();
  // Records the verdict and hands back the result, so that the check ends at the first line found
  // broken.
  const auto broken = [&check](JournalCheck::State state, std::size_t line) {
    check.state = state;
    check.line = line;
    return check;
  };
  std::uint64_t last_number = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t here = i + 1;  // this line's place, from 1
    const auto line = ReadJournalLine(lines[i]);
    // The hash is of the line before as it stands now, so an edit to that line shows only when its
    // follower is checked. The first line must hold an empty one.
    const std::string expected_previous = i == 0 ? std::string() : JournalLineHash(lines[i - 1]);
    if (!line) {
      // No journal line: put in between when the next one follows the one before.
      const auto next = i + 1 < lines.size() ? ReadJournalLine(lines[i + 1]) : std::nullopt;
      const bool put_in = next && next->previous == expected_previous;
      return broken(put_in ? JournalCheck::State::Inserted : JournalCheck::State::Changed, here);
    }
    // Counted from the number the line before gives itself, not from the place in the text: after
    // a line numbered 5, 6 is expected.
    const std::uint64_t expected = last_number + 1;
    last_number = line->number;
    if (line->previous == expected_previous && line->number == expected) continue;
    // The chain holds to this line, but its own number was changed.
    if (line->previous == expected_previous) return broken(JournalCheck::State::Changed, here);
    // It follows the line before the last: that one was put in between.
    if (i >= 2 && line->previous == JournalLineHash(lines[i - 2])) {
      return broken(JournalCheck::State::Inserted, here - 1);
    }
    if (line->number > expected) return broken(JournalCheck::State::Removed, here);
    if (line->number < expected) return broken(JournalCheck::State::Inserted, here);
    // It follows a line that is no longer as it was written.
    return broken(JournalCheck::State::Changed, i == 0 ? here : here - 1);
  }
  return check;
}

}  // namespace vorlanth::cli
