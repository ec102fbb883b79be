// The user's output file, replaced only by a complete new one, with what
// stands in its way said on the console.
#pragma once

#include <optional>
#include <string>

#include "cli/output/console.h"
#include "cli/output/workbook.h"
#include "cli/plan/file_io.h"

namespace vorlanth::cli {

// Opens the user's output file `path` for replacing, before anything is
// sent: says why it cannot be (another program holding it open included)
// and names the partial files earlier runs left beside it. False when it
// cannot be written.
bool OpenOutputFile(Console& console, ReplacingFile& file, const std::string& path);
// Puts the complete file in place, or says why not and where the complete
// file is kept instead. False when it did not take `path`'s place.
bool CommitOutputFile(Console& console, ReplacingFile& file, const std::string& path);

// Whether the output file `path` is written as a workbook: it is named
// .xlsx and no format was asked for.
bool WritesWorkbook(const std::string& path, bool format_given);
// The workbook's bytes for `path`, or nothing, said why.
std::optional<std::string> WorkbookFor(Console& console, const std::string& path,
                                       const WorkbookContent& content);

}  // namespace vorlanth::cli
