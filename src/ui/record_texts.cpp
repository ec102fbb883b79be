#include "ui/record_texts.h"

#include <stdexcept>

#include "protocol/text_forms.h"

namespace vorlanth::ui {

const std::string& DeviceRowTexts::Cell(int column) const {
  switch (column) {
    case 0:
      return name;
    case 1:
      return ip;
    case 2:
      return mac;
    default:
      throw std::out_of_range("device list column " + std::to_string(column) + " does not exist");
  }
}

DeviceRowTexts DeviceRowTextsOf(const ModuleFrame& record) {
  return {NameText(record), IpText(record), ModuleMacText(record)};
}

SettingsTexts SettingsTextsOf(const ModuleFrame& record) {
  return {NameText(record),    IpText(record),        MaskText(record),
          GatewayText(record), NtpServerText(record), IntervalText(record)};
}

}  // namespace vorlanth::ui
