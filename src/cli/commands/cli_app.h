// vorlanth-cli's command line: reads the arguments (UTF-8), runs the command
// and returns the exit status. Never throws.
#pragma once

#include <string>
#include <vector>

#include "cli/commands/commands.h"

namespace vorlanth::cli {

// `arguments` are the program's arguments after its name. `console.diagnostics`
// is set here when -v is given (time-stamped lines on `console.err`).
int RunCli(const std::vector<std::string>& arguments, Console console);

}  // namespace vorlanth::cli
