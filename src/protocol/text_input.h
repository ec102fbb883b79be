// Reading what an operator types into the settings: an address, a number,
// a module name. The reverse of text_forms.h, as lenient as the window has
// always been. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/module_frame.h"

namespace vorlanth {

// The value of a hexadecimal digit of either case, or -1 for any other
// character.
int HexDigitValue(char c);

// Splits an address text into its fields. Leading characters of code 1..32
// are skipped. A field is either a run of characters that are neither of
// code 32 or less nor "."; or a quoted string, running to the next double
// quote that is not doubled ("" inside stands for one "), and, when no
// closing quote follows, the rest of the text less its last character.
// After a field, characters of code 1..32 are skipped, then one "." and the
// characters of code 1..32 after it; a "." that ends the text adds one more,
// empty, field. A character of code 0 ends the text.
//
// "192.168.0.1" gives four fields, "192.168.0.1." five, "192..168.0" four
// with the second empty, and a blank separates fields as a "." does.
std::vector<std::string> SplitAddressFields(std::string_view text);

// Reads a whole text as a signed 32-bit integer: optional leading spaces
// (code 32 only), an optional "+" or "-", then either decimal digits, or one
// to eight significant hexadecimal digits after "$", "x", "X", "0x" or "0X";
// nothing may follow. A decimal number must lie in the signed 32-bit range;
// a hexadecimal number's 32 bits are read as a signed value ($FFFFFFFF is -1)
// which a minus sign negates. Returns nothing for anything else, the empty
// text and a lone sign or prefix included.
std::optional<std::int32_t> ReadInteger(std::string_view text);

// An address text passes when it splits into exactly four fields and each
// reads as an integer from 0 to 255.
std::optional<Ipv4Address> ReadAddress(std::string_view text);

inline constexpr std::int32_t kLargestInterval = 65535;
// An interval text passes when it reads whole as an integer from 0 to
// 65,535, the range of the frame's 16-bit field.
std::optional<std::int32_t> ReadInterval(std::string_view text);

// The name as it is sent: the text without its trailing characters of code
// 32 or less, encoded as GBK.
std::vector<std::uint8_t> ModuleNameBytes(std::string_view name_text);

// Why a name cannot be sent as it was typed. A module shows its name as
// the GBK bytes it was sent, so a name GBK cannot hold would show "?" in
// place of its characters, and one longer than the name field would be cut,
// perhaps inside a character: both are refused rather than changed unseen.
enum class NameFault { None, NotGbk, TooLong };

// The first fault of ModuleNameBytes(name_text): NotGbk when the bytes do
// not read back as the text (a character GBK has not, or malformed UTF-8),
// then TooLong when they take more than the name field's kNameLength bytes.
NameFault ModuleNameFault(std::string_view name_text);

}  // namespace vorlanth
