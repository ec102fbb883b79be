// The state dump the tests read the modules' settings from: one line per
// module in the modules' order, only the changed module's line made again,
// and the file replaced whole.
#include "modsim/state_dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_folder.h"

namespace vorlanth::modsim {
namespace {

using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::ExitedWithCode;
using vorlanth::testing::ScratchFolder;

// The name field's 64 bytes as hex: `start`, then zeros.
std::string NameHex(const std::string& start) {
  return start + std::string(2 * kNameLength - start.size(), '0');
}

std::string GeneratedLine(int n, const std::string& ip) {
  const std::string digit = std::to_string(n);
  return "module " + digit + " id=024D5300000" + digit + " mac=064D5300000" + digit + " ip=" + ip +
         " mask=255.255.0.0 gateway=10.0.0.254 ntp=10.0.0.69 interval=6000 name_hex=" +
         NameHex("D7D3D6D33" + digit) + " name=子钟" + digit + "\n";
}

ModuleState Moved(int n, Ipv4Address ip) {
  ModuleState state = GeneratedModule(n);
  state.ip = ip;
  return state;
}

TEST(StateDumpTest, EachWriteHoldsOneLinePerModuleAsItIsNow) {
  struct Case {
    const char* name;
    int modules;
    std::vector<std::pair<std::size_t, ModuleState>> changes;
    std::string dump;
  };
  const Case cases[] = {
      {"no module", 0, {}, ""},
      {"as generated", 2, {}, GeneratedLine(1, "10.0.0.1") + GeneratedLine(2, "10.0.0.2")},
      {"one changed",
       3,
       {{1, Moved(2, {10, 9, 8, 7})}},
       GeneratedLine(1, "10.0.0.1") + GeneratedLine(2, "10.9.8.7") + GeneratedLine(3, "10.0.0.3")},
      {"changed twice, the last counts",
       2,
       {{0, Moved(1, {10, 9, 8, 7})}, {0, Moved(1, {10, 9, 8, 6})}},
       GeneratedLine(1, "10.9.8.6") + GeneratedLine(2, "10.0.0.2")},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const ScratchFolder folder("state_dump");
    const std::string path = folder.PathOf("state.txt");
    std::vector<SimulatedModule> modules;
    for (int n = 1; n <= row.modules; ++n) modules.emplace_back(GeneratedModule(n));
    StateDump dump(path, modules);
    for (const auto& [index, state] : row.changes) dump.Changed(index, SimulatedModule(state));
    dump.Write();
    EXPECT_EQ(ScratchFolder::Read(path), row.dump);
    // Replaced through a file renamed over it: nothing is left beside it.
    EXPECT_THAT(folder.Names(), ElementsAre("state.txt"));
  }
}

TEST(StateDumpTest, ALineChangesOnlyWhenItsModuleIsSaidToHaveChanged) {
  const ScratchFolder folder("state_dump");
  const std::string path = folder.PathOf("state.txt");
  std::vector<SimulatedModule> modules = {SimulatedModule(GeneratedModule(1))};
  StateDump dump(path, modules);
  modules[0] = SimulatedModule(Moved(1, {10, 9, 8, 7}));
  dump.Write();
  EXPECT_EQ(ScratchFolder::Read(path), GeneratedLine(1, "10.0.0.1"));
  dump.Changed(0, modules[0]);
  dump.Write();
  EXPECT_EQ(ScratchFolder::Read(path), GeneratedLine(1, "10.9.8.7"));
}

ModuleState Named(int n, const std::string& name) {
  ModuleState state = GeneratedModule(n);
  std::string description = "name=" + name;
  Behaviour behaviour;
  ParseModuleDescription(description, state, behaviour);
  return state;
}

// Writes after the first go into the same file while no one else has it
// open; whatever the lines' lengths became, the file holds exactly them.
TEST(StateDumpTest, LinesThatGrowOrShrinkLeaveExactlyTheLines) {
  const ScratchFolder folder("state_dump");
  const std::string path = folder.PathOf("state.txt");
  std::vector<SimulatedModule> modules = {SimulatedModule(GeneratedModule(1)),
                                          SimulatedModule(GeneratedModule(2))};
  StateDump dump(path, modules);
  dump.Write();
  for (const char* name : {"a much longer name than before", "b", "子钟2"}) {
    SCOPED_TRACE(name);
    const SimulatedModule renamed(Named(1, name));
    dump.Changed(0, renamed);
    dump.Write();
    EXPECT_EQ(ScratchFolder::Read(path),
              StateLine(1, renamed) + "\n" + GeneratedLine(2, "10.0.0.2"));
    EXPECT_THAT(folder.Names(), ElementsAre("state.txt"));
  }
}

// A reader that has the dump open keeps reading the lines it opened, whole;
// the next one reads the new lines.
TEST(StateDumpTest, AReaderWithTheFileOpenKeepsWhatItOpened) {
  const ScratchFolder folder("state_dump");
  const std::string path = folder.PathOf("state.txt");
  StateDump dump(path, {SimulatedModule(GeneratedModule(1))});
  dump.Write();
  std::ifstream reader(path);
  dump.Changed(0, SimulatedModule(Moved(1, {10, 9, 8, 7})));
  dump.Write();
  std::ostringstream opened;
  opened << reader.rdbuf();
  EXPECT_EQ(opened.str(), GeneratedLine(1, "10.0.0.1"));
  EXPECT_EQ(ScratchFolder::Read(path), GeneratedLine(1, "10.9.8.7"));
}

// Published changes need not be written while no one has the file open,
// but whoever opens it reads them all.
TEST(StateDumpTest, WhoeverOpensThePublishedDumpReadsEveryChange) {
  const ScratchFolder folder("state_dump");
  const std::string path = folder.PathOf("state.txt");
  StateDump dump(path, {SimulatedModule(GeneratedModule(1)), SimulatedModule(GeneratedModule(2))});
  dump.Write();
  dump.Publish();
  dump.Changed(0, SimulatedModule(Moved(1, {10, 9, 8, 7})));
  dump.Publish();
  dump.Changed(1, SimulatedModule(Moved(2, {10, 9, 8, 6})));
  dump.Publish();
  // Another process, as the tests are: the file is copied beside it.
  const std::string copy = folder.PathOf("read.txt");
  const pid_t reader = fork();
  if (reader == 0) {
    std::ofstream(copy) << ScratchFolder::Read(path);
    _exit(0);
  }
  // The program publishes before every answer; here until the reader is done.
  int status = 0;
  while (waitpid(reader, &status, WNOHANG) == 0) {
    dump.ServeOpeners();
    dump.Publish();
  }
  const std::string read = ScratchFolder::Read(copy);
  EXPECT_EQ(read, GeneratedLine(1, "10.9.8.7") + GeneratedLine(2, "10.9.8.6"));
  EXPECT_THAT(folder.Names(), ElementsAre("read.txt", "state.txt"));
}

TEST(StateDumpTest, NoPathWritesNothingAndAFileItCannotWriteEndsTheProgram) {
  const ScratchFolder folder("state_dump");
  const std::vector<SimulatedModule> modules = {SimulatedModule(GeneratedModule(1))};
  StateDump("", modules).Write();
  EXPECT_TRUE(folder.Names().empty());

  const std::string path = folder.PathOf("missing/state.txt");
  EXPECT_EXIT(StateDump(path, modules).Write(), ExitedWithCode(1),
              Eq("modsim: cannot write " + path + ".tmp: No such file or directory\n"));
}

}  // namespace
}  // namespace vorlanth::modsim
