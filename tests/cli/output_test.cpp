/*
 * Checks the texts the command line makes out of module answers: single values, differences from a
 * plan, CSV, JSON, the table on screen, the status line and the report. Most input comes from
 * RecordNamed, which fills one answer frame; ValuesOf turns the frame into texts, and Listed adds
 * how much of the answer arrived and how many modules share its ID. The formatters work on those
 * texts, so a test can alter a value as text without building a second frame. Many expectations
 * are whole strings, so a new column or a reworded message must be changed here too.
 */
#include "cli/output/output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/output/console.h"
#include "cli/output/report.h"
#include "cli/plan/csv.h"
#include "engine/settings.h"
#include "protocol/gbk.h"

namespace vorlanth::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The reply of a module with the given name, as a search stores it.
ModuleFrame RecordNamed(std::string_view name) {
  // Bytes the lines below do not write keep what BuildSearchRequest put there. The target MAC
  // comes out as the id and the module MAC as the mac; they differ in the first byte, 02 against
  // 06, so mixing up the two fails a test.
  ModuleFrame record = BuildSearchRequest();
  record.Set(kCommandOffset, REPLY_SEARCH);
  record.WriteBytes(kTargetMacOffset, MacAddress{0x02, 0x4D, 0x53, 0x00, 0x00, 0x01});
  record.WriteBytes(kModuleMacOffset, MacAddress{0x06, 0x4D, 0x53, 0x00, 0x00, 0x01});
  // The frame holds the name in GBK, while the tests and the outputs hold UTF-8.
  record.WriteBytes(kNameOffset, Utf8ToGbk(name));
  record.WriteBytes(kIpOffset, Ipv4Address{10, 0, 0, 1});
  record.WriteBytes(kMaskOffset, Ipv4Address{255, 255, 0, 0});
  record.WriteBytes(kGatewayOffset, Ipv4Address{10, 0, 0, 254});
  record.WriteBytes(kNtpServerOffset, Ipv4Address{10, 0, 0, 69});
  // The interval is stored low byte first: 0x17 * 256 + 0x70 = 5888 + 112 = 6000.
  record.Set(kIntervalOffset, 0x70);
  record.Set(kIntervalOffset + 1, 0x17);
  return record;
}

TEST(ModuleValueTextsTest, ShowTheWholeNameFieldSoThatALongNameReadsBackWhole) {
  // 64 bytes in GBK is the longest name a plan may hold, and each of these letters takes one byte.
  // A reader that kept room for a closing zero byte would lose the last letter.
  const std::string name(64, 'n');
  const ModuleValueTexts values = ValuesOf(RecordNamed(name));
  EXPECT_EQ(values.id, "02:4D:53:00:00:01");
  EXPECT_EQ(values.mac, "06:4D:53:00:00:01");
  EXPECT_EQ(values.name, name);
  EXPECT_EQ(values.interval, "6000");
}

TEST(ModuleValueTextsTest, DifferencesListOnlyPlannedValuesTheModuleDoesNotShow) {
  const ModuleFrame record = RecordNamed("子钟1");
  // With nothing planned, nothing can differ. The plan is then filled in two steps: first with
  // values the module already shows, then with another ip and interval. The name stays equal and
  // so stays off the list; ElementsAre also fixes the order of the two fields.
  PlannedSettings planned;
  EXPECT_THAT(Differences(record, planned), ::testing::IsEmpty());
  planned.name = Utf8ToGbk("子钟1");
  planned.ip = Ipv4Address{10, 0, 0, 1};
  planned.interval = 6000;
  EXPECT_THAT(Differences(record, planned), ::testing::IsEmpty());
  planned.ip = Ipv4Address{10, 0, 0, 2};
  planned.interval = 600;
  EXPECT_THAT(Differences(record, planned),
              ::testing::ElementsAre(SettingField::Ip, SettingField::Interval));

  // The configure request keeps the module's own values where nothing is planned.
  const ModuleValueTexts sent =
      ValuesOf(BuildConfigureRequest(record, SettingsFor(record, planned)));
  EXPECT_EQ(sent.name, "子钟1");
  EXPECT_EQ(sent.ip, "10.0.0.2");
  EXPECT_EQ(sent.gateway, "10.0.0.254");
  EXPECT_EQ(sent.interval, "600");
}

// A change and a mismatch name each setting in the language of the other
// messages: the file's column name in English, the window's word in Chinese.
TEST(ModuleValueTextsTest, ChangesAndMismatchesNameTheSettingsInTheMessagesLanguage) {
  const ModuleValueTexts before = ValuesOf(RecordNamed("子钟1"));
  ModuleValueTexts after = before;
  after.ip = "10.0.0.2";
  after.interval = "600";
  const std::vector<SettingField> changed = {SettingField::Ip, SettingField::Interval};
  // The flag tells a planned value (true) from one that was to stay as it was (false). An empty
  // reported value is worded as "nothing" or 无 instead of leaving a gap in the sentence.
  const std::vector<Mismatch> mismatches = {{SettingField::Ntp, true, "10.0.0.70", "10.0.0.69"},
                                            {SettingField::Name, false, "子钟1", ""}};
  struct Case {
    Language language;
    std::string change;
    std::string mismatch;
  };
  for (const Case& c : std::vector<Case>{
           {Language::English, "ip 10.0.0.1 -> 10.0.0.2; interval 6000 -> 600",
            "ntp planned 10.0.0.70, the module reports 10.0.0.69; "
            "name to stay 子钟1, the module reports nothing"},
           {Language::Chinese, "模块IP 10.0.0.1 -> 10.0.0.2; 轮训间隔 6000 -> 600",
            "NTP服务器计划为10.0.0.70，模块反馈10.0.0.69; 模块名应保持子钟1，模块反馈无"},
       }) {
    EXPECT_EQ(ChangeText(before, after, changed, c.language), c.change);
    EXPECT_EQ(MismatchText(mismatches, c.language), c.mismatch);
  }
}

// A plan's reader finds the setting a detail line names under the same
// word in its header.
TEST(ModuleValueTextsTest, InEnglishASettingIsNamedAsThePlansColumn) {
  const ModuleValueTexts before = ValuesOf(RecordNamed("子钟1"));
  for (const SettingField field : kSettingFields) {
    SCOPED_TRACE(FieldName(field));
    // Both sides are the same values, so the setting is named because it is in the list, not
    // because it differs. The blank after the name keeps a longer word that merely begins with the
    // column's name from passing.
    EXPECT_THAT(ChangeText(before, before, {field}, Language::English),
                ::testing::StartsWith(std::string(FieldName(field)) + " "));
  }
}

// `length` is how many bytes of the answer arrived, and `sharing` how many modules have the same
// ID, 1 meaning no clash. The length is used twice: ValuesOf leaves blank what did not arrive, and
// the problem text quotes it.
ListedModule Listed(const ModuleFrame& record, std::size_t length = kFrameLength,
                    std::size_t sharing = 1) {
  return {ValuesOf(record, length), length, sharing, "10.0.0.1:50000"};
}

TEST(OutputTest, CsvOfASearchIsForSpreadsheetsAndReadsBackAsWritten) {
  // A comma, quotes and a line break each force the name into quotes, and the quotes inside it are
  // doubled.
  const std::vector<ListedModule> modules = {Listed(RecordNamed("大厅, \"东\"\n二楼"))};
  const std::string csv = ModulesCsv(modules, CsvTarget::File);
  EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBFid,mac,name,ip,mask,gateway,ntp,interval,problem\r\n"));
  EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
            "02:4D:53:00:00:01,06:4D:53:00:00:01,\"大厅, \"\"东\"\"\n二楼\",10.0.0.1,"
            "255.255.0.0,10.0.0.254,10.0.0.69,6000,\r\n");
  const CsvDocument back = ReadCsv(csv);
  // Header and module make two records, though the line break inside the quoted name spreads them
  // over three lines.
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[1].fields[2], modules[0].values.name);
  const std::string piped = ModulesCsv(modules, CsvTarget::StandardOutput);
#ifdef _WIN32
  EXPECT_TRUE(piped.starts_with("id,mac,name,ip,mask,gateway,ntp,interval,problem\r\n"))
      << "no mark for a pipe, CR LF as Windows' text tools take it";
#else
  EXPECT_TRUE(piped.starts_with("id,mac,name,ip,mask,gateway,ntp,interval,problem\n"))
      << "no mark for a pipe, LF as Linux's text tools take it";
#endif
}

TEST(OutputTest, AModuleWithAProblemShowsOnlyWhatItSentAndIsMarked) {
  // At 200 bytes the values up to the gateway have arrived, so ntp and interval are blank. At 150
  // bytes only the id and the name have: the module MAC comes second in the row but reaches past
  // byte 150 of the frame. The second module is complete and marked just for its shared ID; the
  // third has both problems, joined by "; ".
  const std::vector<ListedModule> modules = {Listed(RecordNamed("子钟1"), 200),
                                             Listed(RecordNamed("子钟2"), kFrameLength, 2),
                                             Listed(RecordNamed("子钟3"), 150, 2)};
  const std::string csv = ModulesCsv(modules, CsvTarget::File);
  EXPECT_THAT(csv, HasSubstr("\r\n02:4D:53:00:00:01,06:4D:53:00:00:01,子钟1,10.0.0.1,255.255.0.0,"
                             "10.0.0.254,,,incomplete\r\n"));
  EXPECT_THAT(csv, HasSubstr(",6000,shared id\r\n"));
  EXPECT_THAT(csv, HasSubstr("\r\n02:4D:53:00:00:01,,子钟3,,,,,,incomplete; shared id\r\n"));

  const auto json = nlohmann::json::parse(ModulesJson(modules));
  // A missing number is null, which keeps it apart from an interval of 0.
  EXPECT_TRUE(json[0]["interval"].is_null());
  EXPECT_EQ(json[0]["complete"], false);
  EXPECT_EQ(json[0]["answer_length"], 200);
  EXPECT_EQ(json[1]["shared_id"], true);
  EXPECT_EQ(json[1]["sender"], "10.0.0.1:50000");

  const std::string table = ModulesTable(modules, Language::English);
  EXPECT_THAT(table, HasSubstr("  Problem\n"));
  EXPECT_THAT(table, HasSubstr("incomplete answer (200 of 368 bytes)\n"));
  EXPECT_THAT(table, HasSubstr("ID shared by 2 modules, this one from 10.0.0.1:50000\n"));
  // The table has a Problem column only when a module has a problem, unlike the CSV, whose header
  // names it even for a module without one.
  EXPECT_THAT(ModulesTable({Listed(RecordNamed("x"))}, Language::English),
              Not(HasSubstr("Problem")));
}

TEST(OutputTest, JsonHasTheCsvColumnsAsKeysAndTheIntervalAsANumber) {
  const auto json =
      nlohmann::json::parse(ModulesJson({Listed(RecordNamed("子钟1")), Listed(RecordNamed(""))}));
  ASSERT_TRUE(json.is_array());
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[0]["id"], "02:4D:53:00:00:01");
  EXPECT_EQ(json[0]["mac"], "06:4D:53:00:00:01");
  EXPECT_EQ(json[0]["name"], "子钟1");
  EXPECT_EQ(json[0]["ip"], "10.0.0.1");
  EXPECT_EQ(json[0]["mask"], "255.255.0.0");
  EXPECT_EQ(json[0]["gateway"], "10.0.0.254");
  EXPECT_EQ(json[0]["ntp"], "10.0.0.69");
  EXPECT_EQ(json[0]["interval"], 6000);
  EXPECT_EQ(json[1]["name"], "");
}

TEST(OutputTest, TableAlignsChineseNamesByTheirWidthOnScreen) {
  EXPECT_EQ(DisplayWidth("abc"), 3u);
  // A Chinese character takes two screen columns and an ASCII one takes one: 2 + 2 + 1 = 5. The
  // full-width brackets below count two each, so 2 + 5 + 2 = 9.
  EXPECT_EQ(DisplayWidth("子钟1"), 5u);
  EXPECT_EQ(DisplayWidth("（*10ms）"), 9u);
  // The first column is 6 wide plus a gap of 2, so 子钟, 4 wide, is followed by 4 blanks. A row's
  // last cell gets no padding.
  EXPECT_EQ(AlignedTable({{"子钟", "x"}, {"abcdef", "y"}, {"a"}}),
            "子钟    x\n"
            "abcdef  y\n"
            "a\n");
  // A line break in a name is shown as a blank, so that the module stays on one row.
  const std::string table = ModulesTable({Listed(RecordNamed("一\n二"))}, Language::English);
  EXPECT_THAT(table, ::testing::HasSubstr("  一 二  10.0.0.1"));
}

TEST(ConsoleTest, TheStatusLineShowsOnlyOnATerminalAndGivesWayToEachLine) {
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err, Language::English, false, terminal, {}, kToolPort};
    console.Status("searching... 9 found");
    console.Status("searching... 10 found");
    // The line before was 21 columns wide and this text is 4, so 17 blanks must follow it to wipe
    // out the rest. Say then clears just those 4 columns before it prints its own line.
    console.Status("子钟");
    console.Say("10 module(s) found");
    EXPECT_EQ(err.str(), terminal ? "\rsearching... 9 found"
                                    "\rsearching... 10 found"
                                    "\r子钟                 "  // wider text overwritten
                                    "\r    \r"                 // cleared
                                    "10 module(s) found\n"
                                  : "10 module(s) found\n");
    EXPECT_EQ(out.str(), "");
  }
}

TEST(ReportTest, HasOneRowPerModuleWithOutcomeWhatWasPlannedAndBothSides) {
  const ModuleValueTexts before = ValuesOf(RecordNamed("子钟1"));
  ModuleValueTexts after = before;
  after.ip = "10.0.0.9";
  PlannedSettings planned;
  planned.ip = Ipv4Address{10, 0, 0, 9};
  PlannedSettings renamed;
  renamed.name = Utf8ToGbk("大厅, 东");
  renamed.interval = 600;
  // A row has 22 cells: id, outcome, six values each for planned, before and after, then
  // ip_temporary and reason. A module not found has neither before nor after; one that timed out
  // has its old values but a blank after, as no new ones were read.
  const std::string report =
      ReportCsv({{before.id, Outcome::Changed, TextsOf(planned), before, after},
                 {"02:4D:53:00:00:09", Outcome::NotFound, TextsOf(renamed), {}, {}},
                 {before.id, Outcome::Timeout, TextsOf(planned), before, {}}});
  EXPECT_EQ(report,
            "\xEF\xBB\xBFid,outcome,name_planned,ip_planned,mask_planned,gateway_planned,"
            "ntp_planned,interval_planned,name_before,ip_before,mask_before,gateway_before,"
            "ntp_before,interval_before,name_after,ip_after,mask_after,gateway_after,ntp_after,"
            "interval_after,ip_temporary,reason\r\n"
            "02:4D:53:00:00:01,changed,,10.0.0.9,,,,,"
            "子钟1,10.0.0.1,255.255.0.0,10.0.0.254,10.0.0.69,6000,"
            "子钟1,10.0.0.9,255.255.0.0,10.0.0.254,10.0.0.69,6000,,\r\n"
            "02:4D:53:00:00:09,not found,\"大厅, 东\",,,,,600,,,,,,,,,,,,,,\r\n"
            "02:4D:53:00:00:01,timeout,,10.0.0.9,,,,,"
            "子钟1,10.0.0.1,255.255.0.0,10.0.0.254,10.0.0.69,6000,,,,,,,,\r\n");
}

}  // namespace
}  // namespace vorlanth::cli
