/*
 * Writes metric families in the Prometheus text format. ExpositionText lays out the lines, passing
 * help and label values through ValidUtf8 and escaping, and numbers through MetricValueText.
 * Metric and label names go out unchanged, so they must already be valid.
 */
#include "cli/output/prometheus_textfile.h"

#include <charconv>
#include <cmath>

#include "protocol/unicode.h"

namespace vorlanth::cli {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// `text` with every byte that does not begin a whole UTF-8 character
// replaced.
std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t bad = FirstByteNotUtf8(text.substr(pos));
    if (bad == std::string_view::npos) {
      valid.append(text.substr(pos));
      break;
    }
    // bad counts from pos, not from the start of text. For "a", the byte 0xFF and "b", bad is 1:
    // "a" and U+FFFD are added, and pos moves to 2.
    valid.append(text.substr(pos, bad));
    AppendUtf8(valid, kReplacementCharacter);
    pos += bad + 1;
  }
  return valid;
}

const char* TypeWord(MetricType type) { return type == MetricType::Counter ? "counter" : "gauge"; }

}  // namespace

std::string EscapedLabelValue(std::string_view value) {
  std::string escaped;
  // Going byte by byte is enough, as the escaped characters are ASCII and never occur inside a
  // multi-byte character.
  for (const char c : ValidUtf8(value)) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '"') {
      escaped += "\\\"";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Unlike in label values, double quotes stay as they are, since help text is not quoted.
std::string EscapedHelp(std::string_view help) {
  std::string escaped;
  for (const char c : ValidUtf8(help)) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string MetricValueText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // Times and durations in plain digits; only the far ends in exponents.
  const double size = std::fabs(value);
  // Zero is named apart because it lies below 1e-6. 1500000 stays in plain digits, while 1e21
  // becomes "1e+21". The upper limit also keeps fixed notation well within the 64 characters.
  const bool plain = size == 0 || (size >= 1e-6 && size < 1e21);
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value,
                                     plain ? std::chars_format::fixed : std::chars_format::general);
  // to_chars writes no terminating zero, so the end has to come from written.ptr.
  return std::string(text, written.ptr);
}

std::string ExpositionText(const std::vector<MetricFamily>& families) {
  std::string text;
  for (const MetricFamily& family : families) {
    text += "# HELP " + family.name + ' ' + EscapedHelp(family.help) + '\n';
    text += "# TYPE " + family.name + ' ' + TypeWord(family.type) + '\n';
    for (const MetricSample& sample : family.samples) {
      text += family.name;
      // Without labels the braces are left out: the name, a blank and the value.
      if (!sample.labels.empty()) {
        text += '{';
        for (std::size_t i = 0; i < sample.labels.size(); ++i) {
          if (i > 0) text += ',';
          text += sample.labels[i].first + "=\"" + EscapedLabelValue(sample.labels[i].second) + '"';
        }
        text += '}';
      }
      text += ' ' + MetricValueText(sample.value) + '\n';
    }
  }
  return text;
}

}  // namespace vorlanth::cli
