#include "engine/scope.h"

#include <charconv>
#include <vector>

#include "engine/settings.h"
#include "protocol/gbk.h"
#include "protocol/text_forms.h"
#include "protocol/text_input.h"
#include "protocol/unicode.h"

namespace vorlanth {
namespace {

// The code points of `text`, a byte that starts no UTF-8 character
// standing for itself.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    char32_t point = 0;
    std::size_t length = DecodeUtf8(text, i, point);
    if (length == 0) {
      point = static_cast<unsigned char>(text[i]);
      length = 1;
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

// An address and a prefix length, the host bits not yet looked at.
std::optional<Subnet> ReadAddressAndPrefix(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto address = ReadAddress(text.substr(0, slash));
  const std::string_view prefix_text = text.substr(slash + 1);
  int prefix = -1;
  const auto [end, error] =
      std::from_chars(prefix_text.data(), prefix_text.data() + prefix_text.size(), prefix);
  if (!address || error != std::errc() || end != prefix_text.data() + prefix_text.size() ||
      prefix < 0 || prefix > 32) {
    return std::nullopt;
  }
  const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
  return Subnet{AddressNumber(*address), mask};
}

int PrefixLength(std::uint32_t mask) {
  int length = 0;
  for (; length < 32 && (mask & (std::uint32_t{1} << (31 - length))) != 0; ++length) {
  }
  return length;
}

}  // namespace

std::optional<Subnet> ReadSubnet(std::string_view text) {
  const auto subnet = ReadAddressAndPrefix(text);
  if (!subnet || (subnet->network & ~subnet->mask) != 0) return std::nullopt;
  return subnet;
}

std::optional<Subnet> SubnetMeant(std::string_view text) {
  const auto subnet = ReadAddressAndPrefix(text);
  if (!subnet || (subnet->network & ~subnet->mask) == 0) return std::nullopt;
  return Subnet{subnet->network & subnet->mask, subnet->mask};
}

std::string SubnetText(const Subnet& subnet) {
  return DottedAddressText(AddressOfNumber(subnet.network)) + "/" +
         std::to_string(PrefixLength(subnet.mask));
}

bool MatchesPattern(std::string_view pattern, std::string_view text) {
  const std::vector<char32_t> p = CodePoints(pattern);
  const std::vector<char32_t> t = CodePoints(text);
  // The classic greedy match with one star to go back to.
  std::size_t pi = 0;
  std::size_t ti = 0;
  std::optional<std::size_t> star;
  std::size_t star_text = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      star_text = ti;
    } else if (star) {
      pi = *star + 1;
      ti = ++star_text;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

bool ModuleScope::Contains(const FoundModule& module) const {
  const ShownSettings shown = SettingsShown(module.answer, module.length);
  if (subnet && (!shown.ip || (AddressNumber(*shown.ip) & subnet->mask) != subnet->network)) {
    return false;
  }
  if (name_pattern && (!shown.name || !MatchesPattern(*name_pattern, GbkToUtf8(*shown.name)))) {
    return false;
  }
  return true;
}

std::string ModuleScope::OptionsText() const {
  std::string text;
  if (subnet) text = "--subnet " + SubnetText(*subnet);
  if (name_pattern) text += (text.empty() ? "--name '" : " --name '") + *name_pattern + "'";
  return text;
}

}  // namespace vorlanth
