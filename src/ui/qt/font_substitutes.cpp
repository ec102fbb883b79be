/*
 * Fills Qt's process-wide font substitution table and builds Qt fonts from layout entries. The
 * entries keep their original family names, and Qt turns to the substitutes when it matches a
 * font.
 */
#include "ui/qt/font_substitutes.h"

#include <QStringList>

#include "ui/qt/qt_text.h"

namespace vorlanth {

// Substitutes are tried in list order, so the preferred face comes first.
void InstallFontSubstitutes() {
  // Qt ignores a substitute it already holds, so calling this again is harmless.
  QFont::insertSubstitutions(
      ToQString(ui::kSearchButtonFont.family),
      {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW"), QStringLiteral("KaiTi")});
  QFont::insertSubstitutions(ToQString(ui::kListFont.family),
                             {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                              QStringLiteral("SimSun")});
  QFont::insertSubstitutions(
      ToQString(ui::kWindowFont.family),
      {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")});
}

QFont ToQFont(const ui::LayoutFont& entry) {
  QFont font(ToQString(entry.family));
  // Pixels, not points, keep the text in step with a layout measured in pixels.
  font.setPixelSize(entry.pixel_height);
  font.setBold(entry.bold);
  return font;
}

}  // namespace vorlanth
