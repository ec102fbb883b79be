// The man page and --help describe the same options: each command's
// synopsis in the man page names every option its --help lists, and no
// option --help does not know, and both name each option's value and each
// command's argument alike. The man page's outcomes and exit statuses, and
// the README's, are those of the tables --help is made from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands/cli_app.h"
#include "cli/output/help_sections.h"
#include "cli/output/report.h"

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
// the help option itself left out. (Plain string work here: GCC 12 warns
// falsely inside std::regex under the sanitizers.)
std::vector<Names> HelpOptions(const std::string& help) {
  std::vector<Names> options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  -")) continue;
    Names names;
    std::istringstream parts(line.substr(2, line.find(' ', 2) - 2));
    for (std::string name; std::getline(parts, name, ',');) names.insert(name);
    if (!names.contains("--help")) options.push_back(names);
  }
  return options;
}

std::string FileText(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string ManPage() { return FileText(VORLANTH_CLI_MAN_PAGE); }

// Each option's value as --help names it ("-o,--output" -> "FILE"), flags
// left out.
std::map<std::string, std::string> HelpValueNames(const std::string& help) {
  std::map<std::string, std::string> values;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  -")) continue;
    const auto names_end = line.find(' ', 2);
    if (names_end == std::string::npos || names_end + 1 >= line.size() ||
        line[names_end + 1] == ' ') {
      continue;
    }
    const auto value_end = line.find(' ', names_end + 1);
    values[line.substr(2, names_end - 2)] = line.substr(names_end + 1, value_end - names_end - 1);
  }
  return values;
}

// The command's first argument as its usage line names it, after
// [OPTIONS], without the brackets of an optional one.
std::string HelpArgument(const std::string& help) {
  const std::string usage = help.substr(help.find("Usage: "));
  const auto options = usage.find("[OPTIONS] ");
  if (options == std::string::npos) return {};
  std::string argument =
      usage.substr(options + 10, usage.find_first_of(" \n", options + 10) - options - 10);
  std::erase(argument, '[');
  std::erase(argument, ']');
  return argument;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The synopsis block of `command` on one line, its font changes and
// escapes gone.
std::string PlainSynopsis(const std::string& man_page, const std::string& command) {
  const auto synopsis = man_page.find(".SH SYNOPSIS");
  const auto start = man_page.find("\n.B " + command + "\n", synopsis);
  if (synopsis == std::string::npos || start == std::string::npos) return {};
  const auto end = std::min(man_page.find("\n.br", start), man_page.find("\n.SH", start));
  std::string block = man_page.substr(start + command.size() + 4, end - start - command.size() - 4);
  for (const char* font : {"\\fB", "\\fI", "\\fR"}) block = Replaced(block, font, "");
  block = Replaced(block, "\\-", "-");
  block = Replaced(block, "\n.I ", " ");
  return Replaced(block, "\n", " ");
}

// True when `text` holds `words` followed by a bracket, a blank or its end.
bool HoldsWords(const std::string& text, const std::string& words) {
  for (auto at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) {
    const auto after = at + words.size();
    if (after == text.size() || text[after] == ']' || text[after] == ' ') return true;
  }
  return false;
}

// The option names the synopsis gives `command`: from its ".B command" line
// to the next ".br" or section.
Names SynopsisOptions(const std::string& man_page, const std::string& command) {
  const std::string block = PlainSynopsis(man_page, command);
  const auto in_name = [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; };
  Names names;
  for (std::size_t at = 0; at < block.size(); ++at) {
    if (block[at] != '-' || (at > 0 && in_name(block[at - 1]))) continue;
    std::size_t end = at;
    while (end < block.size() && in_name(block[end])) ++end;
    const std::string name = block.substr(at, end - at);
    if (name.find_first_not_of('-') != std::string::npos) names.insert(name);
    at = end;
  }
  return names;
}

TEST(ManPageTest, EachCommandsSynopsisNamesTheOptionsItsHelpLists) {
  const std::string man_page = ManPage();
  ASSERT_FALSE(man_page.empty()) << VORLANTH_CLI_MAN_PAGE;
  Names global;
  for (const Names& option : HelpOptions(HelpOf({"--help"})))
    global.insert(option.begin(), option.end());
  for (const char* command : {"search", "configure", "reset", "apply", "check", "watch"}) {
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
  for (const char* command : {"search", "configure", "reset", "apply", "check", "watch"}) {
    SCOPED_TRACE(command);
    const std::string help = HelpOf({command, "--help"});
    const std::string synopsis = PlainSynopsis(man_page, command);
    for (const auto& [names, value] : HelpValueNames(help)) {
      bool named_alike = false;
      std::istringstream parts(names);
      for (std::string name; std::getline(parts, name, ',');) {
        name.append(" ").append(value);
        named_alike = named_alike || HoldsWords(synopsis, name);
      }
      EXPECT_TRUE(named_alike) << names << " " << value
                               << " as --help names it, not in: " << synopsis;
    }
    // The first argument stands first in the synopsis, as in the usage line.
    const std::string argument = HelpArgument(help);
    if (argument.empty()) continue;
    std::string first = synopsis.substr(synopsis.find_first_not_of(' '));
    first = first.substr(first.starts_with('[') ? 1 : 0, argument.size());
    EXPECT_EQ(first, argument) << synopsis;
  }
}

}  // namespace
}  // namespace vorlanth::cli

namespace vorlanth::cli {
namespace {

// The lines of the man page's section `heading`, up to the next section.
std::string ManSection(const std::string& man_page, const std::string& heading) {
  const std::string title = ".SH " + heading + "\n";
  const auto start = man_page.find(title);
  if (start == std::string::npos) return {};
  const auto body = start + title.size();
  return man_page.substr(body, man_page.find("\n.SH ", body) + 1 - body);
}

// The man page's entries are kept by hand beside the tables; a failure
// shows the entries the tables make, to be put in its place.
TEST(ManPageTest, OutcomesAndExitStatusesAreTheTablesOwn) {
  const std::string man_page = ManPage();
  ASSERT_FALSE(man_page.empty()) << VORLANTH_CLI_MAN_PAGE;
  const std::string outcomes = ManSection(man_page, "OUTCOMES");
  const auto first_entry = outcomes.find(".TP\n");
  ASSERT_NE(first_entry, std::string::npos) << outcomes;
  EXPECT_EQ(outcomes.substr(first_entry), ManOutcomeEntries());
  EXPECT_EQ(ManSection(man_page, "EXIT STATUS"), ManExitEntries());
}

// The README's text on one line, its line breaks as blanks.
std::string ReadmeOnOneLine() {
  std::string text = FileText(VORLANTH_README);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

TEST(ReadmeTest, ListsTheOutcomesAndExitStatusesOfTheTables) {
  const std::string readme = ReadmeOnOneLine();
  ASSERT_FALSE(readme.empty()) << VORLANTH_README;
  std::string outcomes;
  for (const OutcomeTraits& traits : kOutcomeTraits) {
    outcomes += (outcomes.empty() ? "`" : ", `") + std::string(traits.keyword) + "`";
  }
  for (const std::string& text :
       {"outcome (" + outcomes + ")", HelpExitSection(Language::English)}) {
    EXPECT_NE(readme.find(text), std::string::npos) << "README.md does not say: " << text;
  }
}

}  // namespace
}  // namespace vorlanth::cli
