// Conversion between the modules' GBK (code page 936) bytes and the UTF-8
// text the rest of the tool works in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/unicode.h"

namespace vorlanth {

// Decodes GBK bytes to UTF-8. Never fails: a byte that starts no valid
// character, or a lead byte cut off by the end of the input, becomes U+FFFD
// and decoding resumes at the very next byte, so a bad byte never swallows
// the character after it.
std::string GbkToUtf8(std::span<const std::uint8_t> gbk);

// Decodes a whole GB18030 text, what Chinese Windows programs save as
// "ANSI" (GB18030 holds GBK and every other character), into UTF-8. Works
// line by line: when some bytes are no GB18030 character, `complete` is
// false and `utf8` holds the whole lines before the line they are on. A
// line ends after LF, after CR LF, or after a CR alone; no GB18030
// character holds either byte. Where the platform has no GB18030 tables
// (Wine's Windows), only its GBK part is read: see HasGb18030.
DecodedText Gb18030ToUtf8(std::string_view bytes);

// Encodes UTF-8 text to GBK. Never fails: a character GBK cannot hold, and
// every byte of malformed UTF-8, becomes "?".
std::vector<std::uint8_t> Utf8ToGbk(std::string_view utf8);

// Length of the longest prefix of `gbk` that is made of whole characters
// and is at most `limit` bytes long.
std::size_t GbkWholeCharacterPrefix(std::span<const std::uint8_t> gbk, std::size_t limit);

namespace gbk_backend {
// Platform conversion of one GBK character (one or two bytes). Returns false
// when the bytes are not a character of code page 936.
bool DecodeCharacter(std::span<const std::uint8_t> bytes, char32_t& out);
// Platform conversion of one non-ASCII code point. Writes one or two bytes
// and returns their number, or 0 when GBK has no such character.
std::size_t EncodeCharacter(char32_t code_point, std::uint8_t (&out)[2]);
// Platform conversion of a piece of GB18030 text, appended to `out` as
// UTF-8. Returns false, leaving `out` as it was, when some bytes are no
// GB18030 character or the piece ends inside one.
bool DecodeGb18030(std::string_view bytes, std::string& out);
// Whether DecodeGb18030 reads all of GB18030. Windows has had code page
// 54936 since XP, but Wine has none; there GBK (code page 936) is read
// instead, which is what Chinese Excel writes for almost every text.
bool HasGb18030();
}  // namespace gbk_backend

}  // namespace vorlanth
