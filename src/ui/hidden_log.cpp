#include "ui/hidden_log.h"

#include <stdexcept>

namespace vorlanth::ui {

HiddenLog::HiddenLog(std::size_t capacity) : capacity_(capacity) {
  if (capacity_ == 0) throw std::invalid_argument("a hidden log keeps at least one line");
}

std::size_t HiddenLog::TakeSlot() {
  if (shared_.size() < capacity_) {
    shared_.emplace_back();
    owned_.emplace_back();
    return shared_.size() - 1;
  }
  const std::size_t slot = oldest_;
  oldest_ = oldest_ + 1 == capacity_ ? 0 : oldest_ + 1;
  return slot;
}

void HiddenLog::Append(std::string_view line) {
  ++total_appended_;
  if (shared_.size() < capacity_) {
    // Copied first: `line` may be a line of the log, which growing it moves.
    std::string copy(line);
    const std::size_t slot = TakeSlot();
    owned_[slot] = std::move(copy);
    return;
  }
  // Copied before the shared line goes: `line` may be that very text.
  const std::size_t slot = TakeSlot();
  owned_[slot].assign(line);
  shared_[slot].reset();
}

void HiddenLog::AppendShared(std::shared_ptr<const std::string> line) {
  if (!line) line = std::make_shared<const std::string>();
  ++total_appended_;
  const std::size_t slot = TakeSlot();
  shared_[slot] = std::move(line);
}

const std::string& HiddenLog::Line(std::size_t index) const {
  if (index >= shared_.size()) throw std::out_of_range("hidden log line out of range");
  const std::size_t slot = (oldest_ + index) % shared_.size();
  return shared_[slot] ? *shared_[slot] : owned_[slot];
}

std::vector<std::string> HiddenLog::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(shared_.size());
  for (std::size_t i = 0; i < shared_.size(); ++i) lines.push_back(Line(i));
  return lines;
}

}  // namespace vorlanth::ui
