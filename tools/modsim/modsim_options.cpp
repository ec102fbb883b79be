/*
 * Turns the command line into the Options the program runs on, in one pass from left to right.
 * Flags are handled before the step that takes the next argument as a value, so the options below
 * that step can rely on having one. A running module number carries over from option to option,
 * which is why the place of an option decides the numbers of the modules it adds. Unusable input
 * ends in Fail, and the code after each check relies on Fail not returning. The help text shows
 * program_name, so that must be set before parsing starts.
 */
#include "modsim/modsim_options.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "modsim/program_name.h"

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
  --first-number N   number the modules of the options after it from N on
                     (1..65535; by default each takes the number after the one
                     before it), e.g. to play one site as several modsims that
                     --share-port, each its own share of the numbers
  --spread MS        spread the modules' answers to each search over MS
                     milliseconds (0..60000; default 0: all at once): of N
                     modules, the k-th (from 0) answers k*MS/N later, beside
                     its own delay=, as the modules of a LAN answer each in
                     its own time (a configure or factory reset, for one
                     module, is answered at once)
  Modules are numbered in the order the options give them.

Network:
  --port P           UDP port to listen on (default 50000)
  --bind ADDR        local address to listen on (default 0.0.0.0)
  --share-port       let other modsims with --share-port listen on the same
                     port too (SO_REUSEADDR): each gets every broadcast, and
                     its modules answer from its own socket, as modules on
                     different hosts do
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
  --state FILE       state dump, one line per module; whoever opens it after
                     an answer has left reads every change that answer shows
                     (it is written whole before the open returns):
                       module N id=HEX12 mac=HEX12 ip=A mask=A gateway=A ntp=A
                         interval=N name_hex=HEX128 name=TEXT
  --help             this text
  --version          print "{program} VERSION"
)";

std::string HelpText() {
  constexpr std::string_view kPlaceholder = "{program}";
  std::string text(kHelp);
  // The search resumes after the inserted name, not at its start, so a program name that itself
  // contains the placeholder is not replaced over and over without end. With the name modsim, the
  // first placeholder, at offset 7, gives way to six characters and the search goes on from 13.
  for (auto at = text.find(kPlaceholder); at != std::string::npos;
       at = text.find(kPlaceholder, at + program_name.size())) {
    text.replace(at, kPlaceholder.size(), program_name);
  }
  return text;
}

// Reads a whole decimal number from 0 to high, both included; anything else ends in Fail with the
// text quoted. strtol skips leading white space and takes a sign, so "+5" is read as 5, while "-1"
// is refused by the range check.
int ParseCount(const std::string& text, int high) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an error left from earlier
  // would make a good number look bad.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The tests catch different inputs: errno a number too large for a long, the unmoved end a text
  // without digits such as an empty one, and *end a tail as in "12x". What passes fits an int,
  // because high is one.
  if (errno != 0 || end == text.c_str() || *end != '\0' || value < 0 || value > high) {
    Fail("bad number \"" + text + "\"");
  }
  return static_cast<int>(value);
}

// A generated module's number fills two bytes of its id, MAC and IP address.
constexpr int kHighestNumber = 65535;

std::string PastTheHighestNumber(const std::string& option, const std::string& value) {
  return option + " " + value + ": module numbers go past " + std::to_string(kHighestNumber);
}

}  // namespace

// A single setting given twice keeps its last value, while modules and allowed interfaces add up.
Options ParseOptions(int argc, char** argv) {
  Options options;
  int next_number = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Takes effect as soon as it is reached: a faulty option before it fails first, and whatever
    // follows is not looked at.
    if (option == "--help") {
      std::cout << HelpText();
      std::exit(0);
    }
    if (option == "--version") {
      std::cout << program_name << ' ' << VORLANTH_VERSION << '\n';
      std::exit(0);
    }
    if (option == "--share-port") {
      options.share_port = true;
      continue;
    }
    // A last argument that is none of the flags above ends here whether it is unknown or merely
    // lacks its value, hence a message that covers both.
    if (i + 1 >= argc) Fail("unknown option or missing value: " + option + " (see --help)");
    // The next argument is taken as the value even if it starts with dashes: "--log --help" logs
    // to a file named "--help".
    const std::string value = argv[++i];
    if (option == "--count") {
      const int count = ParseCount(value, 65535);
      // The last number handed out would be next_number + count - 1. From 65535 a count of 1 still
      // fits, while a count of 2 would need 65536 and is refused before any of its modules is
      // added. Both terms are bounded, so the sum cannot overflow an int.
      if (next_number + count - 1 > kHighestNumber) Fail(PastTheHighestNumber(option, value));
      for (int n = 0; n < count; ++n) options.modules.emplace_back(GeneratedModule(next_number++));
    } else if (option == "--module") {
      // The counter stands at 65536 once the highest number has been given out, so it is tested
      // before use.
      if (next_number > kHighestNumber) Fail(PastTheHighestNumber(option, value));
      // The description is applied on top of a generated module, so the state is complete before
      // parsing and the items left out keep their generated values.
      ModuleState state = GeneratedModule(next_number++);
      Behaviour behaviour;
      if (auto error = ParseModuleDescription(value, state, behaviour)) {
        Fail("--module " + value + ": " + *error);
      }
      options.modules.emplace_back(state, behaviour);
    } else if (option == "--first-number") {
      next_number = ParseCount(value, kHighestNumber);
      // ParseCount lets 0 through, but module numbers start at 1. The counter may be moved down as
      // well as up.
      if (next_number == 0) Fail("bad number \"" + value + "\"");
    } else if (option == "--spread") {
      options.spread = std::chrono::milliseconds(ParseCount(value, 60000));
    } else if (option == "--port") {
      // The limit is the largest 16-bit value, so the cast cannot cut the port.
      options.port = static_cast<std::uint16_t>(ParseCount(value, 65535));
    } else if (option == "--bind") {
      options.bind_address = value;
    } else if (option == "--allow-interface") {
      // Names gather over repeated options; main hands them to RefuseOutsidePrivateNetwork before
      // it opens the log or the socket.
      options.allowed_interfaces.insert(value);
    } else if (option == "--log") {
      options.log_path = value;
    } else if (option == "--state") {
      options.state_path = value;
    } else {
      // An unknown option that has an argument after it gets here, with that argument already
      // consumed as its value.
      Fail("unknown option " + option + " (see --help)");
    }
  }
  return options;
}

}  // namespace vorlanth::modsim
