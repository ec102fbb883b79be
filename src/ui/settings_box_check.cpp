#include "ui/settings_box_check.h"

#include <array>

#include "engine/enum_indexed_table.h"
#include "ui/settings_rejections.h"

namespace vorlanth::ui {
namespace {

struct BoxRejection {
  SettingProblem problem;
  const char* text;
};

constexpr std::array<BoxRejection, 10> kBoxRejections = {{
    {SettingProblem::BadIp, kIpRejected},
    {SettingProblem::BadMask, kMaskRejected},
    {SettingProblem::BadGateway, kGatewayRejected},
    {SettingProblem::BadNtp, kNtpServerRejected},
    {SettingProblem::BadInterval, kIntervalRejected},
    {SettingProblem::NameControl, nullptr},
    {SettingProblem::NameNotGbk, kNameNotGbkRejected},
    {SettingProblem::NameTooLong, kNameTooLongRejected},
    {SettingProblem::NameLeadingBlank, nullptr},
    {SettingProblem::NameTrailingBlank, nullptr},
}};
static_assert(RowsInEnumOrder(kBoxRejections, &BoxRejection::problem),
              "kBoxRejections is indexed by SettingProblem");

}  // namespace

const char* BoxRejectionText(SettingProblem problem) {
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
          nullptr};
}

}  // namespace vorlanth::ui
