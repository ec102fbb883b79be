// Which module a configure or factory-reset reply is from, the window's way
// (the ID alone) and the command line's (the ID and the module MAC).
#include "engine/reply_match.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using testing::Bytes;
using testing::NumberedModule;

// Shortens a reply to the bytes that arrived. The lengths used here never exceed the reply, since
// resize would otherwise pad it with zeros.
Bytes Cut(Bytes datagram, std::size_t length) {
  datagram.resize(length);
  return datagram;
}

TEST(MatchReplyTest, TheWindowGoesByTheIdAloneTheCommandLineByTheModuleMacToo) {
  // Serves as the right reply and also gives the ID and module MAC that the other replies are held
  // against.
  const auto addressed = NumberedModule(1, REPLY_CONFIGURE);
  auto other_mac = addressed;
  // The ID stays right, so this reply separates the two ways of matching: by ID it is from the
  // module, by module MAC it is from another one.
  other_mac.module_mac[0] = 0x99;
  const Bytes right = addressed.Datagram();
  const struct {
    const char* name;
    // Cut at kModuleMacOffset + kMacLength - 1 the reply lacks the last MAC byte, and the
    // differing first byte no longer counts: both ways go by the ID. One byte more and the MAC is
    // compared.
    Bytes reply;
    // The module MAC the addressed module's search answer showed.
    std::optional<MacAddress> known_mac;
    ReplyMatch by_id;
    ReplyMatch by_id_and_module_mac;
  } cases[] = {
      {"right ID, right module MAC", right, addressed.module_mac, ReplyMatch::FromModule,
       ReplyMatch::FromModule},
      {"right ID, another module MAC", other_mac.Datagram(), addressed.module_mac,
       ReplyMatch::FromModule, ReplyMatch::OtherModuleMac},
      {"another ID", NumberedModule(2, REPLY_CONFIGURE).Datagram(), addressed.module_mac,
       ReplyMatch::OtherId, ReplyMatch::OtherId},
      {"another module MAC, cut one byte short of it",
       Cut(other_mac.Datagram(), kModuleMacOffset + kMacLength - 1), addressed.module_mac,
       ReplyMatch::FromModule, ReplyMatch::FromModule},
      {"another module MAC, cut just after it",
       Cut(other_mac.Datagram(), kModuleMacOffset + kMacLength), addressed.module_mac,
       ReplyMatch::FromModule, ReplyMatch::OtherModuleMac},
      {"cut short inside the ID", Cut(right, kTargetMacOffset + kMacLength - 1),
       addressed.module_mac, ReplyMatch::OtherId, ReplyMatch::OtherId},
      {"another module MAC to a module whose answer stopped short of its own", other_mac.Datagram(),
       std::nullopt, ReplyMatch::FromModule, ReplyMatch::FromModule},
      {"the factory reset's reply code", NumberedModule(1, REPLY_FACTORY_RESET).Datagram(),
       addressed.module_mac, ReplyMatch::OtherCode, ReplyMatch::OtherCode},
      {"a search answer", NumberedModule(1).Datagram(), addressed.module_mac, ReplyMatch::OtherCode,
       ReplyMatch::OtherCode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ModuleFrame frame = ModuleFrame::FromDatagram(c.reply);
    // Without a known module MAC there is nothing to compare, so a reply with any MAC passes on
    // its ID.
    const AddressedModule module{.id = addressed.id, .module_mac = c.known_mac};
    // The size is handed over beside the frame because the short replies turn on how many bytes
    // arrived. An ID cut one byte short counts as another ID, and a wrong reply code is reported
    // as such even when the ID is right.
    EXPECT_EQ(MatchReply(frame, c.reply.size(), REPLY_CONFIGURE, module, ReplyMatching::ById),
              c.by_id);
    EXPECT_EQ(
        MatchReply(frame, c.reply.size(), REPLY_CONFIGURE, module, ReplyMatching::ByIdAndModuleMac),
        c.by_id_and_module_mac);
  }
}

}  // namespace
}  // namespace vorlanth
