// How spreadsheet programs read a text cell of a CSV file they open: as
// the text it is, as a formula they run, or as a value (a date, a time, a
// number, a truth value) that they save back in a form of their own.
#pragma once

#include <string_view>

namespace vorlanth {

enum class SpreadsheetReading {
  AsText,
  AsFormula,  // starts with =, +, -, @, a tab, a carriage return or |
  AsValue,    // 3/4, 4-Mar, 12:30, 3 pm, 0012, 1e5, 1.50, (12), 1,234, true ...
};

// How a cell holding `text` (UTF-8, or any bytes: only ASCII ever reads as
// anything but text) is read. Blanks around a value do not keep it text.
SpreadsheetReading SpreadsheetReadingOf(std::string_view text);

// True for a text that starts with a character spreadsheets begin a
// formula with.
bool StartsLikeFormula(std::string_view text);

}  // namespace vorlanth
