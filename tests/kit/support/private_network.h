// Keeps every datagram a test sends off real networks: the test process
// re-executes itself inside a new user and network namespace that has
// nothing but loopback, with 255.255.255.255 routed over loopback.
#pragma once

#include <string>
#include <vector>

namespace vorlanth::testing {

// The interfaces that /proc/net/dev lists for this process's namespace.
std::vector<std::string> NetworkInterfaces();

// True when the only interface is loopback.
bool InLoopbackOnlyNamespace();

// Call first thing in main(). Outside a private namespace it re-executes the
// program (same arguments) through `unshare -rn` and never returns. Inside
// one, it returns only if loopback is the sole interface; otherwise it prints
// why and exits with status 1 before anything is sent.
void EnterPrivateNetwork(int argc, char** argv);

}  // namespace vorlanth::testing
