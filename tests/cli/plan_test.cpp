/*
 * Checks how the bytes of a plan file become entries, rejections and notes. ReadPlan finds the
 * encoding, the separator and the columns, and checks the cells; a name is judged last, by
 * SettleNameCells, because whether it is a change depends on the name the module shows now.
 * ReadForUnknownModules runs both steps in that order with a lookup that finds no module. The
 * tables of cases build their files with PlanOf, Gbk and Utf16, and compare results as text
 * through Summary and MessageTexts. Messages are compared word for word, so a reworded message
 * must be changed here too.
 */
#include "cli/plan/plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/module_id.h"
#include "protocol/gbk.h"
#include "protocol/text_forms.h"
#include "protocol/unicode.h"

namespace vorlanth::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr std::string_view kHeader = "id,mac,name,ip,mask,gateway,ntp,interval\r\n";

std::string PlanOf(std::string_view lines) { return std::string(kHeader) + std::string(lines); }

// A plan read with its name cells settled as for modules the search did not
// find: then every name cell is checked as a change.
Plan ReadForUnknownModules(std::string_view file_bytes, Language language) {
  Plan plan = ReadPlan(file_bytes, language);
  // An empty list of names stands for a module that was not found. SettleNameCells works on the
  // plan in place, so the caller finds the name rejections and notes in the plan next to those of
  // ReadPlan.
  SettleNameCells(plan, [](const PlanEntry&) { return std::vector<std::string>{}; });
  return plan;
}

TEST(ModuleIdTest, ReadsTheWindowsMacTextInEitherCaseAndSeparator) {
  const MacAddress expected = {0x02, 0x4D, 0x53, 0x00, 0x00, 0x01};
  // Colons, hyphens or no separator at all are taken, with blanks around the text allowed.
  for (const char* text : {"02:4D:53:00:00:01", "02:4d:53:00:00:01", "02-4D-53-00-00-01",
                           "024d53000001", " 02:4D:53:00:00:01 "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseModuleId(text), expected);
  }
  // One pair too few, one too many, two kinds of separator in one ID, a digit that is not
  // hexadecimal, dots, and a sign, which some number parsers would take as part of a number.
  for (const char* text : {"", "02:4D:53:00:00", "02:4D:53:00:00:01:02", "02:4D-53:00:00:01",
                           "02:4D:53:00:00:0G", "02.4D.53.00.00.01", "+2:4D:53:00:00:01"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseModuleId(text));
  }
  // Whatever form was read, the ID is written in upper case with colons.
  EXPECT_EQ(ModuleIdText(expected), "02:4D:53:00:00:01");
}

TEST(ReadPlanTest, BlankCellsKeepTheModulesValueAndMacIsIgnored) {
  const Plan plan = ReadPlan(PlanOf("02:4D:53:00:00:01,any text,, 10.0.0.9 ,,,,\r\n"
                                    "02-4d-53-00-00-02,,一号楼,,,,,600\r\n"),
                             Language::English);
  ASSERT_THAT(plan.rejections, IsEmpty());
  ASSERT_THAT(plan.entries, SizeIs(2));
  EXPECT_EQ(plan.entries[0].line, 2);
  EXPECT_FALSE(plan.entries[0].planned.name);
  EXPECT_EQ(plan.entries[0].planned.ip, (Ipv4Address{10, 0, 0, 9}));
  EXPECT_FALSE(plan.entries[0].planned.interval);
  EXPECT_EQ(plan.entries[1].id, (MacAddress{0x02, 0x4D, 0x53, 0x00, 0x00, 0x02}));
  EXPECT_EQ(plan.entries[1].planned.name, Utf8ToGbk("一号楼"));
  EXPECT_FALSE(plan.entries[1].planned.ip);
  EXPECT_EQ(plan.entries[1].planned.interval, 600);
}

TEST(ReadPlanTest, RejectsEveryBadLineWithItsLineAndColumn) {
  const struct {
    const char* name;
    std::string file;
    std::string rejection;  // MessageText for file "p.csv"
  } cases[] = {
      {"bad id", PlanOf("02:4D:53:00:00:0X,,,,,,,\r\n"),
       "p.csv:2:1: id '02:4D:53:00:00:0X': not a module ID (six hexadecimal pairs, such as "
       "02:4D:53:00:00:01)"},
      {"bad ip", PlanOf("02:4D:53:00:00:01,,,10.0.0.300,,,,\r\n"),
       "p.csv:2:4: ip '10.0.0.300': wrong IP address (IP地址输入错误！)"},
      {"bad mask", PlanOf("02:4D:53:00:00:01,,,,255.0.0,,,\r\n"),
       "p.csv:2:5: mask '255.0.0': wrong subnet mask (子网掩码输入错误！)"},
      {"bad gateway", PlanOf("02:4D:53:00:00:01,,,,,gw,,\r\n"),
       "p.csv:2:6: gateway 'gw': wrong default gateway (默认网关输入错误！)"},
      {"bad ntp", PlanOf("02:4D:53:00:00:01,,,,,,1.2.3.4.5,\r\n"),
       "p.csv:2:7: ntp '1.2.3.4.5': wrong NTP server address (NTP服务器地址输入错误！)"},
      {"bad interval", PlanOf("02:4D:53:00:00:01,,,,,,,70000\r\n"),
       "p.csv:2:8: interval '70000': wrong polling interval, 0 to 65535 (轮训间隔输入错误！)"},
      {"name too long", PlanOf("02:4D:53:00:00:01,," + std::string(65, 'n') + ",,,,,\r\n"),
       "p.csv:2:3: name '" + std::string(65, 'n') + "': the name takes more than 64 bytes in GBK"},
      {"text beyond the header", PlanOf("02:4D:53:00:00:01,,,,,,,,,x\r\n"),
       "p.csv:2:10: 'x': the header has 8 columns; a cell beyond them must be blank"},
      {"duplicate id", PlanOf("02:4D:53:00:00:01,,,,,,,\r\n02:4d:53:00:00:01,,,,,,,\r\n"),
       "p.csv:3:1: id: module 02:4d:53:00:00:01 is planned twice (first on line 2)"},
      {"duplicate ip",
       PlanOf("02:4D:53:00:00:01,,,10.0.0.9,,,,\r\n02:4D:53:00:00:02,,,10.0.0.9,,,,\r\n"),
       "p.csv:3:4: ip: IP address 10.0.0.9 is planned for two modules (first on line 2)"},
      {"duplicate ip written differently",
       PlanOf("02:4D:53:00:00:01,,,10.0.0.9,,,,\r\n02:4D:53:00:00:02,,,10.0.0.$9,,,,\r\n"),
       "p.csv:3:4: ip: IP address 10.0.0.9 is planned for two modules (first on line 2)"},
      {"line number after a quoted line break",
       PlanOf("02:4D:53:00:00:01,\"two\nlines\",,,,,,\r\n02:4D:53:00:00:02,,,x,,,,\r\n"),
       "p.csv:4:4: ip 'x': wrong IP address (IP地址输入错误！)"},
      {"header without id or mac", "name,ip\r\n",
       "p.csv:1: the header has neither an id nor a mac column (the columns are "
       "id,mac,name,ip,mask,gateway,ntp,interval, in any order, and only id or mac is needed)"},
      {"empty file", "",
       "p.csv:1: the first line must be the header id,mac,name,ip,mask,gateway,ntp,interval"},
      {"unclosed quote", PlanOf("02:4D:53:00:00:01,,\"open,,,,,\r\n"),
       "p.csv:2: a quoted field has no closing quote"},
      {"a byte-order mark, then not utf-8",
       "\xEF\xBB\xBF" + PlanOf("02:4D:53:00:00:01,,\xD7\xD3\xD6\xD3,,,,,\r\n"),
       "p.csv:2: not UTF-8 text (save the file as \"CSV UTF-8\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan plan = ReadForUnknownModules(c.file, Language::English);
    // Exactly one, so a bad cell must not bring further messages about the same line, and the good
    // lines must bring none.
    ASSERT_THAT(plan.rejections, SizeIs(1));
    EXPECT_EQ(MessageText("p.csv", plan.rejections[0]), c.rejection);
  }
}

std::string Gbk(std::string_view utf8) {
  // Lets the tables keep readable UTF-8 literals while the reader under test gets the bytes of a
  // GBK file.
  const auto bytes = Utf8ToGbk(utf8);
  return {bytes.begin(), bytes.end()};
}

// The text as "Unicode text" is saved: UTF-16 after a byte-order mark.
std::string Utf16(std::string_view utf8, ByteOrder order) {
  std::string bytes;
  // Writes one 16-bit unit in the chosen byte order: for 0xFEFF, FF FE in little-endian and FE FF
  // in big-endian.
  const auto unit = [&](char32_t value) {
    const char high = static_cast<char>(value >> 8);
    const char low = static_cast<char>(value & 0xFF);
    bytes += order == ByteOrder::LittleEndian ? std::string{low, high} : std::string{high, low};
  };
  unit(0xFEFF);
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t code_point = 0;
    // DecodeUtf8 returns how many bytes it took, which moves the loop on to the next character.
    pos += DecodeUtf8(utf8, pos, code_point);
    // A code point above U+FFFF takes two units, a surrogate pair. For 😀, U+1F600, the rest after
    // subtracting 0x10000 is 0xF600: its upper bits give 0xD800 + 0x3D = 0xD83D and its lower ten
    // bits 0xDC00 + 0x200 = 0xDE00.
    if (code_point >= 0x10000) {
      unit(0xD800 + ((code_point - 0x10000) >> 10));
      unit(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    } else {
      unit(code_point);
    }
  }
  return bytes;
}

// "LINE id ID" or "LINE mac MAC", then each planned setting.
std::string Summary(const PlanEntry& entry) {
  // A setting appears only when it is planned, and in a fixed order whatever the order of the
  // file's columns. A label missing from the text therefore proves that the module's own value is
  // kept.
  std::string text = std::to_string(entry.line);
  if (entry.id) text += " id " + ModuleIdText(*entry.id);
  if (entry.mac) text += " mac " + ModuleIdText(*entry.mac);
  const PlannedSettings& planned = entry.planned;
  if (planned.name) text += " name=" + GbkToUtf8(*planned.name);
  // The table points at the optionals instead of copying them, hence the two steps below: *address
  // asks whether one is set, **address is the address itself.
  const std::pair<const char*, const std::optional<Ipv4Address>*> addresses[] = {
      {"ip", &planned.ip},
      {"mask", &planned.mask},
      {"gateway", &planned.gateway},
      {"ntp", &planned.ntp}};
  for (const auto& [label, address] : addresses) {
    if (*address) text += std::string(" ") + label + "=" + DottedAddressText(**address);
  }
  if (planned.interval) text += " interval=" + std::to_string(*planned.interval);
  return text;
}

std::vector<std::string> MessageTexts(const std::vector<PlanMessage>& messages) {
  std::vector<std::string> texts;
  texts.reserve(messages.size());
  for (const PlanMessage& message : messages) texts.push_back(MessageText("p.csv", message));
  return texts;
}

// The notes list the columns with a blank after each comma; the rejections spell the list without
// blanks, so they cannot share this constant.
constexpr const char* kColumns = "id, mac, name, ip, mask, gateway, ntp, interval";
// The message of a name cell with a control character, shown as `shown`.
std::string ControlText(const std::string& shown) {
  // `shown` is the name as the message prints it, with the control character escaped: a tab as
  // backslash and t, a zero byte as backslash and 0.
  return "name '" + shown +
         "': the name holds a control character (a line break, a tab, a zero byte or another "
         "code below 32, or 127)";
}

TEST(ReadPlanTest, ReadsTheFilesSpreadsheetProgramsWrite) {
  using Texts = std::vector<std::string>;
  const struct {
    const char* name;
    // The case with a zero byte must give its length, as a plain literal would end at that byte: 8
    // bytes of header line, 18 of ID and comma and 5 of name make 31, which leaves out the final
    // line break.
    std::string file;
    // A rejected row is missing here while the good rows stay, as in the UTF-16LE case. An
    // encoding error, or a header that cannot be used, leaves no entries at all, since the other
    // cells cannot be relied on either.
    Texts entries;  // Summary of each
    Texts rejections;
    // Notes do not stop a row from being planned. A name with blanks on both sides gets two: the
    // leading blanks are kept and sent, the trailing ones dropped.
    Texts notes;
  } cases[] = {
      {"GBK from Chinese Excel's CSV",
       Gbk("id,mac,name,ip,mask,gateway,ntp,interval\r\n"
           "02:4D:53:00:00:01,,一号楼大厅,10.0.0.9,,,,\r\n"),
       {"2 id 02:4D:53:00:00:01 name=一号楼大厅 ip=10.0.0.9"},
       {},
       {"p.csv: not UTF-8 text, read as GB18030 (the \"ANSI\" of Chinese Windows)"}},
      {"semicolons from European Excel",
       "id;mac;name;ip;mask;gateway;ntp;interval\r\n"
       "02:4D:53:00:00:01;;Hall, east;10.0.0.9;;;;600\r\n",
       {"2 id 02:4D:53:00:00:01 name=Hall, east ip=10.0.0.9 interval=600"},
       {},
       {}},
      {"UTF-16LE tab-separated Unicode text",
       Utf16("id\tmac\tname\tip\tmask\tgateway\tntp\tinterval\r\n"
             "02:4D:53:00:00:01\t\t\"子钟, \"\"1\"\"\"\t10.0.0.9\t\t\t\t600\r\n"
             "02:4D:53:00:00:02\t\t钟😀\t\t\t\t\t\r\n",
             ByteOrder::LittleEndian),
       {"2 id 02:4D:53:00:00:01 name=子钟, \"1\" ip=10.0.0.9 interval=600"},
       {"p.csv:3:3: name '钟😀': the name has a character that GBK cannot hold"},
       {}},
      {"UTF-16BE",
       Utf16("id,name\n02:4D:53:00:00:01,二楼\n", ByteOrder::BigEndian),
       {"2 id 02:4D:53:00:00:01 name=二楼"},
       {},
       {}},
      {"an extra notes column",
       "id,ip,notes\r\n02:4D:53:00:00:01,10.0.0.9,call Li first\r\n",
       {"2 id 02:4D:53:00:00:01 ip=10.0.0.9"},
       {},
       {std::string("p.csv:1:3: notes: unknown column, ignored (the columns are ") + kColumns +
        ")"}},
      {"id and ip only",
       "id,ip\n02:4D:53:00:00:01,10.0.0.9\n02:4D:53:00:00:02,10.0.0.10\n",
       {"2 id 02:4D:53:00:00:01 ip=10.0.0.9", "3 id 02:4D:53:00:00:02 ip=10.0.0.10"},
       {},
       {}},
      {"mac and ip only",
       "mac,ip\n06:4d:53:00:00:01,10.0.0.9\n",
       {"2 mac 06:4D:53:00:00:01 ip=10.0.0.9"},
       {},
       {}},
      {"the mac where the id cell is empty, the id where both are filled",
       "id,mac,ip\n,06:4D:53:00:00:01,10.0.0.9\n02:4D:53:00:00:02,not a mac,10.0.0.10\n",
       {"2 mac 06:4D:53:00:00:01 ip=10.0.0.9", "3 id 02:4D:53:00:00:02 ip=10.0.0.10"},
       {},
       {}},
      {"reordered and upper-case headers with blanks",
       " Interval , IP ,Name, ID \r\n 600 , 10.0.0.9 ,钟, 02:4D:53:00:00:01 \r\n",
       {"2 id 02:4D:53:00:00:01 name=钟 ip=10.0.0.9 interval=600"},
       {},
       {}},
      {"rows of cleared cells, above the header too",
       ",,,\r\nid,mac,name,ip\r\n,,,\r\n02:4D:53:00:00:01,,,10.0.0.9\r\n, ,,\r\n",
       {"4 id 02:4D:53:00:00:01 ip=10.0.0.9"},
       {},
       {}},
      {"an interval with a blank after it",
       "id,interval\n02:4D:53:00:00:01,600 \n",
       {"2 id 02:4D:53:00:00:01 interval=600"},
       {},
       {}},
      {"a row shorter than the header",
       PlanOf("02:4D:53:00:00:01,,钟\r\n"),
       {"2 id 02:4D:53:00:00:01 name=钟"},
       {},
       {}},
      {"blank cells beyond the header",
       "id,ip\n02:4D:53:00:00:01,10.0.0.9,,\n",
       {"2 id 02:4D:53:00:00:01 ip=10.0.0.9"},
       {},
       {}},
      {"a zero byte in a name",
       std::string("id,name\n02:4D:53:00:00:01,ab\0cd\n", 31),
       {},
       {"p.csv:2:2: " + ControlText("ab\\0cd")},
       {}},
      {"a tab in a quoted name",
       "id,name\n02:4D:53:00:00:01,\"a\tb\"\n",
       {},
       {"p.csv:2:2: " + ControlText("a\\tb")},
       {}},
      {"blanks around a name",
       "id,name\n02:4D:53:00:00:01,  钟 \n",
       {"2 id 02:4D:53:00:00:01 name=  钟"},
       {},
       {"p.csv:2:2: name '  钟 ': the name starts with a blank, which is sent as it stands",
        "p.csv:2:2: name '  钟 ': the name ends with blanks, which are not sent (the window drops "
        "them "
        "too)"}},
      {"a row naming no module",
       "id,mac,ip\n,,10.0.0.9\n",
       {},
       {"p.csv:2:1: id: names no module: give its id or mac"},
       {}},
      {"a bad mac",
       "mac,ip\n06:4D:53:00:00,10.0.0.9\n",
       {},
       {"p.csv:2:1: mac '06:4D:53:00:00': not a module MAC (six hexadecimal pairs, such as "
        "06:4D:53:00:00:01)"},
       {}},
      {"a mac planned twice",
       "mac\n06:4D:53:00:00:01\n06-4d-53-00-00-01\n",
       {"2 mac 06:4D:53:00:00:01"},
       {"p.csv:3:1: mac: module MAC 06-4d-53-00-00-01 is planned twice (first on line 2)"},
       {}},
      {"a header with neither id nor mac",
       "Name;IP\n钟;10.0.0.9\n",
       {},
       {"p.csv:1: the header has neither an id nor a mac column (the columns are "
        "id,mac,name,ip,mask,gateway,ntp,interval, in any order, and only id or mac is needed)"},
       {}},
      {"a column named twice",
       "id,ip, IP \n02:4D:53:00:00:01,10.0.0.9,10.0.0.9\n",
       {},
       {"p.csv:1:3: IP: column IP is named twice (first as column 2)"},
       {}},
      {"a column without a name",
       "id,,ip\n02:4D:53:00:00:01,x,10.0.0.9\n",
       {"2 id 02:4D:53:00:00:01 ip=10.0.0.9"},
       {},
       {"p.csv:1:2: the header gives this column no name; its cells are ignored"}},
      {"a semicolon header read as one column",
       "\"id;mac;ip\"\n02:4D:53:00:00:01;;10.0.0.9\n",
       {},
       {"p.csv:1: the header has neither an id nor a mac column (the columns are "
        "id,mac,name,ip,mask,gateway,ntp,interval, in any order, and only id or mac is needed); "
        "a column name holds \";\": columns are split at whichever of comma, semicolon and tab "
        "the header line holds most of outside quotes"},
       {std::string("p.csv:1:1: id;mac;ip: unknown column, ignored (the columns are ") + kColumns +
        ")"}},
      {"neither UTF-8 nor GB18030",
       "id,ip\n02:4D:53:00:00:01,10.0.0.9\n\x81\n",
       {},
       {"p.csv:3: neither UTF-8 nor GB18030 text (save the file as \"CSV UTF-8\")"},
       {}},
      {"UTF-8 with rows pasted in from GBK",
       "id,name\n02:4D:53:00:00:01,一号楼\n" + Gbk("02:4D:53:00:00:02,二号楼\n") +
           "02:4D:53:00:00:03,三号楼\n" + Gbk("02:4D:53:00:00:04,四号楼\r\n") +
           "02:4D:53:00:00:05,五号楼\n",
       {},
       {"p.csv:3: not UTF-8 text like the rest of the file (pasted from a file of another "
        "encoding? save the whole file as \"CSV UTF-8\")",
        "p.csv:5: not UTF-8 text like the rest of the file (pasted from a file of another "
        "encoding? save the whole file as \"CSV UTF-8\")"},
       {}},
      {"GBK with a row pasted in from UTF-8",
       Gbk("id,name\r\n02:4D:53:00:00:01,一号楼\r\n02:4D:53:00:00:02,二号楼\r\n") +
           "02:4D:53:00:00:03,三号楼\r\n",
       {},
       {"p.csv:4: UTF-8 text, unlike the rest of the file (pasted from a file of another "
        "encoding? save the whole file as \"CSV UTF-8\")"},
       {}},
      {"broken UTF-16",
       Utf16("id\r\n", ByteOrder::LittleEndian) + "\x3D\xD8" + "a",
       {},
       {"p.csv:2: broken UTF-16 text (a lone surrogate, or an odd byte at the end)"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan plan = ReadForUnknownModules(c.file, Language::English);
    Texts entries;
    for (const PlanEntry& entry : plan.entries) entries.push_back(Summary(entry));
    // The three lists are compared whole and in order, so an unexpected note or rejection fails a
    // case just as a missing one does.
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(MessageTexts(plan.rejections), c.rejections);
    EXPECT_EQ(MessageTexts(plan.notes), c.notes);
  }
}

TEST(ReadPlanTest, ReadsAGb18030CharacterGbkHasNotThenRefusesItAsAName) {
  // Without that code page the bytes below cannot be decoded, and the test would fail for want of
  // a converter.
  if (!gbk_backend::HasGb18030()) GTEST_SKIP() << "no code page 54936 here (Wine)";
  // U+0080 takes four bytes in GB18030.
  const Plan plan =
      ReadForUnknownModules("id,name\r\n02:4D:53:00:00:01,\x81\x30\x81\x30\r\n", Language::English);
  EXPECT_THAT(plan.entries, IsEmpty());
  EXPECT_THAT(
      MessageTexts(plan.rejections),
      ElementsAre("p.csv:2:2: name '\u0080': the name has a character that GBK cannot hold"));
  EXPECT_THAT(
      MessageTexts(plan.notes),
      ElementsAre("p.csv: not UTF-8 text, read as GB18030 (the \"ANSI\" of Chinese Windows)"));
}

TEST(ReadPlanTest, TellsWhereEachColumnIs) {
  const Plan plan = ReadPlan("Interval;notes;MAC;ip\n", Language::English);
  EXPECT_THAT(plan.rejections, IsEmpty());
  // Columns count from 1, and 0 means the file does not have that column.
  EXPECT_EQ(plan.id_column, 0);
  EXPECT_EQ(plan.mac_column, 3);
  // The order is name, ip, mask, gateway, ntp, interval, not that of the file. Here ip is the
  // fourth column and interval the first; the unknown notes column keeps its place in the count.
  EXPECT_THAT(plan.setting_columns, ElementsAre(0, 4, 0, 0, 0, 1));
}

TEST(ReadPlanTest, ChecksEveryLineAndSpeaksTheWindowsWordsInChinese) {
  const Plan plan = ReadPlan(PlanOf("02:4D:53:00:00:01,,,1.2.3,,,,\r\n"
                                    "02:4D:53:00:00:02,,,,,,,\r\n"
                                    "02:4D:53:00:00:03,,,,,,,abc\r\n"),
                             Language::Chinese);
  ASSERT_THAT(plan.rejections, SizeIs(2));
  EXPECT_EQ(MessageText("p.csv", plan.rejections[0]), "p.csv:2:4: ip '1.2.3': IP地址输入错误！");
  EXPECT_EQ(MessageText("p.csv", plan.rejections[1]),
            "p.csv:4:8: interval 'abc': 轮训间隔输入错误！");
}

TEST(ReadPlanTest, TakesTheAdapterColumnOfASearchAndIgnoresIt) {
  const Plan plan = ReadPlan(
      "\xEF\xBB\xBFid,mac,name,ip,mask,gateway,ntp,interval,adapter\r\n"
      "02:4D:53:00:00:01,06:4D:53:00:00:01,子钟1,10.0.0.1,255.255.0.0,10.0.0.254,10.0.0.69,6000,"
      "eth0\r\n",
      Language::English);
  EXPECT_THAT(plan.rejections, IsEmpty());
  EXPECT_THAT(plan.entries, SizeIs(1));
  ASSERT_THAT(plan.notes, SizeIs(1));
  EXPECT_EQ(MessageText("p.csv", plan.notes[0]),
            "p.csv:1:9: adapter: unknown column, ignored (the columns are id, mac, name, ip, "
            "mask, gateway, ntp, interval)");
}

TEST(ReadPlanTest, ANameCellThatShowsTheModulesNameIsNoChangeAndIsNeverRefused) {
  using Names = std::vector<std::string>;
  // The literal is split because B is a hexadecimal digit: written in one piece, the escape before
  // it would take the B in as well.
  const std::string kReplaced =
      "A\xEF\xBF\xBD"
      "B";  // how the search shows byte FF
  const std::string kControl = "p.csv:2:2: " + ControlText("A\\tB");
  const struct {
    const char* name;
    std::string cell;  // as the CSV cell holds it
    // Empty means that the module was not found, and several names that modules share the ID. The
    // cell counts as unchanged only if it equals each name shown; if one differs, it is checked as
    // a change, and a tab that one of the modules really has is refused.
    Names shown;       // the names the search shows for the line's module
    // An unchanged name leaves the entry in place with no name planned, so the summary has just
    // the line and the ID. A refused name removes the entry.
    std::vector<std::string> entries;
    std::vector<std::string> rejections;
    std::vector<std::string> notes;
  } cases[] = {
      {"a tab the module has", "\"A\tB\"", {"A\tB"}, {"2 id 02:4D:53:00:00:01"}, {}, {}},
      {"a tab the module has not", "\"A\tB\"", {"AB"}, {}, {kControl}, {}},
      {"a tab, module not found", "\"A\tB\"", {}, {}, {kControl}, {}},
      {"a byte GBK cannot decode, as the search shows it",
       kReplaced,
       {kReplaced},
       {"2 id 02:4D:53:00:00:01"},
       {},
       {}},
      {"that text for another name",
       kReplaced,
       {"AB"},
       {},
       {"p.csv:2:2: name '" + kReplaced + "': the name has a character that GBK cannot hold"},
       {}},
      {"blanks around the module's name", " 钟 ", {" 钟 "}, {"2 id 02:4D:53:00:00:01"}, {}, {}},
      {"a trailing blank the module has not",
       "钟 ",
       {"钟"},
       {"2 id 02:4D:53:00:00:01 name=钟"},
       {},
       {"p.csv:2:2: name '钟 ': the name ends with blanks, which are not sent (the window drops "
        "them "
        "too)"}},
      {"every module sharing the ID has the name",
       "钟\t",
       {"钟\t", "钟\t"},
       {"2 id 02:4D:53:00:00:01"},
       {},
       {}},
      {"one module sharing the ID has another",
       "钟\t",
       {"钟\t", "钟"},
       {},
       {"p.csv:2:2: " + ControlText("钟\\t")},
       {}},
      {"a name that differs is planned",
       "二楼",
       {"钟"},
       {"2 id 02:4D:53:00:00:01 name=二楼"},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cell goes into the file as it stands, so a case must bring its own quotes. An unquoted
    // tab remains part of the name, because the header has a comma and no tab.
    Plan plan = ReadPlan("id,name\n02:4D:53:00:00:01," + c.cell + "\n", Language::English);
    // Before the lookup, even a tab or a character GBK cannot hold must raise nothing, since it
    // may turn out to be what the module already has.
    EXPECT_THAT(plan.rejections, IsEmpty()) << "a name waits for the module";
    EXPECT_THAT(plan.notes, IsEmpty());
    // The file has one row, so the lookup can give the same names whatever entry it is asked
    // about.
    const SettledNames settled = SettleNameCells(plan, [&c](const PlanEntry&) { return c.shown; });
    std::vector<std::string> entries;
    for (const PlanEntry& entry : plan.entries) entries.push_back(Summary(entry));
    EXPECT_EQ(entries, c.entries);
    // The rejections are both returned and added to the plan. ReadPlan left none here, so the two
    // lists must be equal; a caller that prints both would show each message twice.
    EXPECT_EQ(MessageTexts(settled.rejections), c.rejections);
    EXPECT_EQ(MessageTexts(plan.rejections), c.rejections);
    EXPECT_EQ(MessageTexts(settled.notes), c.notes);
  }
}

}  // namespace
}  // namespace vorlanth::cli
