// Standard output and error on a Windows console: written through the
// console's wide-character interface, so that Chinese names show right in
// cmd.exe, PowerShell and Windows Terminal whatever the console's code page.
// Redirected output is left alone: it stays UTF-8 bytes.
#pragma once

#include <windows.h>

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace vorlanth::cli {

class ConsoleStreamBuffer : public std::streambuf {
 public:
  explicit ConsoleStreamBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  // Writes what is pending up to its last whole character.
  void WriteWholeCharacters();

  HANDLE console_;
  std::string pending_;  // UTF-8
};

// While it lives, `stream` writes to the console behind the standard
// handle `handle` when that is one (nothing changes for a file or a pipe);
// it gives the stream its own buffer back when it ends, so that nothing
// writes through a buffer that is gone.
class ConsoleOutput {
 public:
  ConsoleOutput(std::ostream& stream, DWORD handle);
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

 private:
  std::ostream& stream_;
  std::unique_ptr<ConsoleStreamBuffer> buffer_;
  std::streambuf* own_buffer_ = nullptr;
};

}  // namespace vorlanth::cli
