// The main window as it is laid out: every control with its name, parent,
// place, size, text and font, plus the device list's shape and the window's
// fixed texts. Plain data that each window front end builds its controls
// from. Places are in pixels relative to the parent at 96 dots per inch;
// the window's own entry is its place on the screen and its outer size.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "texts/texts.h"

namespace vorlanth::ui {

inline constexpr std::string_view kProgramTitle = "Vorlanth";

enum class ControlKind { Window, Frame, Label, TextBox, Button, DeviceList, HiddenLog };

// Font heights are character heights in pixels.
struct LayoutFont {
  std::string_view family;
  int pixel_height;
  bool bold;
};

inline constexpr LayoutFont kWindowFont{
    .family = "MS Sans Serif", .pixel_height = 11, .bold = false};
inline constexpr LayoutFont kSearchButtonFont{.family = "楷体", .pixel_height = 56, .bold = true};
inline constexpr LayoutFont kCommandButtonFont{.family = "楷体", .pixel_height = 16, .bold = true};
inline constexpr LayoutFont kListFont{.family = "宋体", .pixel_height = 11, .bold = false};

// What a control shows: a text of the catalog, in the window's language, or
// a design-time value as it stands (a settings box's), or nothing.
struct LayoutText {
  std::optional<texts::Txt> key;
  std::string_view value;
};

constexpr LayoutText Keyed(texts::Txt key) { return {key, {}}; }
constexpr LayoutText Fixed(std::string_view value) { return {std::nullopt, value}; }

// `text` as the window shows it now.
std::string ShownText(const LayoutText& text);

struct ControlEntry {
  std::string_view name;
  ControlKind kind;
  std::string_view parent;  // empty for the window itself
  int left;
  int top;
  int width;  // 0 with height 0: a label that fits its text
  int height;
  LayoutText text;
  const LayoutFont* font;  // nullptr: the window's font
  bool red_text;
};

// Parents come before their children.
inline constexpr std::array kControls = {
    ControlEntry{"Form1", ControlKind::Window, "", 474, 219, 676, 430,
                 Keyed(texts::Txt::WindowTitle), &kWindowFont, false},
    ControlEntry{"Memo1", ControlKind::HiddenLog, "Form1", 8, 392, 649, 153, {}, nullptr, false},
    ControlEntry{"GroupBox1", ControlKind::Frame, "Form1", 8, 5, 321, 340, {}, nullptr, false},
    ControlEntry{"GroupBox2", ControlKind::Frame, "GroupBox1", 3, 8, 310, 81, {}, nullptr, false},
    ControlEntry{"Button1", ControlKind::Button, "GroupBox2", 6, 10, 299, 63,
                 Keyed(texts::Txt::SearchButton), &kSearchButtonFont, false},
    ControlEntry{"StringGrid1",
                 ControlKind::DeviceList,
                 "GroupBox1",
                 5,
                 92,
                 310,
                 241,
                 {},
                 &kListFont,
                 false},
    ControlEntry{"GroupBox3", ControlKind::Frame, "Form1", 332, 5, 321, 340, {}, nullptr, false},
    ControlEntry{"GroupBox4", ControlKind::Frame, "GroupBox3", 8, 9, 297, 325,
                 Keyed(texts::Txt::SettingsFrame), nullptr, false},
    ControlEntry{"Label1", ControlKind::Label, "GroupBox4", 23, 22, 0, 0,
                 Keyed(texts::Txt::NameLabel), nullptr, false},
    ControlEntry{"Edit1", ControlKind::TextBox, "GroupBox4", 106, 18, 169, 19,
                 Fixed("SNTP_MODULE11"), &kListFont, false},
    ControlEntry{"Label2", ControlKind::Label, "GroupBox4", 23, 55, 0, 0,
                 Keyed(texts::Txt::IpLabel), nullptr, false},
    ControlEntry{"Edit2", ControlKind::TextBox, "GroupBox4", 106, 51, 105, 21,
                 Fixed("192.168.0.200"), nullptr, false},
    ControlEntry{"Label3", ControlKind::Label, "GroupBox4", 23, 87, 0, 0,
                 Keyed(texts::Txt::MaskLabel), nullptr, false},
    ControlEntry{"Edit3", ControlKind::TextBox, "GroupBox4", 106, 83, 105, 21,
                 Fixed("255.255.255.0"), nullptr, false},
    ControlEntry{"Label4", ControlKind::Label, "GroupBox4", 23, 118, 0, 0,
                 Keyed(texts::Txt::GatewayLabel), nullptr, false},
    ControlEntry{"Edit4", ControlKind::TextBox, "GroupBox4", 106, 114, 105, 21,
                 Fixed("192.168.0.1"), nullptr, false},
    ControlEntry{"Label5", ControlKind::Label, "GroupBox4", 23, 150, 0, 0,
                 Keyed(texts::Txt::NtpServerLabel), nullptr, false},
    ControlEntry{"Edit5", ControlKind::TextBox, "GroupBox4", 106, 146, 105, 21,
                 Fixed("192.168.0.69"), nullptr, false},
    ControlEntry{"Label6", ControlKind::Label, "GroupBox4", 23, 181, 0, 0,
                 Keyed(texts::Txt::IntervalLabel), nullptr, false},
    ControlEntry{"Edit6", ControlKind::TextBox, "GroupBox4", 106, 177, 41, 21, Fixed("60000"),
                 nullptr, false},
    ControlEntry{"Label7", ControlKind::Label, "GroupBox4", 184, 181, 0, 0,
                 Keyed(texts::Txt::IntervalUnitLabel), nullptr, false},
    ControlEntry{"Button2", ControlKind::Button, "GroupBox4", 14, 211, 123, 55,
                 Keyed(texts::Txt::ConfigureButton), &kCommandButtonFont, false},
    ControlEntry{"Button3", ControlKind::Button, "GroupBox4", 150, 211, 123, 55,
                 Keyed(texts::Txt::FactoryResetButton), &kCommandButtonFont, true},
    ControlEntry{"Button4", ControlKind::Button, "GroupBox4", 72, 274, 161, 39,
                 Keyed(texts::Txt::ExitButton), &kCommandButtonFont, true},
    ControlEntry{"GroupBox5", ControlKind::Frame, "Form1", 8, 344, 649, 41, {}, nullptr, false},
    ControlEntry{"Label8", ControlKind::Label, "GroupBox5", 16, 16, 0, 0,
                 Keyed(texts::Txt::StatusLabel), nullptr, false},
    ControlEntry{"Label9", ControlKind::Label, "GroupBox5", 64, 16, 297, 13,
                 Keyed(texts::Txt::StatusLine), nullptr, false},
    ControlEntry{"Label10", ControlKind::Label, "GroupBox5", 376, 16, 265, 13,
                 Keyed(texts::Txt::SupportLabel), nullptr, false},
};

// Keyboard order of the controls that take focus, across the whole window.
inline constexpr std::array<std::string_view, 11> kTabOrder = {
    "Button1", "StringGrid1", "Edit3",   "Edit4",   "Edit6",   "Edit5",
    "Edit1",   "Edit2",       "Button2", "Button3", "Button4",
};

// Each settings box and the label that names it, for screen readers: a
// buddy in Qt, the control just before the box in Windows' z-order (the
// label the accessibility layer names a box after).
struct LabelledBox {
  std::string_view label;
  std::string_view box;
};
inline constexpr std::array<LabelledBox, 6> kLabelledBoxes = {{
    {"Label1", "Edit1"},
    {"Label2", "Edit2"},
    {"Label3", "Edit3"},
    {"Label4", "Edit4"},
    {"Label5", "Edit5"},
    {"Label6", "Edit6"},
}};

// The entry named `name`; throws std::out_of_range for an unknown name.
const ControlEntry& ControlNamed(std::string_view name);

// The device list: a header row (row 0) over the module rows.
inline constexpr std::array<texts::Txt, 3> kDeviceListHeader = {
    texts::Txt::ListNameColumn, texts::Txt::ListIpColumn, texts::Txt::ListMacColumn};
inline constexpr int kDeviceListColumns = static_cast<int>(kDeviceListHeader.size());
inline constexpr std::array<int, 3> kDeviceListColumnWidths = {102, 100, 100};
inline constexpr int kDeviceListRowHeight = 24;
// Rows, the header included, until the first search sets the count.
inline constexpr int kDeviceListInitialRows = 5;

// The status line's text once the window is created.
inline constexpr std::string_view kStatusAtStart = " ";

}  // namespace vorlanth::ui
