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

// Points `stream`'s buffer at the console behind `handle` when it is one;
// returns the buffer to keep alive, or null for a file or a pipe.
std::unique_ptr<ConsoleStreamBuffer> WriteToConsole(std::ostream& stream, DWORD handle);

}  // namespace vorlanth::cli
