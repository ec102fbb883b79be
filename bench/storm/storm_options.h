// The storm programs' command line: what they take, and their usage text.
#pragma once

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace vorlanth::storm {

// How many modules modsim plays when --modules is not given.
inline constexpr int kDefaultModules = 255;
// The same under a junk flood, which a whole LAN would drown.
inline constexpr int kDefaultModulesUnderAFlood = 4;

struct Options {
  int searches = 20;
  int modules = -1;  // -1 until read: kDefaultModules or kDefaultModulesUnderAFlood
  int rss_after = 10;
  int flood_rate = 0;
  bool probe = true;
  bool check = false;
  bool verbose = false;
  // Only where modsim runs beside the program instead of under it.
  std::string modsim_log;
  double modsim_clock_offset_s = 0;  // the program's clock minus modsim's
  bool print_module_count = false;
};

// What tells one storm program's command line from the other's.
struct ProgramOptions {
  const char* name;     // the program, in messages
  const char* command;  // what a user runs, in the usage text
  const char* memory;   // the memory figure --rss-after reports
  const char* flood;    // when a flood's junk is sent
  // Where modsim runs beside the program instead of under it, whoever
  // starts them passes --modsim-log FILE and --clock-offset SECONDS, and asks
  // with --print-module-count how many modules modsim is to play.
  bool beside_modsim = false;
  const char* more_usage = "";  // the usage of those options
};

// The usage text, as --help prints it.
std::string Usage(const ProgramOptions& program);

struct ReadOptions {
  enum class Outcome { Run, Help, Bad };
  Outcome outcome = Outcome::Run;
  Options options;      // as far as they were read
  std::string problem;  // what is wrong, when Bad
};

// Reads the arguments after the program's name. Reading stops at the first
// bad or unknown option (Bad) and at --help (Help).
ReadOptions Read(const ProgramOptions& program, const std::vector<std::string>& arguments);

// Reads argv[1..]. Prints the usage and exits with 2 on a bad or unknown
// option, with 0 after --help. With --print-module-count, prints the
// number of modules modsim is to play (0 for --help, which runs none) and
// exits with 0.
Options ParseOptions(const ProgramOptions& program, int argc, char** argv);

// A storm program's main(): runs `run`; an exception that ends it is said
// on standard error after `program`, and the program ends with status 1.
template <class Run>
int RunSayingWhatFailed(const char* program, const Run& run) {
  try {
    return run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program, error.what());
    return 1;
  }
}

}  // namespace vorlanth::storm
