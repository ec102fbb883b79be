// modsim: plays a LAN of clock network modules on one UDP port, for trying
// and testing the tool without hardware. See kHelp.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
answer a search at once.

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
                       ip= mask= gateway= ntp=   dotted IPv4
                       interval=0..65535    unit 10 ms
                       from=K     ignore the first K-1 requests of each command
                                  (search, configure, factory reset counted apart)
                       silent     never answer
                       twice      send every answer two times
                       junk       send 368 bytes that are no reply (byte 140 = 0x5A)
                       stubborn   answer a configure (0x81) but keep the settings
                       searchonly answer searches only, never a configure or reset
                       length=N   send the answer cut to N bytes (0 = empty), or
                                  padded with 0xA5 up to N (at most 65507)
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
                       request t=SECONDS from=ADDR:PORT cmd=0xCC len=N fnv1a=XXXXXXXX hex=...
                       reply t=SECONDS module=N to=ADDR:PORT code=0xCC len=N
                     t is CLOCK_MONOTONIC in seconds with microseconds; cmd is byte
                     140 (0x00 for a datagram of 140 bytes or fewer); hex holds the
                     first 368 bytes, fnv1a (32-bit FNV-1a) covers all of them.
  --state FILE       state dump, rewritten (atomically) at start and after every
                     change, one line per module:
                       module N id=HEX12 mac=HEX12 ip=A mask=A gateway=A ntp=A
                         interval=N name_hex=HEX128 name=TEXT
  --help             this text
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

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string Endpoint(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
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

void WriteState(const std::string& path, const std::vector<SimulatedModule>& modules) {
  if (path.empty()) return;
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "w");
  if (file == nullptr) Fail("cannot write " + temporary + ": " + std::strerror(errno), 1);
  for (std::size_t i = 0; i < modules.size(); ++i) {
    std::fputs((StateLine(static_cast<int>(i) + 1, modules[i]) + "\n").c_str(), file);
  }
  std::fclose(file);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    Fail("cannot replace " + path + ": " + std::strerror(errno), 1);
  }
}

int OpenSocket(const Options& options) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(options.port);
  if (inet_pton(AF_INET, options.bind_address.c_str(), &local.sin_addr) != 1) {
    Fail("bad --bind address " + options.bind_address);
  }
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail(std::string("socket: ") + std::strerror(errno), 1);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    Fail("cannot bind " + Endpoint(local) + ": " + std::strerror(errno), 1);
  }
  return fd;
}

struct Answer {
  std::size_t module;
  Datagram bytes;
};

[[noreturn]] void Serve(int fd, Options& options, EventLog& log) {
  std::vector<std::uint8_t> buffer(kLargestDatagram + 1);
  for (;;) {
    sockaddr_in sender{};
    socklen_t sender_length = sizeof sender;
    const ssize_t received = recvfrom(fd, buffer.data(), buffer.size(), MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(&sender), &sender_length);
    if (received < 0) {
      if (errno == EINTR) continue;
      Fail(std::string("recvfrom: ") + std::strerror(errno), 1);
    }
    const auto datagram = std::span<const std::uint8_t>(buffer).first(
        std::min(static_cast<std::size_t>(received), buffer.size()));
    const auto shown = datagram.first(std::min(datagram.size(), kFrameLength));
    char time_text[32];
    std::snprintf(time_text, sizeof time_text, "%.6f", MonotonicSeconds());
    log.Line(std::string("request t=") + time_text + " from=" + Endpoint(sender) +
             " cmd=" + ByteText(ReplyCode(ModuleFrame::FromDatagram(shown))) + " len=" +
             std::to_string(received) + " fnv1a=" + Fnv1aText(datagram) + " hex=" + HexText(shown));

    // Every module answers before any answer leaves, so a search's replies
    // arrive as one burst, and the state dump is current before the tool can
    // see an answer.
    std::vector<Answer> answers;
    bool changed = false;
    for (std::size_t i = 0; i < options.modules.size(); ++i) {
      const ModuleState before = options.modules[i].State();
      for (auto& bytes : options.modules[i].Receive(datagram)) {
        answers.push_back({i, std::move(bytes)});
      }
      changed = changed || options.modules[i].State() != before;
    }
    if (changed) WriteState(options.state_path, options.modules);

    for (const Answer& answer : answers) {
      const ssize_t sent = sendto(fd, answer.bytes.data(), answer.bytes.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&sender), sizeof sender);
      std::snprintf(time_text, sizeof time_text, "%.6f", MonotonicSeconds());
      std::string line = std::string("reply t=") + time_text +
                         " module=" + std::to_string(answer.module + 1) +
                         " to=" + Endpoint(sender) +
                         " code=" + ByteText(ReplyCode(ModuleFrame::FromDatagram(answer.bytes))) +
                         " len=" + std::to_string(answer.bytes.size());
      if (sent < 0) line += std::string(" error=") + std::strerror(errno);
      log.Line(line);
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
  WriteState(options.state_path, options.modules);
  log.Line("ready port=" + std::to_string(options.port) +
           " modules=" + std::to_string(options.modules.size()));
  Serve(fd, options, log);
}
