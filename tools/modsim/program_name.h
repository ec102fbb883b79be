// The name the program was started by, and how it gives up.
#pragma once

#include <string>

namespace vorlanth::modsim {

// modsim in the build tree, vorlanth-modsim where it is installed; main()
// sets it from argv[0].
extern std::string program_name;

// Says `message` after the program's name on standard error and exits with
// `status`: 2 for a bad command line, 1 for a failure of the system.
[[noreturn]] void Fail(const std::string& message, int status = 2);

}  // namespace vorlanth::modsim
