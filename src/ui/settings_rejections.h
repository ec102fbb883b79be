// The window's words for a settings box it refuses, in the order it checks
// the boxes, from the text catalog. Header-only, so that the command line
// can speak them too without linking any of the window.
#pragma once

#include "ui/text_catalog.h"

namespace vorlanth::ui {

inline constexpr const char* kIpRejected = ChineseText("IpRejected");
inline constexpr const char* kMaskRejected = ChineseText("MaskRejected");
inline constexpr const char* kGatewayRejected = ChineseText("GatewayRejected");
inline constexpr const char* kNtpServerRejected = ChineseText("NtpServerRejected");
inline constexpr const char* kIntervalRejected = ChineseText("IntervalRejected");
inline constexpr const char* kNameNotGbkRejected = ChineseText("NameNotGbkRejected");
inline constexpr const char* kNameTooLongRejected = ChineseText("NameTooLongRejected");

}  // namespace vorlanth::ui
