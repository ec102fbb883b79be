// modsim answers whoever asks, so it starts only where nobody but the
// tests can ask: in a network namespace of its own.
#pragma once

#include <set>
#include <string>

namespace vorlanth::modsim {

// The modules must not answer anyone on a real network: exits (Fail) when
// this namespace has an interface other than lo that `allowed` does not
// name.
void RefuseOutsidePrivateNetwork(const std::set<std::string>& allowed);

}  // namespace vorlanth::modsim
