// Which module a configure or factory-reset reply is from: the one rule the
// window and the command line take replies by, each with the way it tells
// modules apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/module_frame.h"

namespace vorlanth {

// The module a configure or factory-reset request went to, as far as its
// reply is told apart by.
struct AddressedModule {
  MacAddress id{};
  // The module MAC its search answer showed; none when that answer stopped
  // short of it, or when only the ID is matched.
  std::optional<MacAddress> module_mac;
};

// How far a front end tells modules apart when a reply comes.
enum class ReplyMatching {
  // The window's way, which its operators rely on: the ID alone names the
  // module, as it does in the window's list (one row per ID, the first
  // answer wins), so a reply under the addressed ID is taken whatever
  // module MAC it shows.
  ById,
  // The command line's way: its search keeps apart the modules that answer
  // under one ID by their module MACs, and it claims only what the
  // addressed module itself confirmed, so a reply under the right ID from
  // another module MAC is not its module's.
  ByIdAndModuleMac,
};

enum class ReplyMatch {
  FromModule,      // the addressed module's reply
  OtherCode,       // not a reply to this request at all
  OtherId,         // a reply under another ID
  OtherModuleMac,  // the addressed ID from another module MAC (ByIdAndModuleMac only)
};

// `reply` is a datagram read as a frame, zero past its `length` bytes;
// `reply_code` is the code the request's reply carries. A reply cut short
// before its ID (141..146) is another ID's; one cut short before its module
// MAC (165..170), or a module whose search answer was, is told apart by the
// ID alone.
ReplyMatch MatchReply(const ModuleFrame& reply, std::size_t length, std::uint8_t reply_code,
                      const AddressedModule& module, ReplyMatching matching);

// The module-MAC half of telling modules apart, which a search answer is
// matched by too: false only when both `known` and the datagram show a
// module MAC and the two differ.
bool ModuleMacAgrees(const std::optional<MacAddress>& known,
                     std::span<const std::uint8_t> datagram);

}  // namespace vorlanth
