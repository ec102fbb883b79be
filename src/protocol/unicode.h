// UTF-8, the encoding of every text the tool works in, and UTF-16, which
// spreadsheet programs write as "Unicode text". The one decoder of both.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlanth {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Reads the UTF-8 sequence that starts at text[pos] (pos < size): stores
// its code point and returns its length, 1 to 4. Returns 0, storing
// nothing, when the bytes there are not a well-formed sequence: a stray
// continuation byte, a sequence cut off by another byte or by the end, an
// overlong form, a surrogate, or a code point past U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& code_point);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code_point);

// The offset of the first byte that is not part of a well-formed UTF-8
// sequence, or npos when the whole text is well-formed.
std::size_t FirstByteNotUtf8(std::string_view text);

// Where the last character of `text` starts: before its trailing UTF-8
// continuation bytes and the one byte ahead of them; 0 for an empty text.
std::size_t LastCharacterStart(std::string_view text);

// How much of `text` can be converted now when more bytes may follow: all
// of it but a UTF-8 sequence at its end that the next bytes could still
// complete.
std::size_t CompleteUtf8Prefix(std::string_view text);

enum class ByteOrder { LittleEndian, BigEndian };

// Text decoded into UTF-8 from another encoding: all of it, or, when
// `complete` is false, what came before the first bytes that are no
// character.
struct DecodedText {
  std::string utf8;
  bool complete = true;
};

// Decodes UTF-16 code units (no byte-order mark) into UTF-8. Stops at an
// unpaired surrogate or an odd byte at the end.
DecodedText Utf16ToUtf8(std::string_view bytes, ByteOrder order);

}  // namespace vorlanth
