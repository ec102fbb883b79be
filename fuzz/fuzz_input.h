// Reads a fuzzer's input as a stream of small decisions; past the end every
// read yields zeros, so any input is a valid program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string>
#include <vector>

namespace vorlanth::fuzzing {

// Consumes a borrowed byte buffer from front to back. The wider reads are built on Byte(), which
// moves the shared position by one and stops at the end, while Rest() hands over everything left
// at once and leaves the reader empty. Nothing is copied at construction, so the buffer must
// outlive the reader and any span taken from Rest().
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  std::uint32_t U32() {
    return static_cast<std::uint32_t>(U16()) | static_cast<std::uint32_t>(U16()) << 16;
  }
  // The result has exactly `count` elements whatever is left: with two bytes remaining, Bytes(4)
  // ends in two zeros.
  std::vector<std::uint8_t> Bytes(std::size_t count) {
    std::vector<std::uint8_t> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(Byte());
    return out;
  }
  std::span<const std::uint8_t> Rest() {
    const auto rest = std::span<const std::uint8_t>(data_ + pos_, size_ - pos_);
    pos_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Stops the run with `what` when `condition` fails: libFuzzer keeps the
// input that broke it.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::cerr << "invariant broken: " << what << '\n';
    std::abort();
  }
}

// True when `text` is well-formed UTF-8.
inline bool IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    // 0xE4 matches the third test and gives 3; a stray continuation byte such as 0x80 matches none
    // and gives 0.
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length == 0 || text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace vorlanth::fuzzing
