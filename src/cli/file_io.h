// Files named by UTF-8 paths, on Linux and on Windows alike.
#pragma once

#include <fstream>
#include <optional>
#include <string>

namespace vorlanth::cli {

// The whole file's bytes, or nothing with the system's reason in `error`.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);

// Opens `path` for writing (replacing it), binary. Returns false with the
// system's reason in `error`.
bool OpenForWriting(const std::string& path, std::ofstream& file, std::string& error);

}  // namespace vorlanth::cli
