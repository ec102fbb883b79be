// Network namespaces that tests make inside their own private namespace.
#pragma once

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

}  // namespace vorlanth::testing
