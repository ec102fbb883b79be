// The storm programs' command line and usage text.
#include "storm_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlanth::storm {
namespace {

using Outcome = ReadOptions::Outcome;

// The fields left out take their defaults, and with those Read treats --modsim-log as an unknown
// option.
constexpr ProgramOptions kUnderModsim = {"vorlanth_storm", "vorlanth_storm", "resident size",
                                         "during each search"};
// The command name in the second field is the one Usage prints; the third and fourth fill in its
// lines on --rss-after and --flood. The flag makes modsim's log an accepted and required option,
// and the last text closes the usage.
constexpr ProgramOptions kBesideModsim = {"vorlanth_storm_win32",
                                          "storm_win32.sh",
                                          "working set",
                                          "all through the run",
                                          true,
                                          "(the options storm_win32.sh passes)\n"};

struct ReadCase {
  const char* name;
  // A reference is enough because the rows point at the two constants above, which outlive any
  // table.
  const ProgramOptions& program;
  std::vector<std::string> arguments;
  Outcome outcome;
  int modules;          // when the outcome is Run
  std::string problem;  // when it is Bad
};

TEST(StormOptions, ReadGivesTheDefaultModuleCountOrStopsAtTheFirstProblem) {
  const std::vector<std::string> log = {"--modsim-log", "Z:\\tmp\\modsim.log"};
  // The module default depends on another option: 255 alone, 4 once --flood is given. An explicit
  // --modules 0 has to survive that, so 0 cannot stand for "not given". Zero is a valid module
  // count but not a valid number of searches. Arguments are taken in order, so whichever of --help
  // and a bad option comes first decides the outcome.
  const ReadCase cases[] = {
      {"no options: 255 modules", kUnderModsim, {}, Outcome::Run, 255, ""},
      {"a flood alone plays 4 modules", kUnderModsim, {"--flood", "5000"}, Outcome::Run, 4, ""},
      {"--modules wins over the flood's default",
       kUnderModsim,
       {"--modules", "0", "--flood", "5000"},
       Outcome::Run,
       0,
       ""},
      {"at most 255 modules",
       kUnderModsim,
       {"--modules", "256"},
       Outcome::Bad,
       0,
       "bad value for --modules: 256"},
      {"a number with more behind it",
       kUnderModsim,
       {"--searches", "3x"},
       Outcome::Bad,
       0,
       "bad value for --searches: 3x"},
      {"no searches at all",
       kUnderModsim,
       {"--searches", "0"},
       Outcome::Bad,
       0,
       "bad value for --searches: 0"},
      {"an option without its value",
       kUnderModsim,
       {"--flood"},
       Outcome::Bad,
       0,
       "unknown option or missing value: --flood"},
      {"an unknown option",
       kUnderModsim,
       {"--fast"},
       Outcome::Bad,
       0,
       "unknown option or missing value: --fast"},
      {"help stops the reading: what follows is not looked at",
       kUnderModsim,
       {"--help", "--fast"},
       Outcome::Help,
       0,
       ""},
      {"a bad option before help is",
       kUnderModsim,
       {"--fast", "--help"},
       Outcome::Bad,
       0,
       "unknown option or missing value: --fast"},
      {"modsim's log is no option where modsim runs under the program", kUnderModsim, log,
       Outcome::Bad, 0, "unknown option or missing value: --modsim-log"},
      {"beside modsim, its log is required",
       kBesideModsim,
       {"--check"},
       Outcome::Bad,
       0,
       "--modsim-log is required"},
      {"beside modsim, with its log", kBesideModsim, log, Outcome::Run, 255, ""},
      {"a clock offset that is no number",
       kBesideModsim,
       {"--modsim-log", "m.log", "--clock-offset", "soon"},
       Outcome::Bad,
       0,
       "bad value for --clock-offset: soon"},
      {"asking for the module count needs no log",
       kBesideModsim,
       {"--print-module-count", "--flood", "10"},
       Outcome::Run,
       4,
       ""},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.name);
    const ReadOptions read = Read(row.program, row.arguments);
    EXPECT_EQ(read.outcome, row.outcome);
    // Compared on every row, so a reading that ends in Run or Help must leave the problem empty.
    EXPECT_EQ(read.problem, row.problem);
    // The module count has a meaning only when the program is to run; rows that end otherwise
    // carry a 0 that is not looked at.
    if (row.outcome == Outcome::Run) {
      EXPECT_EQ(read.options.modules, row.modules);
    }
  }
}

TEST(StormOptions, ReadTakesEveryOption) {
  // The values differ from the defaults that the usage text gives, 3 against 20 searches and 2
  // against 10, so an option that was read but dropped would show. The offset -12.5 starts with a
  // dash and must still be taken as a value.
  const ReadOptions read = Read(
      kBesideModsim, {"--searches", "3", "--rss-after", "2", "--no-probe", "--check", "--verbose",
                      "--modsim-log", "m.log", "--clock-offset", "-12.5", "--print-module-count"});
  // Nothing below means anything unless the reading succeeded, so the test stops here if it did
  // not.
  ASSERT_EQ(read.outcome, Outcome::Run);
  const Options& options = read.options;
  EXPECT_EQ(options.searches, 3);
  EXPECT_EQ(options.rss_after, 2);
  EXPECT_FALSE(options.probe);
  EXPECT_TRUE(options.check);
  EXPECT_TRUE(options.verbose);
  EXPECT_EQ(options.modsim_log, "m.log");
  EXPECT_DOUBLE_EQ(options.modsim_clock_offset_s, -12.5);
  EXPECT_TRUE(options.print_module_count);
}

TEST(StormOptions, UsageNamesTheDefaultsAndLinesUpUnderTheCommand) {
  // The second line is indented by the width of "usage: ", the command and a space: 7 + 14 + 1 =
  // 22 columns. It has to follow the length of the command name, not a fixed number.
  EXPECT_EQ(Usage(kUnderModsim),
            "usage: vorlanth_storm [--searches N] [--modules N] [--rss-after N] [--flood RATE]\n"
            "                      [--no-probe] [--check] [--verbose]\n"
            "  --searches N   searches in a row (default 20)\n"
            "  --modules N    simulated modules, 0..255 (default 255; 4 with --flood)\n"
            "  --rss-after N  also report the resident size after search N (default 10)\n"
            "  --flood RATE   junk datagrams per second sent to port 60000 during each search\n"
            "  --no-probe     run no probe timer (for the UI thread's CPU time without it)\n"
            "  --check        exit 1 unless every search found every module and nothing else\n"
            "  --verbose      one line per search\n");
  // Against the text above, the command, the memory wording, the flood's span and the closing line
  // change. The command happens to have 14 letters too, so the indent stays at 22. Read accepts
  // --modsim-log, --clock-offset and --print-module-count for this program, but they are not
  // listed.
  EXPECT_EQ(Usage(kBesideModsim),
            "usage: storm_win32.sh [--searches N] [--modules N] [--rss-after N] [--flood RATE]\n"
            "                      [--no-probe] [--check] [--verbose]\n"
            "  --searches N   searches in a row (default 20)\n"
            "  --modules N    simulated modules, 0..255 (default 255; 4 with --flood)\n"
            "  --rss-after N  also report the working set after search N (default 10)\n"
            "  --flood RATE   junk datagrams per second sent to port 60000 all through the run\n"
            "  --no-probe     run no probe timer (for the UI thread's CPU time without it)\n"
            "  --check        exit 1 unless every search found every module and nothing else\n"
            "  --verbose      one line per search\n"
            "(the options storm_win32.sh passes)\n");
}

}  // namespace
}  // namespace vorlanth::storm
