/*
 * Turns a workbook's bytes into the records of its first sheet, each with its row number and the
 * texts its cells show. ReadFirstSheet opens the zip, follows the workbook part and its relations
 * to the first sheet's member, and reads the shared strings and cell formats before the sheet,
 * whose cells point into both by index. Parts are unpacked by Member, which bounds their size, and
 * then parsed by ReadXml, which passes expat's events to the handlers it is given. The `problem`
 * passed along by reference must be looked at before the next Member call, which sets it back to
 * None.
 */
#include "cli/plan/xlsx_sheet.h"

#include <expat.h>
#include <unzip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "cli/plan/zip_bytes.h"

namespace vorlanth::cli {

namespace {

// Every compound file (an old .xls, or a workbook a password encrypts)
// starts with these bytes.
constexpr std::string_view kOleSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kZipSignature = "PK\x03\x04";

}  // namespace

bool LooksLikeWorkbook(std::string_view bytes) {
  // Only the first bytes are looked at. A compound file counts as a workbook too, though
  // ReadFirstSheet then refuses it with OleFile.
  return bytes.starts_with(kOleSignature) || bytes.starts_with(kZipSignature);
}

// Letters are digits of base 26 without a zero, hence the `column - 1` in both steps. 28 gives 27
// % 26 = 1, "B", then 27 / 26 = 1 gives "A" in front: "AB"; 26 gives "Z" and stops. A column below
// 1 gives an empty text.
std::string ColumnLetters(int column) {
  std::string letters;
  for (; column > 0; column = (column - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  }
  return letters;
}

namespace {

// An open zip over its own copy of the bytes, so that the caller's view need not outlive it.
// Member may be called only when IsOpen.
class Zip {
 public:
  explicit Zip(std::string_view bytes) : stream_{std::string(bytes)} {
    zlib_filefunc_def functions = ZipBytesFunctions(stream_);
    // The name is only a label for the open callback; the reading goes through `functions`.
    // minizip copies that table, so it may be a local.
    zip_ = unzOpen2("workbook", &functions);
  }
  ~Zip() {
    if (zip_ != nullptr) unzClose(zip_);
  }
  // A copy would close the same handle twice.
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;

  bool IsOpen() const { return zip_ != nullptr; }

  // The member's bytes; nothing when it is not there or breaks a bound
  // (`problem` says which; None when it is just not there).
  std::optional<std::string> Member(const std::string& name, WorkbookProblem& problem) {
    problem = WorkbookProblem::None;
    // The 2 makes minizip compare names without regard to case.
    if (unzLocateFile(zip_, name.c_str(), 2) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip_) != UNZ_OK) {
      problem = WorkbookProblem::NotZip;
      return std::nullopt;
    }
    // The sizes the zip states are checked first, and what unpacking
    // really yields as it goes, since a hostile file may state anything.
    const auto bound = [&info](std::size_t size) {
      if (size > kMaxWorkbookMemberBytes) return WorkbookProblem::MemberTooLarge;
      // Dividing the size, not multiplying the compressed size, cannot overflow, whatever number
      // the zip states. Small members are let off, since a short repetitive part may well pack
      // tightly.
      if (size > kRatioCheckedFrom && size / kMaxWorkbookRatio > info.compressed_size) {
        return WorkbookProblem::RatioTooHigh;
      }
      return WorkbookProblem::None;
    };
    problem = bound(info.uncompressed_size);
    std::string text;
    char buffer[64 * 1024];
    while (problem == WorkbookProblem::None) {
      // One buffer at a time, with the bound checked after each, so `text` passes a limit by no
      // more than one buffer before the loop ends.
      const int got = unzReadCurrentFile(zip_, buffer, sizeof buffer);
      if (got < 0) problem = WorkbookProblem::NotZip;
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
      problem = bound(text.size());
    }
    if (unzCloseCurrentFile(zip_) != UNZ_OK && problem == WorkbookProblem::None) {
      problem = WorkbookProblem::NotZip;  // a checksum that does not match
    }
    // A member is given whole or not at all: text unpacked before a fault is dropped here.
    if (problem != WorkbookProblem::None) return std::nullopt;
    return text;
  }

 private:
  ZipBytes stream_;
  unzFile zip_ = nullptr;
};

// An element's or attribute's name without its namespace prefix.
std::string_view LocalName(const char* name) {
  const std::string_view full(name);
  const auto colon = full.rfind(':');
  return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// expat gives attributes as name, value, name, value and a null at the end, hence the step of two.
// Prefixes are dropped, so "r:id" is found as "id"; the comparison is case-sensitive.
const char* Attribute(const char** attributes, std::string_view name) {
  for (; attributes[0] != nullptr; attributes += 2) {
    if (LocalName(attributes[0]) == name) return attributes[1];
  }
  return nullptr;
}

// What an XML part's reading is told.
struct XmlHandlers {
  std::function<void(std::string_view element, const char** attributes)> start;
  std::function<void(std::string_view element)> end;
  std::function<void(std::string_view text)> text;
};

// What the callbacks get as expat's user data, since captureless lambdas are all that a C
// interface takes. It lives on ReadXml's stack for the length of the parse.
struct XmlReading {
  XML_Parser parser;
  const XmlHandlers* handlers;
  WorkbookProblem problem = WorkbookProblem::None;
};

// Reads an XML part; a document type declaration (the only way to
// entities, external or expanding) stops it: no part of a workbook has one.
WorkbookProblem ReadXml(const std::string& text, const XmlHandlers& handlers) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (parser == nullptr) return WorkbookProblem::BadXml;
  XmlReading reading{parser, &handlers};
  XML_SetUserData(parser, &reading);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetStartDoctypeDeclHandler(
      parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto* reading = static_cast<XmlReading*>(data);
        reading->problem = WorkbookProblem::Doctype;
        // XML_FALSE makes the stop final: XML_Parse then returns an error status, which must not
        // overwrite the Doctype set just before.
        XML_StopParser(reading->parser, XML_FALSE);
      });
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* reading = static_cast<XmlReading*>(data);
        if (reading->handlers->start) reading->handlers->start(LocalName(name), attributes);
      },
      [](void* data, const XML_Char* name) {
        auto* reading = static_cast<XmlReading*>(data);
        if (reading->handlers->end) reading->handlers->end(LocalName(name));
      });
  // expat may hand one text over in several pieces, at line ends or entities for example, so a
  // handler has to append and not assign.
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto* reading = static_cast<XmlReading*>(data);
    if (reading->handlers->text) {
      reading->handlers->text(std::string_view(text, static_cast<std::size_t>(length)));
    }
  });
  const XML_Status status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
  if (status != XML_STATUS_OK && reading.problem == WorkbookProblem::None) {
    reading.problem = WorkbookProblem::BadXml;
  }
  XML_ParserFree(parser);
  return reading.problem;
}

// "C12" as its column and row, both 1-based; false when it is no reference.
bool ReadReference(const char* reference, int& column, int& row) {
  int c = 0;
  const char* p = reference;
  // "AB7" gives 1, then 1 * 26 + 2 = 28. The test of `c` in the loop stops a long run of letters
  // before it can overflow; what is left of them then fails the number's reading.
  for (; *p >= 'A' && *p <= 'Z' && c <= 16384; ++p) c = c * 26 + (*p - 'A' + 1);
  char* end = nullptr;
  const long r = std::strtol(p, &end, 10);
  if (c == 0 || c > 16384 || end == p || *end != '\0' || r < 1) return false;
  column = c;
  // A row past the limit is still a reference, cut to one above the limit so that it fits an int
  // and the caller can tell too many rows from a malformed cell.
  row = r > kMaxSheetRow ? kMaxSheetRow + 1 : static_cast<int>(r);
  return true;
}

// A number as the sheet shows it in a cell of the General format: at most
// fifteen significant digits, so that 0.1 + 0.2 stored as
// 0.30000000000000004 shows 0.3.
std::string ShownNumber(const std::string& stored) {
  char* end = nullptr;
  const double value = std::strtod(stored.c_str(), &end);
  // Text that is not a number through to its end is shown as stored.
  if (end == stored.c_str() || *end != '\0') return stored;
  char shown[32];
  // A longer whole number loses its last digits as well: 1234567890123456 shows as
  // 1.23456789012346E+15.
  std::snprintf(shown, sizeof shown, "%.15G", value);
  return shown;
}

// A number format that pads with zeros and rounds, "0000" or "0.00", as a
// room number or a fixed-point value is given; a number in any other format
// shows as in General.
struct DigitFormat {
  int integer_digits = 1;
  int decimals = 0;
};

// The most decimals rounded as the sheet rounds them, half away from zero.
constexpr std::size_t kMostDecimals = 15;
constexpr std::size_t kMostIntegerDigits = 30;

// "0000" gives 4 and 0, "0.00" gives 1 and 2. Any other character, as in "#,##0", or a point with
// nothing on one side of it gives nothing, and the number is then shown as in General.
std::optional<DigitFormat> DigitFormatOf(std::string_view code) {
  const std::size_t point = code.find('.');
  const std::string_view integer = code.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : code.substr(point + 1);
  const auto zeros = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c == '0'; });
  };
  if (integer.empty() || integer.size() > kMostIntegerDigits || !zeros(integer) ||
      !zeros(fraction) || fraction.size() > kMostDecimals ||
      (point != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  return DigitFormat{static_cast<int>(integer.size()), static_cast<int>(fraction.size())};
}

// A number as a cell of `format` shows it.
std::string FormattedNumber(const std::string& stored, const DigitFormat& format) {
  char* end = nullptr;
  double value = std::strtod(stored.c_str(), &end);
  // Written as a negation so that NaN, for which every comparison is false, goes to ShownNumber
  // too.
  if (end == stored.c_str() || *end != '\0' || !(std::fabs(value) < 1e15)) {
    return ShownNumber(stored);
  }
  const double scale = std::pow(10.0, format.decimals);
  // Rounded before printing, since std::round takes halves away from zero: 0.125 at two decimals
  // becomes 12.5, then 13, and prints as 0.13.
  value = std::round(value * scale) / scale;
  // The width printf pads to counts the point and the sign, so both are added: -7 as "0000" needs
  // 5 and shows -0007, 2.5 as "0.00" needs 4 and shows 2.50. A value rounded to zero gets no place
  // for a sign.
  const int width = format.integer_digits + (format.decimals > 0 ? format.decimals + 1 : 0) +
                    (std::signbit(value) && value != 0 ? 1 : 0);
  if (value == 0) value = 0;  // no "-0"
  // The width is at most 30 + 1 + 15 + 1 = 47, and a value has about 16 digits before the point,
  // so the text fits.
  char shown[96];
  std::snprintf(shown, sizeof shown, "%0*.*f", width, format.decimals, value);
  return shown;
}

// The digit format of each cell format (a cell's "s"), in their order:
// the styles part's numFmt codes, and the built-in 1 ("0") and 2 ("0.00").
std::vector<std::optional<DigitFormat> > ReadCellFormats(const std::string& text,
                                                         WorkbookProblem& problem) {
  std::map<long, std::string> codes = {{1, "0"}, {2, "0.00"}};
  std::vector<long> format_ids;
  bool in_cell_formats = false;
  const XmlHandlers handlers{
      [&](std::string_view element, const char** attributes) {
        const char* id = Attribute(attributes, "numFmtId");
        if (element == "numFmt") {
          const char* code = Attribute(attributes, "formatCode");
          if (id != nullptr && code != nullptr) {
            codes[std::strtol(id, nullptr, 10)] = code;
          }
        } else if (element == "cellXfs") {
          in_cell_formats = true;
        } else if (element == "xf" && in_cell_formats) {
          // An xf without an id is still pushed, as 0, because leaving it out would shift the
          // index of those after it.
          format_ids.push_back(id != nullptr ? std::strtol(id, nullptr, 10) : 0);
        }
      },
      [&](std::string_view element) {
        if (element == "cellXfs") in_cell_formats = false;
      },
      {}};
  problem = ReadXml(text, handlers);
  std::vector<std::optional<DigitFormat> > formats;
  formats.reserve(format_ids.size());
  // Codes are looked up only after the whole part is read, so their place in it does not matter.
  // An id with no known code gives an empty entry, which means General.
  for (const long id : format_ids) {
    const auto code = codes.find(id);
    formats.push_back(code != codes.end() ? DigitFormatOf(code->second) : std::nullopt);
  }
  return formats;
}

// One string for each si, in order, as cells name them by position. A string of several formatted
// runs has a t in each, and their texts are joined.
std::vector<std::string> ReadSharedStrings(const std::string& text, WorkbookProblem& problem) {
  std::vector<std::string> strings;
  bool in_text = false;
  int phonetic_depth = 0;  // a reading aid over the text, no part of it
  const XmlHandlers handlers{[&](std::string_view element, const char**) {
                               // Added at the start, before any text, so that an empty si keeps
                               // its place in the count.
                               if (element == "si") strings.emplace_back();
                               if (element == "rPh") ++phonetic_depth;
                               if (element == "t")
                                 in_text = phonetic_depth == 0 && !strings.empty();
                             },
                             [&](std::string_view element) {
                               if (element == "rPh") --phonetic_depth;
                               if (element == "t") in_text = false;
                             },
                             [&](std::string_view piece) {
                               if (in_text) strings.back() += piece;
                             }};
  problem = ReadXml(text, handlers);
  return strings;
}

// Where the workbook's first sheet is, and its name.
struct FirstSheet {
  std::string name;
  std::string member;
};

// Goes from the first sheet's relation id to its target in the relations part. Nothing with
// `problem` None means that a part, the sheet or its relation is not there, which ReadFirstSheet
// reports as NoSheet.
std::optional<FirstSheet> FindFirstSheet(Zip& zip, WorkbookProblem& problem) {
  const auto workbook = zip.Member("xl/workbook.xml", problem);
  if (!workbook) return std::nullopt;
  FirstSheet first;
  std::string relation;
  bool found = false;
  problem = ReadXml(*workbook, {[&](std::string_view element, const char** attributes) {
                                  // The first sheet in the workbook part's order that has both a
                                  // name and an id is taken; later ones are passed over.
                                  if (element != "sheet" || found) return;
                                  const char* name = Attribute(attributes, "name");
                                  const char* id = Attribute(attributes, "id");
                                  if (name == nullptr || id == nullptr) return;
                                  first.name = name;
                                  relation = id;
                                  found = true;
                                },
                                {},
                                {}});
  if (problem != WorkbookProblem::None || !found) return std::nullopt;
  const auto relations = zip.Member("xl/_rels/workbook.xml.rels", problem);
  if (!relations) return std::nullopt;
  problem = ReadXml(*relations, {[&](std::string_view element, const char** attributes) {
                                   const char* id = Attribute(attributes, "Id");
                                   const char* target = Attribute(attributes, "Target");
                                   if (element != "Relationship" || id == nullptr ||
                                       target == nullptr || relation != id) {
                                     return;
                                   }
                                   const std::string_view path(target);
                                   // A target is relative to the folder "xl" unless it starts with
                                   // a slash: "worksheets/sheet1.xml" becomes
                                   // "xl/worksheets/sheet1.xml", and "/xl/worksheets/sheet1.xml"
                                   // only loses its slash, since member names have none in front.
                                   first.member = path.starts_with('/')
                                                      ? std::string(path.substr(1))
                                                      : "xl/" + std::string(path);
                                 },
                                 {},
                                 {}});
  if (problem != WorkbookProblem::None || first.member.empty()) return std::nullopt;
  return first;
}

// The sheet's cells into `rows`.
class SheetReader {
 public:
  SheetReader(const std::vector<std::string>& strings,
              const std::vector<std::optional<DigitFormat> >& formats, SheetRows& rows)
      : strings_(strings), formats_(formats), rows_(rows) {}

  WorkbookProblem Read(const std::string& text) {
    XmlHandlers handlers{
        [this](std::string_view element, const char** attributes) { Start(element, attributes); },
        [this](std::string_view element) { End(element); },
        [this](std::string_view piece) {
          if (in_value_) value_ += piece;
        }};
    // After a fault the rest of the part, bounded by its size, is passed
    // over.
    const WorkbookProblem read = ReadXml(text, handlers);
    // A fault found by Start or End does not stop the parser, so `read` may be None despite it; it
    // also comes before any XML error later in the part.
    return problem_ != WorkbookProblem::None ? problem_ : read;
  }

 private:
  void Fail(WorkbookProblem problem) {
    if (problem_ == WorkbookProblem::None) problem_ = problem;
  }

  void Start(std::string_view element, const char** attributes) {
    if (problem_ != WorkbookProblem::None) return;
    if (element == "row") {
      const char* r = Attribute(attributes, "r");
      // A row without a number follows the one before it.
      const long number = r != nullptr ? std::strtol(r, nullptr, 10) : row_ + 1L;
      if (number > kMaxSheetRow) return Fail(WorkbookProblem::TooManyRows);
      // Row numbers must rise, so a repeated row is refused, while gaps are allowed: each record
      // carries its own number.
      if (number < 1 || number <= row_) return Fail(WorkbookProblem::BadXml);
      row_ = static_cast<int>(number);
      column_ = 0;
      rows_.records.push_back({row_, {}});
    } else if (element == "c") {
      const char* r = Attribute(attributes, "r");
      int row = row_;
      if (r == nullptr) {
        // A cell without a reference stands right of the last one; the count starts again at each
        // row.
        ++column_;
      } else if (!ReadReference(r, column_, row) || row != row_) {
        // The reference must name the row it stands in. `row` keeps row_ when the reference cannot
        // be read, which makes that BadXml. A cell before any row fails here too, as row_ is then
        // 0.
        return Fail(row > kMaxSheetRow ? WorkbookProblem::TooManyRows : WorkbookProblem::BadXml);
      }
      if (column_ > kMaxSheetColumn) return Fail(WorkbookProblem::TooManyColumns);
      const char* type = Attribute(attributes, "t");
      type_ = type != nullptr ? type : "n";
      const char* style = Attribute(attributes, "s");
      // A cell without a style uses cell format 0, the first of the list.
      style_ = style != nullptr ? std::strtoul(style, nullptr, 10) : 0;
      value_.clear();
    } else if (element == "v" || (element == "t" && type_ == "inlineStr")) {
      in_value_ = true;
    }
  }

  void End(std::string_view element) {
    if (problem_ != WorkbookProblem::None) return;
    if (element == "v" || element == "t") in_value_ = false;
    // A cell with no value adds nothing; it reads as an empty field only when a later cell of the
    // row widens the record.
    if (element != "c" || rows_.records.empty() || value_.empty()) return;
    std::string text;
    if (type_ == "s") {
      char* end = nullptr;
      const unsigned long index = std::strtoul(value_.c_str(), &end, 10);
      // A negative index wraps to a huge one in strtoul and is refused with those past the end.
      if (*end != '\0' || index >= strings_.size()) return Fail(WorkbookProblem::BadXml);
      text = strings_[index];
    } else if (type_ == "b") {
      text = value_ == "1" ? "TRUE" : "FALSE";
    } else if (type_ == "n") {
      // A style index beyond the list is no fault: the number is shown as in General.
      const bool formatted = style_ < formats_.size() && formats_[style_];
      text = formatted ? FormattedNumber(value_, *formats_[style_]) : ShownNumber(value_);
      // Noted with its place and its shown text, so that a reader of the rows can tell a number
      // cell from a text cell.
      rows_.numbers.push_back({row_, column_, text});
    } else {
      text = value_;
    }
    auto& fields = rows_.records.back().fields;
    // Fields are placed by column, not by order of arrival: with only A and D filled, D widens the
    // record to 4 and leaves B and C empty.
    if (fields.size() < static_cast<std::size_t>(column_)) fields.resize(column_);
    fields[static_cast<std::size_t>(column_ - 1)] = std::move(text);
  }

  const std::vector<std::string>& strings_;
  const std::vector<std::optional<DigitFormat> >& formats_;
  SheetRows& rows_;
  WorkbookProblem problem_ = WorkbookProblem::None;
  int row_ = 0;
  int column_ = 0;
  std::string type_;
  std::size_t style_ = 0;
  std::string value_;
  bool in_value_ = false;
};

}  // namespace

SheetRows ReadFirstSheet(std::string_view bytes) {
  SheetRows rows;
  if (bytes.starts_with(kOleSignature)) {
    rows.problem = WorkbookProblem::OleFile;
    return rows;
  }
  Zip zip(bytes);
  if (!zip.IsOpen()) {
    rows.problem = WorkbookProblem::NotZip;
    return rows;
  }
  WorkbookProblem problem = WorkbookProblem::None;
  const auto first = FindFirstSheet(zip, problem);
  if (!first) {
    // FindFirstSheet may fail without a fault of its own; a failure must never leave `problem`
    // None, which would pass for an empty sheet.
    rows.problem = problem != WorkbookProblem::None ? problem : WorkbookProblem::NoSheet;
    return rows;
  }
  rows.sheet_name = first->name;
  std::vector<std::string> strings;
  // A workbook without text cells may have no shared strings; Member then leaves `problem` None
  // and the list stays empty. The styles part may be absent in the same way.
  if (const auto shared = zip.Member("xl/sharedStrings.xml", problem)) {
    strings = ReadSharedStrings(*shared, problem);
  }
  std::vector<std::optional<DigitFormat> > formats;
  // Member sets `problem` back to None, so a fault in the shared strings would be lost if the
  // styles were read regardless.
  if (problem == WorkbookProblem::None) {
    if (const auto styles = zip.Member("xl/styles.xml", problem)) {
      formats = ReadCellFormats(*styles, problem);
    }
  }
  if (problem != WorkbookProblem::None) {
    rows.problem = problem;
    return rows;
  }
  const auto sheet = zip.Member(first->member, problem);
  if (!sheet) {
    rows.problem = problem != WorkbookProblem::None ? problem : WorkbookProblem::NoSheet;
    return rows;
  }
  rows.problem = SheetReader(strings, formats, rows).Read(*sheet);
  // Rows read before the fault are dropped, so that part of a sheet is not taken for the whole.
  if (rows.problem != WorkbookProblem::None) rows.records.clear();
  return rows;
}

}  // namespace vorlanth::cli
