/*
 * Builds a workbook of modules in memory, unpacks it with the zip library and looks for exact
 * pieces of XML in its parts. A list of ListedModule goes through ModulesWorkbook and
 * WorkbookBytes, and Unzipped puts the resulting bytes in a temporary file from which single parts
 * are read as text. The checks rest on the exact spelling of the XML, so a change in attribute
 * order or style numbering breaks them even if a spreadsheet would show the same. A separate test
 * covers how a path's ending decides whether it names a workbook.
 */
#include "cli/output/workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unzip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli/output/output.h"
#include "engine/settings.h"

namespace vorlanth::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The members of a workbook's bytes, read by the zip library as a
// spreadsheet program would.
class Unzipped {
 public:
  explicit Unzipped(const std::string& bytes)
      : path_(std::filesystem::temp_directory_path() /
              ("workbook-test-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".xlsx")) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before unzOpen reads it.
    std::ofstream(path_, std::ios::binary) << bytes;
    // unzOpen gives null for a file that is not a zip. IsZip reports that, and Member and the
    // destructor check for it.
    zip_ = unzOpen(path_.string().c_str());
  }
  ~Unzipped() {
    if (zip_ != nullptr) unzClose(zip_);
    std::filesystem::remove(path_);
  }
  // A copy would close the same zip handle and remove the same file a second time.
  Unzipped(const Unzipped&) = delete;
  Unzipped& operator=(const Unzipped&) = delete;

  bool IsZip() const { return zip_ != nullptr; }
  // A part that is missing or cannot be opened comes back as a short text in parentheses, so a
  // failed match prints the reason. The check for the notes sheet looks for this "(no " text.
  std::string Member(const char* name) {
    // The 1 asks for a case-sensitive match of the part's name.
    if (zip_ == nullptr || unzLocateFile(zip_, name, 1) != UNZ_OK)
      return "(no " + std::string(name) + ")";
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return "(unreadable)";
    std::string text;
    char buffer[4096];
    // A result of 0 is the end of the part and a negative one an error; both end the loop.
    for (int got; (got = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0;)
      text.append(buffer, got);
    unzCloseCurrentFile(zip_);
    return text;
  }

 private:
  std::filesystem::path path_;
  unzFile zip_ = nullptr;
};

// `id_end` is the last two-digit group of both the ID and the MAC, which otherwise differ in their
// first byte.
ListedModule ModuleNamed(std::string name, const std::string& id_end) {
  ListedModule module;
  module.values = {.id = "02:4D:53:00:00:" + id_end,
                   .mac = "06:4D:53:00:00:" + id_end,
                   .name = std::move(name),
                   .ip = "10.0.0.1",
                   .mask = "255.255.0.0",
                   .gateway = "10.0.0.254",
                   .ntp = "10.0.0.69",
                   .interval = "6000"};
  return module;
}

TEST(WorkbookTest, ModulesAreTextCellsUnderAFrozenBoldHeaderWithNotes) {
  // Names a spreadsheet would rewrite or run, had they been numbers or
  // formulas: in a workbook they are text, as the module holds them.
  const std::vector<std::string> names = {"0101", "3/4",   "1e5",           "=1+1",
                                          "+86",  "12:30", "一号楼大厅主钟"};
  std::vector<ListedModule> modules;
  for (std::size_t i = 0; i < names.size(); ++i) {
    modules.push_back(ModuleNamed(names[i], "0" + std::to_string(i + 1)));
  }
  // A shortened answer for the second module puts "incomplete" in the problem column.
  modules[1].answer_length = 200;

  std::string error;
  const auto bytes = WorkbookBytes(ModulesWorkbook(modules, Language::English), error);
  ASSERT_TRUE(bytes) << error;
  Unzipped workbook(*bytes);
  ASSERT_TRUE(workbook.IsZip());

  // The text cells hold only indexes, so the names themselves are found in this shared part.
  // Matching the whole <t> element shows that nothing was put before or after a name.
  const std::string strings = workbook.Member("xl/sharedStrings.xml");
  for (const std::string& name : names) {
    // As written, no formula guard before it.
    EXPECT_THAT(strings, HasSubstr("<t>" + name + "</t>")) << name;
  }
  EXPECT_THAT(strings, HasSubstr("<t>02:4D:53:00:00:01</t>"));
  EXPECT_THAT(strings, HasSubstr("<t>255.255.0.0</t>"));
  EXPECT_THAT(strings, HasSubstr("<t>incomplete</t>")) << "the problem column as in the CSV";

  const std::string sheet = workbook.Member("xl/worksheets/sheet1.xml");
  EXPECT_THAT(sheet, HasSubstr("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                               "state=\"frozen\"/>"));
  EXPECT_THAT(sheet, HasSubstr("<c r=\"C2\" s=\"1\" t=\"s\">")) << "the name is text";
  EXPECT_THAT(sheet, HasSubstr("<c r=\"A1\" s=\"2\" t=\"s\">")) << "the header bold text";
  // A cell without a `t` attribute is a number. Row 1 is the header, so row 2 is the first module.
  EXPECT_THAT(sheet, HasSubstr("<c r=\"H2\"><v>6000</v></c>")) << "the interval a number";
  // The ID column as wide as an ID and a margin; the Chinese name's column
  // as wide as its fourteen columns.
  EXPECT_THAT(sheet, HasSubstr("<col min=\"1\" max=\"1\" width=\"19.7109375\""));
  // Both widths are the text's columns plus 2.7109375: 17 characters of ID give 19.7109375, and
  // seven Chinese characters at two columns each give 16.7109375.
  EXPECT_THAT(sheet, HasSubstr("<col min=\"3\" max=\"3\" width=\"16.7109375\""));

  const std::string styles = workbook.Member("xl/styles.xml");
  // Style 1 text, style 2 bold text.
  EXPECT_THAT(styles, HasSubstr("<font><b/>"));
  // Number format 49 is the built-in text format. It keeps a name such as 0101 as text even when
  // the cell is edited later.
  EXPECT_THAT(styles, HasSubstr("<xf numFmtId=\"49\" fontId=\"0\""));
  EXPECT_THAT(styles, HasSubstr("<xf numFmtId=\"49\" fontId=\"1\""));

  EXPECT_THAT(workbook.Member("xl/workbook.xml"), HasSubstr("<sheet name=\"notes\""));
  EXPECT_THAT(workbook.Member("xl/worksheets/sheet2.xml"), Not(HasSubstr("(no ")));
  EXPECT_THAT(strings, HasSubstr("the module's name, at most 64 bytes in GBK"));
}

TEST(WorkbookTest, AWorkbookIsNamedByItsEnding) {
  // Only the end of the whole path counts, in either case and with its dot: a directory called
  // dir.xlsx does not make a workbook of the CSV in it, and a bare "xlsx" is no ending.
  const struct {
    const char* path;
    bool workbook;
  } kCases[] = {{"site.xlsx", true}, {"SITE.XLSX", true},     {"dir.xlsx/site.csv", false},
                {"site.xls", false}, {".xlsx", true},         {"xlsx", false},
                {"site.csv", false}, {"site.xlsx.csv", false}};
  for (const auto& c : kCases) EXPECT_EQ(NamesWorkbook(c.path), c.workbook) << c.path;
}

}  // namespace
}  // namespace vorlanth::cli
