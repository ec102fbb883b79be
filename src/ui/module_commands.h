// The commands behind the configure, factory-reset and exit buttons, up to
// the point where the exchange controller takes over. Plain C++: the window
// supplies its dialogs and its settings boxes through the two interfaces.
#pragma once

#include <string>

#include "engine/local_address.h"
#include "texts/texts.h"
#include "ui/device_table.h"
#include "ui/exchange_controller.h"
#include "ui/record_texts.h"
#include "ui/settings_box_check.h"

namespace vorlanth::ui {

// How a Yes/No confirmation ended. Closing the dialog from its title bar
// gives no answer.
enum class ConfirmAnswer { Yes, No, Closed };

// A command goes on unless the operator answered No.
constexpr bool GoesOn(ConfirmAnswer answer) { return answer != ConfirmAnswer::No; }

// The window's modal boxes. Timer ticks and datagrams go on being handled
// while one is open, so state may change under a call.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual ConfirmAnswer Confirm(const std::string& question) = 0;
  // The same question with a warning icon, No the default button: for a
  // step the operator should take only on purpose.
  virtual ConfirmAnswer Warn(const std::string& question) = 0;
  // Information box: the program title, no icon, one OK button.
  virtual void Inform(const std::string& message) = 0;
  // Error box for a failure a handler met: a stop icon, one OK button.
  virtual void ShowError(const std::string& message) = 0;
};

// Where a command reads the six settings boxes from.
class SettingsBoxes {
 public:
  virtual ~SettingsBoxes() = default;
  virtual BoxTexts ReadSettingsBoxes() const = 0;
};

// The questions and the notice the commands put, as keys of the catalog;
// the dialogs are given them in the window's language.
inline constexpr texts::Txt kConfigureQuestion = texts::Txt::ConfigureQuestion;
inline constexpr texts::Txt kFactoryResetQuestion = texts::Txt::FactoryResetQuestion;
inline constexpr texts::Txt kExitQuestion = texts::Txt::ExitQuestion;
inline constexpr texts::Txt kNothingSelected = texts::Txt::NothingSelected;

// The warning before a configure request gives the selected module an IP
// address that `holder`, another module in the list, already holds, in the
// window's language.
std::string SharedIpWarning(const DeviceRowTexts& holder);

// Both module commands ask first and only then look at the selection and
// the boxes, so an exchange that ends while the question is open (a search
// selecting module 1 and refilling the boxes) changes what they use.
// Rejected input is told in one information box and nothing is sent. A
// planned IP address that another module of the list holds is warned of
// (Warn, naming that module); only Yes sends the request. Before that, what
// the technician changed in the boxes of a module the search found is
// judged as the command line judges it (JudgeChangedBoxValues): a value it
// refuses is told with that box's rejection (an IP address of the PC's own,
// `pc`, among them), each it warns of is a Warn.
// Last, when more than one module answered the last search under the
// selected row's ID, both commands warn that every one of them takes the
// command, naming their module MACs; only Yes goes on.
// SocketError from the controller passes to the caller.
void RunConfigureCommand(const DeviceTable& table, ExchangeController& controller, Dialogs& dialogs,
                         const SettingsBoxes& boxes, const std::vector<LocalAddress>& pc);
void RunFactoryResetCommand(const DeviceTable& table, ExchangeController& controller,
                            Dialogs& dialogs);

// True when the window is to close.
bool ExitConfirmed(Dialogs& dialogs);

}  // namespace vorlanth::ui
