// The window's judgement of the values its boxes would send, once they have
// passed their format checks: the same address and interval checks the
// command line makes before it configures a module (AuditPlannedValues),
// applied only to what the technician changed in the selected module's
// boxes. Plain C++ shared by every window front end; texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/local_address.h"
#include "protocol/module_frame.h"
#include "texts/texts.h"

namespace vorlanth::ui {

// Either the key of the box text that refuses the boxes, or the warnings
// (each naming the value and why, in the window's language) the technician
// is to answer before anything is sent; neither when all is well.
struct BoxValuesVerdict {
  std::optional<texts::Txt> rejection;
  std::vector<std::string> warnings;
};

// Judges `planned` against `held`, the selected module's last answer: a box
// that still holds what the module holds is judged for nothing. A changed
// IP address that is one of `pc`, the PC's own, is refused too.
BoxValuesVerdict JudgeChangedBoxValues(const ModuleFrame& held, const ModuleSettings& planned,
                                       const std::vector<LocalAddress>& pc = {});

}  // namespace vorlanth::ui
