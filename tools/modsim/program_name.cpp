/*
 * Holds the name that Fail puts before its message on standard error before exiting.
 */
#include "modsim/program_name.h"

#include <cstdlib>
#include <iostream>

namespace vorlanth::modsim {

std::string program_name = "modsim";

[[noreturn]] void Fail(const std::string& message, int status) {
  std::cerr << program_name << ": " << message << '\n';
  std::exit(status);
}

}  // namespace vorlanth::modsim
