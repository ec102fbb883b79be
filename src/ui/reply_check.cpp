/*
 * Finds the settings in which a module's reply departs from the request, and words such a list for
 * a message box in the window's language.
 */
#include "ui/reply_check.h"

#include <array>

#include "ui/window_language.h"

namespace vorlanth::ui {
namespace {

// Indexed by the numeric value of a mismatch's field, so the order must follow that enumeration
// and its values must stay within 0 to 5.
constexpr std::array<texts::Txt, 6> kFieldWords = {
    texts::Txt::FieldWordName,    texts::Txt::FieldWordIp,  texts::Txt::FieldWordMask,
    texts::Txt::FieldWordGateway, texts::Txt::FieldWordNtp, texts::Txt::FieldWordInterval};

}  // namespace

std::vector<Mismatch> SettingsReplyDiffers(const ModuleFrame& request, const ModuleFrame& reply,
                                           std::size_t length) {
  // Every setting of the request was sent as it stands: all are planned.
  PlannedSettings sent;
  // Assigns only the SettingValues base; whatever PlannedSettings adds keeps its defaults.
  static_cast<SettingValues&>(sent) = SettingsShown(request);
  return Mismatches(request, sent, reply, length);
}

std::string ReplyDiffersText(const std::vector<Mismatch>& differences) {
  std::string lines;
  for (const Mismatch& difference : differences) {
    const std::string reported =
        difference.reported.empty() ? WindowText(texts::Txt::ReportedNothing) : difference.reported;
    // Each line starts with its own line break, so the list begins below the text before it; with
    // no differences the box text is still built, around an empty list.
    lines += "\n" + WindowText(texts::Txt::ReplyDiffersLine,
                               WindowText(kFieldWords[static_cast<std::size_t>(difference.field)]),
                               difference.wanted, reported);
  }
  return WindowText(texts::Txt::ReplyDiffersBox, lines);
}

}  // namespace vorlanth::ui
