// UTF-8 texts of the plain units to and from Qt strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vorlanth {

inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

}  // namespace vorlanth
