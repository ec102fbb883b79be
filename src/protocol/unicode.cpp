/*
 * Converts UTF-8 and UTF-16 by way of code points and finds character boundaries in UTF-8.
 * DecodeUtf8 is the strict reader with which FirstByteNotUtf8 steps through a text, whereas the
 * functions that look at a text's end test only bit patterns and don't prove the character valid.
 * Utf16ToUtf8 joins surrogate pairs itself before handing code points to AppendUtf8.
 */
#include "protocol/unicode.h"

#include <cstdint>

namespace vorlanth {
namespace {

constexpr char32_t kLargestCodePoint = 0x10FFFF;

bool IsContinuation(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }
bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// pos must lie before the end of text, since the lead byte is read unchecked. On failure the
// result is 0 and code_point keeps its old value.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& code_point) {
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  std::size_t length;
  char32_t value;
  char32_t smallest;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(text[pos + i])) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = value << 6 | (static_cast<std::uint8_t>(text[pos + i]) & 0x3F);
  }
  // The smallest value rejects overlong forms, such as C0 80 for 0. Lead bytes F5 to F7 pass the
  // mask above and are stopped here, as their values exceed 0x10FFFF.
  if (value < smallest || value > kLargestCodePoint || IsSurrogate(value)) return 0;
  code_point = value;
  return length;
}

// Nothing is checked here: a surrogate or a value above 0x10FFFF would be written as malformed
// UTF-8, so callers must pass valid code points.
void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::size_t FirstByteNotUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t code_point;
    const std::size_t length = DecodeUtf8(text, pos, code_point);
    if (length == 0) return pos;
    pos += length;
  }
  return std::string_view::npos;
}

std::size_t LastCharacterStart(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && IsContinuation(text[start - 1])) --start;
  // Steps over the lead byte too. A text of nothing but continuation bytes gives 0.
  return start > 0 ? start - 1 : 0;
}

DecodedText Utf16ToUtf8(std::string_view bytes, ByteOrder order) {
  const auto unit_at = [&](std::size_t pos) {
    const auto first = static_cast<std::uint8_t>(bytes[pos]);
    const auto second = static_cast<std::uint8_t>(bytes[pos + 1]);
    return order == ByteOrder::LittleEndian ? static_cast<char32_t>(first | second << 8)
                                            : static_cast<char32_t>(first << 8 | second);
  };
  DecodedText decoded;
  decoded.utf8.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos + 2 <= bytes.size()) {
    char32_t unit = unit_at(pos);
    pos += 2;
    if (IsHighSurrogate(unit) && pos + 2 <= bytes.size() && IsLowSurrogate(unit_at(pos))) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (unit_at(pos) - 0xDC00);
      pos += 2;
    } else if (IsSurrogate(unit)) {
      // An unpaired surrogate ends the conversion, and the text decoded before it is still
      // returned.
      decoded.complete = false;
      return decoded;
    }
    AppendUtf8(decoded.utf8, unit);
  }
  // An odd byte at the end is left unread and makes the result incomplete.
  decoded.complete = pos == bytes.size();
  return decoded;
}

std::size_t CompleteUtf8Prefix(std::string_view text) {
  const std::size_t start = LastCharacterStart(text);
  // This holds only for an empty text, where reading text[start] would be out of bounds.
  if (start == text.size()) return text.size();
  const auto lead = static_cast<unsigned char>(text[start]);
  // The lead byte tells how long the last character should be. For 41 E2 82 the start is 1 and
  // three bytes are wanted but two are there, so the prefix is 1 byte long.
  const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() - start < wanted ? start : text.size();
}

}  // namespace vorlanth
