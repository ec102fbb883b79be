// The user's files: replaced only by a complete new one, the complete one
// never lost when it cannot take the old one's place, what earlier runs
// left behind named and kept.
#include "cli/plan/file_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vorlanth::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using vorlanth::testing::ScratchFolder;

// GoogleTest builds a new fixture for each test, so each has a scratch folder of its own and can
// compare the complete list of files in it.
class ReplacingFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    return folder_.Write(name, bytes);
  }
  static std::string Read(const std::string& path) { return ScratchFolder::Read(path); }
  std::vector<std::string> Files() const { return folder_.Names(); }

  ScratchFolder folder_{"vorlanth-file-io"};
};

TEST_F(ReplacingFileTest, WhileOpenOnlyAPartialFileOfThisRunSitsBesideTheOldOne) {
  const std::string report = Write("report.csv", "old\r\n");
  ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Open(report, error)) << error;
  ASSERT_TRUE(file.Write("new\r\n", error)) << error;
  // The names are expected in alphabetical order: "report.csv" comes before the longer name that
  // starts with it, so the partial file is at index 1.
  const std::vector<std::string> open = Files();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_THAT(open[1], StartsWith("report.csv.partial-"));
  // Read while `file` is still open and before any flush or commit, so the bytes must have left
  // the process already.
  EXPECT_EQ(Read(PathOf(open[1])), "new\r\n") << "written through, not held in memory";
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_EQ(Read(report), "new\r\n");
  EXPECT_THAT(Files(), ElementsAre("report.csv"));
}

// A report's rows go out in few writes; a run killed outright still leaves
// every row written before the last flush.
TEST_F(ReplacingFileTest, RowsWrittenBufferedAreOnDiskOnceFlushed) {
  // No old report is written here, so while the file is open the folder holds the partial one
  // alone.
  const std::string report = PathOf("report.csv");
  ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Open(report, error)) << error;
  ASSERT_TRUE(file.Write("header\r\n", error)) << error;
  ASSERT_TRUE(file.WriteBuffered("row 1\r\n", error)) << error;
  ASSERT_TRUE(file.WriteBuffered("row 2\r\n", error)) << error;
  // The content is looked at after this call and not before: until then buffered rows may still be
  // in memory.
  ASSERT_TRUE(file.Flush(error)) << error;
  const std::vector<std::string> open = Files();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(Read(PathOf(open[0])), "header\r\nrow 1\r\nrow 2\r\n");
  // This row is not flushed by the test; Commit has to write it out before the file takes its
  // final name.
  ASSERT_TRUE(file.WriteBuffered("row 3\r\n", error)) << error;
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_EQ(Read(report), "header\r\nrow 1\r\nrow 2\r\nrow 3\r\n") << "committed whole";
}

TEST_F(ReplacingFileTest, PartialFilesOfEarlierRunsAreNamedAndKept) {
  const std::string report = Write("report.csv", "old\r\n");
  // Two leftovers with the same ending: the first belongs to this report and must be named, the
  // second belongs to another file and must not be.
  const std::string earlier = Write("report.csv.partial-20261201-080000-77", "id,outcome\r\n");
  Write("other.csv.partial-20261201-080000-77", "another file's\r\n");
  ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Open(report, error)) << error;
  // The list gives full paths, and the partial file that this run has just opened is not in it.
  EXPECT_THAT(file.LeftBehind(), ElementsAre(earlier));
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_THAT(Files(), ElementsAre("other.csv.partial-20261201-080000-77", "report.csv",
                                   "report.csv.partial-20261201-080000-77"));
}

TEST_F(ReplacingFileTest, ACompleteFileThatCannotTakeItsPlaceIsKeptBesideIt) {
  const std::string report = Write("report.csv", "old\r\n");
  ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Open(report, error)) << error;
  ASSERT_TRUE(file.Write("the whole report\r\n", error)) << error;
  // Something took the name meanwhile that no file can be renamed over.
  fs::remove(report);
  // A file cannot be renamed over a folder, and the folder inside keeps this one from being empty,
  // so it cannot be cleared away as an empty one either.
  fs::create_directories(folder_.Path() / "report.csv" / "inside");
  // The old report is gone by now, so the written copy is the only one. Commit fails but must keep
  // it and tell where.
  EXPECT_FALSE(file.Commit(error));
  // The kept name puts its mark before the extension: "report.kept-", then more, then ".csv", so
  // that programs which go by the extension still open it.
  ASSERT_THAT(file.KeptAs(), StartsWith(PathOf("report.kept-")));
  EXPECT_THAT(file.KeptAs(), ::testing::EndsWith(".csv"));
  EXPECT_EQ(Read(file.KeptAs()), "the whole report\r\n");
}

#ifdef _WIN32
// A spreadsheet keeps the file it shows open, shared for reading only.
HANDLE HoldAsASpreadsheetDoes(const std::string& path) {
  // FILE_SHARE_READ alone lets others read the file but not write, delete or replace it for as
  // long as the handle is open. The caller closes the handle.
  return CreateFileW(fs::path(path).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The same hold is met at two moments: before Open, when no work has been done and it is enough to
// refuse, and between Open and Commit, when a complete report exists and must not be lost.
TEST_F(ReplacingFileTest, AFileHeldOpenIsRefusedBeforeAndKeptAfter) {
  const std::string report = Write("report.csv", "old\r\n");
  HANDLE held = HoldAsASpreadsheetDoes(report);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ReplacingFile refused;
  std::string error;
  EXPECT_FALSE(refused.Open(report, error));
  EXPECT_EQ(refused.Problem(), FileProblem::HeldOpen);
  EXPECT_THAT(Files(), ElementsAre("report.csv")) << "nothing written beside it";
  // Released so that the second Open can succeed; the hold is taken again once the new report has
  // been written.
  CloseHandle(held);

  ReplacingFile file;
  ASSERT_TRUE(file.Open(report, error)) << error;
  ASSERT_TRUE(file.Write("the whole report\r\n", error)) << error;
  held = HoldAsASpreadsheetDoes(report);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(file.Commit(error));
  EXPECT_EQ(file.Problem(), FileProblem::HeldOpen);
  EXPECT_EQ(Read(file.KeptAs()), "the whole report\r\n");
  CloseHandle(held);
  // The failed commit has left the old report as it was.
  EXPECT_EQ(Read(report), "old\r\n");
}
#endif

}  // namespace
}  // namespace vorlanth::cli
