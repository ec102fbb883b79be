/*
 * Holds each text of the window and the command line in Chinese and in English, and builds a
 * message from one of them. A row is found by position, its key's enum value being its index, and
 * the compile-time checks after the table hold the rows to that order. Text takes the row, picks
 * the pattern of the language asked for and fills the slots "{0}" to "{3}" in one pass, with
 * SlotAt recognising them. LanguageNamed and LanguageOfLocale turn an option's word or the locale
 * settings into the language to pass in. The table is constant and no function keeps state, so
 * calls may come in any order.
 */
#include "texts/texts.h"

#include <array>

#include "texts/enum_indexed_table.h"

namespace vorlanth::texts {
namespace {

// The Chinese texts two rows share: the window's words, which the command
// line's messages repeat.
constexpr std::string_view kIpRejected = "IP地址输入错误！";
// Used by MaskRejected and BadMask. BadMask's English pattern quotes it through "{0}", giving
// "wrong subnet mask (子网掩码输入错误！)", so a change of wording here shows in English output as well.
constexpr std::string_view kMaskRejected = "子网掩码输入错误！";
// Used by GatewayRejected and BadGateway. Of their two English patterns only BadGateway's has a
// "{0}", so in English this text appears in that message and not in the window's "Wrong gateway.".
constexpr std::string_view kGatewayRejected = "默认网关输入错误！";
// Used by NtpServerRejected and BadNtp. It must stay free of slots: as a Chinese pattern a "{1}"
// in it would be filled, but where BadNtp's English inserts it through "{0}" it is copied as it
// stands, and the "{1}" would be printed.
constexpr std::string_view kNtpServerRejected = "NTP服务器地址输入错误！";
// Used by IntervalRejected and BadInterval. It names no range, while the English of both rows says
// 0 to 65535. That figure is plain text there and in HelpInterval, not taken from
// kLargestInterval, so a new limit has to be written into each of them by hand.
constexpr std::string_view kIntervalRejected = "轮训间隔输入错误！";
// Used by NameNotGbkRejected and NameNotGbk, the wording for NameFault::NotGbk. Neither English
// pattern quotes it with "{0}", so an edit here changes the Chinese output alone and the two
// English texts have to be brought into line separately.
constexpr std::string_view kNameNotGbkRejected = "模块名含有GBK无法表示的字符";
// Used by NameTooLongRejected and NameTooLong, the wording for NameFault::TooLong. The 64 is plain
// text, here, in both rows' English and in NoteName, and nothing at compile time ties it to
// kNameLength; all of these have to agree with the length of the name field.
constexpr std::string_view kNameTooLongRejected = "模块名超过64字节（GBK编码）";
// Used by StatusSearchFailed and NoModule. LogSearchFailed looks alike but is a text of its own,
// without the comma, so an edit here leaves the log line as it was.
constexpr std::string_view kSearchFailed = "超时，搜索设备失败";
// Used by StatusSearchDone and FoundCount. The "{1}" is the number of modules in both rows and in
// both languages, so whoever asks for either text passes the count as arg1: "7" gives
// "检索完成，共检测设备7个。". Renumbering the slot here would part the Chinese from the English patterns,
// which also read {1}.
constexpr std::string_view kSearchDone = "检索完成，共检测设备{1}个。";
// Used by StatusConfigured and Configured. The word a report or table shows for the same result,
// OutcomeChanged, is a separate text and does not follow an edit made here.
constexpr std::string_view kConfigured = "修改配置成功！";
// Used by StatusConfigureFailed and ConfigureTimeout. Their English differs, one asking to check
// module and network and the other saying that the module did not answer, so the Chinese wording
// has to stay true for both.
constexpr std::string_view kConfigureFailed = "修改设备配置失败，请检查设备及网络。";
// Used by StatusResetDone and ResetDone. Both English texts speak of factory settings being
// restored, so this wording has to keep meaning a finished factory reset and not some other kind
// of initialisation.
constexpr std::string_view kResetDone = "初始化成功！";
// Used by StatusResetFailed and ResetTimeout, so it has to fit a reset that failed as well as one
// that got no answer. The log's LogResetTimeout has its own wording and is not touched by an edit
// here.
constexpr std::string_view kResetFailed = "恢复出厂设置失败，请检查设备及网络。";

// Each row is a key, its Chinese and its English, at the index equal to the key's value; a new row
// goes exactly where its enumerator stands in Txt. A slot number means the same argument in both
// languages, though the order may differ: FoundFewer has {2} before {1} in Chinese and after it in
// English. A slot may be repeated, as {1} in MaySitOnVia, or left out by one language, as {2} in
// HelpOutcomeWord's English. Neighbouring literals join into one text, so a comma lost between the
// two languages would merge them. std::to_array takes the size from the rows.
constexpr auto kRows = std::to_array<TextRow>({
    // The window's layout: its controls, the device list's header, the log window and the menus.
    {Txt::WindowTitle, "VorlanthNTP子钟设置", "Vorlanth NTP clock setup"},
    {Txt::SearchButton, "搜索设备", "Search"},
    {Txt::SettingsFrame, "基础参数", "Settings"},
    {Txt::NameLabel, "模 块 名：", "Name:"},
    {Txt::IpLabel, "IP  地址：", "IP address:"},
    {Txt::MaskLabel, "子网掩码：", "Subnet mask:"},
    {Txt::GatewayLabel, "默认网关：", "Gateway:"},
    {Txt::NtpServerLabel, "NTP服务器：", "NTP server:"},
    {Txt::IntervalLabel, "轮训间隔：", "Polling interval:"},
    {Txt::IntervalUnitLabel, "（*10ms）", "(x10 ms)"},
    {Txt::ConfigureButton, "配置模块参数", "Configure"},
    {Txt::FactoryResetButton, "恢复出厂设置", "Factory reset"},
    {Txt::ExitButton, "退  出", "Exit"},
    {Txt::StatusLabel, "提示：", "Status:"},
    {Txt::StatusLine, "提示信息", "Messages"},
    {Txt::SupportLabel, "技术支持：请联系设备供应商", "Support: ask your module's supplier"},
    {Txt::ListNameColumn, "模块名", "Name"},
    {Txt::ListIpColumn, "模块IP", "IP address"},
    {Txt::ListMacColumn, "模块MAC地址", "MAC address"},
    {Txt::LogWindowTitle, "日志", "Log"},
    {Txt::ShowLogMenu, "日志...\tCtrl+L", "Log...\tCtrl+L"},
    {Txt::CopyCellMenu, "复制单元格\tCtrl+C", "Copy cell\tCtrl+C"},
    {Txt::CopyListMenu, "复制整个列表\tCtrl+Shift+C", "Copy whole list\tCtrl+Shift+C"},
    {Txt::DeviceListName, "模块列表", "Modules found"},
    {Txt::IntervalBoxName, "轮训间隔（单位：10毫秒）", "Polling interval, in tens of milliseconds"},
    {Txt::SharedIdMark, "{1}（ID共用）", "{1} (shared ID)"},
    // The window's dialogs and the boxes' rejections, in the order the boxes are checked.
    {Txt::ConfirmTitle, "Confirm", "Confirm"},
    {Txt::YesButton, "&Yes", "&Yes"},
    {Txt::NoButton, "&No", "&No"},
    {Txt::OkButton, "OK", "OK"},
    {Txt::ConfigureQuestion, "警告:配置参数设置请谨慎!是否继续？",
     "Warning: check the settings with care. Configure the module?"},
    {Txt::FactoryResetQuestion, "警告:恢复出厂设置请谨慎!是否继续？",
     "Warning: the module loses all its settings. Reset it to the factory settings?"},
    {Txt::ExitQuestion, "是否退出系统？", "Exit the program?"},
    {Txt::NothingSelected, "未选中设备！", "No module is selected."},
    {Txt::SharedIpWarning, "警告:IP地址{1}已被列表中的另一模块使用（{2}，MAC {3}）!是否继续？",
     "Warning: IP address {1} is held by another module in the list ({2}, MAC "
     "{3}). Configure anyway?"},
    {Txt::IpRejected, kIpRejected, "Wrong IP address."},
    {Txt::MaskRejected, kMaskRejected, "Wrong subnet mask."},
    {Txt::GatewayRejected, kGatewayRejected, "Wrong gateway."},
    {Txt::NtpServerRejected, kNtpServerRejected, "Wrong NTP server address."},
    {Txt::IntervalRejected, kIntervalRejected, "Wrong polling interval (0 to 65535)."},
    {Txt::NameNotGbkRejected, kNameNotGbkRejected,
     "The name has a character that GBK cannot hold."},
    {Txt::NameTooLongRejected, kNameTooLongRejected, "The name takes more than 64 bytes in GBK."},
    {Txt::UnknownError, "未知错误", "Unknown error"},
    {Txt::SettingValueWarning, "{1}！是否继续？", "{1}. Configure anyway?"},
    {Txt::ReplyDiffersBox, "模块已应答，但没有采用下发的配置：{1}",
     "The module answered but did not take the settings sent:{1}"},
    {Txt::ReplyDiffersLine, "{1}：下发{2}，模块反馈{3}", "{1}: sent {2}, the module reports {3}"},
    {Txt::SharedIdWarning,
     "警告:有{2}个模块使用ID {1}应答（模块MAC {3}），它们都会执行此操作!是否继续？",
     "Warning: {2} modules answer under ID {1} (module MACs {3}); every one of them takes this "
     "change. Go on?"},
    // The window's status line.
    {Txt::StatusSearching, "正在检索......", "Searching..."},
    {Txt::StatusSearchFailed, kSearchFailed, "No module answered."},
    {Txt::StatusSearchDone, kSearchDone, "Search done: {1} module(s)."},
    {Txt::StatusConfiguring, "正在进行配置下发........", "Configuring..."},
    {Txt::StatusConfigured, kConfigured, "Module configured."},
    {Txt::StatusConfigureFailed, kConfigureFailed, "Configure failed: check module and network."},
    {Txt::StatusResetting, "正在进行初始化........", "Resetting..."},
    {Txt::StatusResetDone, kResetDone, "Factory settings restored."},
    {Txt::StatusResetFailed, kResetFailed, "Reset failed: check module and network."},
    {Txt::StatusConfigureReplyDiffers, "模块应答的配置与下发的不同！",
     "The module answered with other settings than were sent."},
    // The exchanges' log lines. The window's log and the command line's -v lines write them in
    // Chinese whatever the language, as the window always has, but for the command line's own
    // LogReplyNotTaken, which it writes in English.
    {Txt::LogSearchAccepted, "搜索设备成功{1}", "search answer taken: {1}"},
    {Txt::LogSearchFailed, "超时搜索设备失败", "search timed out"},
    {Txt::LogTableFull, "设备表已满（最多255台），此后应答的新设备未记录",
     "the device table is full (255 modules); new modules answering from now on are not kept"},
    {Txt::LogSendFailed, "广播发送失败：{1}", "broadcast failed: {1}"},
    {Txt::LogConfigureReply, "接受到的是子钟反馈的数值（修改参数反馈信息）{1}",
     "configure reply for row {1}"},
    {Txt::LogConfigureStopped, "先听了循环下发", "repeats stopped"},
    {Txt::LogConfigureTimeout, "超时修改设备设置失败", "configure timed out"},
    {Txt::LogResetReply, "接受到的是子钟反馈的数值（恢复出厂设置）{1}",
     "factory-reset reply for row {1}"},
    {Txt::LogResetStopped, "先停了循环下发", "repeats stopped"},
    {Txt::LogResetTimeout, "超时恢复设备出厂设置失败", "factory reset timed out"},
    {Txt::LogReplyNotTaken, "未采用模块MAC {1} 的反馈", "reply from module MAC {1} not taken"},
    {Txt::LogSharedId, "ID共用：有{2}个模块使用ID {1}应答，模块MAC {3}",
     "shared ID: {2} modules answer under ID {1}, module MACs {3}"},
    // The socket's own log lines, in the language of the log they go to.
    {Txt::SocketReceiveBuffer, "接收缓冲区：{1} 字节", "receive buffer: {1} bytes"},
    {Txt::SocketNoBroadcastAdapters, "广播网卡：无，按路由表发送",
     "broadcast adapters: none, sending by the routing table"},
    {Txt::SocketBroadcastAdapters, "广播网卡：{1}", "broadcast adapters: {1}"},
    {Txt::SocketCannotListAdapters, "读取网卡列表失败：{1}",
     "cannot read the list of adapters: {1}"},
    {Txt::SocketSomeBroadcastsFailed, "部分网卡广播失败：{1}",
     "the broadcast failed on some adapters: {1}"},
    {Txt::SocketReceiveError, "接收出错：{1}", "receive error: {1}"},
    {Txt::SocketDatagramDropped, "接收数据处理出错（第 {1} 次）：{2}",
     "a received datagram was dropped (failure {1}): {2}"},
    {Txt::SocketExclusivePortFailed, "独占端口设置失败：{1}",
     "cannot make the port exclusive: {1}"},
    {Txt::SocketListItem, "{1}（{2}）", "{1} ({2})"},
    {Txt::SocketListSeparator, "、", ", "},
    // The command line's messages: what it found, configured, refused and how far it is.
    {Txt::NoModule, kSearchFailed, "no module answered"},
    {Txt::FoundCount, kSearchDone, "{1} module(s) found"},
    {Txt::FoundFewer, "预期{2}个模块，只有{1}个应答", "{1} of the {2} expected modules answered"},
    {Txt::NotFound, "没有模块以此ID或模块MAC地址应答搜索",
     "no module answered the search under this ID or module MAC"},
    {Txt::ConfigureTimeout, kConfigureFailed, "did not answer the configure request"},
    {Txt::ResetTimeout, kResetFailed, "did not answer the factory-reset request"},
    {Txt::ReplyDiffers, "已应答，但反馈的数值不符（{1}）",
     "answered, but its reply shows other values ({1})"},
    {Txt::Configured, kConfigured, "configured"},
    {Txt::ResetDone, kResetDone, "factory settings restored"},
    {Txt::Summary, "已修改{1}，无需修改{2}，失败{3}", "changed {1}, unchanged {2}, failed {3}"},
    {Txt::DryRunSummary, "试运行，除搜索外未发送任何请求：将修改{1}，无需修改{2}，失败{3}",
     "dry run, nothing sent but the search: would change {1}, unchanged {2}, failed {3}"},
    {Txt::PortInUse, "另一个窗口程序或 vorlanth-cli 正占用 UDP 端口 60000",
     "another copy of the window or of vorlanth-cli holds UDP port 60000"},
    {Txt::SocketFailed, "网络错误：{1}", "socket error: {1}"},
    {Txt::ChangedDuringSearch,
     "搜索期间其参数发生了变化（其他程序？）；发送给它的请求以其最新应答为基础",
     "its settings changed while the search ran (another program?); what is sent to it is built on "
     "its latest answer"},
    {Txt::IdAndMacDisagree, "其id {1}与mac {2}指向两个模块：ID为{1}的模块的MAC地址为{3}",
     "its id {1} and its mac {2} name two modules: the module with ID {1} has module MAC {3}"},
    {Txt::MacIsModule, "，{1}属于模块{2}", ", {1} is module {2}'s"},
    {Txt::WaitedFor, "其新地址{1}属于模块{2}，未见该模块离开此地址，因此未向其发送任何请求",
     "its new address {1} is module {2}'s, which was not seen to leave it; nothing was sent to it"},
    {Txt::WaitedForFromThere, "为前往{2}先移至{1}，但未见模块{3}离开{2}；其停留在{1}",
     "it was moved to {1} on the way to {2}, which module {3} was not seen to leave; it stays at "
     "{1}"},
    {Txt::StoppedBeforeSent, "运行在向其发送任何请求之前已中止",
     "the run stopped before anything was sent to it"},
    {Txt::NoFreeAddress,
     "模块之间互换地址（包括模块{1}），其子网中没有可用于中转的空闲地址；未发送任何请求",
     "modules swap addresses (module {1} among them) and its subnet has no free address to do it "
     "through; nothing was sent"},
    {Txt::MismatchPlanned, "{1}计划为{2}，模块反馈{3}", "{1} planned {2}, the module reports {3}"},
    {Txt::MismatchKept, "{1}应保持{2}，模块反馈{3}", "{1} to stay {2}, the module reports {3}"},
    {Txt::NotSeenAfter, "配置后的搜索未找到该模块",
     "the search after the configure did not find it"},
    {Txt::SeveralAfter, "配置后的搜索中有{1}个模块使用该ID应答",
     "{1} modules answered the search after the configure under its ID"},
    {Txt::ConfirmedWithoutReply, "未及时收到配置应答，但配置后的搜索应答显示已采用计划的参数",
     "no reply came in time, but its answer to the search after the configure shows the plan"},
    {Txt::SearchAfterTimeout, "配置后的搜索应答：{1}",
     "its answer to the search after the configure: {1}"},
    {Txt::NotVerified, "未经搜索确认（--no-verify）", "not confirmed by a search (--no-verify)"},
    {Txt::IncompleteAnswer,
     "其应答只有{1}字节（共368字节）：未发送的参数未知，因此未向其发送任何请求",
     "its answer had {1} of 368 bytes: the settings it did not send are unknown, so nothing was "
     "sent to it"},
    {Txt::AmbiguousId, "有{1}个模块使用此ID应答（{2}），未向其发送任何请求",
     "{1} modules answer under this ID ({2}); nothing was sent to them"},
    {Txt::ModuleWhere, "模块MAC {1}，来自{2}", "module MAC {1} from {2}"},
    {Txt::MatchedByMac, "{1}是模块ID为{2}的模块的MAC地址",
     "{1} is the module MAC of the module with ID {2}"},
    {Txt::SameModuleTwice, "与第{2}行指向同一个模块{1}", "names the same module {1} as line {2}"},
    {Txt::InterruptedBy, "已中断；{1}个计划中的模块未开始",
     "interrupted; {1} planned module(s) were not started"},
    {Txt::SearchInterrupted, "搜索结束前已中断，未写入任何内容",
     "interrupted before the search ended; nothing was written"},
    {Txt::StoppedBeforeConfirming, "反馈正确；运行在搜索确认之前已中止",
     "its reply was right; the run stopped before a search could confirm it"},
    {Txt::WriteFailedStopped, "无法写入{1}：{2}；已停止，已处理的模块见上文",
     "cannot write {1}: {2}; stopped, the modules handled are listed above"},
    {Txt::ReportIsPlan, "报告{1}就是计划文件本身", "the report {1} is the plan file itself"},
    {Txt::HeldOpen, "{1}已被其他程序打开；请关闭后重新运行",
     "{1} is open in another program; close it and run again"},
    {Txt::KeptBeside, "无法替换{1}：{2}；完整的文件另存为{3}",
     "cannot replace {1}: {2}; the complete file is kept as {3}"},
    {Txt::PartialLeftBehind, "{1}：先前一次运行中止前写下的内容（保留原样）",
     "{1}: what an earlier run wrote before it was stopped (left as it is)"},
    {Txt::NotSeenAfterReset, "恢复出厂设置后的搜索未找到该模块",
     "the search after the factory reset did not find it"},
    {Txt::ResetAnswerDiffers, "恢复出厂设置后其搜索应答与反馈不符",
     "its answer to the search after the factory reset differs from its reply"},
    {Txt::SharesAddressAfterReset, "警告：模块{1}现在的IP地址{2}与模块{3}相同",
     "warning: module {1} now has IP address {2}, as module {3} has"},
    {Txt::AmbiguousModuleMac, "有{1}个模块使用同一个模块MAC地址{2}：ID {3}；未向其发送任何请求",
     "{1} modules share module MAC {2}: IDs {3}; nothing was sent to them"},
    {Txt::OutsideScope, "不在--subnet和--name所选的模块之内；未向其发送任何请求",
     "outside the modules --subnet and --name choose; nothing was sent to it"},
    {Txt::IdWhere, "{1}，来自{2}", "{1} from {2}"},
    {Txt::AuditRefused, "计划会使两个时钟使用同一地址，或使模块使用不可用的地址；未进行任何配置",
     "the plan would put two clocks on one address or a module on an address it cannot use; "
     "nothing was configured"},
    {Txt::CheckNone, "未发现问题（{1}个模块）", "no problem found ({1} module(s))"},
    {Txt::CheckSome, "发现{1}个问题", "{1} problem(s) found"},
    {Txt::SearchProgress, "正在搜索……已找到{1}个", "searching... {1} found"},
    {Txt::ConfigureProgress, "正在配置第{1}个（共{2}个），已完成{3}个",
     "configuring {1} of {2}, {3} done"},
    {Txt::ConfirmProgress, "正在确认：搜索中……已确认{1}个（共{2}个）",
     "confirming: searching... {1} of {2} seen"},
    {Txt::ProblemIncomplete, "应答不完整（{1}/368字节）", "incomplete answer ({1} of 368 bytes)"},
    {Txt::ProblemSharedId, "{1}个模块共用此ID，本模块来自{2}",
     "ID shared by {1} modules, this one from {2}"},
    {Txt::ResetReplyLate, "未及时收到恢复出厂设置的反馈；反馈在其后的搜索期间才到达",
     "no reply came in time; it came while the search after the factory reset ran"},
    {Txt::HeldForUnknownAddress,
     "模块{2}可能占用任何地址（未找到，或其应答不含IP地址），因此本次不修改任何模块的地址；"
     "{1}未发送（--move-despite-missing可强制执行）",
     "module {2} may hold any address (not found, or its answer stopped before its IP), so no "
     "module's address is changed in this run; {1} was not sent (--move-despite-missing does it "
     "anyway)"},
    {Txt::MovedDespiteUnknownAddress,
     "已指定--move-despite-missing：尽管模块{1}可能占用任何地址，仍修改了地址",
     "--move-despite-missing was given: addresses were moved though module {1} may hold any "
     "address"},
    {Txt::NoNameMatches, "没有模块的名称与“{1}”匹配（{2}个模块应答）",
     "no module's name matches '{1}' ({2} answered)"},
    {Txt::NoModuleInSubnet, "没有模块位于子网{1}（{2}个模块应答）",
     "no module is in subnet {1} ({2} answered)"},
    {Txt::NoModuleInSubnetNamed, "子网{1}中没有名称与“{2}”匹配的模块（{3}个模块应答）",
     "no module in subnet {1} has a name matching '{2}' ({3} answered)"},
    {Txt::FoundInScope, "{2}个应答的模块中有{1}个符合{3}",
     "{1} of the {2} module(s) that answered kept by {3}"},
    {Txt::FoundFewerInScope, "符合{3}的模块只有{1}个，预期{2}个",
     "{1} of the {2} expected modules are among those {3} keeps"},
    {Txt::CheckNoneInScope, "未发现问题（已检查符合{3}的{1}个模块，共{2}个模块应答）",
     "no problem found ({1} module(s) checked: those of the {2} that answered that {3} keeps)"},
    {Txt::ProblemNameLikeFormula, "电子表格会把名称当作公式执行",
     "a spreadsheet would run the name as a formula"},
    {Txt::ProblemNameReadAsValue, "电子表格会把名称改写为日期、时间或数字",
     "a spreadsheet would rewrite the name as a date, a time or a number"},
    {Txt::UnknownCommand, "未知命令“{1}”；命令有{2}",
     "unknown command '{1}'; the commands are {2}"},
    {Txt::NoCommand, "未给出命令；命令有{1}", "no command given; the commands are {1}"},
    {Txt::MaySitOnVia, "为前往{2}先发送了临时地址{1}；其可能停留在{1}",
     "sent the temporary address {1} on its way to {2}; it may be on {1}"},
    {Txt::WouldGoVia, "将先经临时地址{1}", "by way of the temporary address {1}"},
    {Txt::SentOutcomeUnknown, "已发送；运行在得出结果前结束",
     "sent; the run ended before its outcome was known"},
    {Txt::WouldMoveDespiteUnknownAddress,
     "已指定--move-despite-missing：尽管模块{1}可能占用任何地址，仍会修改地址",
     "--move-despite-missing was given: addresses would be moved though module {1} may hold any "
     "address"},
    {Txt::SummaryLeftOut, "，{1}个不在--subnet/--name之内", ", left out by --subnet/--name {1}"},
    {Txt::JournalNotWritten, "变更日志{1}无法写入：{2}；结果不受影响",
     "the change journal {1} could not be written: {2}; the outcomes stand"},
    {Txt::JournalNoPlace, "找不到变更日志的默认位置（请用--journal FILE）",
     "there is no default place for the change journal (give --journal FILE)"},
    {Txt::JournalWhole, "{1}：完整，共{2}行", "{1}: whole, {2} line(s)"},
    {Txt::JournalLineChanged, "{1}：第{2}行被改动", "{1}: line {2} was changed"},
    {Txt::JournalLinesRemoved, "{1}：第{2}行之前有行被删除",
     "{1}: a line was removed before line {2}"},
    {Txt::JournalLineInserted, "{1}：第{2}行是插入的", "{1}: line {2} was inserted"},
    {Txt::WatchEveryTooShort, "{1}秒太短：每次搜索要每个模块应答十二次，至少60秒",
     "{1} seconds is too short: every search costs each module twelve answers; at least 60"},
    {Txt::WatchNagiosNeedsOnce, "--format nagios只用于--once", "--format nagios goes with --once"},
    {Txt::WatchRoundFailed, "本轮无法搜索（{1}），不能说明模块的情况",
     "this round could not search ({1}); it tells nothing of the modules"},
    {Txt::WatchAppeared, "模块{1}出现", "module {1} appeared"},
    {Txt::WatchGone, "模块{1}已消失（连续{2}轮未应答）",
     "module {1} is gone (no answer in {2} rounds)"},
    {Txt::WatchBack, "模块{1}重新应答", "module {1} is back"},
    {Txt::WatchChanged, "模块{1}的{2}已改变：{3}", "module {1} changed {2}: {3}"},
    {Txt::WatchDiffersFromPlan, "模块{1}的{2}与计划不符：{3}",
     "module {1} differs from the plan in {2}: {3}"},
    {Txt::WatchUnplanned, "模块{1}不在计划中", "module {1} is not in the plan"},
    {Txt::WatchPlannedMissing, "计划中的模块{1}未应答", "planned module {1} did not answer"},
    {Txt::WatchShared, "模块{1}与{3}使用同一个{2}", "module {1} shares its {2} with {3}"},
    {Txt::WatchIntervalUnder15s, "模块{1}的校时间隔{2}短于1500（15秒）",
     "module {1} has a polling interval of {2}, under 1500 (15 s)"},
    {Txt::BadRange, "{1}不是范围（例如10、10:、~:10、10:20、@10:20）",
     "{1} is no range (such as 10, 10:, ~:10, 10:20, @10:20)"},
    // What this PC learnt of a time server the modules are told to use: the
    // modules' own subnet may see it otherwise.
    {Txt::WatchNtpAnswers, "NTP服务器{1}应答本机（层级{2}）",
     "NTP server {1} answers this PC (stratum {2})"},
    {Txt::WatchNtpNoAnswer, "NTP服务器{1}未应答本机", "NTP server {1} does not answer this PC"},
    {Txt::WatchNtpKissOfDeath, "NTP服务器{1}以拒绝码{2}回绝本机（kiss-o'-death）",
     "NTP server {1} turns this PC away (kiss-o'-death {2})"},
    {Txt::WatchNtpUnsynchronised, "NTP服务器{1}应答本机，但它自己未同步（层级{2}）",
     "NTP server {1} answers this PC but is not synchronised itself (stratum {2})"},
    {Txt::WatchNtpBadAnswer, "NTP服务器{1}给本机的应答无效",
     "NTP server {1} gave this PC no valid answer"},
    {Txt::WatchByVorlanth, "由vorlanth更改（运行{1}，用户{2}）",
     "changed by vorlanth (run {1}, user {2})"},
    {Txt::WatchBySomeoneElse, "由他人更改", "changed by someone else"},
    {Txt::WatchJournalUntrusted, "{1}：不信任此变更日志，每个改变都算作他人所为",
     "{1}: the journal is not trusted, every change counts as someone else's"},
    {Txt::WatchStateUnreadable, "无法读取监视状态{1}（{2}），本轮重新作为基准",
     "the watch state {1} cannot be read ({2}); this round starts again as the baseline"},
    {Txt::WatchStateRefused, "{1}不是本版本的监视状态文件，不予采用，本轮重新作为基准",
     "{1} is not a watch state file of this version and is not taken; this round starts again "
     "as the baseline"},
    {Txt::WatchStateOtherPlan, "监视状态{1}属于另一个计划（{2}），本轮重新作为基准",
     "the watch state {1} was kept for another plan ({2}); this round starts again as the "
     "baseline"},
    // The settings checks. The English texts quote the window's own Chinese words, as "{0}".
    {Txt::BadIp, kIpRejected, "wrong IP address ({0})"},
    {Txt::BadMask, kMaskRejected, "wrong subnet mask ({0})"},
    {Txt::BadGateway, kGatewayRejected, "wrong default gateway ({0})"},
    {Txt::BadNtp, kNtpServerRejected, "wrong NTP server address ({0})"},
    {Txt::BadInterval, kIntervalRejected, "wrong polling interval, 0 to 65535 ({0})"},
    {Txt::NameTooLong, kNameTooLongRejected, "the name takes more than 64 bytes in GBK"},
    {Txt::NameNotGbk, kNameNotGbkRejected, "the name has a character that GBK cannot hold"},
    {Txt::NameControl, "模块名含有控制字符（换行、制表符、零字节等编码小于32的字符或127）",
     "the name holds a control character (a line break, a tab, a zero byte or another code below "
     "32, or 127)"},
    {Txt::NameLeadingBlank, "模块名以空格开头，空格将原样发送",
     "the name starts with a blank, which is sent as it stands"},
    {Txt::NameTrailingBlank, "模块名以空格结尾，结尾的空格不会发送（窗口程序同样去掉）",
     "the name ends with blanks, which are not sent (the window drops them too)"},
    // Plan files and reports read back: their cells, columns and encodings.
    {Txt::BadId, "不是模块ID（六组十六进制数，如 02:4D:53:00:00:01）",
     "not a module ID (six hexadecimal pairs, such as 02:4D:53:00:00:01)"},
    {Txt::BadHeader, "第一行必须是表头 {1}", "the first line must be the header {1}"},
    {Txt::FieldCount, "有{1}个字段，表头有{2}个", "{1} fields where the header has {2}"},
    {Txt::DuplicateId, "模块{1}重复出现（首次在第{2}行）",
     "module {1} is planned twice (first on line {2})"},
    {Txt::DuplicateIp, "IP地址{1}被规划给两个模块（首次在第{2}行）",
     "IP address {1} is planned for two modules (first on line {2})"},
    {Txt::UnclosedQuote, "带引号的字段缺少结束引号", "a quoted field has no closing quote"},
    {Txt::TextAfterQuote, "结束引号后还有文字", "text follows a closing quote"},
    {Txt::NotUtf8, "不是UTF-8文本（请另存为“CSV UTF-8”）",
     "not UTF-8 text (save the file as \"CSV UTF-8\")"},
    {Txt::CannotRead, "无法读取{1}：{2}", "cannot read {1}: {2}"},
    {Txt::CannotWrite, "无法写入{1}：{2}", "cannot write {1}: {2}"},
    {Txt::PlanRejected, "{1}行被拒绝，未发送任何请求", "{1} line(s) rejected; nothing was sent"},
    {Txt::EmptyPlan, "{1}：计划中没有模块", "{1}: the plan lists no module"},
    {Txt::NothingToSet,
     "没有要修改的参数：请至少给出 --name、--ip、--mask、--gateway、--ntp、--interval 之一",
     "nothing to change: give at least one of --name, --ip, --mask, --gateway, --ntp, --interval"},
    {Txt::PlanSetsNothing,
     "{1}"
     "：计划中没有name、ip、mask、gateway、ntp或interval列，不会设置任何参数（重新执行报告中失败的"
     "行：apply --retry 报告）",
     "{1}: the plan sets nothing, it has no column name, ip, mask, gateway, ntp or interval (to "
     "run a report's failed lines again: apply --retry REPORT)"},
    {Txt::BadSubnet, "{1}不是子网（地址与前缀长度，例如10.1.0.0/16）",
     "{1} is no subnet (an address and its prefix length, such as 10.1.0.0/16)"},
    {Txt::ReadAsGb18030, "不是UTF-8文本，已按GB18030（中文Windows的“ANSI”编码）读取",
     "not UTF-8 text, read as GB18030 (the \"ANSI\" of Chinese Windows)"},
    {Txt::NotUtf8NorGb18030, "既不是UTF-8也不是GB18030文本（请另存为“CSV UTF-8”）",
     "neither UTF-8 nor GB18030 text (save the file as \"CSV UTF-8\")"},
    {Txt::NotUtf16, "UTF-16文本已损坏（孤立的代理项，或末尾多出一个字节）",
     "broken UTF-16 text (a lone surrogate, or an odd byte at the end)"},
    {Txt::NoModuleColumn, "表头既没有id列也没有mac列（列为{1}，顺序不限，只需id或mac）",
     "the header has neither an id nor a mac column (the columns are {1}, in any order, and only "
     "id or mac is needed)"},
    {Txt::DuplicateColumn, "列{1}重复出现（首次为第{2}列）",
     "column {1} is named twice (first as column {2})"},
    {Txt::UnknownColumn, "未知列，已忽略（列为{1}）",
     "unknown column, ignored (the columns are {1})"},
    {Txt::UnnamedColumn, "表头未给此列命名，其单元格已忽略",
     "the header gives this column no name; its cells are ignored"},
    {Txt::SeparatorHint, "；列名中含有{1}：分隔符取表头行中引号外出现最多的逗号、分号或制表符",
     "; a column name holds {1}: columns are split at whichever of comma, semicolon and tab the "
     "header line holds most of outside quotes"},
    {Txt::TabName, "制表符", "a tab"},
    {Txt::ExtraCell, "表头只有{1}列，超出的单元格必须为空",
     "the header has {1} columns; a cell beyond them must be blank"},
    {Txt::NamesNoModule, "未指明模块：请填写其ID或MAC地址", "names no module: give its id or mac"},
    {Txt::BadMac, "不是模块MAC地址（六组十六进制数，如 06:4D:53:00:00:01）",
     "not a module MAC (six hexadecimal pairs, such as 06:4D:53:00:00:01)"},
    {Txt::DuplicateMac, "模块MAC地址{1}重复出现（首次在第{2}行）",
     "module MAC {1} is planned twice (first on line {2})"},
    {Txt::MacMatchesSeveral, "有{1}个模块显示MAC地址{2}，请用模块ID指明",
     "{1} modules show MAC {2}; name the module by its id"},
    {Txt::NotAReport, "表头中没有{1}列：不是apply --report写的报告",
     "the header has no column {1}: not a report written by apply --report"},
    {Txt::ReportWithoutPlanned,
     "报告中没有name_planned、ip_planned、mask_planned、gateway_planned、ntp_planned或interval_"
     "planned列（由不记录计划值的旧版本写成）：请重新执行原计划",
     "the report has no column name_planned, ip_planned, mask_planned, gateway_planned, "
     "ntp_planned or interval_planned (it was written before reports kept the planned values): "
     "apply its plan again instead"},
    {Txt::BadOutcome, "不是报告中的结果（结果为{1}）",
     "not an outcome of a report (the outcomes are {1})"},
    {Txt::NothingToRetry, "{1}：没有需要重新执行的行，每行都已修改或无需修改；未发送任何请求",
     "{1}: nothing to run again, every line is changed or unchanged; nothing was sent"},
    {Txt::RetryingLines, "{1}：重新执行{2}行，{3}行此前已修改或无需修改",
     "{1}: running {2} line(s) again, {3} line(s) changed or unchanged before"},
    {Txt::ReportIsRetried, "报告{1}就是--retry读取的报告；请将新报告写到另一个文件",
     "the report {1} is the one --retry reads; write the new report beside it"},
    {Txt::PlanOrRetry, "apply需要计划文件或--retry 报告，二者只能取其一",
     "apply takes either a PLAN or --retry REPORT"},
    {Txt::LineNotUtf8LikeRest,
     "不是UTF-8文本，与文件其余各行不同（是否从其他编码的文件粘贴而来？请将整个文件另存为“CSV "
     "UTF-8”）",
     "not UTF-8 text like the rest of the file (pasted from a file of another encoding? save the "
     "whole file as \"CSV UTF-8\")"},
    {Txt::LineUtf8UnlikeRest,
     "是UTF-8文本，而文件其余各行不是（是否从其他编码的文件粘贴而来？请将整个文件另存为“CSV "
     "UTF-8”）",
     "UTF-8 text, unlike the rest of the file (pasted from a file of another encoding? save the "
     "whole file as \"CSV UTF-8\")"},
    {Txt::SubnetWithHostBits, "{1}不是子网：地址的主机位不为零（是否应为{2}？）",
     "{1} is no subnet: its address has host bits set (did you mean {2}?)"},
    // The findings of the address checks and of check.
    {Txt::FindingIpOfAnotherModule, "模块{2}的IP地址{1}也是模块{3}的地址",
     "{1} for module {2} is the address of module {3} too"},
    {Txt::FindingIpOfThisPc, "模块{2}的IP地址{1}是本机网卡{3}的地址",
     "{1} for module {2} is this PC's own address (adapter {3})"},
    {Txt::FindingIpNotForAModule, "{1}不能作为模块的IP地址（模块{2}）",
     "{1} cannot be a module's address (module {2})"},
    {Txt::FindingIpIsSubnetAddress, "{1}是其子网的网络地址或广播地址（模块{2}）",
     "{1} is the network or broadcast address of its subnet (module {2})"},
    {Txt::FindingMaskNotContiguous, "子网掩码{1}不连续（模块{2}）",
     "subnet mask {1} is not contiguous (module {2})"},
    {Txt::FindingKeptMaskNotContiguous, "警告：模块{2}保留的子网掩码{1}不连续",
     "warning: module {2} keeps subnet mask {1}, which is not contiguous"},
    {Txt::FindingGatewayOutsideSubnet, "警告：网关{1}不在模块{2}的子网内",
     "warning: gateway {1} lies outside the subnet of module {2}"},
    {Txt::FindingNtpUnreachable, "警告：NTP服务器{1}不在模块{2}的子网内，且模块未设置网关",
     "warning: NTP server {1} lies outside the subnet of module {2}, which has no gateway"},
    {Txt::FindingSharedId, "有{1}个模块使用ID {2}应答：{3}",
     "{1} modules answer under ID {2}: {3}"},
    {Txt::FindingSharedIp, "模块{1}使用同一个IP地址{2}", "modules {1} share IP address {2}"},
    {Txt::FindingOnPcAddress, "模块{1}使用本机网卡{3}的地址{2}",
     "module {1} holds {2}, this PC's own address (adapter {3})"},
    {Txt::FindingIncompleteAnswer, "模块{1}的应答只有{2}字节（共368字节）",
     "module {1} answered with {2} of 368 bytes"},
    {Txt::FindingNtpNotAServer, "警告：模块{2}的NTP服务器{1}不可能是时间服务器",
     "warning: NTP server {1} of module {2} cannot be a time server"},
    {Txt::FindingGatewayIsOwnAddress, "警告：网关{1}是模块{2}自己的地址",
     "warning: gateway {1} is module {2}'s own address"},
    {Txt::FindingIntervalZero, "警告：模块{2}的校时间隔为0",
     "warning: module {2} has a polling interval of 0"},
    {Txt::FindingSharedModuleMac, "模块{1}使用同一个模块MAC地址{2}",
     "modules {1} share module MAC {2}"},
    {Txt::FindingSharedName, "警告：模块{1}使用同一个名称{2}",
     "warning: modules {1} share the name {2}"},
    {Txt::FindingNameLikeFormula, "警告：模块{1}的名称{2}以电子表格公式的字符开头",
     "warning: the name of module {1}, {2}, starts as a spreadsheet formula does"},
    {Txt::FindingMaskZero, "模块{2}的子网掩码为{1}", "module {2} has subnet mask {1}"},
    {Txt::FindingNameReadAsValue,
     "警告：模块{1}的名称{2}会被电子表格当作日期、时间或数字读入，保存后即被改写",
     "warning: the name of module {1}, {2}, is read by a spreadsheet as a date, a time or a "
     "number, and saved back rewritten"},
    {Txt::FindingIntervalUnder15s, "警告：模块{2}的校时间隔{1}短于1500（15秒）",
     "warning: module {2} has a polling interval of {1}, under 1500 (15 s)"},
    {Txt::WarningWord, "警告：", "warning: "},
    // The help.
    {Txt::HelpCheckOutput,
     "将问题写入文件FILE（FILE以.xlsx结尾时为工作簿，否则为CSV，或--format json），而不是标准输出",
     "write the problems to FILE (a workbook for a FILE named .xlsx, else CSV, or --format json) "
     "instead of standard output"},
    {Txt::HelpSubnet, "只处理IP地址在此子网内的模块，例如10.1.0.0/16",
     "only the modules whose IP address lies in this subnet, such as 10.1.0.0/16"},
    {Txt::HelpNamePattern, "只处理名称与PATTERN相符的模块（*任意文字，?一个字符）",
     "only the modules whose name matches PATTERN (* any text, ? one character)"},
    {Txt::HelpNoVerify, "配置后不再搜索确认",
     "do not search again after the configure exchanges to confirm them"},
    {Txt::HelpJobs, "最多同时与N个（1至256）模块通信",
     "run at most N (1 to 256) module exchanges at a time"},
    {Txt::HelpCheck,
     "搜索并列出现场的所有问题（重复的ID和地址、不完整的应答等），给出计划时还列出计划会导致的问题"
     "；不进行任何配置",
     "search and list every problem of the site (shared IDs and addresses, incomplete answers, "
     "...) and, with a plan, what the plan would cause; configures nothing"},
    {Txt::HelpCheckPlan, "要对照现场检查的计划文件", "a plan to check against the live site"},
    {Txt::HelpProgram, "搜索局域网内子钟的网络模块并进行配置。",
     "Finds the clocks' network modules on the LAN and sets them up."},
    {Txt::HelpJournalOption, "将发送和确认的内容记入变更日志FILE，而不是默认位置",
     "record what is sent and confirmed in the change journal FILE instead of the default one"},
    {Txt::HelpJournal, "变更日志", "the change journal"},
    {Txt::HelpJournalVerify, "检查变更日志的每一行是否仍如写入时一样",
     "check that every line of the change journal is as it was written"},
    {Txt::HelpJournalFile, "要检查的变更日志（默认：默认位置的日志）",
     "the journal to check (default: the one in the default place)"},
    // --help's outcome and exit sections, put together from the outcome and
    // exit status tables by cli/output/help_sections.
    {Txt::HelpOutcomes, "结果：{1}。", "Outcomes: {1}."},
    // The report's word {1}, and in Chinese the terminal's text {2} after it.
    {Txt::HelpOutcomeWord, "{1} {2}", "{1}"},
    {Txt::HelpRemark, "{1}（{2}）", "{1} ({2})"},
    {Txt::HelpOutcomeSeparator, "、", ", "},
    {Txt::HelpOutcomeChanged, "反馈与之后的搜索均符合计划",
     "reply and a search after it show the plan"},
    {Txt::HelpOutcomeNotConfirmed, "反馈正确但之后的搜索不符",
     "the reply was right, the search after it was not"},
    {Txt::HelpOutcomeIncomplete, "未发送", "short answer, nothing sent"},
    {Txt::HelpOutcomeAmbiguous, "未发送", "ID shared, nothing sent"},
    {Txt::HelpOutcomeInterrupted, "可能已生效", "may have taken the change"},
    {Txt::HelpOutcomeWouldChange, "试运行", "dry run"},
    {Txt::HelpOutcomeNotStarted,
     "未发送：运行先已中止、其要使用的地址未被原模块让出，或计划中有模块可能占用任何地址",
     "nothing sent: the run stopped first, the module whose address it takes did not "
     "leave it, or a planned module may hold any address"},
    {Txt::HelpOutcomeSentNotConfirmed, "--no-verify：未经搜索确认，--retry会再运行",
     "--no-verify: no search confirmed it; --retry runs it again"},
    {Txt::HelpOutcomeLeftOut, "不在--subnet/--name之内：未发送，不算失败",
     "outside --subnet/--name: nothing sent, no failure"},
    {Txt::HelpExitCodes, "退出状态：{1}。", "Exit status: {1}."},
    {Txt::HelpExitSeparator, "，", ", "},
    {Txt::HelpStopStatuses, "{1}、{2}或{3}", "{1}, {2} or {3}"},
    {Txt::HelpExitDone, "全部完成", "all done"},
    {Txt::HelpExitSomeFailed,
     "有模块失败、应答的模块少于--expect、check发现问题或journal verify发现与写入时不同的行",
     "some module failed, fewer modules than --expect answered, check found a problem or journal "
     "verify found a line not as written"},
    {Txt::HelpExitRejected, "用法错误、输入被拒绝或计划被拒绝（未配置）",
     "bad usage, rejected input or a refused plan (nothing configured)"},
    {Txt::HelpExitSocketError, "网络错误", "socket error"},
    {Txt::HelpExitStopped, "被SIGHUP、Ctrl-C或SIGTERM中止（已写入的报告保留）",
     "stopped by SIGHUP, Ctrl-C or SIGTERM (the report so far put in place)"},
    {Txt::HelpVerbose, "在标准错误输出上打印带时间戳的通信诊断信息",
     "print the exchange's diagnostic lines with time stamps on standard error"},
    {Txt::HelpSearch,
     "搜索一次（每200 ms发送一次，共12次，最后一次发送后再接收应答200 ms）并列出所有应答的模块",
     "search once (twelve requests 200 ms apart, the answers to the last read for 200 ms more) "
     "and print every module that answered"},
    {Txt::HelpExpect, "一旦有N个不同的模块应答即结束搜索",
     "end the search as soon as N distinct modules have answered"},
    {Txt::HelpFormat, "table（终端上的默认值）、csv 或 json",
     "table (default on a terminal), csv or json"},
    {Txt::HelpOutput,
     "写入FILE而不是标准输出：FILE以.xlsx结尾时写为工作簿"
     "（Excel、WPS、LibreOffice保存后单元格不变），否则按--format",
     "write to FILE instead of standard output: a workbook for a FILE named .xlsx (its cells stay "
     "as they are when Excel, WPS or LibreOffice saves it), else as --format says"},
    {Txt::HelpConfigure, "修改一个模块的指定参数，并显示修改前后的参数",
     "change the given settings of one module; prints its settings before and after"},
    {Txt::HelpId, "模块ID（如 02:4D:53:00:00:01），或模块MAC地址（窗口中显示的MAC）",
     "the module's ID, such as 02:4D:53:00:00:01, or its module MAC (the window's MAC)"},
    {Txt::HelpName, "模块名", "module name"},
    {Txt::HelpIp, "IP地址", "IP address"},
    {Txt::HelpMask, "子网掩码", "subnet mask"},
    {Txt::HelpGateway, "默认网关", "default gateway"},
    {Txt::HelpNtp, "NTP服务器地址", "NTP server address"},
    {Txt::HelpInterval, "轮训间隔，单位10ms（0至65535）",
     "polling interval, unit 10 ms (0 to 65535)"},
    {Txt::HelpReset, "将一个模块恢复出厂设置，并显示其反馈的参数",
     "restore one module's factory settings; prints what it reports afterwards"},
    {Txt::HelpApply,
     "按计划配置其中的每个模块（.xlsx工作簿或CSV文件，含id或mac列，"
     "以及name、ip、mask、gateway、ntp、interval中的任意列；空白单元格保留模块原值）："
     "检查、搜索、审核、配置，再以搜索确认",
     "set up every module of a plan (a workbook .xlsx or a CSV, with an id or mac column and any "
     "of name, ip, mask, gateway, ntp, interval; a blank cell keeps the module's value): checked, "
     "searched, audited, configured, then confirmed by a search"},
    {Txt::HelpPlan, "计划文件（.xlsx工作簿或CSV）", "the plan, a workbook (.xlsx) or a CSV file"},
    {Txt::HelpDryRun, "检查计划并搜索，显示将修改的内容，不发送配置请求",
     "check the plan and search, show what would change, send no configure request"},
    {Txt::HelpReport,
     "为每个计划中的模块写一行：ID、结果、计划值、修改前后的参数、交换地址时的临时地址、原因；"
     "发送前先记入磁盘，写完后才替换原文件；FILE以.xlsx结尾时为工作簿，结束时整体写入，"
     "在此之前记录为旁边的CSV文件FILE.csv.partial-…，--retry同样接受",
     "write one row per planned module: id, outcome, settings planned, before and after, a "
     "swap's temporary address, reason; on disk before it is sent anything, put in place only "
     "once complete; a FILE named .xlsx is a workbook, written whole at the end, its record till "
     "then the CSV FILE.csv.partial-... beside it, which --retry takes too"},
    {Txt::HelpRetry,
     "代替计划：重新执行报告（--report）中结果既非已修改也非无需修改的行，使用其计划值",
     "instead of a plan, run again the lines of a report (--report) whose outcome was neither "
     "changed nor unchanged, with the values they planned"},
    {Txt::HelpMoveDespiteMissing,
     "即使计划中的某个模块未找到或其应答不含IP地址（它可能占用任何地址），仍修改模块的地址",
     "move addresses even while a planned module was not found or its answer stopped before its "
     "IP (it may hold any address)"},
    {Txt::HelpWatch, "按轮搜索现场并报告变化", "search the site in rounds and tell what changed"},
    {Txt::HelpWatchPlan, "作为期望状态和允许模块名单的计划或报告；没有时以第一轮为基准",
     "a plan or report: the desired state and the modules allowed; without one, the first round "
     "is the baseline"},
    {Txt::HelpEvery, "两轮之间的秒数（默认300，至少60）",
     "seconds between rounds (default 300, at least 60)"},
    {Txt::HelpOnce, "只搜索一轮", "search one round only"},
    {Txt::HelpMissingAfter, "连续K轮未应答的模块才算消失（默认2）",
     "rounds in a row without an answer before a module is gone (default 2)"},
    {Txt::HelpWatchFormat,
     "事件的形式：lines（默认）、json（每行一个JSON），或与--once一起的nagios",
     "how events are written: lines (default), json (JSON lines), or nagios with --once"},
    {Txt::HelpWarningRange, "未应答的计划模块数超出此范围时为WARNING",
     "WARNING when the count of missing planned modules is outside this range"},
    {Txt::HelpCriticalRange, "未应答的计划模块数超出此范围时为CRITICAL",
     "CRITICAL when the count of missing planned modules is outside this range"},
    {Txt::HelpNtpCritical, "模块所用的NTP服务器未应答本机、回绝或未同步时为CRITICAL（默认WARNING）",
     "CRITICAL, not WARNING, when an NTP server the modules use does not answer this PC, turns it "
     "away or is not synchronised"},
    {Txt::HelpWatchJournal, "从变更日志FILE而不是默认位置读出哪些改变是本工具所做",
     "read which changes this tool made from the change journal FILE instead of the default "
     "one"},
    {Txt::HelpTextfile,
     "每轮之后将现场以Prometheus文本格式写入FILE，供node_exporter或windows_exporter的textfile"
     "收集器读取（先写在旁边，再改名替换）",
     "after every round, write the site to FILE in the Prometheus text format, for "
     "node_exporter's or windows_exporter's textfile collector (written beside it, then "
     "renamed into place)"},
    {Txt::HelpTextfileSeries,
     "--textfile的序列：vorlanth_search_success、vorlanth_search_duration_seconds、"
     "vorlanth_search_last_success_timestamp_seconds、vorlanth_modules、"
     "vorlanth_module_info{id,mac,name,ip,mask,gateway,ntp,interval}（恒为1）、"
     "vorlanth_module_up{id,mac}（离开或从未找到的计划模块为0）、"
     "vorlanth_module_last_seen_timestamp_seconds{id,mac}、"
     "vorlanth_module_differs_from_plan{id,mac,field}、vorlanth_changes_total{by}"
     "（by为vorlanth或other）、vorlanth_ntp_server_answers{server,state}、"
     "vorlanth_ntp_server_stratum{server}、vorlanth_ntp_server_offset_seconds{server}"
     "（本机所见）。无法搜索的一轮写search_success 0，模块的序列保持上一次搜索的结果。",
     "--textfile series: vorlanth_search_success, vorlanth_search_duration_seconds, "
     "vorlanth_search_last_success_timestamp_seconds, vorlanth_modules, "
     "vorlanth_module_info{id,mac,name,ip,mask,gateway,ntp,interval} (always 1), "
     "vorlanth_module_up{id,mac} (0 for one gone and a planned one never found), "
     "vorlanth_module_last_seen_timestamp_seconds{id,mac}, "
     "vorlanth_module_differs_from_plan{id,mac,field}, vorlanth_changes_total{by} (by vorlanth "
     "or other), vorlanth_ntp_server_answers{server,state}, vorlanth_ntp_server_stratum{server}, "
     "vorlanth_ntp_server_offset_seconds{server} (as this PC sees the servers). A round that "
     "cannot search writes search_success 0 and leaves the modules' "
     "series as the last round that searched."},
    {Txt::HelpWatchState,
     "在FILE中保存监视的记忆（已知模块、已报告的问题、计数），下次运行从此继续，"
     "使定时器或监控系统每次运行的--"
     "once如同一个长时间监视的各轮；同一时间只能有一个监视使用同一FILE",
     "keep the watch's memory (the modules known, the problems told, the counters) in FILE, "
     "so that the next run goes on from it and --once runs under a timer or a monitoring "
     "system are the rounds of one long watch; one FILE serves one watch at a time"},
    // The window program's help and what it refuses on its command line.
    {Txt::WindowHelp,
     "用法：{1} [选项]\n"
     "搜索局域网内NTP子钟的网络模块并进行配置。不带选项启动时打开窗口。\n"
     "\n"
     "选项：\n"
     "  -h, --help         显示此帮助并退出\n"
     "  -v, --version      显示版本并退出\n"
     "  --language <代码>  窗口的语言：zh（中文，默认）或 en（英文）\n",
     "Usage: {1} [options]\n"
     "Finds the network modules of the NTP slave clocks on the local network and sets them "
     "up.\nStarted without options it opens its window.\n"
     "\n"
     "Options:\n"
     "  -h, --help         Shows this help and exits.\n"
     "  -v, --version      Shows the version and exits.\n"
     "  --language <code>  The language of the window: zh (Chinese, the default) or en "
     "(English).\n"},
    {Txt::WindowBadLanguage, "vorlanth：--language 只能是 zh 或 en，不能是 {1}",
     "vorlanth: --language takes zh or en, not {1}"},
    {Txt::WindowUnknownOption, "vorlanth：没有选项 {1}（见 --help）",
     "vorlanth: no such option: {1} (see --help)"},
    {Txt::WindowStrayArgument, "vorlanth 不接受参数，只接受选项（见 --help）：{1}",
     "vorlanth takes no arguments, only options (see --help): {1}"},
    // Outcome words, table columns and the words of a report.
    {Txt::OutcomeChanged, "已修改", "changed"},
    {Txt::OutcomeUnchanged, "无需修改", "unchanged"},
    {Txt::OutcomeNotFound, "未找到", "not found"},
    {Txt::OutcomeTimeout, "超时", "timeout"},
    {Txt::OutcomeReplyDiffers, "反馈不符", "reply differs"},
    {Txt::OutcomeWouldChange, "将修改", "would change"},
    {Txt::Before, "修改前", "before"},
    {Txt::After, "修改后", "after"},
    {Txt::Reported, "反馈", "reported"},
    {Txt::ColumnId, "模块ID", "ID"},
    {Txt::ColumnMac, "模块MAC地址", "MAC"},
    {Txt::ColumnName, "模块名", "Name"},
    {Txt::ColumnIp, "模块IP", "IP"},
    {Txt::ColumnMask, "子网掩码", "Mask"},
    {Txt::ColumnGateway, "默认网关", "Gateway"},
    {Txt::ColumnNtp, "NTP服务器", "NTP server"},
    {Txt::ColumnInterval, "轮训间隔（*10ms）", "Interval (*10ms)"},
    {Txt::OutcomeNotConfirmed, "未确认", "not confirmed"},
    {Txt::OutcomeIncomplete, "应答不完整", "incomplete"},
    {Txt::OutcomeAmbiguous, "ID不唯一", "ambiguous"},
    {Txt::OutcomeInterrupted, "已中断", "interrupted"},
    {Txt::OutcomeNotStarted, "未开始", "not started"},
    {Txt::ReportedNothing, "无", "nothing"},
    {Txt::ColumnProblem, "问题", "Problem"},
    {Txt::ColumnLine, "行", "Line"},
    {Txt::ColumnModules, "模块", "Modules"},
    {Txt::OutcomeSentNotConfirmed, "已发送，未确认", "sent, not confirmed"},
    {Txt::OutcomeLeftOut, "未选中", "left out"},
    {Txt::NotesColumn, "列", "Column"},
    {Txt::NotesMeaning, "含义", "Meaning"},
    {Txt::NoteId, "模块ID，每个模块一个（6字节，冒号分隔）；apply按它找模块",
     "the module's ID (6 bytes, colon-separated); apply finds the module by it"},
    {Txt::NoteMac, "模块MAC地址；ID为空时apply按它找模块",
     "the module's MAC address; apply finds the module by it where the ID is blank"},
    {Txt::NoteName, "模块名，最多64字节GBK；按文本保存，原样发送",
     "the module's name, at most 64 bytes in GBK; kept as text and sent as written"},
    {Txt::NoteIp, "模块的IP地址", "the module's IP address"},
    {Txt::NoteMask, "子网掩码", "the subnet mask"},
    {Txt::NoteGateway, "网关地址", "the gateway's address"},
    {Txt::NoteNtp, "NTP服务器地址", "the NTP server's address"},
    {Txt::NoteInterval, "校时间隔（数字）", "the time sync interval (a number)"},
    {Txt::NoteProblem,
     "该模块的问题：incomplete（应答不完整）、shared id（ID被共用）等；apply忽略此列",
     "what sets the module apart: incomplete (a short answer), shared id, and the like; apply "
     "ignores this column"},
    {Txt::WorkbookOleFile, "这是旧的.xls文件或加密的工作簿；请另存为.xlsx（不设密码）",
     "an old .xls file or a password-protected workbook: save it as .xlsx (without a password)"},
    {Txt::WorkbookNotZip, "不是完整的.xlsx文件（zip损坏或不完整）",
     "not a whole .xlsx file (its zip is broken or cut short)"},
    {Txt::WorkbookNoSheet, "工作簿中找不到第一个工作表",
     "the workbook's first worksheet is missing"},
    {Txt::WorkbookMemberTooLarge, "工作簿的一部分解压后超过{1} MiB，不予读取",
     "a part of the workbook unpacks to more than {1} MiB; not read"},
    {Txt::WorkbookRatioTooHigh,
     "工作簿的一部分解压后超过其压缩大小的{1}倍（疑似zip炸弹），不予读取",
     "a part of the workbook unpacks to more than {1} times its packed size (a zip bomb?); not "
     "read"},
    {Txt::WorkbookDoctype, "工作簿含有文档类型声明（DOCTYPE），电子表格程序不会写入，不予读取",
     "the workbook holds a document type declaration (DOCTYPE), which no spreadsheet program "
     "writes; not read"},
    {Txt::WorkbookTooManyRows, "工作表超过第{1}行，不予读取",
     "the sheet goes past row {1}; not read"},
    {Txt::WorkbookTooManyColumns, "工作表有单元格超过第{1}列，不予读取",
     "the sheet has a cell past column {1}; not read"},
    {Txt::WorkbookBadXml, "工作簿的XML已损坏", "the workbook's XML is broken"},
    {Txt::NumberCellAsText, "数字单元格，按其显示的文本读取",
     "a number cell, read as the text it shows"},
    {Txt::NoteSeverity, "refusal（计划不会执行）或warning（提醒）",
     "refusal (the plan would not run) or warning"},
    {Txt::NoteFinding, "问题的关键词", "the problem's keyword"},
    {Txt::NoteLine, "计划中的行号；与计划无关时为空", "the plan's line; blank when no plan's"},
    {Txt::NoteFindingText, "问题的说明", "what the problem is"},
    {Txt::NoteOutcome,
     "结果：changed、unchanged、timeout等；apply --retry重新执行除changed和unchanged以外的行",
     "the outcome: changed, unchanged, timeout and the like; apply --retry runs again every line "
     "but changed and unchanged"},
    {Txt::NotePlanned, "计划值（空白：保留模块原值）",
     "what the plan asked for (blank: kept as it was)"},
    {Txt::NoteBefore, "修改前搜索所见", "what the search found before"},
    {Txt::NoteAfter, "模块最后报告的值", "what the module last reported"},
    {Txt::NoteTemporaryIp, "交换地址时模块途经的临时地址（模块可能停留在此）",
     "the free address a swap sent the module to on its way (where it may be left)"},
    {Txt::NoteReason, "结果的原因，与终端所示相同", "why it came out so, as the terminal said"},
    // How a detail line names a setting.
    {Txt::FieldWordName, "模块名", "name"},
    {Txt::FieldWordIp, "模块IP", "ip"},
    {Txt::FieldWordMask, "子网掩码", "mask"},
    {Txt::FieldWordGateway, "默认网关", "gateway"},
    {Txt::FieldWordNtp, "NTP服务器", "ntp"},
    {Txt::FieldWordInterval, "轮训间隔", "interval"},
});
// Text trusts the position and never compares keys, so a misplaced row would show another
// message's words without any error. Leaving out SearchButton, for example, would put
// SettingsFrame, value 2, at index 1, and the build stops. A repeated or swapped row fails in the
// same way. The check walks the rows that exist, so it cannot notice rows absent from the end.
static_assert(RowsInEnumOrder(kRows, &TextRow::key), "the rows follow Txt's order");
// Closes the gap the order check leaves: with the last rows absent, the remaining ones would still
// be in order. Indexes start at 0, so the count is the last value plus one. The line names the
// last enumerator itself; when one is added after FieldWordInterval, it has to name the new one,
// or the comparison goes on asking for the old count.
static_assert(kRows.size() == static_cast<std::size_t>(Txt::FieldWordInterval) + 1,
              "a row for every Txt");

// Serves both as the room a slot needs in SlotAt and as the distance Text moves past it, so the
// two cannot drift apart. It fits one digit between braces; SlotAt's fixed offsets 1 and 2 rest on
// the same shape, and a two-digit slot would need all of them changed.
constexpr std::size_t kSlotLength = 3;  // "{1}"

// The slot "{0}".."{3}" at `at`: its number, or nothing.
std::optional<std::size_t> SlotAt(std::string_view pattern, std::size_t at) {
  // The length test has to come first, because operator[] of a string_view does not check its
  // index and || stops at the first true operand. In "a{1" (size 3) at position 1, 1 + 3 = 4
  // exceeds 3, so the byte after the end is never read; in "{1}" at 0, 3 does not exceed 3 and the
  // braces are looked at. Adding to `at`, rather than subtracting from the size, keeps a pattern
  // shorter than three bytes from wrapping round to a huge unsigned number.
  if (at + kSlotLength > pattern.size() || pattern[at] != '{' || pattern[at + 2] != '}') {
    // Nothing here means an ordinary character, not an error: Text then copies the brace as it
    // stands. Texts can therefore hold braces of their own without escaping, as HelpTextfileSeries
    // does with "{by}", where the third byte is "y" and not a closing brace.
    return std::nullopt;
  }
  // This range is what keeps Text's lookup inside its array of four values. Letting a higher digit
  // through without lengthening that array would read past its end. A "{4}" or "{x}" is thus no
  // slot and is printed literally.
  if (pattern[at + 1] < '0' || pattern[at + 1] > '3') return std::nullopt;
  // C++ guarantees that the digits have consecutive codes, so '2' - '0' is 2. The range test above
  // has already ruled out a negative difference, which the cast would turn into a huge index.
  return static_cast<std::size_t>(pattern[at + 1] - '0');
}

}  // namespace

// Reads a language code given by name. The comparison takes the whole text and minds case, so
// "zh_CN", "ZH" and the empty text all give nothing; a locale value with a region belongs to
// LanguageOfLocale, which looks at the beginning only.
std::optional<Language> LanguageNamed(std::string_view name) {
  if (name == "zh") return Language::Chinese;
  if (name == "en") return Language::English;
  // An unknown name is reported as nothing instead of being replaced by a default, so the caller
  // can tell a wrong word from a choice. WindowHelp and WindowBadLanguage spell out the two codes
  // in their own text and have to be kept in step with the names accepted here.
  return std::nullopt;
}

// Chooses the language from the values of the three locale variables, which the caller passes in;
// the environment is not read here, so the result depends on the arguments alone. Each pointer may
// be null, which is what getenv returns for a variable that is not set, and otherwise must point
// to a zero-terminated text. With "" , "en_US.UTF-8" and "zh_CN.UTF-8" the first is passed over,
// the second decides, and the answer is English although the last one is Chinese.
Language LanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang) {
  // The order inside the braces is the precedence POSIX gives these variables: LC_ALL overrides
  // LC_MESSAGES, which overrides LANG. Reordering them would let a general setting win over a more
  // specific one.
  for (const char* value : {lc_all, lc_messages, lang}) {
    // The null test must stand before the dereference. An empty value counts as unset, as POSIX
    // has it, so it hands the decision to the next variable instead of settling on English.
    if (value == nullptr || *value == '\0') continue;
    // The first value that is set decides for either language; the loop does not go on looking for
    // a Chinese one further down. Only the beginning counts, so "zh", "zh_CN.UTF-8" and "zh_TW"
    // give Chinese, while "C", "de_DE.UTF-8" and, since case matters, "ZH" give English. Building
    // the string_view measures the text up to its zero, which is valid only because null was
    // passed over above.
    return std::string_view(value).starts_with("zh") ? Language::Chinese : Language::English;
  }
  // Reached only when all three values are null or empty. The fallback is the same English that a
  // set but non-Chinese locale gets, whereas WindowHelp names Chinese as the window's own default,
  // so the two defaults should not be mixed up.
  return Language::English;
}

// A read-only view of the table itself, not a copy. The table has static storage, so the span
// stays valid for the whole run and may be kept. Element i is the row whose key has the value i,
// and its patterns are unfilled: a "{1}" is still in them.
std::span<const TextRow> AllTexts() { return kRows; }

// Copies the pattern byte by byte and puts an argument wherever a slot stands.
// Text(Language::English, Txt::FoundFewer, "3", "5", "") gives "3 of the 5 expected modules
// answered"; the Chinese pattern names {2} first and so places the same arguments the other way
// round. Arguments the pattern does not name are ignored without notice. The views need to live
// only until the call returns, since the result owns its characters.
std::string Text(Language language, Txt key, std::string_view arg1, std::string_view arg2,
                 std::string_view arg3) {
  // The conversion to an unsigned type lets one comparison serve as the whole bounds check: a
  // value below zero, had one been forced into the enum, would become a very large index and fail
  // it too.
  const auto index = static_cast<std::size_t>(key);
  // Has to come before the lookup, because the array's operator[] does not check its index. A key
  // beyond the table yields an empty text, with no exception and no marker, so a message that
  // comes out blank is a sign of such a key.
  if (index >= kRows.size()) return {};
  // Direct access by value, without a search through the keys, is correct only because the order
  // of the rows is checked at compile time. The reference avoids copying the row and points into
  // the constant table.
  const TextRow& row = kRows[index];
  // The position in this array is the slot's number, so the arguments start at 1 and need no
  // shifting. Place 0 is the row's Chinese text whatever the language asked for, which lets an
  // English pattern quote the window's words: BadIp in English becomes "wrong IP address
  // (IP地址输入错误！)". The length, 4, belongs to the digits 0 to 3 that SlotAt accepts, and the two
  // change together.
  const std::array<std::string_view, 4> slots = {row.chinese, arg1, arg2, arg3};
  // The language affects the pattern alone. The arguments are inserted as given, so words within
  // them, such as the name of a setting, must already be in the right language when the call is
  // made.
  const std::string_view pattern = row.In(language);
  std::string text;
  // `at` counts bytes, not characters. That is enough for UTF-8: braces and digits are single
  // bytes below 0x80, while every byte of a longer character is 0x80 or above, so a slot can never
  // be seen inside a Chinese character. The body moves `at` forward as well when it meets a slot.
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    // The condition asks whether a slot was found, not what its number is. Slot 0 is therefore a
    // hit like the others; testing the number itself would skip "{0}" and leave it in the text.
    if (const auto slot = SlotAt(pattern, at)) {
      // The value goes to the output and is never scanned again. A module name typed as "{2}" is
      // shown as "{2}" and does not pull in another argument, and a slot inside the Chinese text
      // inserted for "{0}" would not be filled either. The index is in range because SlotAt
      // returns 0 to 3 only.
      text += slots[*slot];
      // Moves to the closing brace, and the loop's own ++at then steps over it. With a slot at 0,
      // `at` becomes 2 here and 3 for the next turn, the first byte after "{1}". Adding the full
      // length would lose that byte; adding nothing would print "1}" after the value.
      at += kSlotLength - 1;
      // Without this the copy below would run too, and since `at` now stands on the closing brace,
      // each filled slot would be followed by a stray "}".
      continue;
    }
    // Takes whatever is no slot, a lone brace included. A character of several bytes is copied
    // over as many turns of the loop, in order and with nothing inserted between its bytes, so it
    // arrives whole.
    text += pattern[at];
  }
  // By now every "{0}" to "{3}" of the pattern has been replaced, if only by an empty value, and
  // that is not reported: SharedIdMark in English with an empty arg1 gives " (shared ID)", with
  // its leading blank. A caller that forgets an argument sees a gap in the sentence and not the
  // slot.
  return text;
}

}  // namespace vorlanth::texts
