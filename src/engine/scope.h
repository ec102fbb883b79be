// Which of the modules a search found a command is about: those in one
// subnet, those whose name matches a pattern, or both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/site.h"

namespace vorlanth {

struct Subnet {
  std::uint32_t network = 0;  // host byte order, host bits zero
  std::uint32_t mask = 0;
};

// "10.1.0.0/16" (prefix 0..32; host bits must be zero); nothing for any
// other text.
std::optional<Subnet> ReadSubnet(std::string_view text);

// "10.1.0.0/16".
std::string SubnetText(const Subnet& subnet);

// The subnet an "ADDRESS/BITS" text means when its address has host bits
// set ("10.0.1.7/24" means 10.0.1.0/24): nothing when the text is no
// address and prefix, or already a subnet.
std::optional<Subnet> SubnetMeant(std::string_view text);

struct ModuleScope {
  std::optional<Subnet> subnet;
  // '*' any run of characters, '?' one character; the whole name must
  // match, case as written.
  std::optional<std::string> name_pattern;

  bool IsWhole() const { return !subnet && !name_pattern; }
  // A module whose answer stopped short of its IP (or name) is outside a
  // subnet (or pattern).
  bool Contains(const FoundModule& module) const;
  // The filters as the options that give them, as a technician would type
  // them again: "--subnet 10.1.0.0/16 --name 'Hall*'"; empty for none.
  std::string OptionsText() const;
};

// Whether the UTF-8 `text` matches `pattern` as a whole, character by
// character.
bool MatchesPattern(std::string_view pattern, std::string_view text);

}  // namespace vorlanth
