/*
 * Turns the texts of the settings boxes into either a full ModuleSettings or the key of one
 * refusal. The engine's check does the judging; a rejection's problem then picks its words from a
 * constant table by position, and a pass has its planned values unwrapped into plain ones. Nothing
 * is kept between calls.
 */
#include "ui/settings_box_check.h"

#include <array>

#include "texts/enum_indexed_table.h"

namespace vorlanth::ui {
namespace {

struct BoxRejection {
  SettingProblem problem;
  std::optional<texts::Txt> text;
};

constexpr std::array<BoxRejection, 10> kBoxRejections = {{
    {SettingProblem::BadIp, texts::Txt::IpRejected},
    {SettingProblem::BadMask, texts::Txt::MaskRejected},
    {SettingProblem::BadGateway, texts::Txt::GatewayRejected},
    {SettingProblem::BadNtp, texts::Txt::NtpServerRejected},
    {SettingProblem::BadInterval, texts::Txt::IntervalRejected},
    {SettingProblem::NameControl, std::nullopt},
    {SettingProblem::NameNotGbk, texts::Txt::NameNotGbkRejected},
    {SettingProblem::NameTooLong, texts::Txt::NameTooLongRejected},
    {SettingProblem::NameLeadingBlank, std::nullopt},
    {SettingProblem::NameTrailingBlank, std::nullopt},
}};
// The lookup below never compares a row's problem, so a row out of place would show another
// problem's words; this stops the build instead.
static_assert(RowsInEnumOrder(kBoxRejections, &BoxRejection::problem),
              "kBoxRejections is indexed by SettingProblem");

}  // namespace

std::optional<texts::Txt> BoxRejectionText(SettingProblem problem) {
  // The index is not range-checked: a new SettingProblem needs its row in the table first.
  return kBoxRejections[static_cast<std::size_t>(problem)].text;
}

SettingsFromBoxes CheckBoxTexts(const BoxTexts& boxes) {
  const SettingTextsVerdict verdict = CheckSettingTexts(
      {boxes.name, boxes.ip, boxes.mask, boxes.gateway, boxes.ntp, boxes.interval},
      kWindowCheckRules);
  if (verdict.rejection) return {std::nullopt, BoxRejectionText(verdict.rejection->problem)};
  // The window's rules read every box, so a pass plans all six.
  const PlannedSettings& planned = verdict.planned;
  return {ModuleSettings{.name = *planned.name,
                         .ip = *planned.ip,
                         .mask = *planned.mask,
                         .gateway = *planned.gateway,
                         .ntp = *planned.ntp,
                         .interval = *planned.interval},
          std::nullopt};
}

}  // namespace vorlanth::ui
