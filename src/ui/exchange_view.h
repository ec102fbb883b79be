// What the window's exchange controller reports to the window, and what a
// driver of its exchanges may learn of them beyond that.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/exchange_ports.h"

namespace vorlanth::ui {

// What the controller reports to the operator. Texts are UTF-8. Row numbers
// are device-table rows; the view reads what it shows from the table.
class ExchangeView {
 public:
  virtual ~ExchangeView() = default;
  virtual void SetStatusText(const std::string& text) = 0;
  // One line of the hidden diagnostic log.
  virtual void AddLogLine(const std::string& text) = 0;
  // The same, for a line that never changes while anyone holds it: a view
  // may keep the line itself instead of a copy.
  virtual void AddSharedLogLine(const std::shared_ptr<const std::string>& line) {
    AddLogLine(*line);
  }
  // The device list gets `rows` rows, its header included.
  virtual void SetDeviceRowCount(int rows) = 0;
  // Rewrites the name, IP and MAC cells of list row `row` from table row
  // `row`; a row the list does not have is ignored.
  virtual void ShowDeviceRow(int row) = 0;
  // Fills the six settings boxes from table row `row`.
  virtual void FillSettings(int row) = 0;
  // A module answered a configure request with other settings than it
  // sent: a box with `text`, which names them.
  virtual void TellReplyDiffers(const std::string& text) = 0;
};

// How an exchange ended on its own (a start operation that replaces it, or
// an abandoned one, reports nothing).
enum class ExchangeEnd {
  SearchComplete,  // the eleventh tick of a search
  Answered,        // the addressed module's reply was taken
  TimedOut,        // the eleventh tick of a configure or factory reset
};

// What a program that drives exchanges on its own learns of them, beyond
// what the window shows: every search answer as it came, and the end of each
// exchange. The window has none.
class ExchangeObserver {
 public:
  virtual ~ExchangeObserver() = default;
  // Each datagram with the search answer code that reaches a running search,
  // repeats and answers beyond the table's room included, as received (at
  // most a frame's length of it), with its sender.
  virtual void OnSearchAnswer(std::span<const std::uint8_t> answer,
                              const DatagramOrigin& origin) = 0;
  // A reply that is the addressed module's by the window's rule
  // (MatchReply, ReplyMatching::ById). True takes it and ends the exchange; false lets the exchange
  // go on as if it had not come.
  virtual bool AcceptReply(std::span<const std::uint8_t> reply, const DatagramOrigin& origin) = 0;
  virtual void OnExchangeEnded(ExchangeEnd end) = 0;
};

}  // namespace vorlanth::ui
