// The language the window speaks, chosen once when the program starts, and
// the turning of its Chinese texts into it. Texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/text_catalog.h"

namespace vorlanth::ui {

// Chinese until a front end chooses another.
void UseUiLanguage(UiLanguage language);
UiLanguage CurrentUiLanguage();

// The language a --language value names: "zh" Chinese, "en" English;
// nothing for any other value.
std::optional<UiLanguage> UiLanguageNamed(std::string_view name);

// `text` in the current language: a text of the catalog in Chinese, with
// whatever stands for its "{1}".."{3}" filled in, becomes that entry's text
// in the current language with the same parts filled in. Any other text (a
// system's error message, a module's name, a design-time value) comes back
// as it is, and so does every text while the language is Chinese.
std::string InUiLanguage(std::string_view text);

// `pattern` with "{1}", "{2}" and "{3}" replaced by the arguments.
std::string FillIn(std::string_view pattern, std::string_view arg1 = {}, std::string_view arg2 = {},
                   std::string_view arg3 = {});

}  // namespace vorlanth::ui
