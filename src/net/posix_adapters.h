// How the Linux build picks the adapters broadcasts go out on, apart from
// the socket's other work, so that the picking can be tested with interface
// lists made up in the test.
#pragma once

#include <ifaddrs.h>

#include <functional>
#include <string>
#include <vector>

#include "net/udp_server.h"

namespace vorlanth::posix {

// The system's index of the adapter named `name`; 0 when it has none.
using IndexOf = std::function<unsigned(const std::string& name)>;

// The adapters of a getifaddrs list that can carry a broadcast, in the
// list's order: an IPv4 address on an adapter that is up, can broadcast, is
// not loopback and has an index. An address label such as "eth0:1" names
// its adapter before the colon. An adapter with several such addresses is
// listed once, with its first. Entries are taken as the list has them;
// nullptr is an empty list.
std::vector<UdpServer::BroadcastInterface> SelectBroadcastInterfaces(const ifaddrs* list,
                                                                     const IndexOf& index_of);

// The system's list (getifaddrs, the indexes from if_nametoindex) picked as
// above. On failure, errno goes to `error` and the list is empty.
std::vector<UdpServer::BroadcastInterface> ListBroadcastInterfaces(int& error);

}  // namespace vorlanth::posix
