// The change journal: one JSON line for each module a command sent
// something, each line holding the SHA-256 of the line before it, so that a
// line changed, removed or inserted afterwards shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings.h"

namespace vorlanth::cli {

// What one command sent one module and what came of it.
struct JournalEntry {
  std::string time;                       // UTC, as JournalTime writes it
  std::string user;                       // who ran the command
  std::string host;                       // the PC it ran on
  std::string run;                        // the same for every line of one run
  std::string command;                    // "apply", "configure" or "reset"
  std::string module;                     // the module's ID, as ModuleIdText writes it
  std::string mac;                        // its module MAC
  ModuleValueTexts before;                // its answer to the search before (id, mac left out)
  ModuleValueTexts planned;               // what was asked for; empty fields kept their value
  std::optional<ModuleValueTexts> after;  // what it confirmed, when anything did
  std::string outcome;                    // the report's word
};

// "2027-01-04T01:20:00.123Z": the same width for every time, so that the
// texts sort as the times do.
std::string JournalTime(std::chrono::system_clock::time_point time);

// The line (without its line feed) for `entry` as the file's `number`th
// (from 1), after a line whose hash is `previous` (empty for the first).
std::string JournalLineText(const JournalEntry& entry, std::uint64_t number,
                            const std::string& previous);

// A line as read back: its place in the chain and its entry.
struct JournalLine {
  std::uint64_t number = 0;
  std::string previous;
  JournalEntry entry;
};
// Nothing for a line that is no journal line.
std::optional<JournalLine> ReadJournalLine(std::string_view text);

// The hash the next line holds of `line` (its text without the line feed).
std::string JournalLineHash(std::string_view line);

// The lines of a journal's text, each without its line feed; a last line
// without one is a line too (a write cut short).
std::vector<std::string_view> JournalLines(std::string_view text);

// Whether a journal is as it was written, and else the first line that is
// not: a line changed (`line` is it), lines removed (before `line`) or a
// line inserted (`line` is it). Lines count from 1. The last line has no
// line after it to vouch for it: the copy in the system log does.
struct JournalCheck {
  enum class State { Whole, Changed, Removed, Inserted };
  State state = State::Whole;
  std::size_t line = 0;   // 0 when whole
  std::size_t lines = 0;  // how many lines the journal has
};
JournalCheck CheckJournal(std::string_view text);

}  // namespace vorlanth::cli
