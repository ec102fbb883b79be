/*
 * Starts programs with posix_spawnp and collects their exit status with waitpid. Spawn hands back
 * a pid that the caller must pass to WaitForExit or Terminate, which reap the child. RunCommand
 * joins both steps and sends the child's standard error through a temporary file, so that the text
 * can become part of the exception.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vorlanth::testing {

namespace {

std::string Joined(const std::vector<std::string>& command) {
  std::string text;
  for (const auto& part : command) text += (text.empty() ? "" : " ") + part;
  return text;
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& command, const std::string& error_path) {
  // argv points into this copy, which supplies the writable char* that posix_spawnp asks for, so
  // it has to live until the call returns.
  std::vector<std::string> parts = command;
  std::vector<char*> argv;
  argv.reserve(parts.size() + 1);
  for (auto& part : parts) argv.push_back(part.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!error_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t pid = -1;
  const int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) throw std::runtime_error("cannot start " + Joined(command));
  return pid;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  // A child ended by a signal has no exit status, so it gives -1, as does a failed waitpid.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void Terminate(pid_t pid) {
  kill(pid, SIGTERM);
  WaitForExit(pid);
}

void RunCommand(const std::vector<std::string>& command) {
  char error_path[] = "/tmp/command-stderr.XXXXXX";
  const int error_fd = mkstemp(error_path);
  if (error_fd < 0) throw std::runtime_error("mkstemp failed");
  // mkstemp serves to reserve a unique name; the child opens the path itself, through the file
  // action in Spawn.
  close(error_fd);
  const int status = WaitForExit(Spawn(command, error_path));
  std::ifstream error_file(error_path);
  std::ostringstream error_text;
  error_text << error_file.rdbuf();
  std::remove(error_path);
  if (status != 0) {
    throw std::runtime_error(Joined(command) + " failed (" + std::to_string(status) +
                             "): " + error_text.str());
  }
}

}  // namespace vorlanth::testing
