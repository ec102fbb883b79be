// The frame logic of modsim: clock network modules that answer the tool's
// search, configure and factory-reset requests the way real ones do, plus the
// misbehaviour tests need (late, missing, doubled, junk, short and oversized
// answers, answers under another id or from another address).
//
// No sockets here: a module is given each received datagram and returns the
// datagrams it would send back to the sender.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/module_frame.h"

namespace vorlanth::modsim {

using Datagram = std::vector<std::uint8_t>;

// What a module reports about itself and what a configure request changes.
struct ModuleState {
  // Sent at 141..146 of every reply; the tool addresses the module by it.
  MacAddress id{};
  // Sent at 165..170; the hardware address the operator sees.
  MacAddress mac{};
  std::array<std::uint8_t, kNameLength> name{};  // GBK, zero padded
  Ipv4Address ip{};
  Ipv4Address mask{};
  Ipv4Address gateway{};
  Ipv4Address ntp{};           // the NTP server
  std::uint16_t interval = 0;  // unit 10 ms

  friend bool operator==(const ModuleState&, const ModuleState&) = default;
};

inline constexpr Ipv4Address kDriftedNtpServer = {10, 0, 0, 99};

// How a module departs from answering every request at once with one frame.
struct Behaviour {
  // Requests of each command before the n-th are ignored as if lost; counted
  // separately for search, configure and factory reset.
  int answer_from = 1;
  bool silent = false;    // never answers
  bool twice = false;     // sends every answer two times
  bool junk = false;      // sends 368 bytes that are no reply instead of its answer
  bool stubborn = false;  // answers a configure without taking its settings
  // Answers a configure or a factory reset as if it had taken the settings
  // (its reply shows them) but keeps its own, as its later search answers
  // show.
  bool pretend = false;
  bool search_only = false;  // ignores configure and factory-reset requests
  bool keep_ip = false;      // takes a configure's settings but its IP address
  // From this search request on, its NTP server is kDriftedNtpServer, as if
  // another program had changed it meanwhile.
  std::optional<int> drift_from;
  // The answer cut to this many bytes, or padded with 0xA5 up to it.
  std::optional<std::size_t> reply_length;
  // Configure and factory-reset replies carry this at 141..146 instead of
  // the module's id, as if another module had answered; searches still get
  // the module's own id.
  std::optional<MacAddress> reply_id;
  // How long every answer leaves after its request arrived. Up to the
  // program that sends them: Receive() returns answers at once.
  std::chrono::milliseconds delay{0};
  // How much later still its configure and factory-reset answers leave,
  // while searches are answered on time: a reply that comes after the tool
  // stopped waiting for it.
  std::chrono::milliseconds late{0};
  // The local address the answers leave from instead of the listening
  // socket's, like a module that sends from its own IP. Up to the program.
  std::optional<Ipv4Address> source;
};

enum class Command { Search, Configure, FactoryReset };

// The largest UDP payload over IPv4.
inline constexpr std::size_t kLargestDatagram = 65507;
// Stands at offset 140 of a junk datagram: no reply code.
inline constexpr std::uint8_t kJunkCommandByte = 0x5A;
inline constexpr std::uint8_t kPaddingByte = 0xA5;
inline constexpr std::chrono::milliseconds kLongestDelay{60000};

// The command a datagram asks of a module with `id`, or nothing when the
// module should ignore it. Only 368-byte datagrams are requests. A search
// must carry the identification; configure and factory reset must carry the
// module's id at 141..146.
std::optional<Command> AddressedCommand(std::span<const std::uint8_t> datagram,
                                        const MacAddress& id);

class SimulatedModule {
 public:
  explicit SimulatedModule(ModuleState factory, Behaviour behaviour = {});

  // Takes one received datagram: applies a configure or factory reset
  // addressed to this module and returns the datagrams to send back (none
  // when the module ignores it or holds its answer back).
  std::vector<Datagram> Receive(std::span<const std::uint8_t> datagram);

  // The module's reply with `code`, reporting its current state (under the
  // reply id, when it has one, unless it answers a search); the requester
  // tag is copied from `request`.
  ModuleFrame ReplyFrame(std::uint8_t code, const ModuleFrame& request) const;

  const ModuleState& State() const { return state_; }
  const ModuleState& FactoryState() const { return factory_; }
  const Behaviour& Quirks() const { return behaviour_; }
  // How long after `datagram` arrived the answers to it leave.
  std::chrono::milliseconds DelayOf(std::span<const std::uint8_t> datagram) const;

 private:
  void Configure(const ModuleFrame& request);
  std::vector<Datagram> Shape(const ModuleFrame& reply) const;

  ModuleState factory_;
  ModuleState state_;
  Behaviour behaviour_;
  std::array<int, 3> requests_seen_{};
};

// Module number n (1-based) of a generated LAN: id, MAC, IP address and a
// Chinese name that no other number shares.
ModuleState GeneratedModule(int n);

// Reads a module description "key=value,key=value,flag,..." over `state`
// and `behaviour`. Keys: id, mac, replyid (12 hex digits, ":" or "-" allowed
// between pairs), name (UTF-8, stored as GBK, at most 64 bytes), namehex
// (the name field's bytes as hex digits, at most 64 bytes, none zero), ip,
// mask, gateway, ntp (dotted), interval (0..65535), from (>= 1), length
// (0..65507), delay and late (milliseconds, 0..60000), source (dotted, unicast: not
// 0.x.x.x, multicast or above); flags: silent, twice, junk, stubborn, pretend,
// searchonly, keepip. Returns an error text (changing nothing), or nothing when it
// was read. Whether a source address is local is for the program to find out.
std::optional<std::string> ParseModuleDescription(std::string_view description, ModuleState& state,
                                                  Behaviour& behaviour);

// One line describing the module's current state, for the state dump:
// "module N id=... mac=... ip=... mask=... gateway=... ntp=... interval=...
// name_hex=... name=..." (name last, UTF-8).
std::string StateLine(int number, const SimulatedModule& module);

}  // namespace vorlanth::modsim
