// The change journal: the lines as written and read back, the first line
// that is not as written, and the line that explains a change seen later.
#include "cli/journal/journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/journal/journal_file.h"
#include "cli/journal/journal_reader.h"
#include "support/scratch_folder.h"

namespace vorlanth::cli {
namespace {

using ::testing::HasSubstr;
using vorlanth::testing::ScratchFolder;

// Values other than the name and the IP are the same in every call, so two results with the same
// name can differ in the IP alone.
ModuleValueTexts Settings(const std::string& name, const std::string& ip) {
  ModuleValueTexts values;
  values.name = name;
  values.ip = ip;
  values.mask = "255.255.0.0";
  values.gateway = "10.0.0.254";
  values.ntp = "10.0.0.69";
  values.interval = "6000";
  return values;
}

// A finished configure that changes the IP and nothing else. The run is made from the time, so a
// test can tell by the run which of several entries was found.
JournalEntry Configured(const std::string& module, const std::string& time,
                        const std::string& ip_before, const std::string& ip_after) {
  JournalEntry entry;
  entry.time = time;
  entry.user = "tech";
  entry.host = "pc1";
  entry.run = "run-" + time;
  entry.command = "configure";
  entry.module = module;
  // Takes the last two characters of the module: 02:4D:53:00:00:01 gives the MAC
  // 02:00:00:00:00:01. The module must have at least two characters, or substr throws.
  entry.mac = "02:00:00:00:00:" + module.substr(module.size() - 2);
  entry.before = Settings("clock", ip_before);
  // Only the IP was asked for; the other planned values stay empty, although `after` holds them
  // all.
  entry.planned.ip = ip_after;
  entry.after = Settings("clock", ip_after);
  entry.outcome = "changed";
  return entry;
}

TEST(JournalLineTest, ReadsBackWhatWasWrittenAndRefusesWhatIsNoLine) {
  JournalEntry entry =
      Configured("02:4D:53:00:00:01", "2027-01-04T01:20:00.000Z", "10.0.0.1", "10.0.0.9");
  entry.before.name = "一号楼大厅";
  // The line number and the previous line's hash are passed in with the entry. "ab" is no real
  // hash: a line is read back without checking it against another.
  const std::string text = JournalLineText(entry, 7, "ab");
  // The journal holds one entry a line, so a line break inside the text would split the entry in
  // two.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const auto line = ReadJournalLine(text);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->number, 7u);
  EXPECT_EQ(line->previous, "ab");
  EXPECT_EQ(line->entry.before.name, "一号楼大厅");
  EXPECT_EQ(line->entry.planned.ip, "10.0.0.9");
  EXPECT_EQ(line->entry.planned.name, "") << "only what was asked for is planned";
  ASSERT_TRUE(line->entry.after);
  EXPECT_EQ(line->entry.after->ip, "10.0.0.9");
  EXPECT_EQ(line->entry.run, entry.run);

  // An entry without confirmed values must come back without them, and not with a set of empty
  // ones.
  entry.after.reset();
  EXPECT_FALSE(ReadJournalLine(JournalLineText(entry, 1, ""))->entry.after);
  // Some of these are no JSON at all, others are valid JSON that lacks what a line needs: an
  // array, a negative line number, no line number, a null.
  for (const char* bad : {"", "{", "[]", "{\"line\":-1}", "{\"previous\":\"\"}", "null"}) {
    EXPECT_FALSE(ReadJournalLine(bad)) << bad;
  }
}

TEST(JournalTimeTest, SortsAsTheTimesDo) {
  // 20000 days after the start of 1970 is 4 October 2024, at midnight UTC.
  const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20000);
  EXPECT_EQ(JournalTime(start), "2024-10-04T00:00:00.000Z");
  // The times are compared as text. All parts have a fixed width with leading zeros, so "00.999Z"
  // sorts before "01.000Z" just as the moments do.
  EXPECT_LT(JournalTime(start + std::chrono::milliseconds(999)),
            JournalTime(start + std::chrono::seconds(1)));
}

class JournalFileTest : public ::testing::Test {
 protected:
  // A journal of four lines, written as the commands write it.
  std::string WrittenJournal() {
    // The folders state/vorlanth do not exist yet, so the first append has to make them. The
    // second call must go on from the line already in the file, which gives numbers 1 to 4 over
    // two calls. EXPECT is used since ASSERT cannot stand in a function that returns a value.
    std::string error;
    const std::string path = folder_.PathOf("state/vorlanth/journal.jsonl");
    EXPECT_TRUE(AppendToJournal(
        path, {Configured("02:4D:53:00:00:01", "2027-01-04T01:00:00.000Z", "10.0.0.1", "10.0.0.9")},
        error))
        << error;
    EXPECT_TRUE(AppendToJournal(
        path,
        {Configured("02:4D:53:00:00:02", "2027-01-04T01:01:00.000Z", "10.0.0.2", "10.0.0.8"),
         Configured("02:4D:53:00:00:03", "2027-01-04T01:01:00.000Z", "10.0.0.3", "10.0.0.7"),
         Configured("02:4D:53:00:00:04", "2027-01-04T01:01:00.000Z", "10.0.0.4", "10.0.0.6")},
        error))
        << error;
    return ScratchFolder::Read(path);
  }

  ScratchFolder folder_{"journal"};
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  // Each line is copied into a string of its own, so that it can be edited and does not depend on
  // `text` staying alive.
  for (const std::string_view line : JournalLines(text)) lines.emplace_back(line);
  return lines;
}

// Undoes Split. The last line gets its line break too, so a line cut short by an edit still ends
// properly.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

TEST_F(JournalFileTest, NamesTheFirstLineThatIsNotAsWritten) {
  using State = JournalCheck::State;
  const std::string written = WrittenJournal();
  const std::vector<std::string> lines = Split(written);
  ASSERT_EQ(lines.size(), 4u);
  const std::string made_up = JournalLineText(
      Configured("02:4D:53:00:00:09", "2027-01-04T01:01:00.000Z", "10.0.0.9", "10.0.0.5"), 3,
      JournalLineHash(lines[1]));
  // Lines count from 1, and 0 goes with a whole journal. The edits to a value replace it with one
  // of the same length, so the line stays readable JSON and only its content tells. After a
  // removal the line told is the place where the missing one stood: with the second line gone, 2.
  const struct {
    const char* name;
    std::function<void(std::vector<std::string>&)> edit;
    State state;
    std::size_t line;
  } cases[] = {
      {"as written", [](auto&) {}, State::Whole, 0},
      {"a value changed", [](auto& l) { l[1].replace(l[1].find("10.0.0.8"), 8, "10.0.0.1"); },
       State::Changed, 2},
      {"the first line changed", [](auto& l) { l[0].replace(l[0].find("tech"), 4, "joe!"); },
       State::Changed, 1},
      {"a line's number changed",
       [](auto& l) { l[2].replace(l[2].find("\"line\":3"), 8, "\"line\":9"); }, State::Changed, 3},
      {"a line removed", [](auto& l) { l.erase(l.begin() + 1); }, State::Removed, 2},
      {"the first line removed", [](auto& l) { l.erase(l.begin()); }, State::Removed, 1},
      {"a copy inserted", [](auto& l) { l.insert(l.begin() + 2, l[0]); }, State::Inserted, 3},
      {"a line chained in its place inserted", [&](auto& l) { l.insert(l.begin() + 2, made_up); },
       State::Inserted, 3},
      {"a blank line inserted", [](auto& l) { l.insert(l.begin() + 1, ""); }, State::Inserted, 2},
      {"the last line cut short", [](auto& l) { l[3].resize(40); }, State::Changed, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case, so that one edit does not carry over into the next.
    std::vector<std::string> edited = lines;
    c.edit(edited);
    const JournalCheck check = CheckJournal(Joined(edited));
    EXPECT_EQ(check.state, c.state);
    EXPECT_EQ(check.line, c.line);
  }
  EXPECT_EQ(CheckJournal(written).lines, 4u);
}

TEST_F(JournalFileTest, GoesOnAfterALineWrittenOnlyInPart) {
  std::string text = WrittenJournal();
  const std::string path = folder_.PathOf("cut.jsonl");
  // Takes off the line break and the nine characters before it, as a write that was broken off
  // would leave the file.
  text.resize(text.size() - 10);
  folder_.Write("cut.jsonl", text);
  std::string error;
  ASSERT_TRUE(AppendToJournal(
      path, {Configured("02:4D:53:00:00:05", "2027-01-04T02:00:00.000Z", "10.0.0.5", "10.0.0.4")},
      error));
  const std::string after = ScratchFolder::Read(path);
  // Four lines and the new one make five. Without a line break put in first, the new entry would
  // be joined to the cut one and both would be unreadable.
  EXPECT_EQ(Split(after).size(), 5u) << "the part stays a line of its own";
  const JournalCheck check = CheckJournal(after);
  // The cut line is still reported after the append: going on with the journal does not hide the
  // damage.
  EXPECT_EQ(check.state, JournalCheck::State::Changed);
  EXPECT_EQ(check.line, 4u);
}

TEST_F(JournalFileTest, SaysWhyAJournalCannotBeWritten) {
  // An ordinary file stands where the journal's folder would have to be, so the folder cannot be
  // made.
  folder_.Write("file", "");
  std::string error;
  EXPECT_FALSE(AppendToJournal(
      folder_.PathOf("file/journal.jsonl"),
      {Configured("02:4D:53:00:00:05", "2027-01-04T02:00:00.000Z", "10.0.0.5", "10.0.0.4")},
      error));
  EXPECT_FALSE(error.empty());
}

TEST(JournalReaderTest, FindsTheLineThatExplainsAChange) {
  JournalEntry timed_out =
      Configured("02:4D:53:00:00:02", "2027-01-04T01:10:00.000Z", "10.0.0.2", "10.0.0.8");
  timed_out.after.reset();
  timed_out.outcome = "timeout";
  JournalEntry reset =
      Configured("02:4D:53:00:00:03", "2027-01-04T01:20:00.000Z", "10.9.0.3", "10.0.0.3");
  reset.planned = {};
  reset.command = "reset";
  // The first and the last entry make the same change to the same module half an hour apart, so
  // only the time can decide between them.
  const std::vector<JournalEntry> entries = {
      Configured("02:4D:53:00:00:01", "2027-01-04T01:00:00.000Z", "10.0.0.1", "10.0.0.9"),
      timed_out,
      reset,
      Configured("02:4D:53:00:00:01", "2027-01-04T01:30:00.000Z", "10.0.0.1", "10.0.0.9"),
  };
  const std::string from = "2027-01-04T00:00:00.000Z";
  const std::string to = "2027-01-04T02:00:00.000Z";
  const std::string module1 = "02:4D:53:00:00:01";
  // An empty second value leaves the MAC out of the comparison; a MAC that is given must match the
  // entry's. Both ends of the time span count: a span that starts and ends at 01:30:00.000 finds
  // the entry of that moment, while one that ends a millisecond earlier gives the entry of 01:00.
  // When several fit, the latest is taken.
  const struct {
    const char* name;
    SeenChange change;
    std::optional<std::string> run;
  } cases[] = {
      {"the latest of two",
       {module1, "", SettingField::Ip, "10.0.0.1", "10.0.0.9", from, to},
       "run-2027-01-04T01:30:00.000Z"},
      {"only the earlier in the times",
       {module1, "", SettingField::Ip, "10.0.0.1", "10.0.0.9", from, "2027-01-04T01:29:59.999Z"},
       "run-2027-01-04T01:00:00.000Z"},
      {"the time's ends included",
       {module1, "02:00:00:00:00:01", SettingField::Ip, "10.0.0.1", "10.0.0.9",
        "2027-01-04T01:30:00.000Z", "2027-01-04T01:30:00.000Z"},
       "run-2027-01-04T01:30:00.000Z"},
      {"before the times",
       {module1, "", SettingField::Ip, "10.0.0.1", "10.0.0.9", to, to},
       std::nullopt},
      {"another value before",
       {module1, "", SettingField::Ip, "10.0.0.5", "10.0.0.9", from, to},
       std::nullopt},
      {"another value after",
       {module1, "", SettingField::Ip, "10.0.0.1", "10.0.0.7", from, to},
       std::nullopt},
      {"a field it did not change",
       {module1, "", SettingField::Mask, "255.255.0.0", "255.0.0.0", from, to},
       std::nullopt},
      {"another module MAC",
       {module1, "02:00:00:00:00:99", SettingField::Ip, "10.0.0.1", "10.0.0.9", from, to},
       std::nullopt},
      {"another module",
       {"02:4D:53:00:00:04", "", SettingField::Ip, "10.0.0.1", "10.0.0.9", from, to},
       std::nullopt},
      {"asked for, confirmation lost",
       {"02:4D:53:00:00:02", "", SettingField::Ip, "10.0.0.2", "10.0.0.8", from, to},
       "run-2027-01-04T01:10:00.000Z"},
      {"a reset's confirmed values",
       {"02:4D:53:00:00:03", "", SettingField::Ip, "10.9.0.3", "10.0.0.3", from, to},
       "run-2027-01-04T01:20:00.000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = ExplainingEntry(entries, c.change);
    // Ends the test when one has a value and the other has not, so both may be dereferenced below.
    ASSERT_EQ(found.has_value(), c.run.has_value());
    if (found) {
      EXPECT_EQ(found->run, *c.run);
    }
  }
}

TEST(JournalReaderTest, PassesOverLinesThatAreNoJournalLines) {
  const std::string line = JournalLineText(
      Configured("02:4D:53:00:00:01", "2027-01-04T01:00:00.000Z", "10.0.0.1", "10.0.0.9"), 1, "");
  // The good line has number 1 but is second in this text and is taken all the same: reading
  // entries does not check the numbering, which CheckJournal does. One damaged line therefore does
  // not hide the rest of the history.
  const auto entries = ReadJournalEntries("garbage\n" + line + "\n{\n");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].module, "02:4D:53:00:00:01");
}

}  // namespace
}  // namespace vorlanth::cli
