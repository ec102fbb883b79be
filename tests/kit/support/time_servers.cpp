/*
 * Runs time servers as child processes for as long as the object lives: a chronyd when an address
 * is given for it, and one Python process for all the fakes. The constructor takes them as up once
 * enough UDP sockets in this network namespace are bound to port 123, so it needs no exchange with
 * the servers themselves.
 */
#include "support/time_servers.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/child_process.h"
#include "support/udp_sockets.h"

namespace vorlanth::testing {
namespace {

std::size_t SocketsOnNtpPort() {
  const auto sockets = UdpSocketsOfNamespace();
  return static_cast<std::size_t>(
      std::count_if(sockets.begin(), sockets.end(),
                    [](const UdpSocketRow& row) { return row.local_port == 123; }));
}

}  // namespace

TimeServers::TimeServers(const std::string& chrony_address, int stratum,
                         const std::vector<std::pair<std::string, std::string>>& fakes) {
  // Sockets already on the port are counted before anything starts, so they are not taken for the
  // new ones: with one there, chronyd and two fakes, the wait is for four.
  std::size_t expected = SocketsOnNtpPort();
  if (!chrony_address.empty()) {
    // Loopback already answers for 127.x.x.x; another address must be put on lo before chronyd can
    // bind to it. "replace" also succeeds when the address is already there.
    if (chrony_address.rfind("127.", 0) != 0) {
      RunCommand({"ip", "address", "replace", chrony_address + "/32", "dev", "lo"});
    }
    // -x leaves the clock alone; -u root keeps it from dropping to a user
    // the namespace does not map; the command port stays closed.
    const std::string config =
        folder_.Write("chrony.conf", "local stratum " + std::to_string(stratum) +
                                         "\n"
                                         "allow all\n"
                                         "port 123\n"
                                         "bindaddress " +
                                         chrony_address +
                                         "\n"
                                         "cmdport 0\n"
                                         "pidfile " +
                                         folder_.PathOf("chronyd.pid") +
                                         "\n"
                                         "driftfile " +
                                         folder_.PathOf("chrony.drift") + "\n");
    pids_.push_back(Spawn({"/usr/sbin/chronyd", "-f", config, "-d", "-x", "-u", "root"},
                          folder_.PathOf("chronyd.log")));
    ++expected;
  }
  if (!fakes.empty()) {
    std::vector<std::string> command = {"python3", VORLANTH_FAKE_TIME_SERVER};
    for (const auto& [address, kind] : fakes) {
      std::string server = address;
      server += '=';
      server += kind;
      command.push_back(std::move(server));
    }
    pids_.push_back(Spawn(command, folder_.PathOf("fake.log")));
    // Each address counts as one socket, though a single process serves them all.
    expected += fakes.size();
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (SocketsOnNtpPort() < expected) {
    if (std::chrono::steady_clock::now() > give_up) {
      // The destructor does not run when the constructor throws, so the children started so far
      // are ended here.
      for (const pid_t pid : pids_) Terminate(pid);
      // A log that was never made reads as empty text and adds nothing to the message.
      throw std::runtime_error("the time servers did not come up: " +
                               ScratchFolder::Read(folder_.PathOf("chronyd.log")) +
                               ScratchFolder::Read(folder_.PathOf("fake.log")));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TimeServers::~TimeServers() {
  for (const pid_t pid : pids_) Terminate(pid);
}

}  // namespace vorlanth::testing
