// The Prometheus text format as the textfile collectors read it: escapes,
// values, and the lines of a family.
#include "cli/output/prometheus_textfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace vorlanth::cli {
namespace {

// The two escapes differ only in the double quote, which a label value escapes and a help text
// keeps. The backslash has to go first, or those added for the quote and the line feed would be
// doubled: backslash, quote, line feed becomes six characters in a label and five in a help text.
// Each byte of a broken character gets its own U+FFFD, so the cut-off E5 AD gives two.
TEST(PrometheusTextfileTest, LabelValuesAndHelpAreEscapedAsTheFormatReadsThem) {
  const struct {
    const char* name;
    std::string raw;
    const char* label;
    const char* help;
  } rows[] = {
      {"plain", "clock 1", "clock 1", "clock 1"},
      {"a backslash", "a\\b", "a\\\\b", "a\\\\b"},
      {"a double quote", "say \"hi\"", "say \\\"hi\\\"", "say \"hi\""},
      {"a line feed", "one\ntwo", "one\\ntwo", "one\\ntwo"},
      {"all three, backslash first", "\\\"\n", "\\\\\\\"\\n", "\\\\\"\\n"},
      {"Chinese stays as it is", "子钟1", "子钟1", "子钟1"},
      {"a byte that is no UTF-8",
       "a\xff"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a character cut short at the end", "a\xE5\xAD", "a\xEF\xBF\xBD\xEF\xBF\xBD",
       "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a tab stays", "a\tb", "a\tb", "a\tb"},
      {"empty", "", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EscapedLabelValue(row.raw), row.label);
    EXPECT_EQ(EscapedHelp(row.raw), row.help);
  }
}

// The digits are as few as still tell the number apart, so 0.1 stays "0.1" and a time in seconds
// keeps its fraction. Very small and very large numbers take an exponent of at least two digits:
// 0.000001 is written out, 1e-7 is "1e-07".
TEST(PrometheusTextfileTest, ValuesAreWrittenInTheFewestDigits) {
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {0, "0"},
      {1, "1"},
      {255, "255"},
      {2.25, "2.25"},
      {0.1, "0.1"},
      {1767484800.5, "1767484800.5"},
      {1799032815.1133637, "1799032815.1133637"},
      {0.000001, "0.000001"},
      {1e-7, "1e-07"},
      {1e21, "1e+21"},
      {-3, "-3"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    // Comparing texts also works for NaN, which as a number is not equal even to itself.
    EXPECT_EQ(MetricValueText(row.value), row.text);
  }
}

// Families, samples and labels come out in the order given. The line feed in the first help text
// must be escaped, or the rest of the help would start a line of its own.
TEST(PrometheusTextfileTest, EachFamilyHasItsHelpAndTypeBeforeItsSamples) {
  // A sample is its labels and then its value. Empty labels leave out the braces, and the last
  // family, without samples, still gets its HELP and TYPE lines.
  const std::vector<MetricFamily> families = {
      {"vorlanth_search_success", "1 when it could\nsearch", MetricType::Gauge, {{{}, 1}}},
      {"vorlanth_changes_total",
       "Changes",
       MetricType::Counter,
       {{{{"by", "vorlanth"}}, 2}, {{{"by", "other"}}, 0}}},
      {"vorlanth_module_info",
       "Info",
       MetricType::Gauge,
       {{{{"id", "02:4D:53:00:00:01"}, {"name", "hall \"A\""}}, 1}}},
      {"vorlanth_module_differs_from_plan", "None differ", MetricType::Gauge, {}},
  };
  EXPECT_EQ(ExpositionText(families),
            "# HELP vorlanth_search_success 1 when it could\\nsearch\n"
            "# TYPE vorlanth_search_success gauge\n"
            "vorlanth_search_success 1\n"
            "# HELP vorlanth_changes_total Changes\n"
            "# TYPE vorlanth_changes_total counter\n"
            "vorlanth_changes_total{by=\"vorlanth\"} 2\n"
            "vorlanth_changes_total{by=\"other\"} 0\n"
            "# HELP vorlanth_module_info Info\n"
            "# TYPE vorlanth_module_info gauge\n"
            "vorlanth_module_info{id=\"02:4D:53:00:00:01\",name=\"hall \\\"A\\\"\"} 1\n"
            "# HELP vorlanth_module_differs_from_plan None differ\n"
            "# TYPE vorlanth_module_differs_from_plan gauge\n");
}

}  // namespace
}  // namespace vorlanth::cli
