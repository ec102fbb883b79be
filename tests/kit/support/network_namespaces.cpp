/*
 * Provides network namespaces in two ways. ScopedNetworkNamespace moves the calling thread with
 * unshare and returns it with setns, while LanNamespace leaves the thread where it is and lets a
 * sleeping child hold the namespace open. Commands reach the child's namespace through nsenter and
 * its pid, so they work only while that child lives.
 */
#include "support/network_namespaces.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/child_process.h"

namespace vorlanth::testing {

namespace {

// The link's target identifies the namespace, so equal texts mean the same one. A failed read
// gives "".
std::string NamespaceOf(const std::string& pid) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + pid + "/ns/net", error).string();
}

}  // namespace

ScopedNetworkNamespace::ScopedNetworkNamespace() {
  // The open descriptor is the way back. It is taken through thread-self because unshare moves
  // just the calling thread; for the same reason the destructor has to run on that thread.
  previous_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  if (previous_ < 0) throw std::runtime_error(std::string("open ns/net: ") + std::strerror(errno));
  if (unshare(CLONE_NEWNET) != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    close(previous_);
    throw std::runtime_error(std::string("unshare(CLONE_NEWNET): ") + std::strerror(error));
  }
}

ScopedNetworkNamespace::~ScopedNetworkNamespace() {
  setns(previous_, CLONE_NEWNET);
  close(previous_);
}

LanNamespace::LanNamespace() {
  holder_ = Spawn({"unshare", "-n", "sleep", "3600"});
  // The child makes its namespace after it has started; wait for that, or
  // the link would land in ours.
  const std::string ours = NamespaceOf("self");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    const std::string theirs = NamespaceOf(std::to_string(holder_));
    if (!theirs.empty() && theirs != ours) break;
    if (std::chrono::steady_clock::now() > give_up) {
      // The destructor does not run when the constructor throws, so the child is stopped here.
      Terminate(holder_);
      throw std::runtime_error("unshare -n did not make a namespace");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Run({"ip", "link", "set", "lo", "up"});
}

LanNamespace::~LanNamespace() { Terminate(holder_); }

std::vector<std::string> LanNamespace::Enter() const {
  return {"nsenter", "-t", std::to_string(holder_), "-n"};
}

void LanNamespace::Run(const std::vector<std::string>& command) const {
  std::vector<std::string> full = Enter();
  full.insert(full.end(), command.begin(), command.end());
  RunCommand(full);
}

void LanNamespace::LinkTo(const std::string& near_name, const std::string& near_cidr,
                          const std::string& far_name, const std::string& far_cidr) const {
  RunCommand({"ip", "link", "add", near_name, "type", "veth", "peer", "name", far_name});
  // The far end is moved before it gets its address: a device loses its addresses when it changes
  // namespace, and from then on it can be configured only from inside, through Run.
  RunCommand({"ip", "link", "set", far_name, "netns", std::to_string(holder_)});
  RunCommand({"ip", "addr", "add", near_cidr, "dev", near_name});
  RunCommand({"ip", "link", "set", near_name, "up"});
  Run({"ip", "addr", "add", far_cidr, "dev", far_name});
  Run({"ip", "link", "set", far_name, "up"});
}

}  // namespace vorlanth::testing
