// Where the window's controls must be, written out on their own rather than
// read from the layout table the windows are made from, so that a wrong
// entry there shows. Every front end's layout test checks its window
// against these.
#pragma once

#include <array>

namespace vorlanth::testing {

struct ExpectedPlace {
  const char* name;
  const char* parent;
  // Relative to the parent's top-left corner (for Form1's children, to the
  // window's client area).
  int left;
  int top;
  int width;
  int height;
};

inline constexpr std::array kExpectedPlaces = {
    ExpectedPlace{"Memo1", "Form1", 8, 392, 649, 153},
    ExpectedPlace{"GroupBox1", "Form1", 8, 5, 321, 340},
    ExpectedPlace{"GroupBox2", "GroupBox1", 3, 8, 310, 81},
    ExpectedPlace{"Button1", "GroupBox2", 6, 10, 299, 63},
    ExpectedPlace{"StringGrid1", "GroupBox1", 5, 92, 310, 241},
    ExpectedPlace{"GroupBox3", "Form1", 332, 5, 321, 340},
    ExpectedPlace{"GroupBox4", "GroupBox3", 8, 9, 297, 325},
    ExpectedPlace{"Edit1", "GroupBox4", 106, 18, 169, 19},
    ExpectedPlace{"Edit2", "GroupBox4", 106, 51, 105, 21},
    ExpectedPlace{"Edit6", "GroupBox4", 106, 177, 41, 21},
    ExpectedPlace{"Button2", "GroupBox4", 14, 211, 123, 55},
    ExpectedPlace{"Button3", "GroupBox4", 150, 211, 123, 55},
    ExpectedPlace{"Button4", "GroupBox4", 72, 274, 161, 39},
    ExpectedPlace{"GroupBox5", "Form1", 8, 344, 649, 41},
    ExpectedPlace{"Label9", "GroupBox5", 64, 16, 297, 13},
    ExpectedPlace{"Label10", "GroupBox5", 376, 16, 265, 13},
};

// Labels without a size of their own: each is as large as its text.
inline constexpr std::array kLabelsFittingTheirText = {
    "Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8",
};

// The window's place on the screen and its outer size, frame included.
inline constexpr ExpectedPlace kExpectedWindow{"Form1", "", 474, 219, 676, 430};

}  // namespace vorlanth::testing
