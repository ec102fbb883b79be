// What the end-to-end suites of vorlanth-cli share: the command run in this
// process, and modsim beside it, inside the private loopback-only network
// namespace the suite's main() enters.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands/cli_app.h"
#include "cli/plan/csv.h"
#include "net/live_exchange.h"
#include "support/modsim_process.h"
#include "support/scratch_folder.h"
#include "support/udp_sockets.h"

namespace vorlanth::cli::testing {

using vorlanth::testing::kModsimPath;
using vorlanth::testing::ModsimProcess;

struct CliRun {
  int status = 0;
  std::string out;
  std::string err;
};

// vorlanth-cli run in this process, as it would run with its output
// redirected.
inline CliRun Cli(const std::vector<std::string>& arguments,
                  Language language = Language::English) {
  std::ostringstream out;
  std::ostringstream err;
  Console console{out, err, language, false, false, {}, kToolPort};
  const int status = RunCli(arguments, console);
  return {status, out.str(), err.str()};
}

class CliEndToEndTest : public ::testing::Test {
 protected:
  // The commands' default journal goes to a scratch folder of its own,
  // never the user's.
  CliEndToEndTest() { ::setenv("XDG_STATE_HOME", state_.Path().c_str(), 1); }
  std::string DefaultJournal() const { return state_.PathOf("vorlanth/journal.jsonl"); }

  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    return folder_.Write(name, bytes);
  }
  static std::string Read(const std::string& path) {
    return vorlanth::testing::ScratchFolder::Read(path);
  }

  void StartModsim(const std::vector<std::string>& args) {
    modsim_.reset();
    modsim_ = std::make_unique<ModsimProcess>(kModsimPath, args);
  }
  // Requests modsim got with command byte `command`, once it has logged at
  // least `expected` of them (it logs each a moment after it arrived), or
  // all it logged within two seconds.
  std::size_t RequestsOf(int command, std::size_t expected) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Nothing expected: give a late one the time to show.
    if (expected == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (;;) {
      std::size_t count = 0;
      for (const auto& request : modsim_->Requests()) count += request.command == command ? 1 : 0;
      if (count >= expected || std::chrono::steady_clock::now() > give_up) return count;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The module records of a `search --format csv`, header left out.
  static std::vector<std::vector<std::string>> SearchRows(const CliRun& run) {
    const CsvDocument document = ReadCsv(run.out);
    EXPECT_FALSE(document.error);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 1; i < document.records.size(); ++i) {
      rows.push_back(document.records[i].fields);
    }
    return rows;
  }

  vorlanth::testing::ScratchFolder folder_{"vorlanth-cli-" + std::to_string(::getpid())};
  vorlanth::testing::ScratchFolder state_{"vorlanth-cli-state-" + std::to_string(::getpid())};
  std::unique_ptr<ModsimProcess> modsim_;
};

// True when a UDP socket of this namespace is bound to port 60000.
inline bool ToolPortBound() {
  const auto sockets = vorlanth::testing::UdpSocketsOfNamespace();
  return std::any_of(
      sockets.begin(), sockets.end(),
      [](const vorlanth::testing::UdpSocketRow& row) { return row.local_port == 60000; });
}

inline constexpr int kSearch = CMD_SEARCH;
inline constexpr int kConfigure = CMD_CONFIGURE;
inline constexpr int kFactoryReset = CMD_FACTORY_RESET;

}  // namespace vorlanth::cli::testing
