// The language the window speaks, chosen once when the program starts, and
// its texts in it. The window's logic renders every text it hands a front
// end in this language; a front end shows its own controls' texts by key.
#pragma once

#include <string>
#include <string_view>

#include "texts/texts.h"

namespace vorlanth::ui {

// Chinese until a front end chooses another.
void UseWindowLanguage(texts::Language language);
texts::Language WindowLanguage();

// The text keyed `key` in the window's language, filled in as texts::Text.
std::string WindowText(texts::Txt key, std::string_view arg1 = {}, std::string_view arg2 = {},
                       std::string_view arg3 = {});

}  // namespace vorlanth::ui
