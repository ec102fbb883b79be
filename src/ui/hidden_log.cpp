#include "ui/hidden_log.h"

#include <stdexcept>

namespace vorlanth::ui {

HiddenLog::HiddenLog(std::size_t capacity) : capacity_(capacity) {
  if (capacity_ == 0) throw std::invalid_argument("a hidden log keeps at least one line");
}

HiddenLog::Slot& HiddenLog::ReuseOldest() {
  Slot& slot = lines_[oldest_];
  oldest_ = (oldest_ + 1) % capacity_;
  return slot;
}

void HiddenLog::Append(std::string_view line) {
  ++total_appended_;
  if (lines_.size() < capacity_) {
    lines_.push_back(Slot{.owned = std::string(line), .shared = nullptr});
    return;
  }
  // Copied before the shared line goes: `line` may be that very text.
  Slot& slot = ReuseOldest();
  slot.owned.assign(line);
  slot.shared.reset();
}

void HiddenLog::AppendShared(std::shared_ptr<const std::string> line) {
  if (!line) line = std::make_shared<const std::string>();
  ++total_appended_;
  if (lines_.size() < capacity_) {
    lines_.push_back(Slot{std::string(), std::move(line)});
    return;
  }
  ReuseOldest().shared = std::move(line);
}

const std::string& HiddenLog::Line(std::size_t index) const {
  if (index >= lines_.size()) throw std::out_of_range("hidden log line out of range");
  return lines_[(oldest_ + index) % lines_.size()].Text();
}

std::vector<std::string> HiddenLog::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) lines.push_back(Line(i));
  return lines;
}

}  // namespace vorlanth::ui
