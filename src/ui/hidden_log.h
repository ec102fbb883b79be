// The hidden diagnostic log: plain lines, never shown, of which only the
// most recent ones are kept, so a long run cannot grow it without bound.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlanth::ui {

class HiddenLog {
 public:
  static constexpr std::size_t kDefaultCapacity = 10000;

  explicit HiddenLog(std::size_t capacity = kDefaultCapacity);

  // Adds one line; when full, the oldest line is dropped. The line is
  // copied into the slot it takes, whose storage is reused, so a full log
  // takes new lines without allocating.
  void Append(std::string_view line);
  // The same for a line that never changes while anyone holds it: the log
  // keeps a reference instead of a copy (a search appends tens of thousands
  // of such lines, most of them pushed out again within the same search).
  void AppendShared(std::shared_ptr<const std::string> line);

  std::size_t Size() const { return shared_.size(); }
  std::size_t Capacity() const { return capacity_; }
  // Lines appended since the log was made, including those dropped.
  std::size_t TotalAppended() const { return total_appended_; }
  // Line `index` of those kept, 0 being the oldest.
  const std::string& Line(std::size_t index) const;
  // The kept lines, oldest first.
  std::vector<std::string> Lines() const;

 private:
  // The slot a new line takes: the next one while the log fills, then the
  // oldest line's.
  std::size_t TakeSlot();

  std::size_t capacity_;
  // Slot k holds shared_[k] when that is set, else owned_[k]. Kept apart so
  // that appending a shared line touches only its pointer: a search appends
  // tens of thousands of them in turn over every slot of the ring. An owned
  // line's storage stays for the slot's next owned line.
  std::vector<std::shared_ptr<const std::string>> shared_;
  std::vector<std::string> owned_;
  std::size_t oldest_ = 0;  // where the oldest line sits once the ring is full
  std::size_t total_appended_ = 0;
};

}  // namespace vorlanth::ui
