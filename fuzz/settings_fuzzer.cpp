// The settings boxes take any text: splitting and number reading never fail,
// and whatever they accept reads back the same from its plain form.
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>

#include "fuzz_input.h"
#include "protocol/text_forms.h"
#include "protocol/text_input.h"
#include "ui/settings_box_check.h"

namespace {

// Aborting makes a broken invariant a crash, which a fuzzer or a plain test run notices in any
// build type, unlike assert.
void Require(bool condition, const char* what) {
  if (!condition) {
    std::cerr << "invariant broken: " << what << '\n';
    std::abort();
  }
}

// A plain decimal text: spaces, an optional sign, digits and nothing else.
bool IsPlainDecimal(const std::string& text, long long& value) {
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string::npos) return false;
  bool negative = false;
  // The sign is stepped over either way, but only '-' sets `negative`.
  if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
  // Up to 18 digits fit in a long long. Longer texts are not called plain, so the caller leaves
  // them unjudged.
  if (pos == text.size() || text.size() - pos > 18) return false;
  // from_chars takes a minus sign itself, so without this "--5" would pass as a number.
  if (text[pos] < '0' || text[pos] > '9') return false;
  long long magnitude = 0;
  const auto [end, error] =
      std::from_chars(text.data() + pos, text.data() + text.size(), magnitude);
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlanth;
  const std::string input(reinterpret_cast<const char*>(data), size);

  // The whole input as one box.
  const auto fields = SplitAddressFields(input);
  // A text of n characters can be cut at n places at most, which gives n + 1 fields.
  Require(fields.size() <= input.size() + 1, "more fields than characters");
  std::size_t field_bytes = 0;
  for (const auto& field : fields) field_bytes += field.size();
  Require(field_bytes <= input.size(), "fields hold more than the text");

  const auto number = ReadInteger(input);
  long long reference = 0;
  if (IsPlainDecimal(input, reference)) {
    // 2147483648 is plain decimal but one past INT32_MAX, so ReadInteger must refuse it.
    const bool in_range = reference >= INT32_MIN && reference <= INT32_MAX;
    Require(number.has_value() == in_range, "decimal text read wrongly");
    if (in_range) Require(*number == reference, "decimal value read wrongly");
  }
  // Covers whatever ReadInteger accepted, plain decimal or not.
  if (number) {
    Require(ReadInteger(std::to_string(*number)) == number, "value does not read back");
  }

  if (const auto address = ReadAddress(input)) {
    Require(ReadAddress(DottedAddressText(*address)) == address, "address does not read back");
  }
  if (const auto interval = ReadInterval(input)) {
    Require(*interval >= 0 && *interval <= kLargestInterval, "interval out of range");
  }

  // The input cut into the six boxes.
  std::string boxes[6];
  std::size_t box = 0;
  for (const char c : input) {
    // Only the first five newlines cut; later ones stay in the last box as part of its text.
    if (c == '\n' && box < 5) {
      ++box;
    } else {
      boxes[box] += c;
    }
  }
  const ui::SettingsFromBoxes check =
      ui::CheckBoxTexts({boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5]});
  // On two bools != is an exclusive or, so having both fails as well as having neither.
  Require(check.settings.has_value() != check.rejection.has_value(),
          "either settings or a rejection");
  if (check.settings) {
    // Boxes are numbered by input line: 0 is the name, 1 the IP, 4 the NTP server.
    Require(ReadAddress(boxes[1]) == check.settings->ip, "IP differs from its box");
    Require(ReadAddress(boxes[4]) == check.settings->ntp, "NTP server differs");
    Require(check.settings->interval >= 0 && check.settings->interval <= 65535,
            "interval out of range");
    const auto& name = check.settings->name;
    // The empty test comes first because back() on an empty name is undefined.
    Require(name.empty() || name.back() > 32 || boxes[0].empty(), "name keeps a trailing blank");
  }
  return 0;
}
