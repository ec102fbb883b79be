// vorlanth-cli watch --textfile as node_exporter's textfile collector reads
// it: the real exporter, on loopback inside the suite's private namespace,
// serves every vorlanth_ series of the file.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <set>

#include "cli_run.h"
#include "net/udp_server.h"
#include "support/child_process.h"

namespace vorlanth::cli {
namespace {

using testing::CliEndToEndTest;
using testing::CliRun;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kNodeExporter = "/usr/bin/prometheus-node-exporter";
constexpr int kExporterPort = 19100;

// The body of GET /metrics from the exporter on loopback, once its port
// takes connections (within 10 s); empty when it never does.
std::string ScrapeMetrics() {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const int connection = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kExporterPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(connection, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
      const std::string request = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
      EXPECT_EQ(::send(connection, request.data(), request.size(), 0),
                static_cast<ssize_t>(request.size()));
      std::string response;
      char buffer[65536];
      for (ssize_t got; (got = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) {
        response.append(buffer, static_cast<std::size_t>(got));
      }
      ::close(connection);
      const std::size_t body = response.find("\r\n\r\n");
      return body == std::string::npos ? std::string() : response.substr(body + 4);
    }
    ::close(connection);
    if (std::chrono::steady_clock::now() > give_up) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The metric names of a text exposition's samples.
std::set<std::string> SampleNames(const std::string& text) {
  std::set<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    names.insert(line.substr(0, line.find_first_of("{ ")));
  }
  return names;
}

std::set<std::string> FamiliesWithHelp(const std::string& text) {
  std::set<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("# HELP ")) continue;
    names.insert(line.substr(7, line.find(' ', 7) - 7));
  }
  return names;
}

TEST_F(CliEndToEndTest, NodeExportersTextfileCollectorServesEveryVorlanthSeries) {
  // Module 2's name needs every escape a label value has.
  StartModsim({"--count", "1", "--module", "name=a\"b\\c"});
  const std::string plan = Write("plan.csv",
                                 "id,ntp\n"
                                 "02:4D:53:00:00:01,10.0.0.5\n"
                                 "02:4D:53:00:00:02,\n"
                                 "02:4D:53:00:00:09,\n");
  const std::string textfile = PathOf("vorlanth.prom");
  const CliRun run = testing::Cli({"watch", "--once", "--plan", plan, "--textfile", textfile});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  const std::string file = Read(textfile);
  EXPECT_THAT(file, Not(HasSubstr("\r")));
  EXPECT_FALSE(file.starts_with("\xEF\xBB\xBF"));
  // Every family the file has is one the exporter must serve.
  const std::set<std::string> families = FamiliesWithHelp(file);
  for (const char* name :
       {"vorlanth_search_success", "vorlanth_search_duration_seconds", "vorlanth_modules",
        "vorlanth_module_info", "vorlanth_module_up", "vorlanth_module_last_seen_timestamp_seconds",
        "vorlanth_module_differs_from_plan", "vorlanth_changes_total",
        "vorlanth_ntp_server_answers"}) {
    EXPECT_TRUE(families.contains(name)) << name << '\n' << file;
  }

  const pid_t exporter = vorlanth::testing::Spawn(
      {kNodeExporter, "--web.listen-address=127.0.0.1:" + std::to_string(kExporterPort),
       "--collector.disable-defaults", "--collector.textfile",
       "--collector.textfile.directory=" + std::filesystem::path(textfile).parent_path().string()},
      PathOf("exporter.err"));
  const std::string served = ScrapeMetrics();
  ::kill(exporter, SIGTERM);
  vorlanth::testing::WaitForExit(exporter);
  ASSERT_FALSE(served.empty()) << Read(PathOf("exporter.err"));

  EXPECT_THAT(served, HasSubstr("node_textfile_scrape_error 0")) << Read(PathOf("exporter.err"));
  const std::set<std::string> names = SampleNames(served);
  for (const std::string& name : SampleNames(file)) {
    EXPECT_TRUE(names.contains(name)) << name << " is not served";
  }
  for (const char* sample : {
           "vorlanth_search_success 1",
           "vorlanth_modules 2",
           R"(vorlanth_module_up{id="02:4D:53:00:00:01",mac="06:4D:53:00:00:01"} 1)",
           // A planned module no round found is down, not missing.
           R"(vorlanth_module_up{id="02:4D:53:00:00:09",mac=""} 0)",
           R"(vorlanth_module_differs_from_plan{field="ntp",id="02:4D:53:00:00:01",)",
           R"(name="a\"b\\c")",
           R"(vorlanth_changes_total{by="other"} 0)",
           R"(vorlanth_changes_total{by="vorlanth"} 0)",
           // Nothing serves time in the namespace.
           R"(vorlanth_ntp_server_answers{server="10.0.0.69",state="no answer"} 0)",
       }) {
    EXPECT_THAT(served, HasSubstr(sample)) << served;
  }
}

TEST_F(CliEndToEndTest, ATextfileAfterARoundThatCannotSearchSaysSo) {
  StartModsim({"--count", "1"});
  const std::string textfile = PathOf("vorlanth.prom");
  UdpServer other;
  other.Open();
  const CliRun run = testing::Cli({"watch", "--once", "--textfile", textfile});
  EXPECT_EQ(run.status, kExitSocketError);
  const std::string file = Read(textfile);
  EXPECT_THAT(file, HasSubstr("\nvorlanth_search_success 0\n"));
  // No round has searched yet: no time of one.
  EXPECT_THAT(file, Not(HasSubstr("\nvorlanth_search_last_success_timestamp_seconds ")));
  // Written beside and renamed: nothing partial is left in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(""))) {
    EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".partial-")));
  }
}

}  // namespace
}  // namespace vorlanth::cli
