#include "support/private_network.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vorlanth::testing {
namespace {

#ifdef _WIN32
// Under Wine the Z: drive is the Linux root, so the program sees the
// interface list of the namespace Wine runs in. A real Windows machine has
// no such file: there the list is empty and the suites refuse to run.
constexpr const char* kInterfaceList = "Z:\\proc\\net\\dev";
#else
constexpr const char* kInterfaceList = "/proc/net/dev";

constexpr const char* kInsideMarker = "VORLANTH_PRIVATE_NETWORK";

// Brings loopback up and routes the limited broadcast address over it, then
// runs the program again with its own arguments.
constexpr const char* kNamespaceSetup =
    "ip link set lo up && "
    "ip route add broadcast 255.255.255.255 dev lo table local && "
    "exec \"$0\" \"$@\"";

// The folder the programs a test runs keep their state in, and the process
// that made it (a forked child's exit must not remove it).
std::string state_folder;
pid_t state_folder_owner = 0;

// The programs a test runs keep their state (the change journal) in a
// folder of this run's own, never in the developer's own place; a fixture
// may point them elsewhere again.
void KeepProgramsStateInARunFolder() {
  std::string folder =
      (std::filesystem::temp_directory_path() / "vorlanth-test-state-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("refusing to run: cannot make a folder for the programs' state");
    std::exit(1);
  }
  state_folder = folder;
  state_folder_owner = getpid();
  setenv("XDG_STATE_HOME", state_folder.c_str(), 1);
  std::atexit([] {
    if (getpid() != state_folder_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(state_folder, ignored);
  });
}
#endif

void RefuseUnlessLoopbackOnly() {
  if (InLoopbackOnlyNamespace()) return;
  const auto names = NetworkInterfaces();
  if (names.empty()) {
    std::cerr << "refusing to run: no private network namespace around this program\n";
  } else {
    std::cerr << "refusing to run: this network namespace has interfaces besides lo:";
    for (const auto& name : names) std::cerr << ' ' << name;
    std::cerr << '\n';
  }
  std::exit(1);
}

}  // namespace

std::vector<std::string> NetworkInterfaces() {
  std::ifstream dev(kInterfaceList);
  std::vector<std::string> names;
  std::string line;
  int header_lines = 2;
  while (std::getline(dev, line)) {
    if (header_lines > 0) {
      --header_lines;
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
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

#ifdef _WIN32
// A Windows program cannot make a namespace: the suites are started under
// Wine by cmake/wine-private-network.sh, which makes one around Wine and
// its server. Here the program only checks that it is inside one.
void EnterPrivateNetwork(int, char**) { RefuseUnlessLoopbackOnly(); }
#else
void EnterPrivateNetwork(int argc, char** argv) {
  if (std::getenv(kInsideMarker) != nullptr) {
    RefuseUnlessLoopbackOnly();
    KeepProgramsStateInARunFolder();
    return;
  }
  setenv(kInsideMarker, "1", 1);
  std::vector<char*> args = {const_cast<char*>("unshare"), const_cast<char*>("-rn"),
                             const_cast<char*>("sh"), const_cast<char*>("-c"),
                             const_cast<char*>(kNamespaceSetup)};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("unshare", args.data());
  std::perror("refusing to run: cannot enter a private network namespace (unshare)");
  std::exit(1);
}
#endif

}  // namespace vorlanth::testing
