/*
 * Turns a watch's memory into JSON text and back, so that a later process can go on where an
 * earlier one stopped. WatchStateJson and ReadWatchState mirror each other key for key, so a key
 * changed in one must change in the other. The reading helpers throw on a value they cannot take,
 * and ReadWatchState turns each such exception into an empty result: the caller gets a complete
 * state or none. Reading and writing the file itself is left to the caller.
 */
#include "cli/commands/watch_state.h"

#include <array>
#include <nlohmann/json.hpp>

namespace vorlanth::cli {
namespace {

using nlohmann::ordered_json;

// What the file's first key says, so that a JSON file of something else
// is never taken for one.
constexpr const char* kFormat = "vorlanth watch state";

// One per WatchEventKind, in its order.
constexpr std::array kEventKeywords = {
    "appeared",        "gone",   "back", "changed", "differs from plan", "unplanned",
    "planned missing", "shared",
};

// The reverse of EventKeyword. The match is exact, case included, and an unknown word gives
// nothing, which ProblemFrom turns into a refusal of the whole text.
std::optional<WatchEventKind> KindOf(const std::string& word) {
  for (std::size_t kind = 0; kind < kEventKeywords.size(); ++kind) {
    if (word == kEventKeywords[kind]) return static_cast<WatchEventKind>(kind);
  }
  return std::nullopt;
}

// Key i belongs to slot i of ValueSlots, for writing and for reading. Two entries swapped in only
// one of the lists would compile and put values under the wrong keys.
constexpr std::array kValueKeys = {"id", "mac", "name", "ip", "mask", "gateway", "ntp", "interval"};

// The pointers lead into `values` and are good only while it lives. A slot too many fails to
// compile, but one too few would leave a null pointer at the end.
std::array<std::string*, kValueKeys.size()> ValueSlots(ModuleValueTexts& values) {
  return {&values.id,   &values.mac,     &values.name, &values.ip,
          &values.mask, &values.gateway, &values.ntp,  &values.interval};
}

ordered_json ModuleJson(const SiteWatch::Watched& module) {
  ordered_json json;
  // A copy, because ValueSlots hands out pointers that can write and the module is const.
  ModuleValueTexts values = module.values;
  const auto slots = ValueSlots(values);
  for (std::size_t i = 0; i < kValueKeys.size(); ++i) json[kValueKeys[i]] = *slots[i];
  json["missed"] = module.missed;
  json["gone"] = module.gone;
  return json;
}

// A missing key makes at() throw, and a value that is no text makes get throw; ReadWatchState
// catches both.
SiteWatch::Watched ModuleFrom(const ordered_json& json) {
  SiteWatch::Watched module;
  const auto slots = ValueSlots(module.values);
  for (std::size_t i = 0; i < kValueKeys.size(); ++i) {
    *slots[i] = json.at(kValueKeys[i]).get<std::string>();
  }
  module.missed = json.at("missed").get<int>();
  module.gone = json.at("gone").get<bool>();
  // The conversion to int lets a negative number through, so it is refused here: a "missed" of -1
  // rejects the whole text, not just this module.
  if (module.missed < 0) throw std::out_of_range("missed");
  return module;
}

ordered_json ProblemJson(const WatchEvent& problem) {
  return {{"event", EventKeyword(problem.kind)},
          {"id", problem.id},
          {"mac", problem.mac},
          {"field", problem.field},
          {"before", problem.before},
          {"after", problem.after}};
}

WatchEvent ProblemFrom(const ordered_json& json) {
  const auto kind = KindOf(json.at("event").get<std::string>());
  if (!kind) throw std::out_of_range("event");
  // Filled by position: five of the six are strings, so a swapped pair would compile and go
  // unnoticed.
  return {*kind,
          json.at("id").get<std::string>(),
          json.at("mac").get<std::string>(),
          json.at("field").get<std::string>(),
          json.at("before").get<std::string>(),
          json.at("after").get<std::string>()};
}

// A count kept as a JSON number: a negative or fractional one is no count.
std::uint64_t CountFrom(const ordered_json& json) {
  // The parser marks 3 as unsigned, -3 as signed and 3.0 as floating, so only the first passes.
  // Without the test, get would convert -3 to a huge count.
  if (!json.is_number_unsigned()) throw std::out_of_range("count");
  return json.get<std::uint64_t>();
}

}  // namespace

const char* EventKeyword(WatchEventKind kind) {
  // at() checks the bound: a kind added without a word throws instead of reading past the table.
  return kEventKeywords.at(static_cast<std::size_t>(kind));
}

std::string WatchStateJson(const WatchState& state) {
  ordered_json modules = ordered_json::array();
  for (const SiteWatch::Watched& module : state.watch.known) modules.push_back(ModuleJson(module));
  ordered_json standing = ordered_json::array();
  for (const WatchEvent& problem : state.watch.standing) standing.push_back(ProblemJson(problem));
  // The map's key is a pair, which a JSON object cannot have as a key, so each entry becomes an
  // object of its own in an array.
  ordered_json last_seen = ordered_json::array();
  for (const auto& [key, time] : state.metrics.last_seen) {
    last_seen.push_back({{"id", key.first}, {"mac", key.second}, {"time", time}});
  }
  // A last success that is not set is written as null, so that it reads back as unset and not as
  // time 0.
  const ordered_json json = {
      {"format", kFormat},
      {"version", kWatchStateVersion},
      {"plan", state.plan},
      {"baseline_taken", state.watch.baseline_taken},
      {"last_search_start", state.last_search_start},
      {"modules", modules},
      {"standing", standing},
      {"changes",
       {{"vorlanth", state.metrics.changes_ours}, {"other", state.metrics.changes_other}}},
      {"found", state.metrics.found},
      {"last_success", state.metrics.last_success ? ordered_json(*state.metrics.last_success)
                                                  : ordered_json(nullptr)},
      {"last_seen", last_seen},
  };
  return json.dump(1) + '\n';
}

std::optional<WatchState> ReadWatchState(const std::string& text) {
  // Never throws: a file that is not one is refused, whatever is in it.
  const ordered_json json = ordered_json::parse(text, nullptr, false);
  // With exceptions turned off, text that is no JSON comes back as a discarded value. Refusing all
  // but an object here lets the at() calls below look up keys.
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  try {
    if (json.at("format").get<std::string>() != kFormat) return std::nullopt;
    // The type is tested first because get<int> would cut 1.5 down to 1 and accept it as this
    // version.
    if (!json.at("version").is_number_integer() ||
        json.at("version").get<int>() != kWatchStateVersion) {
      return std::nullopt;
    }
    // A loop over a JSON null runs zero times, so without this test "modules": null would load as
    // a watch that knows no modules.
    if (!json.at("modules").is_array() || !json.at("standing").is_array() ||
        !json.at("last_seen").is_array()) {
      return std::nullopt;
    }
    WatchState state;
    state.plan = json.at("plan").get<std::string>();
    state.watch.baseline_taken = json.at("baseline_taken").get<bool>();
    state.last_search_start = json.at("last_search_start").get<std::string>();
    for (const ordered_json& module : json.at("modules")) {
      state.watch.known.push_back(ModuleFrom(module));
    }
    for (const ordered_json& problem : json.at("standing")) {
      state.watch.standing.push_back(ProblemFrom(problem));
    }
    state.metrics.changes_ours = CountFrom(json.at("changes").at("vorlanth"));
    state.metrics.changes_other = CountFrom(json.at("changes").at("other"));
    state.metrics.found = CountFrom(json.at("found"));
    if (const ordered_json& last = json.at("last_success"); !last.is_null()) {
      state.metrics.last_success = last.get<double>();
    }
    // Assigning through the key means that an ID and MAC listed twice keep the later entry's time.
    for (const ordered_json& seen : json.at("last_seen")) {
      state.metrics
          .last_seen[{seen.at("id").get<std::string>(), seen.at("mac").get<std::string>()}] =
          seen.at("time").get<double>();
    }
    return state;
  } catch (const std::exception&) {
    // The partly filled state goes with the try block. The library's exceptions and the helpers'
    // std::out_of_range all derive from std::exception, so both kinds end here.
    return std::nullopt;
  }
}

}  // namespace vorlanth::cli
