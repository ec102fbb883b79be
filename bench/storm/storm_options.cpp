/*
 * Turns a storm program's arguments into Options, or into a message and an exit status. Read does
 * the parsing and neither prints nor exits; ParseOptions acts on the outcome Read hands back, and
 * is where the process may end. The ProgramOptions passed in decide which options are accepted and
 * fill the gaps in the usage text, so programs with different needs share one parser.
 */
#include "storm_options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "protocol/module_frame.h"
#include "ui/device_table.h"

namespace vorlanth::storm {
namespace {

// Puts the decimal `text` in `value`; false, leaving it, unless it is one
// within low..high.
bool ReadNumber(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // No digits leave end at the start, and trailing text as in "12x" leaves it short of the
  // terminator. A number too large for long comes back as LONG_MAX, which the upper limit then
  // refuses.
  if (end == text.c_str() || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

// Puts the decimal fraction `text` in `value`; false, leaving it, unless it
// is a finite one.
bool ReadSeconds(const std::string& text, double& value) {
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // The finite check refuses "inf" and "nan", which strtod accepts, and "1e999", which overflows
  // to infinity. Negative offsets pass.
  if (end == text.c_str() || *end != '\0' || !std::isfinite(seconds)) return false;
  value = seconds;
  return true;
}

std::string BadValue(const std::string& option, const std::string& text) {
  std::string problem = "bad value for ";
  return problem.append(option).append(": ").append(text);
}

}  // namespace

std::string Usage(const ProgramOptions& program) {
  using std::to_string;
  // Quoting a default-constructed Options keeps the printed defaults in step with the struct;
  // modules is -1 there, so its defaults come from the constants instead.
  const Options defaults;
  const std::string command = "usage: " + std::string(program.command) + " ";
  std::string usage = command + "[--searches N] [--modules N] [--rss-after N] [--flood RATE]\n";
  // Pads the second line to the width of the first one's prefix: 22 spaces when the command is
  // "vorlanth_storm".
  usage += std::string(command.size(), ' ') + "[--no-probe] [--check] [--verbose]\n";
  usage += "  --searches N   searches in a row (default " + to_string(defaults.searches) + ")\n";
  usage += "  --modules N    simulated modules, 0.." + to_string(ui::DeviceTable::kMaxRecords) +
           " (default " + to_string(kDefaultModules) + "; " +
           to_string(kDefaultModulesUnderAFlood) + " with --flood)\n";
  usage += "  --rss-after N  also report the " + std::string(program.memory) +
           " after search N (default " + to_string(defaults.rss_after) + ")\n";
  usage += "  --flood RATE   junk datagrams per second sent to port " + to_string(kToolPort) + " " +
           program.flood + "\n";
  usage +=
      "  --no-probe     run no probe timer (for the UI thread's CPU time without it)\n"
      "  --check        exit 1 unless every search found every module and nothing else\n"
      "  --verbose      one line per search\n";
  // more_usage is appended as it is, so it must not be null and has to bring its own line breaks.
  return usage + program.more_usage;
}

ReadOptions Read(const ProgramOptions& program, const std::vector<std::string>& arguments) {
  struct NumberOption {
    const char* name;
    int low;
    int high;
    int Options::*value;
  };
  static constexpr NumberOption kNumberOptions[] = {
      {"--searches", 1, 100000, &Options::searches},
      {"--modules", 0, ui::DeviceTable::kMaxRecords, &Options::modules},
      {"--rss-after", 1, 100000, &Options::rss_after},
      {"--flood", 1, 1000000, &Options::flood_rate},
  };
  ReadOptions read;
  Options& options = read.options;
  const auto bad = [&read](const std::string& problem) {
    read.outcome = ReadOptions::Outcome::Bad;
    read.problem = problem;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    const NumberOption* number = nullptr;
    for (const NumberOption& known : kNumberOptions) {
      // A numeric option that comes last has no value, matches nothing here and ends up in the
      // final else as a missing value.
      if (has_value && option == known.name) number = &known;
    }
    if (number != nullptr) {
      const std::string& text = arguments[++i];
      if (!ReadNumber(text, number->low, number->high, options.*number->value)) {
        bad(BadValue(option, text));
        return read;
      }
    } else if (option == "--check") {
      options.check = true;
    } else if (option == "--no-probe") {
      options.probe = false;
    } else if (option == "--verbose") {
      options.verbose = true;
    } else if (option == "--help") {
      // Options read before --help are kept, since ParseOptions looks at print_module_count to
      // choose what to print.
      read.outcome = ReadOptions::Outcome::Help;
      return read;
    } else if (program.beside_modsim && has_value && option == "--modsim-log") {
      options.modsim_log = arguments[++i];
    } else if (program.beside_modsim && has_value && option == "--clock-offset") {
      const std::string& text = arguments[++i];
      if (!ReadSeconds(text, options.modsim_clock_offset_s)) {
        bad(BadValue(option, text));
        return read;
      }
    } else if (program.beside_modsim && option == "--print-module-count") {
      options.print_module_count = true;
    } else {
      bad("unknown option or missing value: " + option);
      return read;
    }
  }
  // Settled after the loop so that the order of --flood and --modules does not matter. "--flood
  // 500" alone gives 4 modules, while an explicit "--modules 0" stays 0.
  if (options.modules < 0) {
    options.modules = options.flood_rate > 0 ? kDefaultModulesUnderAFlood : kDefaultModules;
  }
  if (program.beside_modsim && options.modsim_log.empty() && !options.print_module_count) {
    bad("--modsim-log is required");
  }
  return read;
}

Options ParseOptions(const ProgramOptions& program, int argc, char** argv) {
  const ReadOptions read = Read(program, std::vector<std::string>(argv + 1, argv + argc));
  switch (read.outcome) {
    case ReadOptions::Outcome::Bad:
      // Goes to standard error, so a caller capturing the module count from standard output gets
      // no text mixed into it.
      std::fprintf(stderr, "%s: %s\n%s", program.name, read.problem.c_str(),
                   Usage(program).c_str());
      std::exit(2);
    case ReadOptions::Outcome::Help:
      // The module count then goes without a line break: a Windows
      // program's standard output would end it with a carriage return.
      if (read.options.print_module_count) {
        std::printf("0");
      } else {
        std::fputs(Usage(program).c_str(), stdout);
      }
      std::exit(0);
    case ReadOptions::Outcome::Run:
      break;
  }
  if (read.options.print_module_count) {
    // Read has already settled the default, so the number printed is never the -1 placeholder.
    std::printf("%d", read.options.modules);
    std::exit(0);
  }
  return read.options;
}

}  // namespace vorlanth::storm
