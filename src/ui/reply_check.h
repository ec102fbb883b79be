// Whether a module's configure reply shows the settings the request sent:
// a module that answers but keeps its settings must not be called
// configured. Plain C++ shared by every window front end; texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "protocol/module_frame.h"

namespace vorlanth::ui {

// The settings `reply` (`length` bytes) shows otherwise than `request`
// sent them, in field order; none when the module took them all.
std::vector<Mismatch> SettingsReplyDiffers(const ModuleFrame& request, const ModuleFrame& reply,
                                           std::size_t length);

// The window's box for `differences`: each field sent and what the module
// reports, in the window's language.
std::string ReplyDiffersText(const std::vector<Mismatch>& differences);

}  // namespace vorlanth::ui
