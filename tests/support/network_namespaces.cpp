/*
 * Gives the calling thread a network namespace of its own and keeps a descriptor of the old one to
 * return by.
 */
#include "support/network_namespaces.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vorlanth::testing {

ScopedNetworkNamespace::ScopedNetworkNamespace() {
  previous_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  if (previous_ < 0) throw std::runtime_error(std::string("open ns/net: ") + std::strerror(errno));
  if (unshare(CLONE_NEWNET) != 0) {
    // A constructor that throws gets no destructor call, so the descriptor is closed here; close
    // may change errno, hence the copy.
    const int error = errno;
    close(previous_);
    throw std::runtime_error(std::string("unshare(CLONE_NEWNET): ") + std::strerror(error));
  }
}

ScopedNetworkNamespace::~ScopedNetworkNamespace() {
  setns(previous_, CLONE_NEWNET);
  close(previous_);
}

}  // namespace vorlanth::testing
