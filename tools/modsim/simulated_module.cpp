/*
 * Turns a received datagram into the datagrams a module sends back, and reads the descriptions
 * that set a module up. Receive has AddressedCommand decide whether the request is for this
 * module, counts it, changes state_ where command and quirks say so, then builds the answer with
 * ReplyFrame and lets Shape replace, resize or double it. The reply is built after the change, so
 * it shows the new settings. Delays and the source address are only reported; the caller acts on
 * them. ParseModuleDescription works on copies, so a bad item changes nothing.
 */
#include "modsim/simulated_module.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "protocol/gbk.h"
#include "protocol/text_forms.h"

namespace vorlanth::modsim {

namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

template <std::size_t N>
std::array<std::uint8_t, N> ReadArray(const ModuleFrame& frame, std::size_t offset) {
  std::array<std::uint8_t, N> out;
  const auto bytes = frame.ReadBytes(offset, N);
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

// Indexes requests_seen_, whose size has to keep up with the enumerators of Command.
std::size_t CommandIndex(Command command) { return static_cast<std::size_t>(command); }

std::uint8_t ReplyCodeFor(Command command) {
  switch (command) {
    case Command::Search:
      return REPLY_SEARCH;
    case Command::Configure:
      return REPLY_CONFIGURE;
    case Command::FactoryReset:
      return REPLY_FACTORY_RESET;
  }
  return 0;
}

// Pseudo-random bytes, the same for the same seed, with no reply code at
// offset 140.
Datagram JunkBytes(const MacAddress& seed) {
  std::uint32_t state = 2166136261u;
  for (const std::uint8_t byte : seed) state = (state ^ byte) * 16777619u;
  Datagram junk(kFrameLength);
  for (auto& byte : junk) {
    state = state * 1664525u + 1013904223u;
    // The top byte, because the low bits of such a generator repeat after short cycles.
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  // Comes after the loop, which has filled this byte too and could have hit a reply code by
  // chance.
  junk[kCommandOffset] = kJunkCommandByte;
  return junk;
}

// Takes the whole text or nothing: "12x", " 12" and an empty text fail, as does a value too big
// for Number. out changes only on success.
template <typename Number>
bool ParseNumber(std::string_view text, Number low, Number high, Number& out) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (value < low || value > high) return false;
  out = value;
  return true;
}

// Collects the digits without separators, then reads them in pairs. A ':' or '-' is taken only
// right after a full pair: in "02:4D" it follows 2 digits and passes, in "0:24D" it follows 1 and
// fails. The digit count is checked before anything is written to out.
bool ParseMac(std::string_view text, MacAddress& out) {
  std::string digits;
  bool after_pair = false;
  for (const char c : text) {
    if ((c == ':' || c == '-') && after_pair) {
      after_pair = false;
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    digits += c;
    after_pair = digits.size() % 2 == 0;
  }
  if (digits.size() != 2 * kMacLength) return false;
  for (std::size_t i = 0; i < kMacLength; ++i) {
    std::from_chars(digits.data() + 2 * i, digits.data() + 2 * i + 2, out[i], 16);
  }
  return true;
}

bool ParseIpv4(std::string_view text, Ipv4Address& out) {
  Ipv4Address address;
  for (std::size_t i = 0; i < kAddressLength; ++i) {
    // The first three parts end at a dot, the last at the end of the text. For "1.2.3.4.5" the
    // last part is therefore "4.5", which ParseNumber refuses at the dot.
    const std::size_t dot = i + 1 < kAddressLength ? text.find('.') : text.size();
    if (dot == std::string_view::npos || dot == 0 || dot > 3) return false;
    unsigned value = 0;
    if (!ParseNumber(text.substr(0, dot), 0u, 255u, value)) return false;
    address[i] = static_cast<std::uint8_t>(value);
    text.remove_prefix(std::min(dot + 1, text.size()));
  }
  out = address;
  return true;
}

bool ParseName(std::string_view utf8, std::array<std::uint8_t, kNameLength>& out) {
  const auto gbk = Utf8ToGbk(utf8);
  // The limit counts GBK bytes, not characters: at two bytes each, 32 Chinese characters fill the
  // field, and no zero byte then follows the name.
  if (gbk.size() > kNameLength) return false;
  out.fill(0);
  std::copy(gbk.begin(), gbk.end(), out.begin());
  return true;
}

// Name bytes given as hex digits, for names no UTF-8 text stands for (bytes
// GBK cannot decode). A zero byte would end the name early, so none is taken.
bool ParseNameHex(std::string_view hex, std::array<std::uint8_t, kNameLength>& out) {
  if (hex.size() % 2 != 0 || hex.size() / 2 > kNameLength) return false;
  std::array<std::uint8_t, kNameLength> name{};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(hex[2 * i])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[2 * i + 1]))) {
      return false;
    }
    std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, name[i], 16);
    if (name[i] == 0) return false;
  }
  out = name;
  return true;
}

std::optional<std::chrono::milliseconds> ParseDelay(std::string_view text) {
  int milliseconds = 0;
  if (!ParseNumber(text, 0, static_cast<int>(kLongestDelay.count()), milliseconds)) return {};
  return std::chrono::milliseconds(milliseconds);
}

// Reads one "key=value" or flag of a module description.
std::optional<std::string> ParseModuleItem(std::string_view item, ModuleState& state,
                                           Behaviour& behaviour) {
  // Only the first '=' splits, so a value may contain one, as in "name=a=b". A comma cannot stand
  // in a value, as ParseModuleDescription splits there first; for a name, namehex can give it as
  // 2C.
  const std::size_t equals = item.find('=');
  const std::string_view key = item.substr(0, equals);
  if (equals == std::string_view::npos) {
    if (key == "silent") {
      behaviour.silent = true;
    } else if (key == "twice") {
      behaviour.twice = true;
    } else if (key == "junk") {
      behaviour.junk = true;
    } else if (key == "stubborn") {
      behaviour.stubborn = true;
    } else if (key == "pretend") {
      behaviour.pretend = true;
    } else if (key == "searchonly") {
      behaviour.search_only = true;
    } else if (key == "keepip") {
      behaviour.keep_ip = true;
    } else {
      return "unknown flag \"" + std::string(key) + "\"";
    }
    return std::nullopt;
  }

  const std::string_view value = item.substr(equals + 1);
  bool ok = false;
  if (key == "id") {
    ok = ParseMac(value, state.id);
  } else if (key == "mac") {
    ok = ParseMac(value, state.mac);
  } else if (key == "replyid") {
    MacAddress id{};
    ok = ParseMac(value, id);
    if (ok) behaviour.reply_id = id;
  } else if (key == "name") {
    ok = ParseName(value, state.name);
  } else if (key == "namehex") {
    ok = ParseNameHex(value, state.name);
  } else if (key == "ip") {
    ok = ParseIpv4(value, state.ip);
  } else if (key == "mask") {
    ok = ParseIpv4(value, state.mask);
  } else if (key == "gateway") {
    ok = ParseIpv4(value, state.gateway);
  } else if (key == "ntp") {
    ok = ParseIpv4(value, state.ntp);
  } else if (key == "interval") {
    ok = ParseNumber<std::uint16_t>(value, 0, 65535, state.interval);
  } else if (key == "from") {
    ok = ParseNumber(value, 1, 1'000'000, behaviour.answer_from);
  } else if (key == "drift") {
    int from = 0;
    ok = ParseNumber(value, 1, 1'000'000, from);
    if (ok) behaviour.drift_from = from;
  } else if (key == "length") {
    // A length of 0 is a real setting, an empty answer; only an absent optional leaves the frame's
    // length alone.
    std::size_t length = 0;
    ok = ParseNumber<std::size_t>(value, 0, kLargestDatagram, length);
    if (ok) behaviour.reply_length = length;
  } else if (key == "delay" || key == "late") {
    const auto delay = ParseDelay(value);
    ok = delay.has_value();
    if (ok) (key == "delay" ? behaviour.delay : behaviour.late) = *delay;
  } else if (key == "source") {
    Ipv4Address address{};
    // Answers cannot leave from "any" address, nor from a group's.
    ok = ParseIpv4(value, address) && address[0] != 0 && address[0] < 224;
    if (ok) behaviour.source = address;
  } else {
    return "unknown key \"" + std::string(key) + "\"";
  }
  if (!ok) return "bad value for " + std::string(key) + ": \"" + std::string(value) + "\"";
  return std::nullopt;
}

}  // namespace

std::optional<Command> AddressedCommand(std::span<const std::uint8_t> datagram,
                                        const MacAddress& id) {
  if (datagram.size() != kFrameLength) return std::nullopt;
  const ModuleFrame frame = ModuleFrame::FromDatagram(datagram);
  switch (ReplyCode(frame)) {
    case CMD_SEARCH: {
      // No module id is compared here, so one search is a command to every module.
      const auto identification = frame.ReadBytes(kIdentificationOffset, kIdentification.size());
      if (!std::ranges::equal(identification, AsBytes(kIdentification))) return std::nullopt;
      return Command::Search;
    }
    case CMD_CONFIGURE:
      if (ModuleId(frame) != id) return std::nullopt;
      return Command::Configure;
    case CMD_FACTORY_RESET:
      if (ModuleId(frame) != id) return std::nullopt;
      return Command::FactoryReset;
    default:
      return std::nullopt;
  }
}

SimulatedModule::SimulatedModule(ModuleState factory, Behaviour behaviour)
    : factory_(factory), state_(factory), behaviour_(behaviour) {}

std::vector<Datagram> SimulatedModule::Receive(std::span<const std::uint8_t> datagram) {
  const auto command = AddressedCommand(datagram, state_.id);
  if (!command) return {};
  if (behaviour_.silent) return {};
  if (behaviour_.search_only && *command != Command::Search) return {};
  int& seen = requests_seen_[CommandIndex(*command)];
  ++seen;
  // Testing for equality sets the drifted server once, so a later configure can replace it for
  // good. The step stands before the answer_from test: with drift=2 and from=3 the server changes
  // at the second search, though that one goes unanswered.
  if (*command == Command::Search && behaviour_.drift_from && seen == *behaviour_.drift_from) {
    state_.ntp = kDriftedNtpServer;
  }
  // With from=3 the first two requests of a command go unanswered, and a configure or reset among
  // them is not carried out.
  if (seen < behaviour_.answer_from) return {};

  const ModuleFrame request = ModuleFrame::FromDatagram(datagram);
  if (*command != Command::Search && behaviour_.pretend) {
    // The settings are taken only while the reply is built, then put back. This branch comes
    // before the stubborn test, so pretend wins when both are set.
    const ModuleState kept = state_;
    if (*command == Command::Configure) Configure(request);
    if (*command == Command::FactoryReset) state_ = factory_;
    const ModuleFrame reply = ReplyFrame(ReplyCodeFor(*command), request);
    state_ = kept;
    return Shape(reply);
  }
  // A stubborn module still answers, with its old settings in the reply, and still obeys a factory
  // reset.
  if (*command == Command::Configure && !behaviour_.stubborn) Configure(request);
  if (*command == Command::FactoryReset) state_ = factory_;
  return Shape(ReplyFrame(ReplyCodeFor(*command), request));
}

std::chrono::milliseconds SimulatedModule::DelayOf(std::span<const std::uint8_t> datagram) const {
  const auto command = AddressedCommand(datagram, state_.id);
  // With delay=100 and late=500 a search answer is due after 100 ms and a configure answer after
  // 600 ms. A datagram the module ignores yields the plain delay, which goes unused because
  // Receive returns no answers.
  const bool late = command && *command != Command::Search;
  return behaviour_.delay + (late ? behaviour_.late : std::chrono::milliseconds(0));
}

// Takes the settings without judging them. id and mac stay as they are, so the module can still be
// addressed by the same id afterwards.
void SimulatedModule::Configure(const ModuleFrame& request) {
  state_.name = ReadArray<kNameLength>(request, kNameOffset);
  if (!behaviour_.keep_ip) state_.ip = AddressAt(request, kIpOffset);
  state_.mask = AddressAt(request, kMaskOffset);
  state_.gateway = AddressAt(request, kGatewayOffset);
  state_.ntp = AddressAt(request, kNtpServerOffset);
  state_.interval = static_cast<std::uint16_t>(Interval(request));
}

ModuleFrame SimulatedModule::ReplyFrame(std::uint8_t code, const ModuleFrame& request) const {
  ModuleFrame reply;
  reply.WriteBytes(kIdentificationOffset, AsBytes(kIdentification));
  reply.WriteBytes(kNameOffset, state_.name);
  reply.Set(kCommandOffset, code);
  // A search reply keeps the real id even with replyid set, so requests addressed by that id still
  // reach the module.
  const bool under_other_id = behaviour_.reply_id && code != REPLY_SEARCH;
  reply.WriteBytes(kTargetMacOffset, under_other_id ? *behaviour_.reply_id : state_.id);
  reply.WriteBytes(kRequesterTagOffset, request.ReadBytes(kRequesterTagOffset, kMacLength));
  reply.WriteBytes(kModuleMacOffset, state_.mac);
  reply.WriteBytes(kIpOffset, state_.ip);
  reply.WriteBytes(kMaskOffset, state_.mask);
  reply.WriteBytes(kGatewayOffset, state_.gateway);
  reply.WriteBytes(kNtpServerOffset, state_.ntp);
  // Low byte first: 6000 is 0x1770, sent as 0x70 and then 0x17.
  reply.Set(kIntervalOffset, static_cast<std::uint8_t>(state_.interval & 0xFF));
  reply.Set(kIntervalOffset + 1, static_cast<std::uint8_t>(state_.interval >> 8));
  return reply;
}

// Junk keeps its own length whatever reply_length says, while twice doubles either kind. For a
// 368-byte frame, length=400 adds 32 padding bytes and length=100 keeps the first 100 bytes.
std::vector<Datagram> SimulatedModule::Shape(const ModuleFrame& reply) const {
  Datagram answer;
  if (behaviour_.junk) {
    answer = JunkBytes(state_.id);
  } else {
    answer.assign(reply.Bytes().begin(), reply.Bytes().end());
    if (behaviour_.reply_length) answer.resize(*behaviour_.reply_length, kPaddingByte);
  }
  std::vector<Datagram> out{answer};
  if (behaviour_.twice) out.push_back(answer);
  return out;
}

ModuleState GeneratedModule(int n) {
  const auto high = static_cast<std::uint8_t>(n >> 8);
  const auto low = static_cast<std::uint8_t>(n);
  ModuleState state;
  // Locally administered addresses, so they can never be a real device's.
  state.id = {0x02, 0x4D, 0x53, 0x00, high, low};
  state.mac = {0x06, 0x4D, 0x53, 0x00, high, low};
  // The result needs no check: the two characters take 4 GBK bytes, and the digits of an int fit
  // easily in the rest of the field.
  ParseName("子钟" + std::to_string(n), state.name);
  state.ip = {10, 0, high, low};
  state.mask = {255, 255, 0, 0};
  state.gateway = {10, 0, 0, 254};
  state.ntp = {10, 0, 0, 69};
  state.interval = 6000;
  return state;
}

std::optional<std::string> ParseModuleDescription(std::string_view description, ModuleState& state,
                                                  Behaviour& behaviour) {
  ModuleState new_state = state;
  Behaviour new_behaviour = behaviour;
  while (!description.empty()) {
    const std::size_t comma = description.find(',');
    const std::string_view item = description.substr(0, comma);
    if (item.empty()) return "empty item in \"" + std::string(description) + "\"";
    if (auto error = ParseModuleItem(item, new_state, new_behaviour)) return error;
    if (comma == std::string_view::npos) break;
    description.remove_prefix(comma + 1);
    // Without this check the loop would simply end and a trailing comma would pass unnoticed.
    if (description.empty()) return "empty item at the end";
  }
  state = new_state;
  behaviour = new_behaviour;
  return std::nullopt;
}

std::string StateLine(int number, const SimulatedModule& module) {
  const ModuleState& state = module.State();
  // Calling ReplyFrame directly goes around Receive and Shape, so a dump counts no request and is
  // not altered by silent, junk or length.
  const ModuleFrame frame = module.ReplyFrame(REPLY_SEARCH, ModuleFrame{});
  return "module " + std::to_string(number) + " id=" + HexText(state.id) +
         " mac=" + HexText(state.mac) + " ip=" + IpText(frame) + " mask=" + MaskText(frame) +
         " gateway=" + GatewayText(frame) + " ntp=" + NtpServerText(frame) +
         " interval=" + IntervalText(frame) + " name_hex=" + HexText(state.name) +
         " name=" + NameText(frame);
}

}  // namespace vorlanth::modsim
