// Which names a spreadsheet program opening a CSV file keeps as text, runs
// as a formula, or rewrites as a value.
#include "engine/spreadsheet_reading.h"

#include <gtest/gtest.h>

namespace vorlanth {
namespace {

TEST(SpreadsheetReadingTest, NamesThatDoNotComeBackAsTheyWereAreTold) {
  using enum SpreadsheetReading;
  const struct {
    const char* text;
    SpreadsheetReading reading;
  } rows[] = {
      {"Hall 1", AsText},
      {"一号楼大厅", AsText},
      {"", AsText},
      {"12", AsText},   // a number that comes back as it was
      {"1.5", AsText},  //
      {"0", AsText},
      {"TRUE", AsText},
      {"Mar", AsText},
      {"B1-2", AsText},
      {"=1+1", AsFormula},
      {"=HYPERLINK(\"http://x\")", AsFormula},
      {"+86", AsFormula},
      {"-3", AsFormula},
      {"@SUM(A1)", AsFormula},
      {"\tA", AsFormula},
      {"\rA", AsFormula},
      {"|cmd", AsFormula},
      {"3/4", AsValue},
      {"2024-03-04", AsValue},
      {"3-4", AsValue},
      {"4.3.2024", AsValue},
      {"4-Mar", AsValue},
      {"Mar 4", AsValue},
      {"December 2024", AsValue},
      {"12:30", AsValue},
      {"9:05:10", AsValue},
      {"3 pm", AsValue},
      {"0012", AsValue},
      {" 0012 ", AsValue},
      {"1e5", AsValue},
      {"2.5E-3", AsValue},
      {"1.50", AsValue},
      {".5", AsValue},
      {"(12)", AsValue},
      {"1,234", AsValue},
      {"12345678901234567", AsValue},
      {"true", AsValue},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(SpreadsheetReadingOf(row.text), row.reading);
  }
}

}  // namespace
}  // namespace vorlanth
