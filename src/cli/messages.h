// Every text the command line shows, in English and in Chinese. The
// checks' texts in Chinese are the window's own.
#pragma once

#include <string>
#include <string_view>

namespace vorlanth::cli {

enum class Language { English, Chinese };

// The language of a POSIX locale: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides; one starting with "zh" is Chinese.
// Null pointers stand for unset variables.
Language LanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang);

enum class Msg {
  BadIp,
  BadMask,
  BadGateway,
  BadNtp,
  BadInterval,
  NameTooLong,
  NameNotGbk,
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
  NoModule,
  FoundCount,
  FoundFewer,
  NotFound,
  ConfigureTimeout,
  ResetTimeout,
  ReplyDiffers,
  Configured,
  ResetDone,
  NothingToSet,
  Summary,
  DryRunSummary,
  PortInUse,
  SocketFailed,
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
  HelpProgram,
  HelpExitCodes,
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
  // Reading the files spreadsheet programs write, and names that can be
  // confirmed.
  NameControl,
  NameLeadingBlank,
  NameTrailingBlank,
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
};

// The text of `message`, with {1}, {2} and {3} replaced by the arguments.
// The English texts of the settings checks quote the window's Chinese ones.
std::string Text(Language language, Msg message, std::string_view arg1 = {},
                 std::string_view arg2 = {}, std::string_view arg3 = {});

}  // namespace vorlanth::cli
