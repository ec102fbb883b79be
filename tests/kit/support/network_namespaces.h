// Network namespaces that tests make inside their own private namespace.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vorlanth::testing {

// Moves the calling thread into a fresh network namespace (only loopback,
// and that down: no route anywhere) and back into the previous one when it
// goes out of scope. Sockets made meanwhile stay in the fresh namespace.
class ScopedNetworkNamespace {
 public:
  ScopedNetworkNamespace();  // throws std::runtime_error when it cannot
  ~ScopedNetworkNamespace();
  ScopedNetworkNamespace(const ScopedNetworkNamespace&) = delete;
  ScopedNetworkNamespace& operator=(const ScopedNetworkNamespace&) = delete;

 private:
  int previous_ = -1;
};

// A network namespace of its own, held by a child process made with
// `unshare -n` in the test's user namespace: a LAN behind one of the tool's
// adapters. It has loopback up and nothing else until a link is made.
class LanNamespace {
 public:
  LanNamespace();  // throws std::runtime_error when it cannot
  ~LanNamespace();
  LanNamespace(const LanNamespace&) = delete;
  LanNamespace& operator=(const LanNamespace&) = delete;

  // The words that run a command inside: nsenter -t PID -n.
  std::vector<std::string> Enter() const;
  // Runs `command` inside; throws std::runtime_error unless it succeeds.
  void Run(const std::vector<std::string>& command) const;

  // Links the calling namespace to this one with a veth pair, both ends up:
  // `near_name` here with address `near_cidr`, `far_name` in the LAN with
  // `far_cidr` (e.g. "10.1.0.1/24").
  void LinkTo(const std::string& near_name, const std::string& near_cidr,
              const std::string& far_name, const std::string& far_cidr) const;

 private:
  pid_t holder_ = -1;
};

}  // namespace vorlanth::testing
