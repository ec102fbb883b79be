/*
 * Starts the simulator with a log and a state file in a folder made for this run, and learns what
 * it did by reading those files as text. The constructor returns only after the log's first line
 * says it is ready. Later queries read and parse the file anew and keep nothing between calls, so
 * a result is a snapshot and the next one may hold more.
 */
#include "support/modsim_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/child_process.h"

namespace vorlanth::testing {
namespace {

// A file that does not exist yet gives an empty list, so the constructor can poll the log before
// modsim has made it.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) lines.push_back(line);
  return lines;
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The value after " key=" up to the next blank; the name, which may hold
// blanks, stands last and runs to the end of the line.
std::string Field(const std::string& line, const std::string& key) {
  // The blank in front keeps a short key from matching the end of a longer one: "t" is not found
  // in "port=5".
  const std::string marker = " " + key + "=";
  const auto start = line.find(marker);
  if (start == std::string::npos) return "";
  const auto value_start = start + marker.size();
  if (key == "name") return line.substr(value_start);
  // For the last field on a line, find returns npos; the length is then more than what remains,
  // and substr stops at the end.
  return line.substr(value_start, line.find(' ', value_start) - value_start);
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  // Takes whole pairs only: "4A1" gives 0x4A, and the odd digit is left out.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

ModsimProcess::ModsimProcess(const std::string& modsim_path, const std::vector<std::string>& args,
                             const std::vector<std::string>& launcher) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/modsim.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  directory_ = pattern;
  log_path_ = directory_ + "/events.log";
  state_path_ = directory_ + "/state.txt";
  error_path_ = directory_ + "/stderr.txt";

  std::vector<std::string> command = launcher;
  command.push_back(modsim_path);
  command.insert(command.end(), args.begin(), args.end());
  command.insert(command.end(), {"--log", log_path_, "--state", state_path_});
  pid_ = Spawn(command, error_path_);

  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const auto lines = LogLines();
    if (!lines.empty() && StartsWith(lines.front(), "ready ")) return;
    int status = 0;
    // With WNOHANG, waitpid returns 0 at once while the child runs and its pid once it has ended,
    // so a failed start is reported without sitting out the ten seconds.
    const bool exited = waitpid(pid_, &status, WNOHANG) == pid_;
    if (exited || std::chrono::steady_clock::now() > give_up) {
      if (exited) pid_ = -1;
      throw std::runtime_error("modsim did not come up: " + ReadAll(error_path_));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ModsimProcess::~ModsimProcess() {
  // The process is ended first, since it may still write into the folder that is removed next.
  if (pid_ > 0) Terminate(pid_);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::string> ModsimProcess::LogLines() const { return ReadLines(log_path_); }

std::vector<ModsimRequest> ModsimProcess::Requests() const {
  std::vector<ModsimRequest> requests;
  for (const auto& line : LogLines()) {
    if (!StartsWith(line, "request ")) continue;
    ModsimRequest request;
    // The number parsers throw on empty text, so a request line without t, queued, cmd or len ends
    // the call with an exception; a missing from or hex just stays empty.
    request.time = std::stod(Field(line, "t"));
    request.queued = std::stod(Field(line, "queued"));
    request.from = Field(line, "from");
    request.command = std::stoi(Field(line, "cmd"), nullptr, 16);
    request.length = std::stoul(Field(line, "len"));
    request.bytes = FromHex(Field(line, "hex"));
    requests.push_back(request);
  }
  return requests;
}

std::vector<ModsimRequest> ModsimProcess::WaitForRequests(std::size_t count,
                                                          std::chrono::milliseconds limit) const {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto requests = Requests();
    // Running out of time is not an error here: the list may then hold fewer than `count`, so
    // callers must check its size.
    if (requests.size() >= count || std::chrono::steady_clock::now() > give_up) return requests;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<std::string> ModsimProcess::Replies() const {
  std::vector<std::string> replies;
  for (const auto& line : LogLines()) {
    if (StartsWith(line, "reply ")) replies.push_back(line);
  }
  return replies;
}

std::vector<std::string> ModsimProcess::StateLines() const { return ReadLines(state_path_); }

std::string ModsimProcess::StateOf(int number, const std::string& key) const {
  // The blank at the end keeps module 1 from matching the line of module 10.
  const std::string prefix = "module " + std::to_string(number) + " ";
  for (const auto& line : StateLines()) {
    if (StartsWith(line, prefix)) return Field(line, key);
  }
  return "";
}

}  // namespace vorlanth::testing
