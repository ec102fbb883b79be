#include "ui/module_commands.h"

#include <algorithm>
#include <string>

#include "engine/module_id.h"
#include "ui/settings_value_check.h"
#include "ui/window_language.h"

namespace vorlanth::ui {
namespace {

// Asks, then checks that a module is selected; true when the command goes on.
bool ConfirmedWithSelection(const DeviceTable& table, Dialogs& dialogs, texts::Txt question) {
  if (!GoesOn(dialogs.Confirm(WindowText(question)))) return false;
  if (table.SelectedRow() == 0) {
    dialogs.Inform(WindowText(kNothingSelected));
    return false;
  }
  return true;
}

// The first module of the list, other than the selected one, whose IP
// address is `ip`; 0 when none is.
int OtherModuleHolding(const DeviceTable& table, const Ipv4Address& ip) {
  for (int row = 1; row <= table.DeviceCount(); ++row) {
    if (row == table.SelectedRow()) continue;
    const auto held = table.Row(row).ReadBytes(kIpOffset, kAddressLength);
    if (std::equal(held.begin(), held.end(), ip.begin(), ip.end())) return row;
  }
  return 0;
}

// Unless the selected row's ID is answered by one module only, warns that
// every module answering under it takes the command; true when it goes on.
bool SharedIdAccepted(const DeviceTable& table, const ExchangeController& controller,
                      Dialogs& dialogs) {
  const int row = table.SelectedRow();
  const SharedIds& shared = controller.SharedModuleIds();
  if (row > table.DeviceCount() || !shared.IsShared(row)) return true;
  const std::string warning =
      WindowText(texts::Txt::SharedIdWarning, ModuleIdText(ModuleId(table.Row(row))),
                 std::to_string(shared.ModuleMacs(row).size()), shared.ModuleMacsText(row));
  return dialogs.Warn(warning) == ConfirmAnswer::Yes;
}

}  // namespace

std::string SharedIpWarning(const DeviceRowTexts& holder) {
  return WindowText(texts::Txt::SharedIpWarning, holder.ip, holder.name, holder.mac);
}

void RunConfigureCommand(const DeviceTable& table, ExchangeController& controller, Dialogs& dialogs,
                         const SettingsBoxes& boxes, const std::vector<LocalAddress>& pc) {
  if (!ConfirmedWithSelection(table, dialogs, kConfigureQuestion)) return;
  const SettingsFromBoxes check = CheckBoxTexts(boxes.ReadSettingsBoxes());
  if (!check.settings) {
    dialogs.Inform(WindowText(*check.rejection));
    return;
  }
  if (table.SelectedRow() <= table.DeviceCount()) {
    const BoxValuesVerdict values =
        JudgeChangedBoxValues(table.Row(table.SelectedRow()), *check.settings, pc);
    if (values.rejection) {
      dialogs.Inform(WindowText(*values.rejection));
      return;
    }
    for (const std::string& warning : values.warnings) {
      if (dialogs.Warn(warning) != ConfirmAnswer::Yes) return;
    }
  }
  if (const int holder = OtherModuleHolding(table, check.settings->ip); holder != 0) {
    const std::string warning = SharedIpWarning(DeviceRowTextsOf(table.Row(holder)));
    if (dialogs.Warn(warning) != ConfirmAnswer::Yes) return;
  }
  if (!SharedIdAccepted(table, controller, dialogs)) return;
  controller.StartConfigure(*check.settings);
}

void RunFactoryResetCommand(const DeviceTable& table, ExchangeController& controller,
                            Dialogs& dialogs) {
  if (!ConfirmedWithSelection(table, dialogs, kFactoryResetQuestion)) return;
  if (!SharedIdAccepted(table, controller, dialogs)) return;
  controller.StartFactoryReset();
}

bool ExitConfirmed(Dialogs& dialogs) { return GoesOn(dialogs.Confirm(WindowText(kExitQuestion))); }

}  // namespace vorlanth::ui
