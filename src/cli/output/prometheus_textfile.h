// Metrics as the Prometheus text exposition format 0.0.4 writes them, for
// the textfile collectors of node_exporter and windows_exporter: a HELP and
// a TYPE line before each family's samples, label values escaped, no
// timestamps, UTF-8 without a byte order mark, lines ended by LF.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlanth::cli {

enum class MetricType { Gauge, Counter };

struct MetricSample {
  std::vector<std::pair<std::string, std::string>> labels;  // name, value
  double value = 0;
};

// One metric name with its samples. `name` and the label names are the
// program's own and taken as they are; the HELP text and the label values
// may hold anything.
struct MetricFamily {
  std::string name;
  std::string help;
  MetricType type = MetricType::Gauge;
  std::vector<MetricSample> samples{};
};

// A label value as it stands between its double quotes: backslash, double
// quote and line feed escaped, and bytes that are no UTF-8 replaced by
// U+FFFD, since a collector refuses the whole file for one such byte.
std::string EscapedLabelValue(std::string_view value);
// A HELP text: backslash and line feed escaped (quotes stand as they are).
std::string EscapedHelp(std::string_view help);
// A sample's value: integers without a fraction, others in the fewest
// digits that read back as the same number, NaN and the infinities as
// the format spells them.
std::string MetricValueText(double value);

// The whole file. A family without samples is written with its HELP and
// TYPE lines alone.
std::string ExpositionText(const std::vector<MetricFamily>& families);

}  // namespace vorlanth::cli
