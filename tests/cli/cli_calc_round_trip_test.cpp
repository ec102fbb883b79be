// Workbooks as LibreOffice Calc saves them: an export saved again with no
// edit, and a sheet made in Calc with numbers, rich text and a renamed
// sheet, both read as the technician sees them. Calc runs headless, with a
// profile of the test's own; skipped where it is not installed.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/child_process.h"

namespace vorlanth::cli {
namespace {

using testing::Cli;
using testing::CliEndToEndTest;
using testing::CliRun;
using ::testing::HasSubstr;
using testing::kConfigure;

// Names a spreadsheet would rewrite unless they are kept as text.
const std::vector<std::string> kTrickyNames = {"0101", "3/4",   "1e5",    "=1+1",
                                               "+86",  "12:30", "一号楼", "大厅主钟"};

std::string IdOf(int n) { return "02:4D:53:00:00:0" + std::to_string(n); }

bool CalcInstalled() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders = path;
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path soffice =
        std::filesystem::path(folders.substr(start, end - start)) / "soffice";
    std::error_code ignored;
    if (std::filesystem::exists(soffice, ignored)) return true;
    start = end + 1;
  }
  return false;
}

// A flat OpenDocument sheet as a technician fills one in Calc: names typed
// as numbers, one of them shown with leading zeros by its number format, a
// name in two colours (rich text in the workbook), the interval a number,
// and the sheet renamed.
std::string EditedSheet() {
  const auto text = [](const std::string& value) {
    return "<table:table-cell office:value-type=\"string\"><text:p>" + value +
           "</text:p></table:table-cell>";
  };
  const auto number = [](const std::string& value, const std::string& style = "Default") {
    return "<table:table-cell table:style-name=\"" + style +
           "\" office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" + value +
           "</text:p></table:table-cell>";
  };
  const auto row = [](const std::string& cells) {
    return "<table:table-row>" + cells + "</table:table-row>";
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
         " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
         " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
         " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
         " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
         " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
         " office:version=\"1.2\""
         " office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
         "<office:automatic-styles>"
         "<number:number-style style:name=\"N1\"><number:number number:decimal-places=\"0\""
         " number:min-integer-digits=\"4\"/></number:number-style>"
         "<style:style style:name=\"ce1\" style:family=\"table-cell\""
         " style:data-style-name=\"N1\"/><style:style style:name=\"T1\" style:family=\"text\">"
         "<style:text-properties fo:color=\"#ff0000\" fo:font-size=\"14pt\"/></style:style>"
         "</office:automatic-styles><office:body><office:spreadsheet>"
         "<table:table table:name=\"站点\">" +
         row(text("id") + text("name") + text("ip") + text("interval")) +
         row(text(IdOf(1)) + number("101", "ce1") + text("") + number("700")) +
         row(text(IdOf(2)) + text("三<text:span text:style-name=\"T1\">号</text:span>钟")) +
         row(text(IdOf(3)) + text("0303") + text("10.0.1.3")) + row(text(IdOf(4)) + number("102")) +
         "</table:table></office:spreadsheet></office:body></office:document>";
}

class CalcRoundTripTest : public CliEndToEndTest {
 protected:
  // Has Calc open each file and save it as a workbook into `folder`, with
  // no edit: one run for them all, as Calc's start is most of its time.
  void SaveAsXlsx(const std::vector<std::string>& files, const std::string& folder) const {
    std::vector<std::string> command = {
        "soffice",      "--headless",
        "--norestore",  "-env:UserInstallation=file://" + PathOf("calc-profile"),
        "--convert-to", "xlsx:Calc MS Excel 2007 XML",
        "--outdir",     folder};
    command.insert(command.end(), files.begin(), files.end());
    vorlanth::testing::RunCommand(command);
  }
};

TEST_F(CalcRoundTripTest, WorkbooksCalcSavedApplyAsTheyShow) {
  if (!CalcInstalled()) GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed";
  std::vector<std::string> modules;
  for (const std::string& name : kTrickyNames) {
    modules.emplace_back("--module");
    modules.push_back("name=" + name);
  }
  StartModsim(modules);
  const std::string site = PathOf("site.xlsx");
  const std::string expect = std::to_string(kTrickyNames.size());
  ASSERT_EQ(Cli({"search", "--expect", expect, "-o", site}).status, kExitDone);
  const std::string edited = Write("edited.fods", EditedSheet());
  const std::string saved = PathOf("saved");
  SaveAsXlsx({site, edited}, saved);

  const CliRun unchanged = Cli({"apply", saved + "/site.xlsx"});
  EXPECT_EQ(unchanged.status, kExitDone) << unchanged.err;
  EXPECT_THAT(unchanged.err, HasSubstr("changed 0, unchanged " + expect + ", failed 0"))
      << "every name came back as it was written";
  EXPECT_EQ(RequestsOf(kConfigure, 0u), 0u);

  const CliRun apply = Cli({"apply", saved + "/edited.xlsx"});
  EXPECT_EQ(apply.status, kExitDone) << apply.err;
  EXPECT_THAT(apply.err, HasSubstr("edited.xlsx: 站点!B2: name '0101': a number cell, read as the "
                                   "text it shows"));
  EXPECT_THAT(apply.err, HasSubstr("edited.xlsx: 站点!B5: name '102': a number cell, read as the "
                                   "text it shows"));
  EXPECT_THAT(apply.err, HasSubstr("changed 4, unchanged 0, failed 0"));
  EXPECT_EQ(modsim_->StateOf(1, "name"), "0101") << "as its number format shows it";
  EXPECT_EQ(modsim_->StateOf(1, "interval"), "700");
  EXPECT_EQ(modsim_->StateOf(2, "name"), "三号钟") << "rich text is its runs' text";
  EXPECT_EQ(modsim_->StateOf(3, "name"), "0303");
  EXPECT_EQ(modsim_->StateOf(3, "ip"), "10.0.1.3");
  EXPECT_EQ(modsim_->StateOf(4, "name"), "102");
}

}  // namespace
}  // namespace vorlanth::cli
