// vorlanth_cli_bench: vorlanth-cli against large simulated sites, for the
// figures in docs/performance.md.
//
//   vorlanth_cli_bench [--modules N] [--searches N] [--runs N] [--cli PATH]
//   vorlanth_cli_bench --drops N [--runs N] [--cli PATH]
//   vorlanth_cli_bench --scaling N,N,... [--runs N] [--apply-runs N] [--cli PATH]
//   vorlanth_cli_bench --plan-memory ROWS [--modules N] [--runs N] [--cli PATH]
//
// 1. modsim plays N modules (default 1,000) that all answer every broadcast
//    at once; `search` runs --searches times (default 20) and each run's
//    count of distinct modules found is reported.
// 2. The vorlanth-cli program applies a plan that changes every module of a
//    site, then a plan of the modules it changed (nothing left to change);
//    wall time of each whole run, from start to exit, beside the CPU time
//    the program itself used (user + system, from wait4) and the CPU time
//    modsim used meanwhile, the outcomes from its report, and the most
//    repeated configure requests in any 200 ms and any 1 s. Those are
//    counted by when the kernel queued them for modsim, which on loopback is
//    inside the program's send: modsim's own stamps, when it read them, add
//    however long it was busy before (they are counted too, for
//    comparison). The spacing of each exchange's repeats and the span of the
//    twelve sends of an exchange that got no answer, likewise. Two sites: 100
//    modules of which 30 never answer a configure, and 1,000 modules that all
//    do. Repeated --runs times (default 5), each on a fresh modsim.
//
// --drops N runs instead, against a site of N modules, `apply PLAN`,
// `apply --dry-run PLAN` and `check PLAN` of a plan that changes every
// module, each --runs times on a fresh modsim, and prints the namespace's
// RcvbufErrors before and after each run and the most drops the kernel
// counted on the program's socket while it ran (/proc/net/udp, port 60000):
// datagrams lost because the program did not read its socket; and those on
// modsim's sockets, which RcvbufErrors counts too.
// --scaling measures instead how the program's CPU time (user + system,
// from wait4) grows with the site: at each size modsim plays that many
// modules and the program runs `apply --dry-run`, `check PLAN` (--runs
// times each) and `apply` (--apply-runs times, default 1) of a plan that
// changes every one, each run on a fresh site, round by round over the
// sizes. The site is one whose every
// answer reaches the program, as on a LAN: its modules are played by four
// modsims sharing the port (modsim --share-port), as modules answer from
// hosts of their own, since one modsim cannot send twelve searches'
// answers of 40,000 modules within the search's 2.2 s; and they answer
// each request spread in time (modsim --spread) at one rate at every size,
// 40,000 within 180 ms, rather than in one burst, which would overflow any
// receive buffer the kernel grants. Each run counts the answers the kernel
// dropped for want of receive buffer (RcvbufErrors) and those the modules
// sent; for the dry run and the check, every module
// answers each of the search's twelve requests once. Per command it prints
// each size's min / median / max, whether every answer reached the program
// in every run, the straight line through the medians (least squares of
// the relative deviations) and each size's deviation from it in per cent.
//
// --plan-memory measures what a plan of ROWS lines (the first N of them,
// default 1,000, modules modsim plays, the rest IDs no module has) costs the
// program in memory: the most resident memory (wait4's ru_maxrss) of
// `apply --dry-run` of it, less that of a plan of one line against the same
// site, per row; --runs times, min / median / max.
//
// --cli applies with another build of the program (default: this build's),
// so that two builds are measured with one bench and one modsim; the
// searches of part 1 always run this build's code, in the bench's process.
//
// It enters a private loopback-only network namespace itself. Exit status 1
// when a search missed a module or an apply did not end as planned; it never
// judges timing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands/cli_app.h"
#include "cli/plan/csv.h"
#include "engine/module_id.h"
#include "protocol/module_frame.h"
#include "support/child_process.h"
#include "support/modsim_process.h"
#include "support/private_network.h"
#include "support/sliding_window.h"
#include "support/udp_sockets.h"

namespace vorlanth::cli {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int modules = 1000;
  int searches = 20;
  int runs = 5;
  int drops = 0;  // the site of the drop runs; none: the other parts
  int apply_runs = 1;
  std::vector<int> scaling;  // sizes; empty: the default benchmark
  int plan_memory = 0;       // rows; 0: the default benchmark
  std::string cli = VORLANTH_CLI_PATH;
};

std::vector<int> SizesOf(const std::string& list) {
  std::vector<int> sizes;
  std::istringstream items(list);
  for (std::string item; std::getline(items, item, ',');) sizes.push_back(std::atoi(item.c_str()));
  return sizes;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (option == "--cli")
      options.cli = argv[i + 1];
    else if (option == "--modules")
      options.modules = value;
    else if (option == "--searches")
      options.searches = value;
    else if (option == "--runs")
      options.runs = value;
    else if (option == "--drops")
      options.drops = value;
    else if (option == "--apply-runs")
      options.apply_runs = value;
    else if (option == "--plan-memory")
      options.plan_memory = value;
    else if (option == "--scaling")
      options.scaling = SizesOf(argv[i + 1]);
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      std::exit(2);
    }
  }
  return options;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Milliseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

// The exit status of `child` (-1 unless it exited), waited for; `cpu_ms`
// gets the CPU time it used, user and system.
int WaitForExitCounting(pid_t child, double& cpu_ms) {
  int status = 0;
  rusage usage{};
  cpu_ms = 0;
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
  cpu_ms = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  return WEXITSTATUS(status);
}

// CPU time, user and system, that process `pid` has used so far
// (/proc/PID/stat, fields 14 and 15); 0 when it cannot be read.
double ProcessCpuMilliseconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The command name, in parentheses, may hold spaces: count from after it.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n >= 14) ticks += std::stod(field);
  }
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// When a request was sent: when the kernel queued it for modsim, or when
// modsim read it.
using RequestTime = double testing::ModsimRequest::*;
constexpr RequestTime kQueued = &testing::ModsimRequest::queued;
constexpr RequestTime kRead = &testing::ModsimRequest::time;

// The most repeated configure requests (a configure modsim has had before,
// byte for byte) less than `span` seconds apart by `stamp`.
std::size_t MostRepeatsWithin(const std::vector<testing::ModsimRequest>& requests, double span,
                              RequestTime stamp) {
  std::set<std::vector<std::uint8_t>> seen;
  std::vector<double> repeats;
  for (const auto& request : requests) {
    if (request.command != CMD_CONFIGURE) continue;
    if (!seen.insert(request.bytes).second) repeats.push_back(request.*stamp);
  }
  std::sort(repeats.begin(), repeats.end());
  return testing::MostWithin(repeats, span);
}

// Each configure request's send times, by when the kernel queued them.
std::map<std::vector<std::uint8_t>, std::vector<double>> SendsOfEachRequest(
    const std::vector<testing::ModsimRequest>& requests) {
  std::map<std::vector<std::uint8_t>, std::vector<double>> sends;
  for (const auto& request : requests) {
    if (request.command == CMD_CONFIGURE) sends[request.bytes].push_back(request.queued);
  }
  return sends;
}

// "min-max ms (median M)" of `values`, in milliseconds.
std::string RangeText(std::vector<double> values) {
  if (values.empty()) return "none";
  std::sort(values.begin(), values.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.2f-%.2f ms (median %.2f)", values.front() * 1000,
                values.back() * 1000, values[values.size() / 2] * 1000);
  return text;
}

// The spacing of each exchange's repeats, and the span from the first to
// the last of the twelve sends of each exchange that got no answer.
void PrintExchangeTiming(const char* site, int run,
                         const std::vector<testing::ModsimRequest>& requests) {
  std::vector<double> spacing;
  std::vector<double> unanswered_spans;
  for (const auto& [request, times] : SendsOfEachRequest(requests)) {
    for (std::size_t k = 1; k < times.size(); ++k) spacing.push_back(times[k] - times[k - 1]);
    if (times.size() == 12) unanswered_spans.push_back(times.back() - times.front());
  }
  std::printf("%s, run %d: repeats of one exchange %s apart; twelve sends over %s\n", site, run,
              RangeText(spacing).c_str(), RangeText(unanswered_spans).c_str());
}

// What one run of the program cost.
struct RunCost {
  double wall_ms = 0;
  double cpu_ms = 0;         // the program's own
  double modsim_cpu_ms = 0;  // modsim's over the same span
};

// Distinct modules of one `search --format csv`, run in this process.
std::size_t SearchOnce(double& milliseconds) {
  std::ostringstream out;
  std::ostringstream err;
  Console console{out, err, Language::English, false, false, {}, kToolPort};
  const auto start = Clock::now();
  RunCli({"search", "--format", "csv"}, console);
  milliseconds = MillisecondsSince(start);
  std::set<std::string> ids;
  const CsvDocument document = ReadCsv(out.str());
  for (std::size_t i = 1; i < document.records.size(); ++i) {
    ids.insert(document.records[i].fields.at(0));
  }
  return ids.size();
}

// Datagrams this namespace's kernel dropped for want of receive buffer
// (/proc/net/snmp, Udp RcvbufErrors).
long ReceiveBufferErrors() {
  std::ifstream snmp("/proc/net/snmp");
  std::string header;
  std::string values;
  while (std::getline(snmp, header) && std::getline(snmp, values)) {
    if (!header.starts_with("Udp:")) continue;
    std::istringstream names(header);
    std::istringstream numbers(values);
    std::string name;
    std::string number;
    while (names >> name && numbers >> number) {
      if (name == "RcvbufErrors") return std::stol(number);
    }
  }
  return -1;
}

bool Searches(const Options& options) {
  const testing::ModsimProcess modsim(VORLANTH_MODSIM_PATH,
                                      {"--count", std::to_string(options.modules)});
  int complete = 0;
  double slowest = 0;
  const long drops_before = ReceiveBufferErrors();
  for (int n = 1; n <= options.searches; ++n) {
    double milliseconds = 0;
    const std::size_t found = SearchOnce(milliseconds);
    slowest = std::max(slowest, milliseconds);
    complete += found == static_cast<std::size_t>(options.modules) ? 1 : 0;
    std::printf("search %2d: %zu of %d found in %.1f ms\n", n, found, options.modules,
                milliseconds);
  }
  std::printf(
      "searches: %d of %d found all %d modules (slowest %.1f ms); RcvbufErrors %ld -> %ld\n",
      complete, options.searches, options.modules, slowest, drops_before, ReceiveBufferErrors());
  return complete == options.searches;
}

// Module n's ID as modsim gives it (n below 65,536); past that, IDs no
// module has.
std::string IdText(int n) {
  return ModuleIdText({0x02, 0x4D, 0x53, static_cast<std::uint8_t>(n >> 16),
                       static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
}

std::string PlanLine(int n) {
  return IdText(n) + ",,站台钟" + std::to_string(n) + ",10." + std::to_string(1 + (n >> 16)) + "." +
         std::to_string((n >> 8) & 0xFF) + "." + std::to_string(n & 0xFF) + ",,,,3000\r\n";
}

constexpr const char* kPlanHeader = "id,mac,name,ip,mask,gateway,ntp,interval\r\n";

// Runs the program's `apply` of `plan` against the modsim `modsim` and
// returns what it cost; `outcomes` counts the report's outcome column,
// `changed` collects the lines of the modules it changed.
RunCost ApplyOnce(const std::string& cli, const std::string& directory, const std::string& plan,
                  pid_t modsim, std::map<std::string, int>& outcomes,
                  std::set<std::string>& changed, int& status) {
  const std::string report = directory + "/report.csv";
  RunCost cost;
  const double modsim_before = ProcessCpuMilliseconds(modsim);
  const auto start = Clock::now();
  const pid_t child =
      testing::Spawn({cli, "apply", plan, "--report", report}, directory + "/apply.err");
  status = WaitForExitCounting(child, cost.cpu_ms);
  cost.wall_ms = MillisecondsSince(start);
  cost.modsim_cpu_ms = ProcessCpuMilliseconds(modsim) - modsim_before;
  std::ifstream file(report, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  const CsvDocument document = ReadCsv(bytes);
  for (std::size_t i = 1; i < document.records.size(); ++i) {
    const auto& fields = document.records[i].fields;
    ++outcomes[fields.at(1)];
    if (fields.at(1) == "changed") changed.insert(fields.at(0));
  }
  return cost;
}

// A site of `modules` modules, the last `deaf` of which answer searches but
// never a configure.
struct Site {
  const char* name;
  int modules;
  int deaf;
};

bool Applies(const Site& site, const Options& options) {
  const std::string directory =
      (std::filesystem::temp_directory_path() / ("vorlanth-cli-bench-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(directory);
  std::string plan = kPlanHeader;
  for (int n = 1; n <= site.modules; ++n) plan += PlanLine(n);
  std::ofstream(directory + "/plan.csv", std::ios::binary) << plan;
  std::vector<std::string> modsim_args = {"--count", std::to_string(site.modules - site.deaf)};
  for (int n = 0; n < site.deaf; ++n)
    modsim_args.insert(modsim_args.end(), {"--module", "searchonly"});

  bool as_planned = true;
  double worst_first = 0;
  double worst_again = 0;
  for (int run = 1; run <= options.runs; ++run) {
    const testing::ModsimProcess modsim(VORLANTH_MODSIM_PATH, modsim_args);
    std::map<std::string, int> first;
    std::map<std::string, int> again;
    std::set<std::string> changed;
    std::set<std::string> changed_again;
    int first_status = 0;
    int again_status = 0;
    const RunCost first_run = ApplyOnce(options.cli, directory, directory + "/plan.csv",
                                        modsim.Pid(), first, changed, first_status);
    std::string applied = kPlanHeader;
    for (int n = 1; n <= site.modules; ++n) {
      if (changed.contains(IdText(n))) applied += PlanLine(n);
    }
    std::ofstream(directory + "/applied.csv", std::ios::binary) << applied;
    const RunCost again_run = ApplyOnce(options.cli, directory, directory + "/applied.csv",
                                        modsim.Pid(), again, changed_again, again_status);
    worst_first = std::max(worst_first, first_run.wall_ms);
    worst_again = std::max(worst_again, again_run.wall_ms);
    std::printf(
        "%s, run %d: %.1f ms, CPU %.1f ms, modsim CPU %.1f ms (exit %d, changed %d, timeout %d); "
        "again %.1f ms, CPU %.1f ms, modsim CPU %.1f ms (exit %d, unchanged %d)\n",
        site.name, run, first_run.wall_ms, first_run.cpu_ms, first_run.modsim_cpu_ms, first_status,
        first["changed"], first["timeout"], again_run.wall_ms, again_run.cpu_ms,
        again_run.modsim_cpu_ms, again_status, again["unchanged"]);
    const auto requests = modsim.Requests();
    std::printf(
        "%s, run %d: most repeated configure requests in any 200 ms %zu, in any 1 s %zu (by "
        "modsim's reading: %zu, %zu)\n",
        site.name, run, MostRepeatsWithin(requests, 0.2, kQueued),
        MostRepeatsWithin(requests, 1.0, kQueued), MostRepeatsWithin(requests, 0.2, kRead),
        MostRepeatsWithin(requests, 1.0, kRead));
    if (site.deaf > 0) PrintExchangeTiming(site.name, run, requests);
    const int answering = site.modules - site.deaf;
    as_planned = as_planned && first_status == (site.deaf > 0 ? 1 : 0) &&
                 first["changed"] == answering && first["timeout"] == site.deaf &&
                 again_status == 0 && again["unchanged"] == answering;
  }
  std::printf("%s: slowest apply %.1f ms; the changed modules' plan again: slowest %.1f ms\n",
              site.name, worst_first, worst_again);
  std::filesystem::remove_all(directory);
  return as_planned;
}

// Drops the kernel has counted on each UDP socket of this namespace
// (/proc/net/udp, its last column), by local port.
std::map<unsigned, long> DropsByPort() {
  std::map<unsigned, long> drops;
  for (const testing::UdpSocketRow& row : testing::UdpSocketsOfNamespace()) {
    drops[row.local_port] = row.drops;
  }
  return drops;
}

// Runs `command` to its end, watching the drops on every socket; returns
// its exit status (-1 unless it exited), `drops` the most seen on each
// port.
int RunWatchingDrops(const std::vector<std::string>& command, const std::string& error_path,
                     std::map<unsigned, long>& drops) {
  const pid_t child = testing::Spawn(command, error_path);
  drops.clear();
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0) return -1;
    for (const auto& [port, count] : DropsByPort()) drops[port] = std::max(drops[port], count);
    usleep(10'000);
  }
}

// The namespace's RcvbufErrors and the socket's drops around `apply`,
// `apply --dry-run` and `check` of a plan changing every module of a site
// of options.drops modules.
void DropRuns(const Options& options) {
  const std::string directory =
      (std::filesystem::temp_directory_path() / ("vorlanth-cli-drops-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(directory);
  std::string plan = kPlanHeader;
  for (int n = 1; n <= options.drops; ++n) plan += PlanLine(n);
  const std::string plan_path = directory + "/plan.csv";
  std::ofstream(plan_path, std::ios::binary) << plan;
  const std::string report = directory + "/report.csv";
  const std::vector<std::pair<const char*, std::vector<std::string>>> commands = {
      {"apply", {options.cli, "apply", plan_path, "--report", report}},
      {"apply --dry-run", {options.cli, "apply", "--dry-run", plan_path, "--report", report}},
      {"check", {options.cli, "check", plan_path, "-o", directory + "/check.csv"}},
  };
  for (const auto& [name, command] : commands) {
    for (int run = 1; run <= options.runs; ++run) {
      const testing::ModsimProcess modsim(VORLANTH_MODSIM_PATH,
                                          {"--count", std::to_string(options.drops)});
      const long before = ReceiveBufferErrors();
      const auto start = Clock::now();
      std::map<unsigned, long> drops;
      const int status = RunWatchingDrops(command, directory + "/run.err", drops);
      long elsewhere = 0;
      for (const auto& [port, count] : drops) elsewhere += port == kToolPort ? 0 : count;
      std::printf(
          "%d modules, %s, run %d: exit %d, %.1f s; RcvbufErrors %ld -> %ld; drops on port %u "
          "%ld, on modsim's sockets %ld\n",
          options.drops, name, run, status, MillisecondsSince(start) / 1000, before,
          ReceiveBufferErrors(), kToolPort, drops.contains(kToolPort) ? drops[kToolPort] : -1,
          elsewhere);
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(directory);
}

// The CPU time, user and system, of one run of `cli` with `args`, its
// standard output dropped and its standard error in `error_path`; -1 when
// it did not exit.
double CpuOfRun(const std::string& cli, const std::vector<std::string>& args,
                const std::string& error_path, int& status) {
  std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/null", cli};
  command.insert(command.end(), args.begin(), args.end());
  double cpu_ms = 0;
  status = WaitForExitCounting(testing::Spawn(command, error_path), cpu_ms);
  return status < 0 ? -1 : cpu_ms;
}

// The straight line y = offset + slope * x through the points that makes
// the sum of the squared relative deviations least (each point weighed by
// 1 / y^2), and each point's deviation from it in per cent. CPU times
// spread in proportion to their size, so the plain least squares would let
// the largest size alone place the line and judge the smallest against an
// offset it never set.
struct StraightLine {
  double offset = 0;
  double slope = 0;
  std::vector<double> deviation_percent;
};
StraightLine FitStraightLine(const std::vector<double>& x, const std::vector<double>& y) {
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double w = y[i] == 0 ? 0 : 1 / (y[i] * y[i]);
    sw += w;
    sx += w * x[i];
    sy += w * y[i];
    sxx += w * x[i] * x[i];
    sxy += w * x[i] * y[i];
  }
  StraightLine line;
  const double denominator = sw * sxx - sx * sx;
  line.slope = denominator == 0 ? 0 : (sw * sxy - sx * sy) / denominator;
  line.offset = sw == 0 ? 0 : (sy - line.slope * sx) / sw;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double fitted = line.offset + line.slope * x[i];
    line.deviation_percent.push_back(fitted == 0 ? 0 : (y[i] - fitted) / fitted * 100);
  }
  return line;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// A --scaling site is played by this many modsims sharing the port, each
// its share of the modules: one modsim alone cannot send the twelve
// searches' answers of 40,000 modules within a search's 2.2 s.
constexpr int kModsims = 4;
// The site's modules answer each request at this rate, in answers a
// millisecond, at every size: 40,000 modules within 180 ms, before the
// next request. At one rate the program wakes about as often per answer at
// every size, so the straight line in the modules is a fair figure.
constexpr int kAnswersPerMs = 40000 / 180;

// A --scaling site of `modules` modules: kModsims modsims, numbered on
// from each other, on one port, their answers spread at kAnswersPerMs.
class ScalingSite {
 public:
  explicit ScalingSite(int modules) {
    const std::string spread_ms = std::to_string(std::max(1, modules / kAnswersPerMs));
    for (int k = 0, first = 1; k < kModsims; ++k) {
      const int count = modules / kModsims + (k < modules % kModsims ? 1 : 0);
      if (count == 0) continue;
      modsims_.push_back(std::make_unique<testing::ModsimProcess>(
          VORLANTH_MODSIM_PATH,
          std::vector<std::string>{"--share-port", "--spread", spread_ms, "--first-number",
                                   std::to_string(first), "--count", std::to_string(count)}));
      first += count;
    }
  }
  // The answers the modules have sent.
  std::size_t Answers() const {
    std::size_t answers = 0;
    for (const auto& modsim : modsims_) answers += modsim->Replies().size();
    return answers;
  }

 private:
  std::vector<std::unique_ptr<testing::ModsimProcess>> modsims_;
};

// One command's CPU times at each size.
struct Scaling {
  const char* command;
  // Answers each run's modules send at each size, per module; 0: not known
  // beforehand (apply's configure replies and its search after them).
  int answers_per_module = 0;
  std::vector<std::vector<double>> cpu_ms;  // per size, one per run
  // Per size: whether every run's every answer reached the program (none
  // dropped, as many sent as asked for), and the answers of the runs.
  std::vector<bool> all_reached;
  std::vector<std::vector<double>> answers;

  // The lists of `sizes` sizes, empty.
  void Size(std::size_t sizes) {
    cpu_ms.assign(sizes, {});
    all_reached.assign(sizes, true);
    answers.assign(sizes, {});
  }

  // One run at size `size` (its index), against a fresh site of `modules`
  // modules.
  void Run(const std::string& cli, const std::vector<std::string>& args, std::size_t size,
           int modules, const std::string& error_path, int& status) {
    const ScalingSite site(modules);
    const long drops_before = ReceiveBufferErrors();
    cpu_ms[size].push_back(CpuOfRun(cli, args, error_path, status));
    // The answers to the last request may leave up to the spread after the
    // program's end, and modsim logs each a moment after it left.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long dropped = ReceiveBufferErrors() - drops_before;
    const std::size_t sent = site.Answers();
    answers[size].push_back(static_cast<double>(sent));
    const bool as_asked =
        answers_per_module == 0 ||
        sent == static_cast<std::size_t>(answers_per_module) * static_cast<std::size_t>(modules);
    all_reached[size] = all_reached[size] && dropped == 0 && as_asked;
    if (dropped != 0 || !as_asked) {
      std::printf("  %s, %d modules: %ld answers dropped, %zu sent\n", command, modules, dropped,
                  sent);
    }
  }
};

void PrintScaling(const Scaling& scaling, const std::vector<int>& sizes) {
  std::vector<double> x;
  std::vector<double> medians;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    x.push_back(sizes[i]);
    medians.push_back(Median(scaling.cpu_ms[i]));
  }
  const StraightLine line = FitStraightLine(x, medians);
  std::printf("%s: CPU ms = %.1f + %.4f per module\n", scaling.command, line.offset, line.slope);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const auto& runs = scaling.cpu_ms[i];
    std::printf(
        "  %6d modules: min %8.1f  median %8.1f  max %8.1f ms (%zu runs)  line %8.1f  %+6.1f %%"
        "  (answers: median %.0f, %s)\n",
        sizes[i], *std::min_element(runs.begin(), runs.end()), medians[i],
        *std::max_element(runs.begin(), runs.end()), runs.size(), line.offset + line.slope * x[i],
        line.deviation_percent[i], Median(scaling.answers[i]),
        scaling.all_reached[i] ? "every one reached the program" : "NOT ALL REACHED THE PROGRAM");
  }
}

bool Scales(const Options& options) {
  const std::string directory =
      (std::filesystem::temp_directory_path() / ("vorlanth-cli-bench-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(directory);
  const std::string errors = directory + "/cli.err";
  const std::vector<int>& sizes = options.scaling;
  std::vector<std::string> plan_files;
  for (const int size : sizes) {
    std::string plan = kPlanHeader;
    for (int n = 1; n <= size; ++n) plan += PlanLine(n);
    plan_files.push_back(directory + "/plan" + std::to_string(size) + ".csv");
    std::ofstream(plan_files.back(), std::ios::binary) << plan;
  }
  // The search's twelve requests, each answered once by every module.
  Scaling dry_run{"apply --dry-run", 12, {}, {}, {}};
  Scaling check{"check PLAN", 12, {}, {}, {}};
  Scaling apply{"apply", 0, {}, {}, {}};
  for (Scaling* scaling : {&dry_run, &check, &apply}) scaling->Size(sizes.size());
  bool as_planned = true;
  // Round by round over every size, so that a load on the machine that
  // changes meanwhile moves every size alike.
  for (int round = 1; round <= std::max(options.runs, options.apply_runs); ++round) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const std::string& plan_file = plan_files[i];
      int status = 0;
      if (round <= options.runs) {
        dry_run.Run(options.cli, {"apply", "--dry-run", plan_file}, i, sizes[i], errors, status);
        as_planned = as_planned && status == 0;
        check.Run(options.cli, {"check", plan_file}, i, sizes[i], errors, status);
        // Every line warns of a gateway outside the planned subnet.
        as_planned = as_planned && status == 1;
      }
      if (round <= options.apply_runs) {
        apply.Run(options.cli, {"apply", plan_file}, i, sizes[i], errors, status);
        as_planned = as_planned && status == 0;
      }
    }
    std::printf("round %d of every size done%s\n", round, as_planned ? "" : ", NOT AS PLANNED");
    std::fflush(stdout);
  }
  for (const Scaling* scaling : {&dry_run, &check, &apply}) PrintScaling(*scaling, options.scaling);
  std::filesystem::remove_all(directory);
  return as_planned;
}

// The most resident memory of one run, in kilobytes (wait4's ru_maxrss).
long MaxResidentOfRun(const std::string& cli, const std::vector<std::string>& args,
                      const std::string& error_path, int& status) {
  std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/null", cli};
  command.insert(command.end(), args.begin(), args.end());
  const pid_t child = testing::Spawn(command, error_path);
  int wait_status = 0;
  rusage usage{};
  status = wait4(child, &wait_status, 0, &usage) == child && WIFEXITED(wait_status)
               ? WEXITSTATUS(wait_status)
               : -1;
  return usage.ru_maxrss;
}

bool MeasuresPlanMemory(const Options& options) {
  const std::string directory =
      (std::filesystem::temp_directory_path() / ("vorlanth-cli-bench-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(directory);
  const std::string big = directory + "/plan.csv";
  const std::string one = directory + "/one.csv";
  std::string plan = kPlanHeader;
  for (int n = 1; n <= options.plan_memory; ++n) plan += PlanLine(n);
  std::ofstream(big, std::ios::binary) << plan;
  std::ofstream(one, std::ios::binary) << kPlanHeader + PlanLine(1);
  const testing::ModsimProcess modsim(VORLANTH_MODSIM_PATH,
                                      {"--count", std::to_string(options.modules)});
  const std::string errors = directory + "/cli.err";
  std::vector<double> per_row;
  bool as_planned = true;
  for (int run = 1; run <= options.runs; ++run) {
    int status = 0;
    const long baseline =
        MaxResidentOfRun(options.cli, {"apply", "--dry-run", one}, errors, status);
    const long whole = MaxResidentOfRun(options.cli, {"apply", "--dry-run", big}, errors, status);
    // Rows of modules not found fail.
    as_planned = as_planned && status == (options.plan_memory > options.modules ? 1 : 0);
    per_row.push_back(static_cast<double>(whole - baseline) * 1024.0 / options.plan_memory);
    std::printf("run %d: max RSS %ld KB with one row, %ld KB with %d rows: %.0f bytes a row\n", run,
                baseline, whole, options.plan_memory, per_row.back());
  }
  std::sort(per_row.begin(), per_row.end());
  std::printf("bytes a row over %d rows (%d modules found): min %.0f  median %.0f  max %.0f\n",
              options.plan_memory, options.modules, per_row.front(), Median(per_row),
              per_row.back());
  std::filesystem::remove_all(directory);
  return as_planned;
}

}  // namespace
}  // namespace vorlanth::cli

int main(int argc, char** argv) {
  vorlanth::testing::EnterPrivateNetwork(argc, argv);
  const auto options = vorlanth::cli::ParseOptions(argc, argv);
  if (options.drops > 0) {
    vorlanth::cli::DropRuns(options);
    return 0;
  }
  if (!options.scaling.empty()) return vorlanth::cli::Scales(options) ? 0 : 1;
  if (options.plan_memory > 0) return vorlanth::cli::MeasuresPlanMemory(options) ? 0 : 1;
  bool as_planned = vorlanth::cli::Searches(options);
  for (const vorlanth::cli::Site& site :
       {vorlanth::cli::Site{"100 modules, 30 never answering a configure", 100, 30},
        vorlanth::cli::Site{"1000 modules", 1000, 0}}) {
    as_planned = vorlanth::cli::Applies(site, options) && as_planned;
  }
  return as_planned ? 0 : 1;
}
