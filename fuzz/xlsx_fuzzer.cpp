// A workbook of any bytes is read within its bounds, and a plan or report
// read from it keeps to what every plan keeps to (plan_checks.h). An input
// that starts as a zip or an old compound file is the workbook itself;
// any other is the sheet's XML, then after a zero byte the shared strings'
// and after another the styles', packed into a workbook here, so that the
// fuzzer's changes reach the XML rather than break the zip's checksums.
#include <zip.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/output/report.h"
#include "cli/plan/xlsx_sheet.h"
#include "cli/plan/zip_bytes.h"
#include "plan_checks.h"

namespace {

using namespace vorlanth;
using namespace vorlanth::cli;
using vorlanth::fuzzing::CheckPlan;
using vorlanth::fuzzing::Require;
using vorlanth::fuzzing::SamePlace;

struct Member {
  const char* name;
  std::string_view bytes;
};

std::string Zipped(const std::vector<Member>& members) {
  ZipBytes packed;
  zlib_filefunc_def functions = ZipBytesFunctions(packed);
  zipFile zip = zipOpen2("workbook", APPEND_STATUS_CREATE, nullptr, &functions);
  Require(zip != nullptr, "the fuzzer's zip cannot be made");
  for (const Member& member : members) {
    zipOpenNewFileInZip(zip, member.name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                        Z_BEST_SPEED);
    zipWriteInFileInZip(zip, member.bytes.data(), static_cast<unsigned>(member.bytes.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  return packed.bytes;
}

// The input's sheet, shared strings and styles in a workbook.
std::string WorkbookOf(std::string_view input) {
  std::string_view parts[3];
  for (std::string_view& part : parts) {
    const std::size_t end = input.find('\0');
    part = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  std::vector<Member> members = {
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"a\" Target=\"worksheets/sheet1.xml\"/>"
       "</Relationships>"},
      {"xl/worksheets/sheet1.xml", parts[0]}};
  // A workbook may go without shared strings and styles.
  if (!parts[1].empty()) members.push_back({"xl/sharedStrings.xml", parts[1]});
  if (!parts[2].empty()) members.push_back({"xl/styles.xml", parts[2]});
  return Zipped(members);
}

void CheckSheet(const SheetRows& sheet) {
  if (sheet.problem != WorkbookProblem::None) {
    Require(sheet.records.empty(), "rows of a workbook that was refused");
  }
  int last_row = 0;
  for (const CsvRecord& record : sheet.records) {
    Require(record.line > last_row && record.line <= kMaxSheetRow, "rows out of order or bound");
    last_row = record.line;
    Require(record.fields.size() <= static_cast<std::size_t>(kMaxSheetColumn),
            "a cell past the last column");
  }
  for (const NumberCell& number : sheet.numbers) {
    Require(number.row >= 1 && number.row <= kMaxSheetRow, "a number's row out of bound");
    Require(number.column >= 1 && number.column <= kMaxSheetColumn,
            "a number's column out of bound");
    Require(!number.shown.empty() && number.shown.size() < 96, "a number shown without bound");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string workbook = LooksLikeWorkbook(input) ? std::string(input) : WorkbookOf(input);

  const SheetRows sheet = ReadFirstSheet(workbook);
  CheckSheet(sheet);
  const Plan english = ReadWorkbookPlan(workbook, Language::English);
  const Plan report = ReadWorkbookReportAsPlan(workbook, Language::English, RunAgain);
  if (sheet.problem != WorkbookProblem::None) {
    // Refused as a whole, before any line.
    for (const Plan* plan : {&english, &report}) {
      Require(
          plan->entries.empty() && plan->rejections.size() == 1 && plan->rejections[0].line == 0,
          "a workbook refused other than as a whole");
    }
    return 0;
  }
  CheckPlan(english);
  CheckPlan(report);
  const Plan chinese = ReadWorkbookPlan(workbook, Language::Chinese);
  Require(chinese.entries.size() == english.entries.size(), "entries differ by language");
  Require(SamePlace(chinese.rejections, english.rejections), "rejections differ by language");
  return 0;
}
