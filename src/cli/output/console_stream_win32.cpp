/*
 * Puts UTF-8 text from an output stream on a Windows console as wide characters. The stream's
 * writes gather in pending_, and a line break, a carriage return or a flush passes its whole
 * characters on to the console. ConsoleOutput sets this buffer into a stream when the standard
 * handle is a console, and puts the old one back at its end.
 */
#include "cli/output/console_stream_win32.h"

#include <memory>
#include <ostream>

#include "protocol/unicode.h"

namespace vorlanth::cli {

ConsoleStreamBuffer::int_type ConsoleStreamBuffer::overflow(int_type c) {
  // An eof argument carries no character, and a result other than eof tells the stream that the
  // call succeeded.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (c == '\n') WriteWholeCharacters();
  return c;
}

std::streamsize ConsoleStreamBuffer::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  // Lines show as they come; a status line ends in "\r".
  if (pending_.find_first_of("\r\n") != std::string::npos) WriteWholeCharacters();
  return count;
}

int ConsoleStreamBuffer::sync() {
  WriteWholeCharacters();
  return 0;
}

void ConsoleStreamBuffer::WriteWholeCharacters() {
  // A character split between two writes waits: of a three-byte Chinese character with two bytes
  // come, both stay pending.
  const std::size_t whole = CompleteUtf8Prefix(pending_);
  if (whole == 0) return;
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0) {
    MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), wide.data(), units);
    DWORD written = 0;
    WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  }
  pending_.erase(0, whole);
}

ConsoleOutput::ConsoleOutput(std::ostream& stream, DWORD handle) : stream_(stream) {
  const HANDLE console = GetStdHandle(handle);
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return;
  buffer_ = std::make_unique<ConsoleStreamBuffer>(console);
  // What the old buffer still holds goes out before the first text of the new one.
  stream_.flush();
  own_buffer_ = stream_.rdbuf(buffer_.get());
}

ConsoleOutput::~ConsoleOutput() {
  if (!buffer_) return;
  stream_.flush();
  stream_.rdbuf(own_buffer_);
}

}  // namespace vorlanth::cli
