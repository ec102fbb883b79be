#include "engine/spreadsheet_reading.h"

#include <algorithm>
#include <array>
#include <regex>
#include <string>

namespace vorlanth {
namespace {

// Longer texts are never read as a value: no date, time or number is.
constexpr std::size_t kLongestValue = 40;

// The forms a value takes that do not come back as they were written:
// leading zeros, digits past what a floating-point number holds, an
// exponent, a decimal point at either end or a trailing zero, an
// accounting negative, thousands separators; dates with slashes, dashes,
// dots or month names; times; truth values in other than capitals.
const std::array<std::regex, 4>& ValuePatterns() {
  static const std::array<std::regex, 4> kPatterns = [] {
    constexpr auto kFlags = std::regex::ECMAScript | std::regex::icase | std::regex::optimize;
    const std::string month =
        "(jan(uary)?|feb(ruary)?|mar(ch)?|apr(il)?|may|june?|july?|aug(ust)?|sep(t(ember)?)?|"
        "oct(ober)?|nov(ember)?|dec(ember)?)\\.?";
    return std::array<std::regex, 4>{
        std::regex("0\\d+(\\.\\d*)?|\\d{16,}|(\\d+\\.?\\d*|\\.\\d+)e[+-]?\\d+|\\.\\d+|\\d+\\.|"
                   "\\d*\\.\\d*0|\\(\\d+(\\.\\d+)?\\)|\\d{1,3}(,\\d{3})+(\\.\\d+)?",
                   kFlags),
        std::regex("\\d{1,4}[-/]\\d{1,2}([-/]\\d{1,4})?|\\d{1,2}\\.\\d{1,2}\\.\\d{2,4}|"
                   "\\d{1,2}[- /]" +
                       month + "([- /,]+\\d{1,4})?|" + month + "[- /]\\d{1,4}([- /,]+\\d{1,4})?",
                   kFlags),
        std::regex("\\d{1,2}:\\d{1,2}(:\\d{1,2}(\\.\\d+)?)?( ?[ap]m?)?|\\d{1,2} ?[ap]m", kFlags),
        std::regex("true|false", kFlags),
    };
  }();
  return kPatterns;
}

bool IsUppercaseTruthValue(std::string_view text) { return text == "TRUE" || text == "FALSE"; }

}  // namespace

bool StartsLikeFormula(std::string_view text) {
  return !text.empty() &&
         std::string_view("=+-@\t\r|").find(text.front()) != std::string_view::npos;
}

SpreadsheetReading SpreadsheetReadingOf(std::string_view text) {
  if (StartsLikeFormula(text)) return SpreadsheetReading::AsFormula;
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return SpreadsheetReading::AsText;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > kLongestValue || IsUppercaseTruthValue(text) ||
      std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
    return SpreadsheetReading::AsText;
  }
  const std::string value(text);
  const auto& patterns = ValuePatterns();
  return std::any_of(
             patterns.begin(), patterns.end(),
             [&value](const std::regex& pattern) { return std::regex_match(value, pattern); })
             ? SpreadsheetReading::AsValue
             : SpreadsheetReading::AsText;
}

}  // namespace vorlanth
