/*
 * Pins how ReadWindowCommandLine turns the arguments into one ask, a language and a refusal text,
 * and what WindowHelpText must mention. The line is read to its end before the answer is settled,
 * since a later --language also decides the wording of an earlier fault. A bad language value
 * outranks help, help outranks version and the other faults, and among those faults the first is
 * told.
 */
#include "ui/window_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlanth::ui {
namespace {

using texts::Language;

TEST(WindowCommandLine, AsksForWhatItsArgumentsSay) {
  // In "the first of two faults", en is taken as the value of --language, so a.csv is the first
  // stray argument and is told instead of --frob.
  const struct {
    const char* name;
    // Given without the program's own name, which would count as a stray argument.
    std::vector<std::string> arguments;
    CommandLineAsk ask;
    // A bad value leaves the last good language in force, or Chinese if there was none; the
    // refusal is worded in it.
    Language language;
    // Empty unless the ask is Refuse. For --language at the end of the line the missing value
    // counts as an empty one, so the text stops after "not ".
    const char* refusal;
  } cases[] = {
      {"nothing opens the window in Chinese",
       {},
       CommandLineAsk::OpenWindow,
       Language::Chinese,
       ""},
      {"--language en", {"--language", "en"}, CommandLineAsk::OpenWindow, Language::English, ""},
      {"-language=en", {"-language=en"}, CommandLineAsk::OpenWindow, Language::English, ""},
      {"the last language wins",
       {"--language", "en", "--language=zh"},
       CommandLineAsk::OpenWindow,
       Language::Chinese,
       ""},
      {"--help", {"--help"}, CommandLineAsk::Help, Language::Chinese, ""},
      {"-h in English", {"-h", "--language", "en"}, CommandLineAsk::Help, Language::English, ""},
      {"help wins over what is refused",
       {"-x", "file", "-?"},
       CommandLineAsk::Help,
       Language::Chinese,
       ""},
      {"--version", {"--version"}, CommandLineAsk::Version, Language::Chinese, ""},
      {"help wins over version", {"-v", "--help"}, CommandLineAsk::Help, Language::Chinese, ""},
      {"unknown option",
       {"--no-such-option"},
       CommandLineAsk::Refuse,
       Language::Chinese,
       "vorlanth：没有选项 --no-such-option（见 --help）"},
      {"unknown option in English",
       {"--frob", "--language=en"},
       CommandLineAsk::Refuse,
       Language::English,
       "vorlanth: no such option: --frob (see --help)"},
      {"the first of two faults",
       {"--language", "en", "a.csv", "--frob"},
       CommandLineAsk::Refuse,
       Language::English,
       "vorlanth takes no arguments, only options (see --help): a.csv"},
      {"stray argument",
       {"some-file"},
       CommandLineAsk::Refuse,
       Language::Chinese,
       "vorlanth 不接受参数，只接受选项（见 --help）：some-file"},
      {"a lone dash is an argument",
       {"--language=en", "-"},
       CommandLineAsk::Refuse,
       Language::English,
       "vorlanth takes no arguments, only options (see --help): -"},
      {"bad language, even with --help",
       {"--help", "--language", "fr"},
       CommandLineAsk::Refuse,
       Language::Chinese,
       "vorlanth：--language 只能是 zh 或 en，不能是 fr"},
      {"bad language after a good one",
       {"--language=en", "--language=fr"},
       CommandLineAsk::Refuse,
       Language::English,
       "vorlanth: --language takes zh or en, not fr"},
      {"language without its value",
       {"--language=en", "--language"},
       CommandLineAsk::Refuse,
       Language::English,
       "vorlanth: --language takes zh or en, not "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowCommandLine read = ReadWindowCommandLine(c.arguments);
    EXPECT_EQ(read.ask, c.ask);
    EXPECT_EQ(read.language, c.language);
    EXPECT_EQ(read.refusal, c.refusal);
  }
}

TEST(WindowCommandLine, HelpNamesTheProgramAndEveryOptionInEachLanguage) {
  for (const Language language : {Language::Chinese, Language::English}) {
    SCOPED_TRACE(static_cast<int>(language));
    // The name passed in must appear as given; a help text with plain "vorlanth" built in would
    // fail the search for "vorlanth.exe".
    const std::string help = WindowHelpText(language, "vorlanth.exe");
    EXPECT_NE(help.find("vorlanth.exe"), std::string::npos);
    for (const char* option : {"--help", "--version", "--language"}) {
      EXPECT_NE(help.find(option), std::string::npos) << option;
    }
  }
  // The loop above would also pass if both languages gave the same text; one word peculiar to each
  // shows that the language is obeyed.
  EXPECT_NE(WindowHelpText(Language::Chinese, "vorlanth").find("用法"), std::string::npos);
  EXPECT_NE(WindowHelpText(Language::English, "vorlanth").find("Usage"), std::string::npos);
}

}  // namespace
}  // namespace vorlanth::ui
