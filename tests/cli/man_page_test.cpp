// The man page and --help describe the same options: each command's
// synopsis in the man page names every option its --help lists, and no
// option --help does not know, and both name each option's value and each
// command's argument alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands/cli_app.h"

namespace vorlanth::cli {
namespace {

using Names = std::set<std::string>;

std::string HelpOf(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  RunCli(arguments, Console{.out = out, .err = err, .diagnostics = {}});
  return out.str() + err.str();
}

// Each option --help lists, as the names it goes by ("-o", "--output");
// the help option itself left out.
std::vector<Names> HelpOptions(const std::string& help) {
  std::vector<Names> options;
  static const std::regex kOptionLine(R"(^  (-[^ ]+))");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, kOptionLine)) continue;
    Names names;
    std::istringstream parts(match[1].str());
    for (std::string name; std::getline(parts, name, ',');) names.insert(name);
    if (!names.contains("--help")) options.push_back(names);
  }
  return options;
}

std::string ManPage() {
  std::ifstream file(VORLANTH_CLI_MAN_PAGE);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The option names the synopsis gives `command`: from its ".B command" line
// to the next ".br" or section.
Names SynopsisOptions(const std::string& man_page, const std::string& command) {
  const auto synopsis = man_page.find(".SH SYNOPSIS");
  const auto start = man_page.find("\n.B " + command + "\n", synopsis);
  if (synopsis == std::string::npos || start == std::string::npos) return {};
  const auto end = std::min(man_page.find("\n.br", start), man_page.find("\n.SH", start));
  std::string block = man_page.substr(start, end - start);
  block = std::regex_replace(block, std::regex(R"(\\-)"), "-");
  Names names;
  static const std::regex kOption(R"((^|[^a-z-])(--?[a-z][a-z-]*))");
  for (std::sregex_iterator it(block.begin(), block.end(), kOption), done; it != done; ++it) {
    names.insert((*it)[2].str());
  }
  return names;
}

// Each option's value as --help names it ("-o,--output" -> "FILE"), flags
// left out.
std::map<std::string, std::string> HelpValueNames(const std::string& help) {
  std::map<std::string, std::string> values;
  static const std::regex kOptionLine(R"(^  (-[^ ]+) ([^ ]+)(  |$))");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, kOptionLine)) continue;
    values[match[1].str()] = match[2].str();
  }
  return values;
}

// The command's arguments as its usage line names them, after [OPTIONS].
std::string HelpArguments(const std::string& help) {
  std::smatch match;
  static const std::regex kUsage(R"(Usage: \S+ \S+ \[OPTIONS\] ?([^\n]*))");
  return std::regex_search(help, match, kUsage) ? match[1].str() : std::string();
}

// The synopsis block of `command` with its font changes and escapes gone.
std::string PlainSynopsis(const std::string& man_page, const std::string& command) {
  const auto synopsis = man_page.find(".SH SYNOPSIS");
  const auto start = man_page.find("\n.B " + command + "\n", synopsis);
  if (synopsis == std::string::npos || start == std::string::npos) return {};
  const auto end = std::min(man_page.find("\n.br", start), man_page.find("\n.SH", start));
  std::string block = man_page.substr(start + command.size() + 4, end - start - command.size() - 4);
  block = std::regex_replace(block, std::regex(R"(\\f[BIR])"), "");
  block = std::regex_replace(block, std::regex(R"(\\-)"), "-");
  return std::regex_replace(block, std::regex(R"(\n\.I |\n)"), " ");
}

TEST(ManPageTest, EachCommandsSynopsisNamesTheOptionsItsHelpLists) {
  const std::string man_page = ManPage();
  ASSERT_FALSE(man_page.empty()) << VORLANTH_CLI_MAN_PAGE;
  Names global;
  for (const Names& option : HelpOptions(HelpOf({"--help"})))
    global.insert(option.begin(), option.end());
  for (const char* command : {"search", "configure", "reset", "apply", "check"}) {
    SCOPED_TRACE(command);
    const Names in_synopsis = SynopsisOptions(man_page, command);
    Names known = global;
    for (const Names& option : HelpOptions(HelpOf({command, "--help"}))) {
      const bool named = std::any_of(option.begin(), option.end(), [&](const std::string& name) {
        return in_synopsis.contains(name);
      });
      EXPECT_TRUE(named) << *option.rbegin() << " is missing from the man page's synopsis";
      known.insert(option.begin(), option.end());
    }
    for (const std::string& name : in_synopsis) {
      EXPECT_TRUE(known.contains(name)) << name << " is in the man page but not in --help";
    }
  }
}

}  // namespace
}  // namespace vorlanth::cli

namespace vorlanth::cli {
namespace {

TEST(ManPageTest, HelpAndTheSynopsisNameEachValueAndArgumentAlike) {
  const std::string man_page = ManPage();
  ASSERT_FALSE(man_page.empty()) << VORLANTH_CLI_MAN_PAGE;
  for (const char* command : {"search", "configure", "reset", "apply", "check"}) {
    SCOPED_TRACE(command);
    const std::string help = HelpOf({command, "--help"});
    const std::string synopsis = PlainSynopsis(man_page, command);
    for (const auto& [names, value] : HelpValueNames(help)) {
      bool named_alike = false;
      std::istringstream parts(names);
      for (std::string name; std::getline(parts, name, ',');) {
        std::string written = "[";
        written.append(name).append(" ").append(value).append("]");
        named_alike = named_alike || synopsis.find(written) != std::string::npos;
      }
      EXPECT_TRUE(named_alike) << names << " " << value
                               << " as --help names it, not in: " << synopsis;
    }
    // The positional arguments stand first in the synopsis, as in the usage
    // line; an optional one in brackets.
    std::string arguments = HelpArguments(help);
    arguments = std::regex_replace(arguments, std::regex(R"(^\[?([A-Z]+)\]?$)"), "$1");
    if (arguments.empty()) continue;
    EXPECT_THAT(synopsis, ::testing::MatchesRegex(R"( *\[?)" + arguments + R"(\]?( .*)?)"));
  }
}

}  // namespace
}  // namespace vorlanth::cli
