#include "ui/window_language.h"

namespace vorlanth::ui {
namespace {

texts::Language window_language = texts::Language::Chinese;

}  // namespace

void UseWindowLanguage(texts::Language language) { window_language = language; }

texts::Language WindowLanguage() { return window_language; }

std::string WindowText(texts::Txt key, std::string_view arg1, std::string_view arg2,
                       std::string_view arg3) {
  return texts::Text(window_language, key, arg1, arg2, arg3);
}

}  // namespace vorlanth::ui
