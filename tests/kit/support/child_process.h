// Starting and stopping the helper programs end-to-end tests run.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vorlanth::testing {

// Starts `command` (looked up in PATH when it has no slash), with its
// standard error sent to `error_path` when one is given. Throws
// std::runtime_error when it cannot be started.
pid_t Spawn(const std::vector<std::string>& command, const std::string& error_path = "");

// Waits for the child and returns its exit status (-1 when it was killed).
int WaitForExit(pid_t pid);

// Sends SIGTERM and waits for the child.
void Terminate(pid_t pid);

// Runs `command` to its end; throws std::runtime_error, with what it wrote
// to standard error, unless it exits with status 0.
void RunCommand(const std::vector<std::string>& command);

}  // namespace vorlanth::testing
