// The window's words for a settings box it refuses, in the order it checks
// the boxes. Header-only, so that the command line can speak them too
// without linking any of the window.
#pragma once

namespace vorlanth::ui {

inline constexpr const char* kIpRejected = "IP地址输入错误！";
inline constexpr const char* kMaskRejected = "子网掩码输入错误！";
inline constexpr const char* kGatewayRejected = "默认网关输入错误！";
inline constexpr const char* kNtpServerRejected = "NTP服务器地址输入错误！";
inline constexpr const char* kIntervalRejected = "轮训间隔输入错误！";
inline constexpr const char* kNameNotGbkRejected = "模块名含有GBK无法表示的字符";
inline constexpr const char* kNameTooLongRejected = "模块名超过64字节（GBK编码）";

}  // namespace vorlanth::ui
