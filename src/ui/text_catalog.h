// Every text the window shows a technician, keyed by name, in each language
// it speaks. Chinese, the window's own language, is the source: the window
// logic, the engine and the command line's checks speak it, and a front end
// turns a text into the chosen language where it shows it. Header-only, so
// that the command line reads the same texts without linking the window.
//
// A translator adds a language by adding its name to UiLanguage (before
// kUiLanguageCount) and one column to every entry, in that order. In a
// text, "{1}" to "{3}" stand for what the window puts in (a count, an
// address, a name); every translation keeps each of them.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlanth::ui {

enum class UiLanguage { Chinese, English };
inline constexpr std::size_t kUiLanguageCount = 2;

struct CatalogEntry {
  std::string_view key;
  std::array<std::string_view, kUiLanguageCount> texts;  // in UiLanguage order

  constexpr std::string_view In(UiLanguage language) const {
    return texts[static_cast<std::size_t>(language)];
  }
};

// Layout texts are keyed by their control's name, the device list's header
// by the list's name and the column's.
inline constexpr std::array kTextCatalog = {
    // The window.
    CatalogEntry{"Form1", {"VorlanthNTP子钟设置", "Vorlanth NTP clock setup"}},
    CatalogEntry{"Button1", {"搜索设备", "Search"}},
    CatalogEntry{"GroupBox4", {"基础参数", "Settings"}},
    CatalogEntry{"Label1", {"模 块 名：", "Name:"}},
    CatalogEntry{"Label2", {"IP  地址：", "IP address:"}},
    CatalogEntry{"Label3", {"子网掩码：", "Subnet mask:"}},
    CatalogEntry{"Label4", {"默认网关：", "Gateway:"}},
    CatalogEntry{"Label5", {"NTP服务器：", "NTP server:"}},
    CatalogEntry{"Label6", {"轮训间隔：", "Polling interval:"}},
    CatalogEntry{"Label7", {"（*10ms）", "(x10 ms)"}},
    CatalogEntry{"Button2", {"配置模块参数", "Configure"}},
    CatalogEntry{"Button3", {"恢复出厂设置", "Factory reset"}},
    CatalogEntry{"Button4", {"退  出", "Exit"}},
    CatalogEntry{"Label8", {"提示：", "Status:"}},
    CatalogEntry{"Label9", {"提示信息", "Messages"}},
    CatalogEntry{"Label10", {"技术支持：请联系设备供应商", "Support: ask your module's supplier"}},
    CatalogEntry{"StringGrid1.Name", {"模块名", "Name"}},
    CatalogEntry{"StringGrid1.Ip", {"模块IP", "IP address"}},
    CatalogEntry{"StringGrid1.Mac", {"模块MAC地址", "MAC address"}},
    CatalogEntry{"LogWindow", {"日志", "Log"}},
    CatalogEntry{"ShowLog", {"日志...\tCtrl+L", "Log...\tCtrl+L"}},
    CatalogEntry{"CopyCell", {"复制单元格\tCtrl+C", "Copy cell\tCtrl+C"}},
    CatalogEntry{"CopyList", {"复制整个列表\tCtrl+Shift+C", "Copy whole list\tCtrl+Shift+C"}},
    // The dialogs.
    CatalogEntry{"Confirm", {"Confirm", "Confirm"}},
    CatalogEntry{"Yes", {"&Yes", "&Yes"}},
    CatalogEntry{"No", {"&No", "&No"}},
    CatalogEntry{"OK", {"OK", "OK"}},
    CatalogEntry{"ConfigureQuestion",
                 {"警告:配置参数设置请谨慎!是否继续？",
                  "Warning: check the settings with care. Configure the module?"}},
    CatalogEntry{"FactoryResetQuestion",
                 {"警告:恢复出厂设置请谨慎!是否继续？",
                  "Warning: the module loses all its settings. Reset it to the factory settings?"}},
    CatalogEntry{"ExitQuestion", {"是否退出系统？", "Exit the program?"}},
    CatalogEntry{"NothingSelected", {"未选中设备！", "No module is selected."}},
    CatalogEntry{"SharedIpWarning",
                 {"警告:IP地址{1}已被列表中的另一模块使用（{2}，MAC {3}）!是否继续？",
                  "Warning: IP address {1} is held by another module in the list ({2}, MAC "
                  "{3}). Configure anyway?"}},
    CatalogEntry{"IpRejected", {"IP地址输入错误！", "Wrong IP address."}},
    CatalogEntry{"MaskRejected", {"子网掩码输入错误！", "Wrong subnet mask."}},
    CatalogEntry{"GatewayRejected", {"默认网关输入错误！", "Wrong gateway."}},
    CatalogEntry{"NtpServerRejected", {"NTP服务器地址输入错误！", "Wrong NTP server address."}},
    CatalogEntry{"IntervalRejected",
                 {"轮训间隔输入错误！", "Wrong polling interval (0 to 65535)."}},
    CatalogEntry{"NameNotGbkRejected",
                 {"模块名含有GBK无法表示的字符", "The name has a character that GBK cannot hold."}},
    CatalogEntry{"NameTooLongRejected",
                 {"模块名超过64字节（GBK编码）", "The name takes more than 64 bytes in GBK."}},
    CatalogEntry{"UnknownError", {"未知错误", "Unknown error"}},
    // The status line.
    CatalogEntry{"Searching", {"正在检索......", "Searching..."}},
    CatalogEntry{"SearchFailed", {"超时，搜索设备失败", "No module answered."}},
    CatalogEntry{"SearchDone", {"检索完成，共检测设备{1}个。", "Search done: {1} module(s)."}},
    CatalogEntry{"Configuring", {"正在进行配置下发........", "Configuring..."}},
    CatalogEntry{"Configured", {"修改配置成功！", "Module configured."}},
    CatalogEntry{
        "ConfigureFailed",
        {"修改设备配置失败，请检查设备及网络。", "Configure failed: check module and network."}},
    CatalogEntry{"Resetting", {"正在进行初始化........", "Resetting..."}},
    CatalogEntry{"ResetDone", {"初始化成功！", "Factory settings restored."}},
    CatalogEntry{
        "ResetFailed",
        {"恢复出厂设置失败，请检查设备及网络。", "Reset failed: check module and network."}},
};

// The entry keyed `key`; throws std::out_of_range for a key it lacks.
constexpr const CatalogEntry& CatalogEntryOf(std::string_view key) {
  for (const CatalogEntry& entry : kTextCatalog) {
    if (entry.key == key) return entry;
  }
  throw std::out_of_range("no text keyed " + std::string(key));
}

// The Chinese text keyed `key`, the window's words in its own language.
constexpr const char* ChineseText(std::string_view key) {
  return CatalogEntryOf(key).In(UiLanguage::Chinese).data();
}

}  // namespace vorlanth::ui
