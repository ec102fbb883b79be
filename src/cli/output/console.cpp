#include "cli/output/console.h"

#include "cli/output/output.h"

namespace vorlanth::cli {

void Console::Say(const std::string& line) {
  Status({});
  // In one piece: standard error is unbuffered, so that is one write per
  // line, and a line is never split from its end by another writer's.
  std::string whole;
  whole.reserve(line.size() + 1);
  whole.append(line).push_back('\n');
  err << whole;
}

void Console::Status(const std::string& text) {
  if (!err_is_terminal) return;
  const std::size_t width = DisplayWidth(text);
  std::string line = "\r" + text;
  if (width < status_width) line.append(status_width - width, ' ');
  if (text.empty()) line += '\r';
  err << line << std::flush;
  status_width = width;
}

int StopSignal(const Console& console) {
  return console.interrupt != nullptr ? console.interrupt->load() : 0;
}

void SayError(Console& console, const std::string& text) { console.Say("vorlanth-cli: " + text); }

}  // namespace vorlanth::cli
