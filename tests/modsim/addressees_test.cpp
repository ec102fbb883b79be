// Which modules of the site modsim hands a request to: every one for a
// search or anything that is no configure or factory reset, only those with
// the request's id otherwise.
#include "modsim/addressees.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/frame_builders.h"
#include "support/settings_builders.h"

namespace vorlanth::modsim {
namespace {

using vorlanth::testing::Bytes;
using vorlanth::testing::FrameBytes;
using vorlanth::testing::NewSettings;

// Stands in for a module's search reply: only the id at kTargetMacOffset is written, since that is
// the field the configure and reset builders carry over into their requests.
ModuleFrame RecordOf(const MacAddress& id) {
  ModuleFrame record;
  record.WriteBytes(kTargetMacOffset, id);
  return record;
}

TEST(AddresseesTest, AConfigureOrResetGoesOnlyToTheModulesWithItsId) {
  // Modules 1 and 3 answer under one id.
  const MacAddress shared = GeneratedModule(1).id;
  ModuleState third = GeneratedModule(3);
  third.id = shared;
  // The expected lists below hold indexes into this vector, not module numbers: module 1 is 0, and
  // the shared id stands for 0 and 2.
  const std::vector<SimulatedModule> modules = {SimulatedModule(GeneratedModule(1)),
                                                SimulatedModule(GeneratedModule(2)),
                                                SimulatedModule(third)};
  const Addressees addressees(modules);

  // Both altered frames still carry the shared id. If the id alone decided, they would go to {0,
  // 2}; going to {0, 1, 2} shows that the length and the command byte are looked at first.
  Bytes short_configure = FrameBytes(BuildConfigureRequest(RecordOf(shared), NewSettings()));
  short_configure.pop_back();
  Bytes other_code = FrameBytes(BuildFactoryResetRequest(RecordOf(shared)));
  other_code[kCommandOffset] = 0x05;
  struct Case {
    const char* name;
    Bytes datagram;
    std::vector<std::size_t> modules;
  };
  const Case cases[] = {
      {"search", FrameBytes(BuildSearchRequest()), {0, 1, 2}},
      {"configure",
       FrameBytes(BuildConfigureRequest(RecordOf(GeneratedModule(2).id), NewSettings())),
       {1}},
      {"reset of a shared id", FrameBytes(BuildFactoryResetRequest(RecordOf(shared))), {0, 2}},
      {"configure of an id nobody has",
       FrameBytes(BuildConfigureRequest(RecordOf(GeneratedModule(4).id), NewSettings())),
       {}},
      {"a configure a byte short", short_configure, {0, 1, 2}},
      {"another code", other_code, {0, 1, 2}},
      {"empty", {}, {0, 1, 2}},
  };
  // Of takes the raw datagram, so the empty row also checks that nothing is read from a frame that
  // is not there.
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(addressees.Of(row.datagram), row.modules);
  }
}

}  // namespace
}  // namespace vorlanth::modsim
