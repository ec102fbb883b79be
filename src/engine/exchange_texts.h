// The window's status and log texts of its exchanges, which the command
// line's diagnostic lines repeat as the window writes them.
#pragma once

#include <cstdint>

#include "protocol/module_frame.h"

namespace vorlanth {

// The window's device table holds this many modules; its search's status
// line counts at most that many.
inline constexpr int kWindowTableRecords = 255;

inline constexpr const char* kSearchingStatus = "正在检索......";
inline constexpr const char* kSearchFailedLog = "超时搜索设备失败";
inline constexpr const char* kSearchFailedStatus = "超时，搜索设备失败";
inline constexpr const char* kSearchDonePrefix = "检索完成，共检测设备";
inline constexpr const char* kSearchDoneSuffix = "个。";
inline constexpr const char* kSearchAcceptedLog = "搜索设备成功";
inline constexpr const char* kTableFullLog = "设备表已满（最多255台），此后应答的新设备未记录";
inline constexpr const char* kSendFailedLog = "广播发送失败：";

// The texts and reply code that tell the configure and factory-reset
// exchanges apart; everything else about them is the same.
struct TargetedExchangeTexts {
  std::uint8_t reply_code;
  const char* running_status;
  // Followed by the row of the module addressed.
  const char* reply_log;
  const char* stopped_log;
  const char* success;
  const char* timeout_log;
  const char* timeout_status;
};

inline constexpr TargetedExchangeTexts kConfigureTexts{
    REPLY_CONFIGURE,
    "正在进行配置下发........",
    "接受到的是子钟反馈的数值（修改参数反馈信息）",
    "先听了循环下发",
    "修改配置成功！",
    "超时修改设备设置失败",
    "修改设备配置失败，请检查设备及网络。",
};

inline constexpr TargetedExchangeTexts kFactoryResetTexts{
    REPLY_FACTORY_RESET,
    "正在进行初始化........",
    "接受到的是子钟反馈的数值（恢复出厂设置）",
    "先停了循环下发",
    "初始化成功！",
    "超时恢复设备出厂设置失败",
    "恢复出厂设置失败，请检查设备及网络。",
};

}  // namespace vorlanth
