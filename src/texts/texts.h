// Every text the window and the command line show, in each language they
// speak: one row per text, keyed by Txt, its Chinese and English side by
// side. Chinese is the window's own language and comes first.
//
// A new message gets a Txt in the group of its area and a row at the same
// place in texts.cpp (the rows are checked to be in Txt's order when it
// compiles). In a text, "{1}" to "{3}" stand for what the caller puts in (a
// count, an address, a name), and every language keeps each of them; "{0}"
// in an English text stands for the row's Chinese one, with which the
// command line quotes the window's own words.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlanth::texts {

enum class Language { Chinese, English };

// The language a --language value names: "zh" Chinese, "en" English;
// nothing for any other value.
std::optional<Language> LanguageNamed(std::string_view name);

// The language of a POSIX locale: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides; one starting with "zh" is Chinese,
// anything else, and no locale at all, English. Null pointers stand for
// unset variables.
Language LanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang);

enum class Txt {
  // The window's layout: its controls, the device list's header, the log window and the menus.
  WindowTitle,
  SearchButton,
  SettingsFrame,
  NameLabel,
  IpLabel,
  MaskLabel,
  GatewayLabel,
  NtpServerLabel,
  IntervalLabel,
  IntervalUnitLabel,
  ConfigureButton,
  FactoryResetButton,
  ExitButton,
  StatusLabel,
  StatusLine,
  SupportLabel,
  ListNameColumn,
  ListIpColumn,
  ListMacColumn,
  LogWindowTitle,
  ShowLogMenu,
  CopyCellMenu,
  CopyListMenu,
  DeviceListName,
  IntervalBoxName,
  SharedIdMark,
  // The window's dialogs and the boxes' rejections, in the order the boxes are checked.
  ConfirmTitle,
  YesButton,
  NoButton,
  OkButton,
  ConfigureQuestion,
  FactoryResetQuestion,
  ExitQuestion,
  NothingSelected,
  SharedIpWarning,
  IpRejected,
  MaskRejected,
  GatewayRejected,
  NtpServerRejected,
  IntervalRejected,
  NameNotGbkRejected,
  NameTooLongRejected,
  UnknownError,
  SettingValueWarning,
  ReplyDiffersBox,
  ReplyDiffersLine,
  SharedIdWarning,
  // The window's status line.
  StatusSearching,
  StatusSearchFailed,
  StatusSearchDone,
  StatusConfiguring,
  StatusConfigured,
  StatusConfigureFailed,
  StatusResetting,
  StatusResetDone,
  StatusResetFailed,
  StatusConfigureReplyDiffers,
  // The exchanges' log lines. The window's log and the command line's -v lines write them in
  // Chinese whatever the language, as the window always has, but for the command line's own
  // LogReplyNotTaken, which it writes in English.
  LogSearchAccepted,
  LogSearchFailed,
  LogTableFull,
  LogSendFailed,
  LogConfigureReply,
  LogConfigureStopped,
  LogConfigureTimeout,
  LogResetReply,
  LogResetStopped,
  LogResetTimeout,
  LogReplyNotTaken,
  LogSharedId,
  // The socket's own log lines, in the language of the log they go to.
  SocketReceiveBuffer,
  SocketNoBroadcastAdapters,
  SocketBroadcastAdapters,
  SocketCannotListAdapters,
  SocketSomeBroadcastsFailed,
  SocketReceiveError,
  SocketDatagramDropped,
  SocketExclusivePortFailed,
  SocketListItem,
  SocketListSeparator,
  // The command line's messages: what it found, configured, refused and how far it is.
  NoModule,
  FoundCount,
  FoundFewer,
  NotFound,
  ConfigureTimeout,
  ResetTimeout,
  ReplyDiffers,
  Configured,
  ResetDone,
  Summary,
  DryRunSummary,
  PortInUse,
  SocketFailed,
  ChangedDuringSearch,
  IdAndMacDisagree,
  MacIsModule,
  WaitedFor,
  WaitedForFromThere,
  StoppedBeforeSent,
  NoFreeAddress,
  MismatchPlanned,
  MismatchKept,
  NotSeenAfter,
  SeveralAfter,
  ConfirmedWithoutReply,
  SearchAfterTimeout,
  NotVerified,
  IncompleteAnswer,
  AmbiguousId,
  ModuleWhere,
  MatchedByMac,
  SameModuleTwice,
  InterruptedBy,
  SearchInterrupted,
  StoppedBeforeConfirming,
  WriteFailedStopped,
  ReportIsPlan,
  HeldOpen,
  KeptBeside,
  PartialLeftBehind,
  NotSeenAfterReset,
  ResetAnswerDiffers,
  SharesAddressAfterReset,
  AmbiguousModuleMac,
  OutsideScope,
  IdWhere,
  AuditRefused,
  CheckNone,
  CheckSome,
  SearchProgress,
  ConfigureProgress,
  ConfirmProgress,
  ProblemIncomplete,
  ProblemSharedId,
  ResetReplyLate,
  HeldForUnknownAddress,
  MovedDespiteUnknownAddress,
  NoNameMatches,
  NoModuleInSubnet,
  NoModuleInSubnetNamed,
  FoundInScope,
  FoundFewerInScope,
  CheckNoneInScope,
  ProblemNameLikeFormula,
  ProblemNameReadAsValue,
  UnknownCommand,
  NoCommand,
  MaySitOnVia,
  WouldGoVia,
  SentOutcomeUnknown,
  WouldMoveDespiteUnknownAddress,
  SummaryLeftOut,
  JournalNotWritten,
  JournalNoPlace,
  JournalWhole,
  JournalLineChanged,
  JournalLinesRemoved,
  JournalLineInserted,
  WatchEveryTooShort,
  WatchNagiosNeedsOnce,
  WatchRoundFailed,
  WatchAppeared,
  WatchGone,
  WatchBack,
  WatchChanged,
  WatchDiffersFromPlan,
  WatchUnplanned,
  WatchPlannedMissing,
  WatchShared,
  WatchIntervalUnder15s,
  BadRange,
  // The settings checks. The English texts quote the window's own Chinese words, as "{0}".
  BadIp,
  BadMask,
  BadGateway,
  BadNtp,
  BadInterval,
  NameTooLong,
  NameNotGbk,
  NameControl,
  NameLeadingBlank,
  NameTrailingBlank,
  // Plan files and reports read back: their cells, columns and encodings.
  BadId,
  BadHeader,
  FieldCount,
  DuplicateId,
  DuplicateIp,
  UnclosedQuote,
  TextAfterQuote,
  NotUtf8,
  CannotRead,
  CannotWrite,
  PlanRejected,
  EmptyPlan,
  NothingToSet,
  PlanSetsNothing,
  BadSubnet,
  ReadAsGb18030,
  NotUtf8NorGb18030,
  NotUtf16,
  NoModuleColumn,
  DuplicateColumn,
  UnknownColumn,
  UnnamedColumn,
  SeparatorHint,
  TabName,
  ExtraCell,
  NamesNoModule,
  BadMac,
  DuplicateMac,
  MacMatchesSeveral,
  NotAReport,
  ReportWithoutPlanned,
  BadOutcome,
  NothingToRetry,
  RetryingLines,
  ReportIsRetried,
  PlanOrRetry,
  LineNotUtf8LikeRest,
  LineUtf8UnlikeRest,
  SubnetWithHostBits,
  // The findings of the address checks and of check.
  FindingIpOfAnotherModule,
  FindingIpOfThisPc,
  FindingIpNotForAModule,
  FindingIpIsSubnetAddress,
  FindingMaskNotContiguous,
  FindingKeptMaskNotContiguous,
  FindingGatewayOutsideSubnet,
  FindingNtpUnreachable,
  FindingSharedId,
  FindingSharedIp,
  FindingOnPcAddress,
  FindingIncompleteAnswer,
  FindingNtpNotAServer,
  FindingGatewayIsOwnAddress,
  FindingIntervalZero,
  FindingSharedModuleMac,
  FindingSharedName,
  FindingNameLikeFormula,
  FindingMaskZero,
  FindingNameReadAsValue,
  FindingIntervalUnder15s,
  WarningWord,
  // The help.
  HelpCheckOutput,
  HelpSubnet,
  HelpNamePattern,
  HelpNoVerify,
  HelpJobs,
  HelpCheck,
  HelpCheckPlan,
  HelpProgram,
  HelpJournalOption,
  HelpJournal,
  HelpJournalVerify,
  HelpJournalFile,
  // --help's outcome and exit sections, put together from the outcome and
  // exit status tables by cli/output/help_sections.
  HelpOutcomes,
  HelpOutcomeWord,
  HelpRemark,
  HelpOutcomeSeparator,
  HelpOutcomeChanged,
  HelpOutcomeNotConfirmed,
  HelpOutcomeIncomplete,
  HelpOutcomeAmbiguous,
  HelpOutcomeInterrupted,
  HelpOutcomeWouldChange,
  HelpOutcomeNotStarted,
  HelpOutcomeSentNotConfirmed,
  HelpOutcomeLeftOut,
  HelpExitCodes,
  HelpExitSeparator,
  HelpStopStatuses,
  HelpExitDone,
  HelpExitSomeFailed,
  HelpExitRejected,
  HelpExitSocketError,
  HelpExitStopped,
  HelpVerbose,
  HelpSearch,
  HelpExpect,
  HelpFormat,
  HelpOutput,
  HelpConfigure,
  HelpId,
  HelpName,
  HelpIp,
  HelpMask,
  HelpGateway,
  HelpNtp,
  HelpInterval,
  HelpReset,
  HelpApply,
  HelpPlan,
  HelpDryRun,
  HelpReport,
  HelpRetry,
  HelpMoveDespiteMissing,
  HelpWatch,
  HelpWatchPlan,
  HelpEvery,
  HelpOnce,
  HelpMissingAfter,
  HelpWatchFormat,
  HelpWarningRange,
  HelpCriticalRange,
  // The window program's help and what it refuses on its command line.
  WindowHelp,
  WindowBadLanguage,
  WindowUnknownOption,
  WindowStrayArgument,
  // Outcome words, table columns and the words of a report.
  OutcomeChanged,
  OutcomeUnchanged,
  OutcomeNotFound,
  OutcomeTimeout,
  OutcomeReplyDiffers,
  OutcomeWouldChange,
  Before,
  After,
  Reported,
  ColumnId,
  ColumnMac,
  ColumnName,
  ColumnIp,
  ColumnMask,
  ColumnGateway,
  ColumnNtp,
  ColumnInterval,
  OutcomeNotConfirmed,
  OutcomeIncomplete,
  OutcomeAmbiguous,
  OutcomeInterrupted,
  OutcomeNotStarted,
  ReportedNothing,
  ColumnProblem,
  ColumnLine,
  ColumnModules,
  OutcomeSentNotConfirmed,
  OutcomeLeftOut,
  NotesColumn,
  NotesMeaning,
  NoteId,
  NoteMac,
  NoteName,
  NoteIp,
  NoteMask,
  NoteGateway,
  NoteNtp,
  NoteInterval,
  NoteProblem,
  WorkbookUnsupported,
  WorkbookOleFile,
  WorkbookNotZip,
  WorkbookNoSheet,
  WorkbookMemberTooLarge,
  WorkbookRatioTooHigh,
  WorkbookDoctype,
  WorkbookTooManyRows,
  WorkbookTooManyColumns,
  WorkbookBadXml,
  NumberCellAsText,
  NoteSeverity,
  NoteFinding,
  NoteLine,
  NoteFindingText,
  // How a detail line names a setting: the window's word for it in Chinese,
  // the plan file's column name in English.
  FieldWordName,
  FieldWordIp,
  FieldWordMask,
  FieldWordGateway,
  FieldWordNtp,
  FieldWordInterval,
};

// The texts of the moments of a configure's or a factory reset's exchange,
// which tell the two apart: the window's status line and log show them, and
// the command line's -v lines repeat them.
struct TargetedExchangeKeys {
  Txt running;  // the status while it runs
  Txt reply;    // the log's line for a reply, followed by the module's row
  Txt stopped;  // the log's line when the repeats stop
  Txt success;  // the log's line and the status
  Txt timeout_log;
  Txt timeout_status;
};

inline constexpr TargetedExchangeKeys kConfigureKeys{
    Txt::StatusConfiguring, Txt::LogConfigureReply,   Txt::LogConfigureStopped,
    Txt::StatusConfigured,  Txt::LogConfigureTimeout, Txt::StatusConfigureFailed};
inline constexpr TargetedExchangeKeys kFactoryResetKeys{
    Txt::StatusResetting, Txt::LogResetReply,   Txt::LogResetStopped,
    Txt::StatusResetDone, Txt::LogResetTimeout, Txt::StatusResetFailed};

// The heads of a search's modules as they are listed, in the order of
// their cells (ListedCells): the command line's table and the window's
// copy of its whole list.
inline constexpr std::array<Txt, 8> kModuleListColumns = {
    Txt::ColumnId,   Txt::ColumnMac,     Txt::ColumnName, Txt::ColumnIp,
    Txt::ColumnMask, Txt::ColumnGateway, Txt::ColumnNtp,  Txt::ColumnInterval};

struct TextRow {
  Txt key;
  std::string_view chinese;
  std::string_view english;

  constexpr std::string_view In(Language language) const {
    return language == Language::Chinese ? chinese : english;
  }
};

// Every row, in Txt's order.
std::span<const TextRow> AllTexts();

// The text keyed `key` in `language`, with "{1}", "{2}" and "{3}" replaced by
// the arguments and "{0}" by the row's Chinese text. A key outside Txt gives
// an empty text.
std::string Text(Language language, Txt key, std::string_view arg1 = {}, std::string_view arg2 = {},
                 std::string_view arg3 = {});

}  // namespace vorlanth::texts
