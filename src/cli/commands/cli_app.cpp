#include "cli/commands/cli_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "cli/commands/commands.h"
#include "cli/output/console.h"
#include "cli/output/help_sections.h"
#include "engine/exchange_ports.h"
#include "net/udp_server.h"

namespace vorlanth::cli {
namespace {

// "HH:MM:SS.mmm" of the local clock.
std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  std::ostringstream text;
  text << std::put_time(&local, "%H:%M:%S") << '.' << std::setw(3) << std::setfill('0') << millis;
  return text.str();
}

std::optional<OutputFormat> FormatNamed(const std::string& name) {
  if (name == "table") return OutputFormat::Table;
  if (name == "csv") return OutputFormat::Csv;
  if (name == "json") return OutputFormat::Json;
  return std::nullopt;
}

// An option whose value is kept only when it was given.
// `argument` names its value as the man page does.
void AddSetting(CLI::App& command, const std::string& name, const std::string& argument,
                std::optional<std::string>& value, const std::string& help) {
  command
      .add_option_function<std::string>(
          name, [&value](const std::string& text) { value = text; }, help)
      ->type_name(argument);
}

// A value checked against a range or a set is named by `argument` alone,
// as the man page names it; what it may be is said in the option's help.
CLI::Validator Unnamed(CLI::Validator validator) {
  validator.description("");
  return validator;
}

// --format, as table|csv|json.
void AddFormat(CLI::App& command, std::string& format_name, const std::string& help) {
  command.add_option("--format", format_name, help)
      ->type_name("table|csv|json")
      ->check(Unnamed(CLI::IsMember({"table", "csv", "json"})));
}

// --subnet and --name, which narrow a command to some of the modules found.
void AddScope(CLI::App& command, ModuleScope& scope, Language language) {
  command
      .add_option_function<std::string>(
          "--subnet", [&scope](const std::string& text) { scope.subnet = ReadSubnet(text); },
          Text(language, Txt::HelpSubnet))
      ->type_name("ADDRESS/BITS")
      ->check(
          [language](const std::string& text) {
            if (ReadSubnet(text)) return std::string();
            if (const auto meant = SubnetMeant(text)) {
              return Text(language, Txt::SubnetWithHostBits, text, SubnetText(*meant));
            }
            return Text(language, Txt::BadSubnet, text);
          },
          "");
  command
      .add_option_function<std::string>(
          "--name", [&scope](const std::string& text) { scope.name_pattern = text; },
          Text(language, Txt::HelpNamePattern))
      ->type_name("PATTERN");
}

// --journal, for the commands that send modules something.
void AddJournal(CLI::App& command, std::string& file, Language language) {
  command.add_option("--journal", file, Text(language, Txt::HelpJournalOption))->type_name("FILE");
}

// What to say when the arguments name no command of `app`, or one it does
// not have: the word given, and the commands there are; nothing when a
// command was given. The program's own options take no value, so the first
// argument that is no option is the command.
std::optional<std::string> CommandMissing(const CLI::App& app,
                                          const std::vector<std::string>& arguments,
                                          Language language) {
  std::string commands;
  for (const CLI::App* command : app.get_subcommands({})) {
    if (!commands.empty()) commands += ", ";
    commands += command->get_name();
  }
  const auto given =
      std::find_if(arguments.begin(), arguments.end(),
                   [](const std::string& argument) { return !argument.starts_with('-'); });
  if (given == arguments.end()) {
    const bool asked = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
      return a == "-h" || a == "--help" || a == "--version";
    });
    if (asked) return std::nullopt;
    return Text(language, Txt::NoCommand, commands);
  }
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == *given) return std::nullopt;
  }
  return Text(language, Txt::UnknownCommand, *given, commands);
}

// A monitoring system reads 3 (UNKNOWN) as "the check could not run", and
// 2 as CRITICAL: a watch asked for its status is refused with 3.
constexpr int kPluginUsageError = 3;
bool AsksForPluginStatus(const std::vector<std::string>& arguments) {
  const bool watch = std::find(arguments.begin(), arguments.end(), "watch") != arguments.end();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--format=nagios") return watch;
    if (arguments[i] == "--format" && i + 1 < arguments.size() && arguments[i + 1] == "nagios") {
      return watch;
    }
  }
  return false;
}

int RunChecked(const std::vector<std::string>& arguments, Console& console) {
  const Language language = console.language;
  const auto help = [language](Txt message) { return Text(language, message); };

  CLI::App app(help(Txt::HelpProgram), "vorlanth-cli");
  app.footer(HelpExitSection(language) + "\n" + HelpOutcomesSection(language));
  app.set_version_flag("--version", std::string("vorlanth-cli ") + VORLANTH_VERSION);
  app.require_subcommand(1);
  app.fallthrough();
  bool verbose = false;
  app.add_flag("-v,--verbose", verbose, help(Txt::HelpVerbose));

  SearchOptions search;
  std::string format_name;
  CLI::App* search_command = app.add_subcommand("search", help(Txt::HelpSearch));
  search_command
      ->add_option_function<int>(
          "--expect", [&search](int n) { search.expect = n; }, help(Txt::HelpExpect))
      ->type_name("N")
      ->check(Unnamed(CLI::Range(1, 1000000)));
  AddFormat(*search_command, format_name, help(Txt::HelpFormat));
  search_command->add_option("-o,--output", search.output_file, help(Txt::HelpOutput))
      ->type_name("FILE");
  AddScope(*search_command, search.scope, language);

  ConfigureOptions configure;
  CLI::App* configure_command = app.add_subcommand("configure", help(Txt::HelpConfigure));
  configure_command->add_option("MODULE", configure.id, help(Txt::HelpId))
      ->type_name("")
      ->required();
  bool configure_unverified = false;
  configure_command->add_flag("--no-verify", configure_unverified, help(Txt::HelpNoVerify));
  AddJournal(*configure_command, configure.journal_file, language);
  AddSetting(*configure_command, "--name", "TEXT", configure.settings.name, help(Txt::HelpName));
  AddSetting(*configure_command, "--ip", "ADDRESS", configure.settings.ip, help(Txt::HelpIp));
  AddSetting(*configure_command, "--mask", "ADDRESS", configure.settings.mask, help(Txt::HelpMask));
  AddSetting(*configure_command, "--gateway", "ADDRESS", configure.settings.gateway,
             help(Txt::HelpGateway));
  AddSetting(*configure_command, "--ntp", "ADDRESS", configure.settings.ntp, help(Txt::HelpNtp));
  AddSetting(*configure_command, "--interval", "N", configure.settings.interval,
             help(Txt::HelpInterval));

  ResetOptions reset;
  CLI::App* reset_command = app.add_subcommand("reset", help(Txt::HelpReset));
  reset_command->add_option("MODULE", reset.id, help(Txt::HelpId))->type_name("")->required();
  AddJournal(*reset_command, reset.journal_file, language);

  ApplyOptions apply;
  CLI::App* apply_command = app.add_subcommand("apply", help(Txt::HelpApply));
  apply_command->add_option("PLAN", apply.plan_file, help(Txt::HelpPlan))->type_name("");
  std::string retry_report;
  apply_command->add_option("--retry", retry_report, help(Txt::HelpRetry))->type_name("REPORT");
  apply_command->add_flag("--dry-run", apply.dry_run, help(Txt::HelpDryRun));
  apply_command->add_option("--report", apply.report_file, help(Txt::HelpReport))
      ->type_name("FILE");
  bool apply_unverified = false;
  apply_command->add_flag("--no-verify", apply_unverified, help(Txt::HelpNoVerify));
  apply_command->add_flag("--move-despite-missing", apply.move_despite_missing,
                          help(Txt::HelpMoveDespiteMissing));
  apply_command->add_option("--jobs", apply.jobs, help(Txt::HelpJobs))
      ->type_name("N")
      ->check(Unnamed(CLI::Range(1, 256)));
  AddJournal(*apply_command, apply.journal_file, language);
  AddScope(*apply_command, apply.scope, language);

  CheckOptions check;
  std::string check_format;
  CLI::App* check_command = app.add_subcommand("check", help(Txt::HelpCheck));
  check_command->add_option("PLAN", check.plan_file, help(Txt::HelpCheckPlan))->type_name("");
  AddFormat(*check_command, check_format, help(Txt::HelpFormat));
  check_command->add_option("-o,--output", check.output_file, help(Txt::HelpCheckOutput))
      ->type_name("FILE");
  AddScope(*check_command, check.scope, language);

  CLI::App* journal_command = app.add_subcommand("journal", help(Txt::HelpJournal));
  journal_command->require_subcommand(1);
  std::string journal_file;
  CLI::App* verify_command =
      journal_command->add_subcommand("verify", help(Txt::HelpJournalVerify));
  verify_command->add_option("FILE", journal_file, help(Txt::HelpJournalFile))->type_name("");
  WatchOptions watch;
  std::string watch_format = "lines";
  CLI::App* watch_command = app.add_subcommand("watch", help(Txt::HelpWatch));
  watch_command->add_option("--plan", watch.plan_file, help(Txt::HelpWatchPlan))->type_name("PLAN");
  watch_command->add_option("--every", watch.every, help(Txt::HelpEvery))
      ->type_name("SECONDS")
      ->check(
          [language](const std::string& text) {
            try {
              if (std::stoi(text) >= kShortestWatchGap) return std::string();
            } catch (const std::exception&) {
            }
            return Text(language, Txt::WatchEveryTooShort, text);
          },
          "");
  watch_command->add_flag("--once", watch.once, help(Txt::HelpOnce));
  watch_command->add_option("--missing-after", watch.missing_after, help(Txt::HelpMissingAfter))
      ->type_name("K")
      ->check(Unnamed(CLI::Range(1, 1000000)));
  watch_command->add_option("--format", watch_format, help(Txt::HelpWatchFormat))
      ->type_name("lines|json|nagios")
      ->check(Unnamed(CLI::IsMember({"lines", "json", "nagios"})));
  const auto add_range = [&](const std::string& name, std::optional<PluginRange>& range,
                             std::string& text, Txt words) {
    watch_command
        ->add_option_function<std::string>(
            name,
            [&range, &text](const std::string& given) {
              range = ReadPluginRange(given);
              text = given;
            },
            help(words))
        ->type_name("RANGE")
        ->check(
            [language](const std::string& given) {
              return ReadPluginRange(given) ? std::string() : Text(language, Txt::BadRange, given);
            },
            "");
  };
  add_range("-w,--warning", watch.warning, watch.warning_text, Txt::HelpWarningRange);
  add_range("-c,--critical", watch.critical, watch.critical_text, Txt::HelpCriticalRange);
  watch_command->add_flag("--ntp-critical", watch.ntp_critical, help(Txt::HelpNtpCritical));
  AddScope(*watch_command, watch.scope, language);
  watch_command->add_option("--journal", watch.journal_file, help(Txt::HelpWatchJournal))
      ->type_name("FILE");
  watch_command->add_option("--textfile", watch.textfile, help(Txt::HelpTextfile))
      ->type_name("FILE");
  watch_command->add_option("--state", watch.state_file, help(Txt::HelpWatchState))
      ->type_name("FILE");
  // The program's footer stays below the series.
  watch_command->footer(help(Txt::HelpTextfileSeries) + "\n\n" + HelpExitSection(language) + "\n" +
                        HelpOutcomesSection(language));

  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    if (const auto said = CommandMissing(app, arguments, language)) {
      SayError(console, *said);
      return kExitRejected;
    }
    const int status = app.exit(error, console.out, console.err);
    if (status == static_cast<int>(CLI::ExitCodes::Success)) return kExitDone;
    return AsksForPluginStatus(arguments) ? kPluginUsageError : kExitRejected;
  }

  if (verbose) {
    console.diagnostics = [&console](const std::string& line) {
      console.Say(TimeStamp() + ' ' + line);
    };
  }
  if (search_command->parsed()) {
    search.format = FormatNamed(format_name);
    return RunSearch(console, search);
  }
  if (configure_command->parsed()) {
    configure.verify = !configure_unverified;
    return RunConfigure(console, configure);
  }
  if (reset_command->parsed()) return RunFactoryReset(console, reset);
  if (verify_command->parsed()) return RunJournalVerify(console, journal_file);
  if (check_command->parsed()) {
    check.format = FormatNamed(check_format);
    return RunCheck(console, check);
  }
  if (watch_command->parsed()) {
    watch.format = watch_format == "json"     ? WatchFormat::Json
                   : watch_format == "nagios" ? WatchFormat::Nagios
                                              : WatchFormat::Lines;
    if (watch.format == WatchFormat::Nagios && !watch.once) {
      SayError(console, Text(language, Txt::WatchNagiosNeedsOnce));
      return kPluginUsageError;
    }
    return RunWatch(console, watch);
  }
  apply.verify = !apply_unverified;
  if (apply.plan_file.empty() == retry_report.empty()) {
    SayError(console, Text(language, Txt::PlanOrRetry));
    return kExitRejected;
  }
  if (!retry_report.empty()) {
    apply.plan_file = retry_report;
    apply.retry = true;
  }
  return RunApply(console, apply);
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, Console console) {
  try {
    return RunChecked(arguments, console);
  } catch (const SocketError& error) {
    SayError(console, error.what());
    if (error.Kind() == SocketErrorKind::PortInUse) {
      SayError(console, Text(console.language, Txt::PortInUse));
    } else {
      SayError(console, Text(console.language, Txt::SocketFailed, error.what()));
    }
    return kExitSocketError;
  } catch (const std::exception& error) {
    SayError(console, error.what());
    return kExitSomeFailed;
  }
}

}  // namespace vorlanth::cli
