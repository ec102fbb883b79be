/*
 * Makes .xlsx files in memory, some with the program's own writer and some from hand-written XML,
 * and checks the plan that is read from them. Workbook wraps rows, shared strings and styles in
 * the parts a reader needs, and Zipped packs them through a temporary file into bytes. These bytes
 * go to ReadWorkbookPlan, ReadWorkbookReportAsPlan or ReadFirstSheet. Good rows are expected as
 * entries with their sheet line, number cells read as text as notes, and bad cells or whole files
 * as rejections. Messages turns notes and rejections into the text a user would see, with sheet
 * and cell.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/output/output.h"
#include "cli/output/workbook.h"
#include "cli/plan/plan.h"
#include "cli/plan/xlsx_sheet.h"

namespace vorlanth::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One part of the zip: its path inside the archive and its unpacked content.
struct Member {
  std::string name;
  std::string bytes;
};

// A zip of `members`, deflated, as the test makes it.
std::string Zipped(const std::vector<Member>& members) {
  // The process number keeps test processes that run side by side from writing the same file.
  // Within a process the name is reused, which works because each call removes its file before
  // returning.
  const auto path = std::filesystem::temp_directory_path() /
                    ("xlsx-plan-test-" + std::to_string(::getpid()) + ".zip");
  zipFile zip = zipOpen(path.string().c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zip, nullptr);
  for (const Member& member : members) {
    zipOpenNewFileInZip(zip, member.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                        Z_DEFLATED, Z_BEST_COMPRESSION);
    zipWriteInFileInZip(zip, member.bytes.data(), static_cast<unsigned>(member.bytes.size()));
    zipCloseFileInZip(zip);
  }
  // Closing writes the zip's central directory, without which the file is no valid archive, so it
  // has to come before the bytes are read back.
  zipClose(zip, nullptr);
  std::ostringstream bytes;
  // The unnamed stream is closed at the end of this statement, before the file is removed.
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  std::filesystem::remove(path);
  return bytes.str();
}

// The parts' elements belong to this namespace, the one for the main spreadsheet vocabulary.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook whose first sheet is named `sheet_name` and holds `sheet_data`
// (the rows' XML), with `strings` as its shared strings' XML items and,
// where given, `styles` as its styles part.
std::string Workbook(const std::string& sheet_name, const std::string& sheet_data,
                     const std::string& strings = {}, const std::string& styles = {}) {
  // The relationship is called rId7 and the sheet's file site.xml, so a reader finds the sheet
  // only by following the workbook's relationships, not by assuming rId1 or sheet1.xml. The styles
  // part must stay first, as the erase below removes the first member.
  std::vector<Member> members = {
      {"xl/styles.xml", std::string("<?xml version=\"1.0\"?><styleSheet xmlns=\"") + kMain + "\">" +
                            styles + "</styleSheet>"},
      {"xl/workbook.xml",
       std::string("<?xml version=\"1.0\"?><workbook xmlns=\"") + kMain +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheets><sheet name=\"" +
           sheet_name + "\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
       "2006/relationships\"><Relationship Id=\"rId7\" Type=\"worksheet\" "
       "Target=\"worksheets/site.xml\"/></Relationships>"},
      {"xl/sharedStrings.xml",
       std::string("<?xml version=\"1.0\"?><sst xmlns=\"") + kMain + "\">" + strings + "</sst>"},
      {"xl/worksheets/site.xml", std::string("<?xml version=\"1.0\"?><worksheet xmlns=\"") + kMain +
                                     "\"><sheetData>" + sheet_data + "</sheetData></worksheet>"}};
  // Without styles the part is left out altogether, so these workbooks also test reading a file
  // that has none.
  if (styles.empty()) members.erase(members.begin());
  return Zipped(members);
}

// The plan supplies the sheet's name, which MessageText needs to write a place such as '站点 A'!B4.
std::vector<std::string> Messages(const Plan& plan, const std::vector<PlanMessage>& messages) {
  std::vector<std::string> texts;
  texts.reserve(messages.size());
  for (const PlanMessage& message : messages) {
    texts.push_back(MessageText("site.xlsx", message, plan.sheet));
  }
  return texts;
}

TEST(XlsxPlanTest, AWorkbookTheSearchWroteReadsBackAsItsModules) {
  // Each name is one that a spreadsheet could take for a number, date, time or formula, so a
  // reader or writer that converts cells would change at least one of them.
  const std::vector<std::string> names = {"0101", "3/4", "1e5", "=1+1", "+86", "12:30", "一号楼"};
  std::vector<ListedModule> modules;
  for (std::size_t i = 0; i < names.size(); ++i) {
    ListedModule module;
    const std::string end = "0" + std::to_string(i + 1);
    module.values = {.id = "02:4D:53:00:00:" + end,
                     .mac = "06:4D:53:00:00:" + end,
                     .name = names[i],
                     .ip = "10.0.0." + std::to_string(i + 1),
                     .mask = "255.255.0.0",
                     .gateway = "10.0.0.254",
                     .ntp = "10.0.0.69",
                     .interval = "6000"};
    modules.push_back(module);
  }
  std::string error;
  const auto bytes = WorkbookBytes(ModulesWorkbook(modules, Language::English), error);
  ASSERT_TRUE(bytes) << error;
  // The writer's bytes go straight to the reader, so the two must agree on column names, cell
  // types and the sheet to read.
  const Plan plan = ReadWorkbookPlan(*bytes, Language::English);
  EXPECT_THAT(Messages(plan, plan.rejections), IsEmpty());
  EXPECT_THAT(Messages(plan, plan.notes), IsEmpty()) << "the interval is a number column";
  ASSERT_EQ(plan.entries.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(plan.entries[i].name_cell, names[i]);
    EXPECT_EQ(plan.entries[i].line, static_cast<int>(i) + 2);
    EXPECT_EQ(plan.entries[i].planned.interval, 6000);
  }
  EXPECT_EQ(plan.sheet, "modules");
}

TEST(XlsxPlanTest, CellsOfEveryKindAsSpreadsheetProgramsSaveThem) {
  // Shared strings (one a rich text with a reading aid over it), an inline
  // string, numbers, empty and missing cells, a renamed sheet.
  const std::string strings =
      "<si><t>id</t></si><si><t>name</t></si><si><t>ip</t></si><si><t>interval</t></si>"
      "<si><r><t>一号</t></r><r><rPr><b/></rPr><t>楼</t></r><rPh sb=\"0\" eb=\"1\"><t>yi</t></rPh>"
      "</si><si><t>02:4D:53:00:00:01</t></si>";
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>5</v></c><c r=\"B2\" t=\"s\"><v>4</v></c>"
      "<c r=\"C2\"/><c r=\"D2\"><v>600</v></c></row>"
      "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>02:4D:53:00:00:02</t></is></c>"
      "<c r=\"B4\"><v>101</v></c><c r=\"C4\" t=\"str\"><f>\"10.0.0.\"&amp;9</f><v>10.0.0.9</v>"
      "</c></row>"
      "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>02:4D:53:00:00:03</t></is></c>"
      "<c r=\"C5\" t=\"inlineStr\"><is><t>10.0.0.300</t></is></c></row>";
  const Plan plan = ReadWorkbookPlan(Workbook("站点 A", rows, strings), Language::English);
  // Rows 2 and 4 become entries. Row 5 has a valid ID but an impossible address, and that one bad
  // cell keeps the whole row out of the plan.
  ASSERT_EQ(plan.entries.size(), 2u);
  // The two runs of the rich text are joined, and the reading aid "yi" is not part of the name.
  EXPECT_EQ(plan.entries[0].name_cell, "一号楼");
  EXPECT_EQ(plan.entries[0].planned.interval, 600);
  // An empty cell plans nothing: the address is left unset, not read as an empty value.
  EXPECT_FALSE(plan.entries[0].planned.ip);
  // The missing row 3 still counts, so the entry's line matches what the user sees in the
  // spreadsheet.
  EXPECT_EQ(plan.entries[1].line, 4);
  EXPECT_EQ(plan.entries[1].name_cell, "101");
  EXPECT_TRUE(plan.entries[1].planned.ip);
  // B4 is the one number cell in a text column and so the only note. The interval in D2 is a
  // number as well, but that column is meant to hold numbers.
  EXPECT_THAT(Messages(plan, plan.notes),
              ElementsAre("site.xlsx: '站点 A'!B4: name '101': a number cell, read as the text "
                          "it shows"));
  ASSERT_EQ(plan.rejections.size(), 1u);
  EXPECT_THAT(Messages(plan, plan.rejections)[0],
              HasSubstr("site.xlsx: '站点 A'!C5: ip '10.0.0.300': "));
}

TEST(XlsxPlanTest, ANumberCellShowsAsItsNumberFormatShowsIt) {
  // Cell formats 0..6 as a spreadsheet program lists them: codes of its
  // own and the built-in 1 ("0") and 2 ("0.00").
  const std::string styles =
      "<numFmts><numFmt numFmtId=\"164\" formatCode=\"General\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"0000\"/><numFmt numFmtId=\"166\" "
      "formatCode=\"0.00\"/><numFmt numFmtId=\"167\" formatCode=\"#,##0\"/></numFmts>"
      "<cellStyleXfs><xf numFmtId=\"165\"/></cellStyleXfs><cellXfs><xf numFmtId=\"164\"/>"
      "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"1\"/><xf numFmtId=\"2\"/>"
      "<xf numFmtId=\"167\"/><xf/></cellXfs>";
  // A cell's style is a position in cellXfs, not a format ID: style 1 is the second entry, with
  // format 165, "0000", so 101 shows as 0101. The entry in cellStyleXfs comes earlier in the XML
  // and must not be counted, or every style would be off by one. Ties round away from zero: 0.125
  // gives 0.13 and 2.5 gives 3, where rounding to even would give 0.12 and 2. A style past the
  // list, such as 99, shows as General.
  const struct {
    const char* style;
    const char* stored;
    const char* shown;
  } cases[] = {
      {"0", "100000", "100000"},  // General
      {"1", "101", "0101"},      {"1", "-5", "-0005"},   {"1", "123456", "123456"},
      {"2", "7.5", "7.50"},      {"2", "0.125", "0.13"}, {"3", "2.5", "3"},
      {"3", "-0.4", "0"},        {"4", "3", "3.00"},     {"5", "1234", "1234"},  // as General
      {"6", "0.1", "0.1"},       {"99", "42", "42"},     {"1", "1e300", "1E+300"},
  };
  // Each case is a sheet of a single cell, so the number cell and the record can both be taken
  // from index 0.
  for (const auto& c : cases) {
    const SheetRows sheet =
        ReadFirstSheet(Workbook("Sheet1",
                                std::string("<row r=\"1\"><c r=\"A1\" s=\"") + c.style + "\"><v>" +
                                    c.stored + "</v></c></row>",
                                {}, styles));
    ASSERT_EQ(sheet.problem, WorkbookProblem::None) << c.style << " " << c.stored;
    // The sheet keeps number cells in a list of their own besides the records, and both must carry
    // the same shown text.
    ASSERT_EQ(sheet.numbers.size(), 1u);
    EXPECT_EQ(sheet.numbers[0].shown, c.shown) << c.style << " " << c.stored;
    EXPECT_EQ(sheet.records.at(0).fields.at(0), c.shown);
  }
}

TEST(XlsxPlanTest, AReportSavedAsAWorkbookRunsItsFailedLinesAgain) {
  // None of these cells has an `r` attribute, so their columns follow from their order in the row.
  // The note on C3 below depends on that.
  const std::string rows =
      "<row r=\"1\"><c t=\"inlineStr\"><is><t>id</t></is></c>"
      "<c t=\"inlineStr\"><is><t>outcome</t></is></c>"
      "<c t=\"inlineStr\"><is><t>name_planned</t></is></c></row>"
      "<row r=\"2\"><c t=\"inlineStr\"><is><t>02:4D:53:00:00:01</t></is></c>"
      "<c t=\"inlineStr\"><is><t>changed</t></is></c>"
      "<c t=\"inlineStr\"><is><t>a</t></is></c></row>"
      "<row r=\"3\"><c t=\"inlineStr\"><is><t>02:4D:53:00:00:02</t></is></c>"
      "<c t=\"inlineStr\"><is><t>timeout</t></is></c><c><v>7</v></c></row>";
  // The callback decides from the outcome whether a line is to run again: "changed" gives false
  // and counts as done, "timeout" gives true and becomes an entry.
  const Plan plan = ReadWorkbookReportAsPlan(
      Workbook("report", rows), Language::English,
      [](std::string_view outcome) { return std::optional<bool>(outcome != "changed"); });
  EXPECT_THAT(Messages(plan, plan.rejections), IsEmpty());
  EXPECT_EQ(plan.rows_done, 1);
  ASSERT_EQ(plan.entries.size(), 1u);
  // The entry keeps its row in the report, 3, although the row before it was left out.
  EXPECT_EQ(plan.entries[0].line, 3);
  EXPECT_EQ(plan.entries[0].name_cell, "7");
  EXPECT_THAT(Messages(plan, plan.notes), ElementsAre(HasSubstr("report!C3: name_planned '7'")));
}

TEST(XlsxPlanTest, HostileOrForeignFilesAreRefusedAsAWhole) {
  const std::string header = "<row r=\"1\"><c t=\"inlineStr\"><is><t>id</t></is></c></row>";
  // Each case must be refused for its own reason. The entities would expand to only 100 characters
  // or name a file, yet both are refused for having a DOCTYPE at all. Row 1048576 and column XFD
  // are the last a sheet can have, far past the limits of row 100000 and column BL, the 64th.
  // Eight MiB of spaces deflate to far less than a 200th of their size.
  const struct {
    const char* what;
    std::string bytes;
    const char* refusal;
  } kCases[] = {
      {"an old .xls or an encrypted workbook",
       std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
       "an old .xls file or a password-protected workbook: save it as .xlsx"},
      {"a zip cut short", Workbook("Sheet1", header).substr(0, 200), "its zip is broken"},
      {"no zip at all behind the signature", "PK\x03\x04 nothing", "its zip is broken"},
      {"a workbook without its sheet",
       Zipped({{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}),
       "the workbook's first worksheet is missing"},
      {"an entity's expansion",
       Zipped({{"xl/workbook.xml",
                "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><workbook>&b;</workbook>"}}),
       "document type declaration (DOCTYPE)"},
      {"an external entity",
       Zipped({{"xl/workbook.xml",
                "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                "<workbook><sheets><sheet name=\"&x;\" r:id=\"rId1\"/></sheets></workbook>"}}),
       "document type declaration (DOCTYPE)"},
      {"a sheet down to its last row",
       Workbook("Sheet1", header + "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>"),
       "the sheet goes past row 100000"},
      {"a cell far to the right",
       Workbook("Sheet1", header + "<row r=\"2\"><c r=\"XFD2\"><v>1</v></c></row>"),
       "a cell past column BL"},
      {"a zip bomb", Zipped({{"xl/workbook.xml", std::string(std::size_t{8} * 1024 * 1024, ' ')}}),
       "more than 200 times its packed size"},
      {"broken XML", Workbook("Sheet1", "<row r=\"1\"><c>"), "the workbook's XML is broken"},
  };
  for (const auto& c : kCases) {
    const Plan plan = ReadWorkbookPlan(c.bytes, Language::English);
    EXPECT_THAT(plan.entries, IsEmpty()) << c.what;
    // One rejection for the whole file, however many rows it holds, and no entries that could be
    // applied in part.
    ASSERT_EQ(plan.rejections.size(), 1u) << c.what;
    EXPECT_EQ(plan.rejections[0].line, 0) << c.what;
    EXPECT_THAT(plan.rejections[0].text, HasSubstr(c.refusal)) << c.what;
  }
}

}  // namespace
}  // namespace vorlanth::cli
