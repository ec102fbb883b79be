// A search's result made of module answers, for tests of what is judged
// from a site.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/site.h"
#include "support/frame_builders.h"

namespace vorlanth::testing {

// The site a search that got `answers` found, each from a sender of its own
// (10.0.0.1, 10.0.0.2, ..., port 50000), in that order.
inline FoundSite SiteOfAnswers(const std::vector<ModuleReply>& answers) {
  FoundSite site;
  std::uint32_t sender = 0x0A000001;
  for (const auto& answer : answers) site.Take(answer.Datagram(), {sender++, 50000});
  return site;
}

}  // namespace vorlanth::testing
