// The man page and --help describe the same options: each command's
// synopsis in the man page names every option its --help lists, and no
// option --help does not know.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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
