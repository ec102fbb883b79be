/*
 * Turns finished Chinese window texts into the current language by working backwards: catalog
 * patterns are cut at their placeholders and matched against the text in turn, and the parts
 * recovered from the first match are filled into the same entry's pattern in the other language.
 * The language is one value shared by the whole program, so UseUiLanguage affects each later call.
 */
#include "ui/ui_language.h"

#include <array>
#include <optional>
#include <vector>

namespace vorlanth::ui {
namespace {

UiLanguage current_language = UiLanguage::Chinese;

constexpr std::size_t kPlaceholderLength = 3;  // "{1}"

bool IsPlaceholderAt(std::string_view pattern, std::size_t at) {
  // The length test comes first, so that the reads at + 1 and at + 2 stay inside the pattern.
  return at + kPlaceholderLength <= pattern.size() && pattern[at] == '{' &&
         pattern[at + 1] >= '1' && pattern[at + 1] <= '3' && pattern[at + 2] == '}';
}

// A pattern cut at its placeholders: the literal texts around them (one
// more than there are placeholders) and the placeholders' numbers.
struct PatternPieces {
  std::vector<std::string_view> literals;
  std::vector<int> placeholders;
};

// "a{1}b{2}" gives the literals "a", "b" and "" and the numbers 1 and 2. The views point into the
// pattern's characters, which must outlive them.
PatternPieces PiecesOf(std::string_view pattern) {
  PatternPieces pieces;
  std::size_t literal_start = 0;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (!IsPlaceholderAt(pattern, at)) continue;
    pieces.literals.push_back(pattern.substr(literal_start, at - literal_start));
    pieces.placeholders.push_back(pattern[at + 1] - '0');
    at += kPlaceholderLength - 1;
    literal_start = at + 1;
  }
  // Pushed even when empty, so literals always has an element and Match may call front() and
  // back().
  pieces.literals.push_back(pattern.substr(literal_start));
  return pieces;
}

// The texts that stand for the placeholders of `pattern` in `text`, in the
// placeholders' order, or nothing when `text` is no filled-in `pattern`.
// Each placeholder but the last takes the text up to the first place where
// the literal text after it follows.
std::optional<std::vector<std::string_view>> Match(std::string_view pattern,
                                                   std::string_view text) {
  const PatternPieces pieces = PiecesOf(pattern);
  const std::string_view first = pieces.literals.front();
  const std::string_view last = pieces.literals.back();
  if (pieces.placeholders.empty()) {
    return text == first ? std::optional(std::vector<std::string_view>{}) : std::nullopt;
  }
  // The size test keeps the two ends from sharing characters: "aba" starts with "ab" and ends with
  // "ba" but is no filled-in "ab{1}ba".
  if (!text.starts_with(first) || text.size() < first.size() + last.size() ||
      !text.ends_with(last)) {
    return std::nullopt;
  }
  const std::size_t end = text.size() - last.size();
  std::vector<std::string_view> parts;
  std::size_t at = first.size();
  for (std::size_t i = 1; i + 1 < pieces.literals.size(); ++i) {
    const std::size_t found = text.find(pieces.literals[i], at);
    // Two placeholders side by side leave no text to tell where one ends.
    if (pieces.literals[i].empty() || found == std::string_view::npos || found > end) {
      return std::nullopt;
    }
    parts.push_back(text.substr(at, found - at));
    at = found + pieces.literals[i].size();
  }
  // The literal found last may have run into the closing one: for "{1}ab{2}b" and "xab", at is 3
  // and end is 2.
  if (at > end) return std::nullopt;
  parts.push_back(text.substr(at, end - at));
  return parts;
}

}  // namespace

void UseUiLanguage(UiLanguage language) { current_language = language; }

UiLanguage CurrentUiLanguage() { return current_language; }

std::optional<UiLanguage> UiLanguageNamed(std::string_view name) {
  if (name == "zh") return UiLanguage::Chinese;
  if (name == "en") return UiLanguage::English;
  return std::nullopt;
}

std::string InUiLanguage(std::string_view text) {
  if (current_language == UiLanguage::Chinese) return std::string(text);
  for (const CatalogEntry& entry : kTextCatalog) {
    const std::string_view source = entry.In(UiLanguage::Chinese);
    const auto parts = Match(source, text);
    if (!parts) continue;
    std::array<std::string_view, 3> args{};
    const std::vector<int> numbers = PiecesOf(source).placeholders;
    for (std::size_t i = 0; i < numbers.size() && i < parts->size(); ++i) {
      // Stored by number, not position, so a translation may put its placeholders in another
      // order.
      args[static_cast<std::size_t>(numbers[i] - 1)] = (*parts)[i];
    }
    return FillIn(entry.In(current_language), args[0], args[1], args[2]);
  }
  return std::string(text);
}

std::string FillIn(std::string_view pattern, std::string_view arg1, std::string_view arg2,
                   std::string_view arg3) {
  const std::array<std::string_view, 3> args = {arg1, arg2, arg3};
  std::string filled;
  // One pass over the pattern only: an argument that itself holds "{2}" is copied as it is.
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (IsPlaceholderAt(pattern, at)) {
      filled += args[static_cast<std::size_t>(pattern[at + 1] - '1')];
      at += kPlaceholderLength - 1;
      continue;
    }
    filled += pattern[at];
  }
  return filled;
}

}  // namespace vorlanth::ui
