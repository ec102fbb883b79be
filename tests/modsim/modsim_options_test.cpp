// modsim's command line: what each option sets, and the message and exit
// status of a command line it cannot take.
#include "modsim/modsim_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vorlanth::modsim {
namespace {

using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::ExitedWithCode;

// ParseOptions on "modsim" and `arguments`.
Options Parse(std::vector<std::string> arguments) {
  // The program name has to go in before any pointer is taken: inserting at the front moves the
  // strings, and pointers into them would no longer hold. `arguments` is this function's own copy,
  // so the characters argv points at live until ParseOptions returns.
  arguments.insert(arguments.begin(), "modsim");
  std::vector<char*> argv;
  argv.reserve(arguments.size());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// The ids show which numbers the modules were given: a generated module's id follows from its
// number, so a list of GeneratedModule(n).id spells out the numbering.
std::vector<MacAddress> IdsOf(const Options& options) {
  std::vector<MacAddress> ids;
  for (const SimulatedModule& module : options.modules) ids.push_back(module.State().id);
  return ids;
}

// An empty command line is valid and exits with no error; these values are what every other option
// changes from.
TEST(ModsimOptionsTest, NoOptionsPlayNoModuleOnTheModulePortOfEveryAddress) {
  const Options options = Parse({});
  EXPECT_TRUE(options.modules.empty());
  EXPECT_EQ(options.port, kModulePort);
  EXPECT_EQ(options.bind_address, "0.0.0.0");
  EXPECT_FALSE(options.share_port);
  EXPECT_EQ(options.spread, std::chrono::milliseconds(0));
  EXPECT_TRUE(options.allowed_interfaces.empty());
  EXPECT_EQ(options.log_path, "");
  EXPECT_EQ(options.state_path, "");
}

// One running number serves both options: --count 2 takes 1 and 2, --module takes 3, and the last
// --count 1 takes 4.
TEST(ModsimOptionsTest, ModulesAreNumberedInTheOrderTheOptionsGiveThem) {
  const Options options = Parse({"--count", "2", "--module", "name=x,silent", "--count", "1"});
  EXPECT_THAT(IdsOf(options), ElementsAre(GeneratedModule(1).id, GeneratedModule(2).id,
                                          GeneratedModule(3).id, GeneratedModule(4).id));
  // The description goes over the generated module of its own number.
  ModuleState third = GeneratedModule(3);
  // Assigning the one-element list zeroes the rest of the name array, so the comparison of the
  // whole state also checks that nothing of the generated name is left behind the 'x'.
  third.name = {'x'};
  EXPECT_EQ(options.modules[2].State(), third);
  EXPECT_TRUE(options.modules[2].Quirks().silent);
  EXPECT_FALSE(options.modules[3].Quirks().silent);
  EXPECT_TRUE(Parse({"--count", "0"}).modules.empty());
}

// --first-number affects only the options after it. Here --count 1 takes 1, then --count 2 takes
// 40001 and 40002, --module takes 40003, and the second --first-number steps back to 7. Numbers
// need not rise along the command line.
TEST(ModsimOptionsTest, ModulesAfterAFirstNumberAreNumberedOnFromIt) {
  const Options options = Parse({"--count", "1", "--first-number", "40001", "--count", "2",
                                 "--module", "silent", "--first-number", "7", "--count", "1"});
  EXPECT_THAT(IdsOf(options), ElementsAre(GeneratedModule(1).id, GeneratedModule(40001).id,
                                          GeneratedModule(40002).id, GeneratedModule(40003).id,
                                          GeneratedModule(7).id));
  EXPECT_EQ(options.modules[3].State().ip, GeneratedModule(40003).ip);
  EXPECT_TRUE(options.modules[3].Quirks().silent);
}

// 65535 is the highest port taken; 65536 is among the refused cases below.
TEST(ModsimOptionsTest, NetworkAndOutputOptionsAreTakenAsGiven) {
  const Options options = Parse({"--port", "65535", "--bind", "127.0.0.2", "--allow-interface",
                                 "veth1", "--allow-interface", "eth9", "--log", "events.log",
                                 "--state", "state.txt", "--share-port", "--spread", "180"});
  EXPECT_EQ(options.port, 65535);
  EXPECT_TRUE(options.share_port);
  EXPECT_EQ(options.spread, std::chrono::milliseconds(180));
  EXPECT_EQ(options.bind_address, "127.0.0.2");
  // The interfaces come back in sorted order, not in the order given: veth1 came first on the
  // command line.
  EXPECT_THAT(options.allowed_interfaces, ElementsAre("eth9", "veth1"));
  EXPECT_EQ(options.log_path, "events.log");
  EXPECT_EQ(options.state_path, "state.txt");
}

// EXPECT_EXIT runs each parse in a child process, so the exit ends only that child and the loop
// goes on. Eq compares all that was written to stderr, so a second line or a missing newline fails
// the case.
TEST(ModsimOptionsTest, ACommandLineItCannotTakeIsSaidAndExitsWithStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
  };
  // Most limits are tried one step past their end: 65536 for counts, ports and first numbers,
  // 60001 for the spread. In "numbers past the highest" the first --count 1 takes 65535, the last
  // number there is; the second would need 65536, and the message names that option.
  const Case cases[] = {
      {"no value", {"--count"}, "modsim: unknown option or missing value: --count (see --help)"},
      {"unknown option", {"--frob", "1"}, "modsim: unknown option --frob (see --help)"},
      {"negative count", {"--count", "-1"}, "modsim: bad number \"-1\""},
      {"count too large", {"--count", "65536"}, "modsim: bad number \"65536\""},
      {"count with a tail", {"--count", "3x"}, "modsim: bad number \"3x\""},
      {"empty count", {"--count", ""}, "modsim: bad number \"\""},
      {"port too large", {"--port", "65536"}, "modsim: bad number \"65536\""},
      {"first number zero", {"--first-number", "0"}, "modsim: bad number \"0\""},
      {"first number too large", {"--first-number", "65536"}, "modsim: bad number \"65536\""},
      {"numbers past the highest",
       {"--first-number", "65535", "--count", "1", "--count", "1"},
       "modsim: --count 1: module numbers go past 65535"},
      {"a described module past the highest",
       {"--first-number", "65535", "--count", "1", "--module", "silent"},
       "modsim: --module silent: module numbers go past 65535"},
      {"spread too long", {"--spread", "60001"}, "modsim: bad number \"60001\""},
      {"bad description",
       {"--module", "interval=70000"},
       "modsim: --module interval=70000: bad value for interval: \"70000\""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EXIT(Parse(row.arguments), ExitedWithCode(2), Eq(row.message + "\n"));
  }
}

// --frob would end with status 2 if it were reached, so status 0 shows that parsing stops at the
// option before it. Only stderr is compared with the empty text; what goes to stdout is not
// checked.
TEST(ModsimOptionsTest, HelpAndVersionExitAtOnceWithStatusZero) {
  EXPECT_EXIT(Parse({"--help", "--frob"}), ExitedWithCode(0), Eq(""));
  EXPECT_EXIT(Parse({"--version", "--frob"}), ExitedWithCode(0), Eq(""));
}

}  // namespace
}  // namespace vorlanth::modsim
