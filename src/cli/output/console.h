// The console a command reports on: its two streams, its language, whether
// each is a terminal, and the status line shown in place while it works.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "cli/output/cli_texts.h"
#include "protocol/module_frame.h"

namespace vorlanth::cli {

// Where a command reports, and how.
struct Console {
  std::ostream& out;
  std::ostream& err;
  Language language = Language::English;
  bool out_is_terminal = false;
  bool err_is_terminal = false;
  // Receives the exchanges' diagnostic lines (-v), or is empty.
  std::function<void(const std::string&)> diagnostics;
  // The local port the exchanges use; only tests change it.
  std::uint16_t local_port = kToolPort;
  // Holds the number of the signal that asked the run to stop, or 0; may be
  // null.
  const std::atomic<int>* interrupt = nullptr;

  // One line on `err`, after clearing the status line.
  void Say(const std::string& line);
  // The one-line status shown in place while a command works, only when
  // `err` is a terminal; an empty text clears it.
  void Status(const std::string& text);

  std::size_t status_width = 0;  // of the status line now shown
};

// The signal that stopped the run, or 0.
int StopSignal(const Console& console);

// "vorlanth-cli: " + text, on `err`.
void SayError(Console& console, const std::string& text);

}  // namespace vorlanth::cli
