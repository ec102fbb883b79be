// The command line speaks the catalog's texts (texts/texts.h) under their
// short names.
#pragma once

#include "texts/texts.h"

namespace vorlanth::cli {

using texts::Language;
using texts::LanguageOfLocale;
using texts::Text;
using texts::Txt;

}  // namespace vorlanth::cli
