#include "ui/window_command_line.h"

#include <optional>

namespace vorlanth::ui {
namespace {

// The option's word without its dashes, or nothing for an argument that is
// no option ("-" alone is none either).
std::optional<std::string_view> OptionWord(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return std::nullopt;
  argument.remove_prefix(argument[1] == '-' ? 2 : 1);
  return argument;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    if (word == name) return true;
  }
  return false;
}

constexpr std::string_view kLanguageWord = "language";

}  // namespace

WindowCommandLine ReadWindowCommandLine(std::span<const std::string> arguments) {
  WindowCommandLine read;
  bool help = false;
  bool version = false;
  std::optional<std::string> bad_language;
  CommandLineFault first_fault = CommandLineFault::None;
  std::string first_faulty;
  const auto note = [&](CommandLineFault fault, const std::string& argument) {
    if (first_fault != CommandLineFault::None) return;
    first_fault = fault;
    first_faulty = argument;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::optional<std::string_view> word = OptionWord(argument);
    if (!word) {
      note(CommandLineFault::StrayArgument, argument);
      continue;
    }
    std::optional<std::string> language_code;
    if (*word == kLanguageWord) {
      if (i + 1 < arguments.size()) {
        language_code = arguments[++i];
      } else {
        language_code = "";
      }
    } else if (word->starts_with(kLanguageWord) && word->size() > kLanguageWord.size() &&
               (*word)[kLanguageWord.size()] == '=') {
      language_code = std::string(word->substr(kLanguageWord.size() + 1));
    }
    if (language_code) {
      if (const auto language = texts::LanguageNamed(*language_code)) {
        read.language = *language;
      } else {
        bad_language = *language_code;
      }
    } else if (IsOneOf(*word, {"help", "h", "?"})) {
      help = true;
    } else if (IsOneOf(*word, {"version", "v"})) {
      version = true;
    } else {
      note(CommandLineFault::UnknownOption, argument);
    }
  }
  if (bad_language) {
    read.fault = CommandLineFault::BadLanguage;
    first_faulty = *bad_language;
  } else if (help) {
    read.ask = CommandLineAsk::Help;
    return read;
  } else if (version) {
    read.ask = CommandLineAsk::Version;
    return read;
  } else {
    read.fault = first_fault;
  }
  if (read.fault == CommandLineFault::None) return read;
  read.ask = CommandLineAsk::Refuse;
  const texts::Txt key = read.fault == CommandLineFault::BadLanguage ? texts::Txt::WindowBadLanguage
                         : read.fault == CommandLineFault::UnknownOption
                             ? texts::Txt::WindowUnknownOption
                             : texts::Txt::WindowStrayArgument;
  read.refusal = texts::Text(read.language, key, first_faulty);
  return read;
}

std::string WindowHelpText(texts::Language language, std::string_view program) {
  return texts::Text(language, texts::Txt::WindowHelp, program);
}

}  // namespace vorlanth::ui
