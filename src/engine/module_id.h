// A module's ID: the six bytes it sends at 141..146 of every reply and that
// requests are addressed to, written like the window's MAC text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/module_frame.h"

namespace vorlanth {

// "02:4D:53:00:00:01": two uppercase hexadecimal digits per byte, joined by ":".
std::string ModuleIdText(const MacAddress& id);

// Reads six pairs of hexadecimal digits (either case) joined by ":" or "-",
// or written without separators; surrounding blanks are ignored. Returns
// nothing for anything else.
std::optional<MacAddress> ParseModuleId(std::string_view text);

}  // namespace vorlanth
