// modsim: plays a LAN of clock network modules on one UDP port, for trying
// and testing the tool without hardware. See kHelp.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "modsim/due_answers.h"
#include "modsim/simulated_module.h"
#include "protocol/text_forms.h"

namespace vorlanth::modsim {
namespace {

// "{program}" stands for the name the program was started by: modsim in the
// build tree, vorlanth-modsim where it is installed.
constexpr std::string_view kHelp = R"(usage: {program} [options]

Plays clock network modules on a UDP port. Every module answers a search
(identification "CH9126_MODULE_V1.03", code 4) with a 0x84 reply carrying its
state; a configure (code 1) whose bytes 141-146 are its id by taking the name
(68-131), IP, mask, gateway, NTP server and interval from the request and
answering 0x81; a factory reset (code 3) addressed to its id by restoring its
starting state and answering 0x83. Only 368-byte datagrams are requests.
Replies go to the requester's address and port, and nowhere else; all modules
answer a search at once, unless one is told to be late.

Run it only inside a private network namespace, for example:
  unshare -rn sh -c 'ip link set lo up;
    ip route add broadcast 255.255.255.255 dev lo table local; exec {program} --count 3'
It refuses to start while the namespace has any interface but lo, unless each
one is named with --allow-interface.

Modules:
  --count N          add N generated modules: module n has id 02:4D:53:00:nn:nn,
                     MAC 06:4D:53:00:nn:nn, name "子钟n", IP 10.0.x.y (n = 256x+y),
                     mask 255.255.0.0, gateway 10.0.0.254, NTP 10.0.0.69, interval 6000
  --module DESC      add one module; DESC is comma-separated key=value items and
                     flags over the generated module of the same number:
                       id=HEX12 mac=HEX12   (":" or "-" allowed between pairs)
                       name=TEXT            UTF-8, sent as GBK, at most 64 bytes
                       namehex=HEX          the name's bytes as sent, at most 64,
                                            none zero (e.g. 41FF42: a byte GBK
                                            cannot decode)
                       ip= mask= gateway= ntp=   dotted IPv4
                       interval=0..65535    unit 10 ms
                       from=K     ignore the first K-1 requests of each command
                                  (search, configure, factory reset counted apart)
                       silent     never answer
                       twice      send every answer two times
                       junk       send 368 bytes that are no reply (byte 140 = 0x5A)
                       stubborn   answer a configure (0x81) but keep the settings
                       pretend    answer a configure or factory reset with a reply that
                                  shows the new settings, but keep the old ones (as
                                  searches show)
                       searchonly answer searches only, never a configure or reset
                       keepip     take a configure's settings, all but the IP address
                       drift=K    from its K-th search request on, have NTP server
                                  10.0.0.99, as if another program had set it
                       length=N   send the answer cut to N bytes (0 = empty), or
                                  padded with 0xA5 up to N (at most 65507)
                       delay=MS   send every answer MS milliseconds (0..60000)
                                  after its request arrived; the other modules
                                  answer and further requests are read meanwhile
                       late=MS    send configure and factory-reset answers MS
                                  milliseconds later still (searches on time),
                                  e.g. late=3000: after the tool stopped waiting
                       replyid=HEX12
                                  answer a configure or factory reset for id
                                  with HEX12 at 141-146 instead of id, as under
                                  another module's id (searches keep id)
                       source=ADDR
                                  send the answers from ADDR:EPHEMERAL, a socket
                                  of their own bound to ADDR and a port the
                                  kernel picks (one per address), instead of the
                                  listening one; ADDR must be local (all of
                                  127.0.0.0/8 is, on lo), e.g. source=127.0.0.7
                     e.g. --module 'name=一号钟,ip=192.168.1.20,from=5'
  Modules are numbered in the order the options give them.

Network:
  --port P           UDP port to listen on (default 50000)
  --bind ADDR        local address to listen on (default 0.0.0.0)
  --allow-interface IF   start although interface IF exists (repeatable)

Output:
  --log FILE         event log (default: standard output), one line per event,
                     written as it happens:
                       ready port=P modules=N
                       request t=SECONDS queued=SECONDS from=ADDR:PORT cmd=0xCC len=N
                         fnv1a=XXXXXXXX hex=...
                       reply t=SECONDS module=N to=ADDR:PORT code=0xCC len=N
                         [from=ADDR:PORT]
                     t is CLOCK_MONOTONIC in seconds with microseconds, when the
                     datagram was read or left; queued is when the kernel
                     queued the request for the socket, on the same clock (on
                     loopback, inside the sender's send); cmd is byte 140 (0x00 for a
                     datagram of 140 bytes or fewer); hex holds the first 368
                     bytes, fnv1a (32-bit FNV-1a) covers all of them; from is
                     given for a module with source= and names its socket.
  --state FILE       state dump, rewritten (atomically) at start and after a
                     change, before any answer leaves (once for the changes of
                     requests that were waiting together), one line per module:
                       module N id=HEX12 mac=HEX12 ip=A mask=A gateway=A ntp=A
                         interval=N name_hex=HEX128 name=TEXT
  --help             this text
  --version          print "{program} VERSION"
)";

struct Options {
  std::vector<SimulatedModule> modules;
  std::uint16_t port = kModulePort;
  std::string bind_address = "0.0.0.0";
  std::set<std::string> allowed_interfaces;
  std::string log_path;
  std::string state_path;
};

std::string program_name = "modsim";

[[noreturn]] void Fail(const std::string& message, int status = 2) {
  std::cerr << program_name << ": " << message << '\n';
  std::exit(status);
}

std::string HelpText() {
  constexpr std::string_view kPlaceholder = "{program}";
  std::string text(kHelp);
  for (auto at = text.find(kPlaceholder); at != std::string::npos;
       at = text.find(kPlaceholder, at + program_name.size())) {
    text.replace(at, kPlaceholder.size(), program_name);
  }
  return text;
}

int ParseCount(const std::string& text, int high) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || value < 0 || value > high) {
    Fail("bad number \"" + text + "\"");
  }
  return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help") {
      std::cout << HelpText();
      std::exit(0);
    }
    if (option == "--version") {
      std::cout << program_name << ' ' << VORLANTH_VERSION << '\n';
      std::exit(0);
    }
    if (i + 1 >= argc) Fail("unknown option or missing value: " + option + " (see --help)");
    const std::string value = argv[++i];
    if (option == "--count") {
      const int count = ParseCount(value, 65535);
      for (int n = 0; n < count; ++n) {
        options.modules.emplace_back(GeneratedModule(static_cast<int>(options.modules.size()) + 1));
      }
    } else if (option == "--module") {
      ModuleState state = GeneratedModule(static_cast<int>(options.modules.size()) + 1);
      Behaviour behaviour;
      if (auto error = ParseModuleDescription(value, state, behaviour)) {
        Fail("--module " + value + ": " + *error);
      }
      options.modules.emplace_back(state, behaviour);
    } else if (option == "--port") {
      options.port = static_cast<std::uint16_t>(ParseCount(value, 65535));
    } else if (option == "--bind") {
      options.bind_address = value;
    } else if (option == "--allow-interface") {
      options.allowed_interfaces.insert(value);
    } else if (option == "--log") {
      options.log_path = value;
    } else if (option == "--state") {
      options.state_path = value;
    } else {
      Fail("unknown option " + option + " (see --help)");
    }
  }
  return options;
}

// The modules must not answer anyone on a real network.
void RefuseOutsidePrivateNetwork(const std::set<std::string>& allowed) {
  struct if_nameindex* interfaces = if_nameindex();
  if (interfaces == nullptr) Fail(std::string("cannot list interfaces: ") + std::strerror(errno));
  std::string unexpected;
  for (const struct if_nameindex* entry = interfaces; entry->if_index != 0; ++entry) {
    const std::string name = entry->if_name;
    if (name != "lo" && !allowed.contains(name)) unexpected += " " + name;
  }
  if_freenameindex(interfaces);
  if (!unexpected.empty()) {
    Fail("refusing to run: this network namespace has interfaces besides lo:" + unexpected +
         " (run inside a private namespace, see --help)");
  }
}

using Time = std::chrono::nanoseconds;

// CLOCK_MONOTONIC, the clock of the event log.
Time Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + Time(now.tv_nsec);
}

std::string SecondsText(Time time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", std::chrono::duration<double>(time).count());
  return text;
}

std::string AddressText(const in_addr& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

std::string Endpoint(const sockaddr_in& address) {
  return AddressText(address.sin_addr) + ":" + std::to_string(ntohs(address.sin_port));
}

std::string ByteText(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string Fnv1aText(std::span<const std::uint8_t> bytes) {
  std::uint32_t hash = 2166136261u;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "%08X", hash);
  return text;
}

class EventLog {
 public:
  explicit EventLog(const std::string& path) {
    if (path.empty()) return;
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) Fail("cannot write " + path + ": " + std::strerror(errno), 1);
  }
  void Line(const std::string& line) {
    std::fputs((line + "\n").c_str(), file_);
    std::fflush(file_);
  }

 private:
  std::FILE* file_ = stdout;
};

// The state dump. Each module's line is kept and made again only when the
// module changed, so that a LAN of thousands of modules, configured one by
// one, is not held up by its own dump.
class StateDump {
 public:
  StateDump(std::string path, const std::vector<SimulatedModule>& modules)
      : path_(std::move(path)) {
    for (std::size_t i = 0; i < modules.size(); ++i) lines_.push_back(LineOf(i, modules[i]));
  }

  void Changed(std::size_t index, const SimulatedModule& module) {
    lines_[index] = LineOf(index, module);
  }

  void Write() const {
    if (path_.empty()) return;
    const std::string temporary = path_ + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) Fail("cannot write " + temporary + ": " + std::strerror(errno), 1);
    std::string text;
    for (const std::string& line : lines_) text += line;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
      Fail("cannot replace " + path_ + ": " + std::strerror(errno), 1);
    }
  }

 private:
  static std::string LineOf(std::size_t index, const SimulatedModule& module) {
    return StateLine(static_cast<int>(index) + 1, module) + "\n";
  }

  std::string path_;
  std::vector<std::string> lines_;
};

// A UDP socket bound to `local`, or -1 with errno telling why bind failed.
int BoundSocket(const sockaddr_in& local) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail(std::string("socket: ") + std::strerror(errno), 1);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int OpenSocket(const Options& options) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(options.port);
  if (inet_pton(AF_INET, options.bind_address.c_str(), &local.sin_addr) != 1) {
    Fail("bad --bind address " + options.bind_address);
  }
  const int fd = BoundSocket(local);
  if (fd < 0) Fail("cannot bind " + Endpoint(local) + ": " + std::strerror(errno), 1);
  const int on = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0) {
    Fail(std::string("SO_TIMESTAMPNS: ") + std::strerror(errno), 1);
  }
  return fd;
}

// One datagram read from the listening socket, with when it was read and
// when the kernel queued it. The kernel's stamp is of CLOCK_REALTIME; it
// goes onto the log's clock by its age when read, so that a clock set
// meanwhile moves it by no more than it moved during that age.
struct Received {
  ssize_t length = -1;
  sockaddr_in sender{};
  Time read{};
  Time queued{};
};

Received ReceiveStamped(int fd, std::vector<std::uint8_t>& buffer) {
  Received received;
  iovec data{buffer.data(), buffer.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  msghdr message{};
  message.msg_name = &received.sender;
  message.msg_namelen = sizeof received.sender;
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  received.length = recvmsg(fd, &message, MSG_TRUNC | MSG_DONTWAIT);
  received.read = Now();
  received.queued = received.read;
  if (received.length < 0) return received;
  for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr;
       item = CMSG_NXTHDR(&message, item)) {
    if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SCM_TIMESTAMPNS) continue;
    timespec stamp{};
    std::memcpy(&stamp, CMSG_DATA(item), sizeof stamp);
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    const Time age = (std::chrono::seconds(real.tv_sec) + Time(real.tv_nsec)) -
                     (std::chrono::seconds(stamp.tv_sec) + Time(stamp.tv_nsec));
    received.queued = received.read - std::max(age, Time(0));
  }
  return received;
}

// The socket a module's answers leave from.
struct Sender {
  int fd = -1;
  std::string from;  // its address and port for the log; empty for the listening socket
};

// The listening socket for each module, except that a module with a source
// address gets a socket bound to that address and a port the kernel picks,
// shared by the modules with the same address. An address this namespace
// does not have is refused before the modules are announced.
std::vector<Sender> Senders(int listening, const std::vector<SimulatedModule>& modules) {
  std::map<Ipv4Address, Sender> by_address;
  std::vector<Sender> senders;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const std::optional<Ipv4Address>& source = modules[i].Quirks().source;
    if (!source) {
      senders.push_back({listening, ""});
      continue;
    }
    auto [entry, added] = by_address.try_emplace(*source);
    if (added) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      std::memcpy(&local.sin_addr, source->data(), source->size());
      const std::string item =
          "module " + std::to_string(i + 1) + ": source=" + AddressText(local.sin_addr);
      const int fd = BoundSocket(local);
      if (fd < 0 && errno == EADDRNOTAVAIL) {
        Fail(item + " is no address of this network namespace (all of 127.0.0.0/8 is, on lo)");
      }
      if (fd < 0) Fail(item + ": cannot bind: " + std::strerror(errno), 1);
      socklen_t length = sizeof local;
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
      entry->second = {fd, Endpoint(local)};
    }
    senders.push_back(entry->second);
  }
  return senders;
}

struct Answer {
  std::size_t module;
  sockaddr_in to;
  Datagram bytes;
};

void Send(const Answer& answer, const Sender& sender, EventLog& log) {
  const ssize_t sent = sendto(sender.fd, answer.bytes.data(), answer.bytes.size(), 0,
                              reinterpret_cast<const sockaddr*>(&answer.to), sizeof answer.to);
  const int error = errno;
  std::string line = "reply t=" + SecondsText(Now()) +
                     " module=" + std::to_string(answer.module + 1) + " to=" + Endpoint(answer.to) +
                     " code=" + ByteText(ReplyCode(ModuleFrame::FromDatagram(answer.bytes))) +
                     " len=" + std::to_string(answer.bytes.size());
  if (!sender.from.empty()) line += " from=" + sender.from;
  if (sent < 0) line += std::string(" error=") + std::strerror(error);
  log.Line(line);
}

// Which modules each request is for: a configure or a factory reset only
// concerns the modules with the id it carries (ids never change), so a site
// of thousands does not hand every one of them to every module.
class Addressees {
 public:
  explicit Addressees(const std::vector<SimulatedModule>& modules) {
    for (std::size_t i = 0; i < modules.size(); ++i) {
      every_.push_back(i);
      by_id_[modules[i].State().id].push_back(i);
    }
  }

  // In the modules' order; every module for anything but a 368-byte
  // configure or factory reset, which the modules themselves tell apart.
  const std::vector<std::size_t>& Of(std::span<const std::uint8_t> datagram) const {
    if (datagram.size() != kFrameLength) return every_;
    const ModuleFrame frame = ModuleFrame::FromDatagram(datagram);
    const std::uint8_t command = ReplyCode(frame);
    if (command != CMD_CONFIGURE && command != CMD_FACTORY_RESET) return every_;
    const auto found = by_id_.find(TargetMac(frame));
    return found == by_id_.end() ? none_ : found->second;
  }

 private:
  std::vector<std::size_t> every_;
  std::vector<std::size_t> none_;
  std::map<MacAddress, std::vector<std::size_t>> by_id_;
};

// Waits until a request can be read (true) or the next answer is due
// (false).
bool WaitForRequest(int fd, std::optional<Time> next_due) {
  pollfd entry{fd, POLLIN, 0};
  timespec timeout{};
  if (next_due) {
    const Time left = std::max(Time(0), *next_due - Now());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    timeout = {static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
  }
  const int ready = ppoll(&entry, 1, next_due ? &timeout : nullptr, nullptr);
  if (ready < 0 && errno != EINTR) Fail(std::string("poll: ") + std::strerror(errno), 1);
  return ready > 0;
}

// Whether a request can be read right now.
bool RequestWaiting(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) > 0;
}

// Requests already waiting are read before the answers to those read so far
// leave, up to this many: the state dump is then rewritten once for all of
// their changes instead of once for each, which on a site of thousands of
// modules configured side by side would cost a rewrite of every line per
// change.
constexpr int kMostRequestsTogether = 64;

[[noreturn]] void Serve(int fd, const std::vector<Sender>& senders, Options& options, EventLog& log,
                        StateDump& state) {
  std::vector<std::uint8_t> buffer(kLargestDatagram + 1);
  DueAnswers<Answer> due_answers;
  const Addressees addressees(options.modules);
  bool changed = false;
  int together = 0;
  for (;;) {
    if (together == 0 || together >= kMostRequestsTogether || !RequestWaiting(fd)) {
      // The state dump is current before the tool can see an answer.
      if (changed) state.Write();
      changed = false;
      together = 0;
      for (const Answer& answer : due_answers.TakeDue(Now())) {
        Send(answer, senders[answer.module], log);
      }
      if (!WaitForRequest(fd, due_answers.NextDue())) continue;
    }

    const Received datagram_read = ReceiveStamped(fd, buffer);
    const sockaddr_in& sender = datagram_read.sender;
    const ssize_t received = datagram_read.length;
    const Time arrived = datagram_read.read;
    if (received < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      Fail(std::string("recvfrom: ") + std::strerror(errno), 1);
    }
    ++together;
    const auto datagram = std::span<const std::uint8_t>(buffer).first(
        std::min(static_cast<std::size_t>(received), buffer.size()));
    const auto shown = datagram.first(std::min(datagram.size(), kFrameLength));
    log.Line("request t=" + SecondsText(arrived) + " queued=" + SecondsText(datagram_read.queued) +
             " from=" + Endpoint(sender) +
             " cmd=" + ByteText(ReplyCode(ModuleFrame::FromDatagram(shown))) + " len=" +
             std::to_string(received) + " fnv1a=" + Fnv1aText(datagram) + " hex=" + HexText(shown));

    // Every module answers before any answer leaves, so a search's replies
    // arrive as one burst.
    for (const std::size_t i : addressees.Of(datagram)) {
      SimulatedModule& module = options.modules[i];
      const ModuleState before = module.State();
      const auto delay = module.DelayOf(datagram);
      for (auto& bytes : module.Receive(datagram)) {
        due_answers.Add(arrived + delay, {i, sender, std::move(bytes)});
      }
      if (module.State() != before) {
        state.Changed(i, module);
        changed = true;
      }
    }
  }
}

}  // namespace
}  // namespace vorlanth::modsim

int main(int argc, char** argv) {
  using namespace vorlanth::modsim;
  if (argc > 0 && argv[0][0] != '\0') {
    const std::string_view started_as = argv[0];
    program_name = started_as.substr(started_as.find_last_of('/') + 1);
  }
  Options options = ParseOptions(argc, argv);
  RefuseOutsidePrivateNetwork(options.allowed_interfaces);
  EventLog log(options.log_path);
  const int fd = OpenSocket(options);
  const std::vector<Sender> senders = Senders(fd, options.modules);
  StateDump state(options.state_path, options.modules);
  state.Write();
  log.Line("ready port=" + std::to_string(options.port) +
           " modules=" + std::to_string(options.modules.size()));
  Serve(fd, senders, options, log, state);
}
