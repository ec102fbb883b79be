/*
 * Restarts the test program through unshare in a network namespace of its own, with an environment
 * variable telling the second start that it is already inside. That second start checks that lo is
 * the sole interface and exits otherwise, so EnterPrivateNetwork returns to its caller only from
 * the inner run.
 */
#include "support/private_network.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vorlanth::testing {
namespace {

constexpr const char* kInsideMarker = "VORLANTH_PRIVATE_NETWORK";

// Brings loopback up and routes the limited broadcast address over it, then
// runs the program again with its own arguments.
constexpr const char* kNamespaceSetup =
    "ip link set lo up && "
    "ip route add broadcast 255.255.255.255 dev lo table local && "
    "exec \"$0\" \"$@\"";

}  // namespace

std::vector<std::string> NetworkInterfaces() {
  std::ifstream dev("/proc/net/dev");
  std::vector<std::string> names;
  std::string line;
  // /proc/net/dev opens with two heading lines.
  int header_lines = 2;
  while (std::getline(dev, line)) {
    if (header_lines > 0) {
      --header_lines;
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Names are padded on the left; reading a word drops the blanks, so "    lo" gives "lo".
    std::istringstream name_part(line.substr(0, colon));
    std::string name;
    name_part >> name;
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

bool InLoopbackOnlyNamespace() {
  const auto names = NetworkInterfaces();
  return names.size() == 1 && names.front() == "lo";
}

void EnterPrivateNetwork(int argc, char** argv) {
  if (std::getenv(kInsideMarker) != nullptr) {
    if (!InLoopbackOnlyNamespace()) {
      std::cerr << "refusing to run: this network namespace has interfaces besides lo:";
      for (const auto& name : NetworkInterfaces()) std::cerr << ' ' << name;
      std::cerr << '\n';
      std::exit(1);
    }
    return;
  }
  // Must be set before execvp, which hands the environment on; without it the inner run would
  // restart itself again.
  setenv(kInsideMarker, "1", 1);
  std::vector<char*> args = {const_cast<char*>("unshare"), const_cast<char*>("-rn"),
                             const_cast<char*>("sh"), const_cast<char*>("-c"),
                             const_cast<char*>(kNamespaceSetup)};
  // After the script text, sh takes argv[0] as $0 and the rest as "$@", which the exec in the
  // setup uses.
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("unshare", args.data());
  // execvp returns only when it failed, so reaching this line is already the error.
  std::perror("refusing to run: cannot enter a private network namespace (unshare)");
  std::exit(1);
}

}  // namespace vorlanth::testing
