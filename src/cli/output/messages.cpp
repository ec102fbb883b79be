/*
 * Holds the command line's messages in English and Chinese and fills values into them. Text
 * fetches the pair for a message, takes the pattern of the wanted language and copies it once,
 * putting arguments in place of the numbered slots. Some Chinese patterns come from the window's
 * own constants and catalog, so both programs word these alike. LanguageOfLocale is separate: it
 * derives a language from locale settings that its caller passes in. Nothing here keeps state
 * between calls.
 */
#include "cli/output/messages.h"

#include <array>
#include <string>

#include "ui/settings_rejections.h"
#include "ui/text_catalog.h"

namespace vorlanth::cli {
namespace {

// Bare pointers, neither owned nor copied: what they point to must last until Text has built its
// result.
struct Translation {
  const char* english;
  const char* chinese;
};

// Keyed by Msg, so that a missing text is a compiler warning (-Wswitch)
// and no reordering can pair a message with another's text. In a pattern,
// {1} to {3} stand for the arguments and {0} for the Chinese text, with
// which the English one of a check quotes the window's own words.
Translation TranslationOf(Msg message) {
  switch (message) {
    case Msg::BadIp:
      // In English, {0} is replaced by the whole of kIpRejected, between the parentheses. In
      // Chinese, kIpRejected is itself the pattern and is searched for slots like the literals
      // below.
      return {"wrong IP address ({0})", ui::kIpRejected};
    case Msg::BadMask:
      return {"wrong subnet mask ({0})", ui::kMaskRejected};
    case Msg::BadGateway:
      return {"wrong default gateway ({0})", ui::kGatewayRejected};
    case Msg::BadNtp:
      return {"wrong NTP server address ({0})", ui::kNtpServerRejected};
    case Msg::BadInterval:
      // The limits are those of an unsigned 16-bit number. In units of 10 ms, 65535 is 655.35
      // seconds, nearly eleven minutes.
      return {"wrong polling interval, 0 to 65535 ({0})", ui::kIntervalRejected};
    case Msg::NameTooLong:
      // The limit counts bytes, not characters: a Chinese character takes two bytes in GBK, so 32
      // of them fill the 64. The English says all there is to say and has no {0}.
      return {"the name takes more than 64 bytes in GBK", ui::kNameTooLongRejected};
    case Msg::NameNotGbk:
      return {"the name has a character that GBK cannot hold", ui::kNameNotGbkRejected};
    case Msg::BadId:
      return {"not a module ID (six hexadecimal pairs, such as 02:4D:53:00:00:01)",
              "不是模块ID（六组十六进制数，如 02:4D:53:00:00:01）"};
    case Msg::BadHeader:
      // The header is an argument, so that the list of columns is not written out a second time
      // here.
      return {"the first line must be the header {1}", "第一行必须是表头 {1}"};
    case Msg::FieldCount:
      // The line's own count comes first and the header's second, in both languages: "5 fields
      // where the header has 8".
      return {"{1} fields where the header has {2}", "有{1}个字段，表头有{2}个"};
    case Msg::DuplicateId:
      // The second argument is the line where the module stood first, not the line being rejected.
      return {"module {1} is planned twice (first on line {2})",
              "模块{1}重复出现（首次在第{2}行）"};
    case Msg::DuplicateIp:
      return {"IP address {1} is planned for two modules (first on line {2})",
              "IP地址{1}被规划给两个模块（首次在第{2}行）"};
    case Msg::UnclosedQuote:
      return {"a quoted field has no closing quote", "带引号的字段缺少结束引号"};
    case Msg::TextAfterQuote:
      return {"text follows a closing quote", "结束引号后还有文字"};
    case Msg::NotUtf8:
      return {"not UTF-8 text (save the file as \"CSV UTF-8\")",
              "不是UTF-8文本（请另存为“CSV UTF-8”）"};
    case Msg::CannotRead:
      // {1} is what could not be read and {2} the reason. CannotWrite and SocketFailed likewise
      // take their reason as ready text.
      return {"cannot read {1}: {2}", "无法读取{1}：{2}"};
    case Msg::CannotWrite:
      return {"cannot write {1}: {2}", "无法写入{1}：{2}"};
    case Msg::PlanRejected:
      return {"{1} line(s) rejected; nothing was sent", "{1}行被拒绝，未发送任何请求"};
    case Msg::EmptyPlan:
      return {"{1}: the plan lists no module", "{1}：计划中没有模块"};
    case Msg::NoModule:
      // The Chinese is looked up in the window's catalog by its key, so a change to that entry
      // changes this message as well.
      return {"no module answered", ui::ChineseText("SearchFailed")};
    case Msg::FoundCount:
      // The count shows in Chinese only where the catalog's entry has a {1} of its own. An
      // argument without a slot in the pattern is dropped silently.
      return {"{1} module(s) found", ui::ChineseText("SearchDone")};
    case Msg::FoundFewer:
      // The slots are numbered by argument, not by place: for 3 answers of 5 expected, the English
      // shows 3 and then 5, the Chinese 5 and then 3.
      return {"{1} of the {2} expected modules answered", "预期{2}个模块，只有{1}个应答"};
    case Msg::NotFound:
      return {"no module answered the search under this ID or module MAC",
              "没有模块以此ID或模块MAC地址应答搜索"};
    case Msg::ConfigureTimeout:
      return {"did not answer the configure request", ui::ChineseText("ConfigureFailed")};
    case Msg::ResetTimeout:
      return {"did not answer the factory-reset request", ui::ChineseText("ResetFailed")};
    case Msg::ReplyDiffers:
      return {"answered, but its reply shows other values ({1})",
              "已应答，但反馈的数值不符（{1}）"};
    case Msg::Configured:
      return {"configured", "修改配置成功！"};
    case Msg::ResetDone:
      return {"factory settings restored", "初始化成功！"};
    case Msg::NothingToSet:
      // Adjacent literals join with nothing between them, so an English piece must end in its own
      // blank. Option names stay as typed in both languages; a new setting has to be added to both
      // lists.
      return {
          "nothing to change: give at least one of --name, --ip, --mask, --gateway, --ntp, "
          "--interval",
          "没有要修改的参数：请至少给出 --name、--ip、--mask、--gateway、--ntp、--interval "
          "之一"};
    case Msg::Summary:
      // The arguments are the changed, unchanged and failed counts. Text has room for three, so a
      // further count would need a longer parameter list.
      return {"changed {1}, unchanged {2}, failed {3}", "已修改{1}，无需修改{2}，失败{3}"};
    case Msg::DryRunSummary:
      // Takes its three counts in the same order as Summary, with the first one meaning modules
      // that would change.
      return {"dry run, nothing sent but the search: would change {1}, unchanged {2}, failed {3}",
              "试运行，除搜索外未发送任何请求：将修改{1}，无需修改{2}，失败{3}"};
    case Msg::PortInUse:
      return {"another copy of the window or of vorlanth-cli holds UDP port 60000",
              "另一个窗口程序或 vorlanth-cli 正占用 UDP 端口 60000"};
    case Msg::SocketFailed:
      return {"socket error: {1}", "网络错误：{1}"};
    case Msg::OutcomeChanged:
      return {"changed", "已修改"};
    case Msg::OutcomeUnchanged:
      return {"unchanged", "无需修改"};
    case Msg::OutcomeNotFound:
      return {"not found", "未找到"};
    case Msg::OutcomeTimeout:
      return {"timeout", "超时"};
    case Msg::OutcomeReplyDiffers:
      return {"reply differs", "反馈不符"};
    case Msg::OutcomeWouldChange:
      return {"would change", "将修改"};
    case Msg::Before:
      return {"before", "修改前"};
    case Msg::After:
      return {"after", "修改后"};
    case Msg::Reported:
      return {"reported", "反馈"};
    case Msg::ColumnId:
      return {"ID", "模块ID"};
    case Msg::ColumnMac:
      return {"MAC", "模块MAC地址"};
    case Msg::ColumnName:
      return {"Name", "模块名"};
    case Msg::ColumnIp:
      return {"IP", "模块IP"};
    case Msg::ColumnMask:
      return {"Mask", "子网掩码"};
    case Msg::ColumnGateway:
      return {"Gateway", "默认网关"};
    case Msg::ColumnNtp:
      return {"NTP server", "NTP服务器"};
    case Msg::ColumnInterval:
      // The value under this heading is in units of 10 ms: 1500 stands for 15 seconds.
      return {"Interval (*10ms)", "轮训间隔（*10ms）"};
    case Msg::OutcomeNotConfirmed:
      return {"not confirmed", "未确认"};
    case Msg::OutcomeIncomplete:
      return {"incomplete", "应答不完整"};
    case Msg::OutcomeAmbiguous:
      return {"ambiguous", "ID不唯一"};
    case Msg::OutcomeInterrupted:
      return {"interrupted", "已中断"};
    case Msg::OutcomeNotStarted:
      return {"not started", "未开始"};
    case Msg::PlanSetsNothing:
      return {
          "{1}: the plan sets nothing, it has no column name, ip, mask, gateway, ntp or "
          "interval (to run a report's failed lines again: apply --retry REPORT)",
          "{1}：计划中没有name、ip、mask、gateway、ntp或interval列，不会设置任何参数"
          "（重新执行报告中失败的行：apply --retry 报告）"};
    case Msg::IdAndMacDisagree:
      // The first two arguments are what the line gives, the third is the MAC that the module with
      // that ID really has. {1} occurs twice in each language and is filled both times.
      return {
          "its id {1} and its mac {2} name two modules: the module with ID {1} has module MAC "
          "{3}",
          "其id {1}与mac {2}指向两个模块：ID为{1}的模块的MAC地址为{3}"};
    case Msg::MacIsModule:
      // A fragment that continues another message: it opens with its own comma and, in English, a
      // blank, so it cannot stand alone or come first.
      return {", {1} is module {2}'s", "，{1}属于模块{2}"};
    case Msg::ChangedDuringSearch:
      return {
          "its settings changed while the search ran (another program?); what is sent to it "
          "is built on its latest answer",
          "搜索期间其参数发生了变化（其他程序？）；发送给它的请求以其最新应答为基础"};
    case Msg::WaitedFor:
      // {1} is the address the module was to take, {2} the module that still holds it.
      return {
          "its new address {1} is module {2}'s, which was not seen to leave it; nothing was "
          "sent to it",
          "其新地址{1}属于模块{2}，未见该模块离开此地址，因此未向其发送任何请求"};
    case Msg::WaitedForFromThere:
      // {1} is the address in between, where the module now is, {2} the one it was meant for and
      // {3} the module that holds that one. Swapping the first two would send the reader to the
      // wrong address.
      return {
          "it was moved to {1} on the way to {2}, which module {3} was not seen to leave; it "
          "stays at {1}",
          "为前往{2}先移至{1}，但未见模块{3}离开{2}；其停留在{1}"};
    case Msg::StoppedBeforeSent:
      return {"the run stopped before anything was sent to it", "运行在向其发送任何请求之前已中止"};
    case Msg::NoFreeAddress:
      // Two modules that swap addresses need a third one to pass through, since neither can take
      // its new address while the other still holds it. One module of the swap is named as an
      // example.
      return {
          "modules swap addresses (module {1} among them) and its subnet has no free address "
          "to do it through; nothing was sent",
          "模块之间互换地址（包括模块{1}），其子网中没有可用于中转的空闲地址；未发送任何请求"};
    case Msg::MismatchPlanned:
      // The arguments are the setting, the planned value and the reported one. MismatchKept takes
      // the same three, for a setting that was to stay as it was.
      return {"{1} planned {2}, the module reports {3}", "{1}计划为{2}，模块反馈{3}"};
    case Msg::MismatchKept:
      return {"{1} to stay {2}, the module reports {3}", "{1}应保持{2}，模块反馈{3}"};
    case Msg::ReportedNothing:
      return {"nothing", "无"};
    case Msg::NotSeenAfter:
      return {"the search after the configure did not find it", "配置后的搜索未找到该模块"};
    case Msg::SeveralAfter:
      return {"{1} modules answered the search after the configure under its ID",
              "配置后的搜索中有{1}个模块使用该ID应答"};
    case Msg::ConfirmedWithoutReply:
      return {
          "no reply came in time, but its answer to the search after the configure shows "
          "the plan",
          "未及时收到配置应答，但配置后的搜索应答显示已采用计划的参数"};
    case Msg::SearchAfterTimeout:
      // The argument is a description made beforehand, which this pattern only introduces.
      return {"its answer to the search after the configure: {1}", "配置后的搜索应答：{1}"};
    case Msg::NotVerified:
      return {"not confirmed by a search (--no-verify)", "未经搜索确认（--no-verify）"};
    case Msg::IncompleteAnswer:
      return {
          "its answer had {1} of 368 bytes: the settings it did not send are unknown, so nothing "
          "was sent to it",
          "其应答只有{1}字节（共368字节）：未发送的参数未知，因此未向其发送任何请求"};
    case Msg::AmbiguousId:
      // The list in {2} has to tell the modules apart by something other than the ID they share,
      // which is why ModuleWhere gives a module MAC and a sender.
      return {"{1} modules answer under this ID ({2}); nothing was sent to them",
              "有{1}个模块使用此ID应答（{2}），未向其发送任何请求"};
    case Msg::ModuleWhere:
      return {"module MAC {1} from {2}", "模块MAC {1}，来自{2}"};
    case Msg::MatchedByMac:
      return {"{1} is the module MAC of the module with ID {2}", "{1}是模块ID为{2}的模块的MAC地址"};
    case Msg::SameModuleTwice:
      return {"names the same module {1} as line {2}", "与第{2}行指向同一个模块{1}"};
    case Msg::InterruptedBy:
      // The argument counts the modules not started, not those already handled.
      return {"interrupted; {1} planned module(s) were not started",
              "已中断；{1}个计划中的模块未开始"};
    case Msg::SearchInterrupted:
      return {"interrupted before the search ended; nothing was written",
              "搜索结束前已中断，未写入任何内容"};
    case Msg::StoppedBeforeConfirming:
      return {"its reply was right; the run stopped before a search could confirm it",
              "反馈正确；运行在搜索确认之前已中止"};
    case Msg::WriteFailedStopped:
      return {"cannot write {1}: {2}; stopped, the modules handled are listed above",
              "无法写入{1}：{2}；已停止，已处理的模块见上文"};
    case Msg::ReportIsPlan:
      return {"the report {1} is the plan file itself", "报告{1}就是计划文件本身"};
    case Msg::HeldOpen:
      return {"{1} is open in another program; close it and run again",
              "{1}已被其他程序打开；请关闭后重新运行"};
    case Msg::KeptBeside:
      // {1} is the file that was to be replaced, {2} the reason and {3} where the new content is
      // now. Without {3} the user could not find the finished file.
      return {"cannot replace {1}: {2}; the complete file is kept as {3}",
              "无法替换{1}：{2}；完整的文件另存为{3}"};
    case Msg::PartialLeftBehind:
      return {"{1}: what an earlier run wrote before it was stopped (left as it is)",
              "{1}：先前一次运行中止前写下的内容（保留原样）"};
    case Msg::FindingIpOfAnotherModule:
      // Here {1} is the address, {2} the module it is meant for and {3} the other modules. The
      // Chinese puts the module first, but the numbers still follow the arguments.
      return {"{1} for module {2} is the address of module {3} too",
              "模块{2}的IP地址{1}也是模块{3}的地址"};
    case Msg::FindingIpOfThisPc:
      return {"{1} for module {2} is this PC's own address (adapter {3})",
              "模块{2}的IP地址{1}是本机网卡{3}的地址"};
    case Msg::FindingIpNotForAModule:
      return {"{1} cannot be a module's address (module {2})",
              "{1}不能作为模块的IP地址（模块{2}）"};
    case Msg::FindingIpIsSubnetAddress:
      return {"{1} is the network or broadcast address of its subnet (module {2})",
              "{1}是其子网的网络地址或广播地址（模块{2}）"};
    case Msg::FindingMaskNotContiguous:
      return {"subnet mask {1} is not contiguous (module {2})", "子网掩码{1}不连续（模块{2}）"};
    case Msg::FindingKeptMaskNotContiguous:
      // The word "warning" is part of the pattern in this and other findings, so putting
      // WarningWord before such a text would say it twice.
      return {"warning: module {2} keeps subnet mask {1}, which is not contiguous",
              "警告：模块{2}保留的子网掩码{1}不连续"};
    case Msg::FindingGatewayOutsideSubnet:
      return {"warning: gateway {1} lies outside the subnet of module {2}",
              "警告：网关{1}不在模块{2}的子网内"};
    case Msg::FindingNtpUnreachable:
      return {"warning: NTP server {1} lies outside the subnet of module {2}, which has no gateway",
              "警告：NTP服务器{1}不在模块{2}的子网内，且模块未设置网关"};
    case Msg::FindingSharedId:
      return {"{1} modules answer under ID {2}: {3}", "有{1}个模块使用ID {2}应答：{3}"};
    case Msg::FindingSharedIp:
      return {"modules {1} share IP address {2}", "模块{1}使用同一个IP地址{2}"};
    case Msg::FindingOnPcAddress:
      // The module is {1} and the address {2}, unlike FindingIpOfThisPc, where the address comes
      // first.
      return {"module {1} holds {2}, this PC's own address (adapter {3})",
              "模块{1}使用本机网卡{3}的地址{2}"};
    case Msg::FindingIncompleteAnswer:
      return {"module {1} answered with {2} of 368 bytes", "模块{1}的应答只有{2}字节（共368字节）"};
    case Msg::FindingNtpNotAServer:
      return {"warning: NTP server {1} of module {2} cannot be a time server",
              "警告：模块{2}的NTP服务器{1}不可能是时间服务器"};
    case Msg::FindingGatewayIsOwnAddress:
      return {"warning: gateway {1} is module {2}'s own address",
              "警告：网关{1}是模块{2}自己的地址"};
    case Msg::FindingIntervalZero:
      // The pattern has no {1}, yet the module keeps the number 2, its place in the neighbouring
      // findings that take an address first. Renumbering it would print the address instead of the
      // module.
      return {"warning: module {2} has a polling interval of 0", "警告：模块{2}的校时间隔为0"};
    case Msg::FindingSharedModuleMac:
      return {"modules {1} share module MAC {2}", "模块{1}使用同一个模块MAC地址{2}"};
    case Msg::FindingSharedName:
      return {"warning: modules {1} share the name {2}", "警告：模块{1}使用同一个名称{2}"};
    case Msg::FindingNameLikeFormula:
      // Spreadsheet programs may evaluate a cell whose text begins like a formula, such as one
      // starting with "=", instead of showing it.
      return {"warning: the name of module {1}, {2}, starts as a spreadsheet formula does",
              "警告：模块{1}的名称{2}以电子表格公式的字符开头"};
    case Msg::HelpCheckOutput:
      return {"write the problems to FILE (CSV, or --format json) instead of standard output",
              "将问题写入文件FILE（CSV，或--format json），而不是标准输出"};
    case Msg::HelpSubnet:
      return {"only the modules whose IP address lies in this subnet, such as 10.1.0.0/16",
              "只处理IP地址在此子网内的模块，例如10.1.0.0/16"};
    case Msg::HelpNamePattern:
      return {"only the modules whose name matches PATTERN (* any text, ? one character)",
              "只处理名称与PATTERN相符的模块（*任意文字，?一个字符）"};
    case Msg::BadSubnet:
      return {"{1} is no subnet (an address and its prefix length, such as 10.1.0.0/16)",
              "{1}不是子网（地址与前缀长度，例如10.1.0.0/16）"};
    case Msg::OutsideScope:
      return {"outside the modules --subnet and --name choose; nothing was sent to it",
              "不在--subnet和--name所选的模块之内；未向其发送任何请求"};
    case Msg::AmbiguousModuleMac:
      // The counterpart of AmbiguousId: the MAC is what these modules share, so the list in {3}
      // goes by ID, and IdWhere supplies an ID with its sender.
      return {"{1} modules share module MAC {2}: IDs {3}; nothing was sent to them",
              "有{1}个模块使用同一个模块MAC地址{2}：ID {3}；未向其发送任何请求"};
    case Msg::IdWhere:
      return {"{1} from {2}", "{1}，来自{2}"};
    case Msg::NotSeenAfterReset:
      return {"the search after the factory reset did not find it",
              "恢复出厂设置后的搜索未找到该模块"};
    case Msg::ResetAnswerDiffers:
      return {"its answer to the search after the factory reset differs from its reply",
              "恢复出厂设置后其搜索应答与反馈不符"};
    case Msg::SharesAddressAfterReset:
      return {"warning: module {1} now has IP address {2}, as module {3} has",
              "警告：模块{1}现在的IP地址{2}与模块{3}相同"};
    case Msg::WarningWord:
      // The English ends in a blank because the text follows directly; the full-width Chinese
      // colon brings its own space.
      return {"warning: ", "警告："};
    case Msg::FindingMaskZero:
      // The mask is {1} and the module {2}, though the sentence names the module first.
      return {"module {2} has subnet mask {1}", "模块{2}的子网掩码为{1}"};
    case Msg::AuditRefused:
      return {
          "the plan would put two clocks on one address or a module on an address it cannot use; "
          "nothing was configured",
          "计划会使两个时钟使用同一地址，或使模块使用不可用的地址；未进行任何配置"};
    case Msg::CheckNone:
      return {"no problem found ({1} module(s))", "未发现问题（{1}个模块）"};
    case Msg::CheckSome:
      return {"{1} problem(s) found", "发现{1}个问题"};
    case Msg::SearchProgress:
      return {"searching... {1} found", "正在搜索……已找到{1}个"};
    case Msg::ConfigureProgress:
      // For the second of ten modules with one finished, the arguments are 2, 10 and 1.
      return {"configuring {1} of {2}, {3} done", "正在配置第{1}个（共{2}个），已完成{3}个"};
    case Msg::ConfirmProgress:
      return {"confirming: searching... {1} of {2} seen",
              "正在确认：搜索中……已确认{1}个（共{2}个）"};
    case Msg::ProblemIncomplete:
      return {"incomplete answer ({1} of 368 bytes)", "应答不完整（{1}/368字节）"};
    case Msg::ProblemSharedId:
      return {"ID shared by {1} modules, this one from {2}", "{1}个模块共用此ID，本模块来自{2}"};
    case Msg::ColumnProblem:
      return {"Problem", "问题"};
    case Msg::ColumnLine:
      return {"Line", "行"};
    case Msg::ColumnModules:
      return {"Modules", "模块"};
    case Msg::HelpNoVerify:
      return {"do not search again after the configure exchanges to confirm them",
              "配置后不再搜索确认"};
    case Msg::HelpJobs:
      return {"run at most N (1 to 256) module exchanges at a time",
              "最多同时与N个（1至256）模块通信"};
    case Msg::HelpCheck:
      return {
          "search and list every problem of the site (shared IDs and addresses, incomplete "
          "answers, ...) and, with a plan, what the plan would cause; configures nothing",
          "搜索并列出现场的所有问题（重复的ID和地址、不完整的应答等），给出计划时还列出计划会导致的"
          "问题；不进行任何配置"};
    case Msg::HelpCheckPlan:
      return {"a plan to check against the live site", "要对照现场检查的计划文件"};
    case Msg::HelpProgram:
      return {"Finds the clocks' network modules on the LAN and sets them up.",
              "搜索局域网内子钟的网络模块并进行配置。"};
    case Msg::HelpOutcomes:
      // The argument is the whole list, already joined; the full stop belongs to this pattern, so
      // the last item must not bring one.
      return {"Outcomes: {1}.", "结果：{1}。"};
    case Msg::HelpOutcomeWord:
      // The report's word {1}, and in Chinese the terminal's text {2} after it.
      return {"{1}", "{1} {2}"};
    case Msg::HelpRemark:
      // {1} is the outcome's finished item and {2} the remark on it.
      return {"{1} ({2})", "{1}（{2}）"};
    case Msg::HelpOutcomeSeparator:
      // Chinese parts the items of a plain list with its enumeration comma, while
      // HelpExitSeparator uses the full comma, because the stop statuses have enumeration commas
      // within one item.
      return {", ", "、"};
    case Msg::HelpOutcomeChanged:
      return {"reply and a search after it show the plan", "反馈与之后的搜索均符合计划"};
    case Msg::HelpOutcomeNotConfirmed:
      return {"the reply was right, the search after it was not", "反馈正确但之后的搜索不符"};
    case Msg::HelpOutcomeIncomplete:
      // The Chinese remark says just that nothing was sent: the terminal's text, which stands
      // before it, already gives the reason.
      return {"short answer, nothing sent", "未发送"};
    case Msg::HelpOutcomeAmbiguous:
      return {"ID shared, nothing sent", "未发送"};
    case Msg::HelpOutcomeInterrupted:
      return {"may have taken the change", "可能已生效"};
    case Msg::HelpOutcomeWouldChange:
      return {"dry run", "试运行"};
    case Msg::HelpOutcomeNotStarted:
      return {
          "nothing sent: the run stopped first, the module whose address it takes did not "
          "leave it, or it is outside --subnet/--name",
          "未发送：运行先已中止、其要使用的地址未被原模块让出，或不在--subnet/--name之内"};
    case Msg::HelpExitCodes:
      return {"Exit status: {1}.", "退出状态：{1}。"};
    case Msg::HelpExitSeparator:
      return {", ", "，"};
    case Msg::HelpStopStatuses:
      // Three slots for three stopping signals, read as "129, 130 or 143". A fourth signal would
      // need a new pattern and a fourth argument to Text.
      return {"{1}, {2} or {3}", "{1}、{2}或{3}"};
    case Msg::HelpExitDone:
      return {"all done", "全部完成"};
    case Msg::HelpExitSomeFailed:
      return {"some module failed, fewer modules than --expect answered or check found a problem",
              "有模块失败、应答的模块少于--expect或check发现问题"};
    case Msg::HelpExitRejected:
      return {"bad usage, rejected input or a refused plan (nothing configured)",
              "用法错误、输入被拒绝或计划被拒绝（未配置）"};
    case Msg::HelpExitSocketError:
      return {"socket error", "网络错误"};
    case Msg::HelpExitStopped:
      return {"stopped by SIGHUP, Ctrl-C or SIGTERM (the report so far put in place)",
              "被SIGHUP、Ctrl-C或SIGTERM中止（已写入的报告保留）"};
    case Msg::HelpVerbose:
      return {"print the exchange's diagnostic lines with time stamps on standard error",
              "在标准错误输出上打印带时间戳的通信诊断信息"};
    case Msg::HelpSearch:
      return {"search once and print every module that answered", "搜索一次并列出所有应答的模块"};
    case Msg::HelpExpect:
      return {"end the search as soon as N distinct modules have answered",
              "一旦有N个不同的模块应答即结束搜索"};
    case Msg::HelpFormat:
      // The format words are what the user types after --format, so they are not translated.
      return {"table (default on a terminal), csv or json", "table（终端上的默认值）、csv 或 json"};
    case Msg::HelpOutput:
      return {"write to FILE instead of standard output", "写入FILE而不是标准输出"};
    case Msg::HelpConfigure:
      return {"change the given settings of one module; prints its settings before and after",
              "修改一个模块的指定参数，并显示修改前后的参数"};
    case Msg::HelpId:
      return {"the module's ID, such as 02:4D:53:00:00:01, or its module MAC (the window's MAC)",
              "模块ID（如 02:4D:53:00:00:01），或模块MAC地址（窗口中显示的MAC）"};
    case Msg::HelpName:
      return {"module name", "模块名"};
    case Msg::HelpIp:
      return {"IP address", "IP地址"};
    case Msg::HelpMask:
      return {"subnet mask", "子网掩码"};
    case Msg::HelpGateway:
      return {"default gateway", "默认网关"};
    case Msg::HelpNtp:
      return {"NTP server address", "NTP服务器地址"};
    case Msg::HelpInterval:
      return {"polling interval, unit 10 ms (0 to 65535)", "轮训间隔，单位10ms（0至65535）"};
    case Msg::HelpReset:
      return {"restore one module's factory settings; prints what it reports afterwards",
              "将一个模块恢复出厂设置，并显示其反馈的参数"};
    case Msg::HelpApply:
      return {
          "set up every module of a plan (a CSV with an id or mac column and any of name, ip, "
          "mask, gateway, ntp, interval; a blank cell keeps the module's value): checked, "
          "searched, audited, configured, then confirmed by a search",
          "按计划配置其中的每个模块（CSV文件，含id或mac列，以及name、ip、mask、gateway、ntp、"
          "interval中的任意列；空白单元格保留模块原值）：检查、搜索、审核、配置，再以搜索确认"};
    case Msg::HelpPlan:
      return {"the plan, a CSV file", "计划文件（CSV）"};
    case Msg::HelpDryRun:
      return {"check the plan and search, show what would change, send no configure request",
              "检查计划并搜索，显示将修改的内容，不发送配置请求"};
    case Msg::HelpReport:
      return {
          "write one row per planned module: id, outcome, settings planned, before and after; "
          "put in place only once complete",
          "为每个计划中的模块写一行：ID、结果、计划值、修改前后的参数；写完后才替换原文件"};
    case Msg::NameControl:
      return {
          "the name holds a control character (a line break, a tab, a zero byte or another "
          "code below 32, or 127)",
          "模块名含有控制字符（换行、制表符、零字节等编码小于32的字符或127）"};
    case Msg::NameLeadingBlank:
      return {"the name starts with a blank, which is sent as it stands",
              "模块名以空格开头，空格将原样发送"};
    case Msg::NameTrailingBlank:
      // Blanks at the end are dropped, whereas NameLeadingBlank tells that those at the start are
      // sent.
      return {"the name ends with blanks, which are not sent (the window drops them too)",
              "模块名以空格结尾，结尾的空格不会发送（窗口程序同样去掉）"};
    case Msg::ReadAsGb18030:
      return {"not UTF-8 text, read as GB18030 (the \"ANSI\" of Chinese Windows)",
              "不是UTF-8文本，已按GB18030（中文Windows的“ANSI”编码）读取"};
    case Msg::NotUtf8NorGb18030:
      return {"neither UTF-8 nor GB18030 text (save the file as \"CSV UTF-8\")",
              "既不是UTF-8也不是GB18030文本（请另存为“CSV UTF-8”）"};
    case Msg::NotUtf16:
      // UTF-16 is made of two-byte units, so an odd length leaves half a unit over. A surrogate
      // has a meaning only as one of a pair, so a lone one stands for no character.
      return {"broken UTF-16 text (a lone surrogate, or an odd byte at the end)",
              "UTF-16文本已损坏（孤立的代理项，或末尾多出一个字节）"};
    case Msg::NoModuleColumn:
      return {
          "the header has neither an id nor a mac column (the columns are {1}, in any "
          "order, and only id or mac is needed)",
          "表头既没有id列也没有mac列（列为{1}，顺序不限，只需id或mac）"};
    case Msg::DuplicateColumn:
      // {2} is the place of the first column with this name, where DuplicateId and DuplicateMac
      // give a line.
      return {"column {1} is named twice (first as column {2})", "列{1}重复出现（首次为第{2}列）"};
    case Msg::UnknownColumn:
      return {"unknown column, ignored (the columns are {1})", "未知列，已忽略（列为{1}）"};
    case Msg::UnnamedColumn:
      return {"the header gives this column no name; its cells are ignored",
              "表头未给此列命名，其单元格已忽略"};
    case Msg::SeparatorHint:
      return {
          "; a column name holds {1}: columns are split at whichever of comma, semicolon "
          "and tab the header line holds most of outside quotes",
          "；列名中含有{1}：分隔符取表头行中引号外出现最多的逗号、分号或制表符"};
    case Msg::TabName:
      // Words for the tab, which would be invisible if the character itself stood in the message.
      return {"a tab", "制表符"};
    case Msg::ExtraCell:
      // The argument is the number of columns the header has, not the number of cells in the line.
      return {"the header has {1} columns; a cell beyond them must be blank",
              "表头只有{1}列，超出的单元格必须为空"};
    case Msg::NamesNoModule:
      return {"names no module: give its id or mac", "未指明模块：请填写其ID或MAC地址"};
    case Msg::BadMac:
      return {"not a module MAC (six hexadecimal pairs, such as 06:4D:53:00:00:01)",
              "不是模块MAC地址（六组十六进制数，如 06:4D:53:00:00:01）"};
    case Msg::DuplicateMac:
      return {"module MAC {1} is planned twice (first on line {2})",
              "模块MAC地址{1}重复出现（首次在第{2}行）"};
    case Msg::MacMatchesSeveral:
      // A MAC that several modules show cannot choose one of them, so the user is told to give the
      // ID.
      return {"{1} modules show MAC {2}; name the module by its id",
              "有{1}个模块显示MAC地址{2}，请用模块ID指明"};
    case Msg::NotAReport:
      return {"the header has no column {1}: not a report written by apply --report",
              "表头中没有{1}列：不是apply --report写的报告"};
    case Msg::ReportWithoutPlanned:
      return {
          "the report has no column name_planned, ip_planned, mask_planned, gateway_planned, "
          "ntp_planned or interval_planned (it was written before reports kept the planned "
          "values): apply its plan again instead",
          "报告中没有name_planned、ip_planned、mask_planned、gateway_planned、ntp_planned或"
          "interval_planned列（由不记录计划值的旧版本写成）：请重新执行原计划"};
    case Msg::BadOutcome:
      return {"not an outcome of a report", "不是报告中的结果"};
    case Msg::NothingToRetry:
      return {"{1}: nothing to run again, every line is changed or unchanged; nothing was sent",
              "{1}：没有需要重新执行的行，每行都已修改或无需修改；未发送任何请求"};
    case Msg::RetryingLines:
      // The second argument counts the lines run again and the third those left out, so for 10
      // lines of which 7 were changed or unchanged they are 3 and 7.
      return {"{1}: running {2} line(s) again, {3} line(s) changed or unchanged before",
              "{1}：重新执行{2}行，{3}行此前已修改或无需修改"};
    case Msg::ReportIsRetried:
      return {"the report {1} is the one --retry reads; write the new report beside it",
              "报告{1}就是--retry读取的报告；请将新报告写到另一个文件"};
    case Msg::HelpRetry:
      return {
          "instead of a plan, run again the lines of a report (--report) whose outcome was neither "
          "changed nor unchanged, with the values they planned",
          "代替计划：重新执行报告（--report）中结果既非已修改也非无需修改的行，使用其计划值"};
    case Msg::PlanOrRetry:
      return {"apply takes either a PLAN or --retry REPORT",
              "apply需要计划文件或--retry 报告，二者只能取其一"};
  }
  // Only a number cast to Msg from outside the enum comes here.
  return {"", ""};
}

}  // namespace

// The first value that is neither null nor empty decides, even when it is not Chinese: with lc_all
// empty, lc_messages "en_US.UTF-8" and lang "zh_CN.UTF-8", the result is English.
Language LanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang}) {
    // Null has to be tested before the first character is read. An empty value counts as not set
    // and lets the next one decide.
    if (value == nullptr || *value == '\0') continue;
    // Just the first two letters are compared, in lower case, so "zh_CN.UTF-8" and "zh_TW" both
    // choose Chinese, and "C" chooses English.
    return std::string_view(value).starts_with("zh") ? Language::Chinese : Language::English;
  }
  return Language::English;
}

// Fills the pattern in a single pass. What an argument brings in is not searched again, so a
// module name that contains "{2}" comes out as it is.
std::string Text(Language language, Msg message, std::string_view arg1, std::string_view arg2,
                 std::string_view arg3) {
  const Translation translation = TranslationOf(message);
  const std::string_view pattern =
      language == Language::Chinese ? translation.chinese : translation.english;
  // The views refer to the caller's strings, which need to last just for this call; the result is
  // a string of its own.
  const std::array<std::string_view, 3> args = {arg1, arg2, arg3};
  std::string text;
  // Going byte by byte is sound for UTF-8, because the ASCII codes of the braces and digits do not
  // occur inside a multibyte character.
  for (std::size_t pos = 0; pos < pattern.size(); ++pos) {
    // A slot is exactly three bytes: brace, one digit from 0 to 3, brace. The length is tested
    // before the bytes ahead are read, and whatever does not match, such as "{4}" or a brace at
    // the end, is copied as ordinary text.
    if (pattern[pos] == '{' && pos + 2 < pattern.size() && pattern[pos + 2] == '}' &&
        pattern[pos + 1] >= '0' && pattern[pos + 1] <= '3') {
      const char slot = pattern[pos + 1];
      // Slot 0 takes the Chinese text as it stands, its own slots unfilled. The others count from
      // 1 and the array from 0, so '3' minus '1' gives index 2, the last one.
      text += slot == '0' ? std::string_view(translation.chinese)
                          : args[static_cast<std::size_t>(slot - '1')];
      // Skips the digit and the closing brace; the loop's own step takes care of the opening one.
      pos += 2;
      continue;
    }
    text += pattern[pos];
  }
  return text;
}

}  // namespace vorlanth::cli
