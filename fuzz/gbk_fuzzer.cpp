// The GBK codec takes any bytes and any text without failing, and what it
// produces is well-formed.
#include <cstdlib>
#include <iostream>
#include <string>

#include "fuzz_input.h"
#include "protocol/gbk.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::cerr << "invariant broken: " << what << '\n';
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlanth;
  const std::span<const std::uint8_t> bytes(data, size);

  // As GBK: decodes to UTF-8, and text without replacement characters goes
  // back to bytes that decode to the same text.
  const std::string decoded = GbkToUtf8(bytes);
  Require(fuzzing::IsValidUtf8(decoded), "decoded text is not UTF-8");
  if (decoded.find("\xEF\xBF\xBD") == std::string::npos) {
    Require(GbkToUtf8(Utf8ToGbk(decoded)) == decoded, "clean text did not round-trip");
  }

  // As UTF-8: encodes to GBK that decodes cleanly.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto encoded = Utf8ToGbk(text);
  Require(GbkToUtf8(encoded).find("\xEF\xBF\xBD") == std::string::npos,
          "encoder produced bytes that do not decode");

  // The whole-character cut never exceeds its limit nor splits a character.
  for (std::size_t limit :
       {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}, size}) {
    const std::size_t cut = GbkWholeCharacterPrefix(bytes, limit);
    Require(cut <= limit && cut <= size, "cut past its limit");
    Require(GbkWholeCharacterPrefix(bytes.first(cut), limit) == cut, "cut is not stable");
  }
  return 0;
}
