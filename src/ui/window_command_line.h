// What the window program's command line asks for, the same for both
// toolkits: the window (in the language --language names), the help or the
// version, or nothing because an argument is refused, with what to say.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "texts/texts.h"

namespace vorlanth::ui {

enum class CommandLineAsk { OpenWindow, Help, Version, Refuse };

enum class CommandLineFault { None, BadLanguage, UnknownOption, StrayArgument };

struct WindowCommandLine {
  CommandLineAsk ask = CommandLineAsk::OpenWindow;
  // The last --language's, else Chinese; a refusal and the help are in it.
  texts::Language language = texts::Language::Chinese;
  CommandLineFault fault = CommandLineFault::None;
  // Why the program refuses its command line, in `language`; empty unless
  // `ask` is Refuse.
  std::string refusal;
};

// Reads the arguments after the program's name. Options are taken with one
// dash or two, "--language CODE" or "--language=CODE". A --language value
// other than zh or en is refused before anything else; then --help wins,
// then --version; then the first other option or argument is refused.
WindowCommandLine ReadWindowCommandLine(std::span<const std::string> arguments);

// The help, in `language`, for the program started as `program`.
std::string WindowHelpText(texts::Language language, std::string_view program);

}  // namespace vorlanth::ui
