#include "modsim/serve_loop.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <string>

#include "modsim/addressees.h"
#include "modsim/due_answers.h"
#include "modsim/program_name.h"
#include "protocol/text_forms.h"

namespace vorlanth::modsim {
namespace {

// Requests already waiting are read before the answers to those read so far
// leave, up to this many: the state dump is then rewritten once for all of
// their changes instead of once for each, which on a site of thousands of
// modules configured side by side would cost a rewrite of every line per
// change.
constexpr int kMostRequestsTogether = 64;

// When, after the request, module `index` of `count` answers under --spread.
Time SpreadOffset(std::chrono::milliseconds spread, std::size_t index, std::size_t count) {
  return std::chrono::duration_cast<Time>(spread) * static_cast<long>(index) /
         static_cast<long>(count);
}

}  // namespace

[[noreturn]] void Serve(int fd, const std::vector<Sender>& senders, Options& options, EventLog& log,
                        StateDump& state) {
  std::vector<std::uint8_t> buffer(kLargestDatagram + 1);
  DueAnswers<Answer> due_answers;
  const Addressees addressees(options.modules);
  bool changed = false;
  int together = 0;
  for (;;) {
    state.ServeOpeners();
    if (together == 0 || together >= kMostRequestsTogether || !RequestWaiting(fd)) {
      // The state dump is current before the tool can see an answer.
      if (changed) state.Publish();
      changed = false;
      together = 0;
      // The requests' lines are in the log before their answers leave, and
      // the answers' lines before modsim waits again.
      log.Flush();
      for (const Answer& answer : due_answers.TakeDue(Now())) {
        Send(answer, senders[answer.module], log);
      }
      log.Flush();
      state.ServeOpeners();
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
    const std::uint8_t command = ReplyCode(ModuleFrame::FromDatagram(shown));
    log.Line("request t=" + SecondsText(arrived) + " queued=" + SecondsText(datagram_read.queued) +
             " from=" + Endpoint(sender) + " cmd=" + ByteText(command) + " len=" +
             std::to_string(received) + " fnv1a=" + Fnv1aText(datagram) + " hex=" + HexText(shown));

    // Every module answers before any answer leaves, so a search's replies
    // arrive as one burst, unless --spread paces them; a configure or reset
    // is for one module, which answers it at once.
    const auto spread = command == CMD_SEARCH ? options.spread : std::chrono::milliseconds(0);
    for (const std::size_t i : addressees.Of(datagram)) {
      SimulatedModule& module = options.modules[i];
      const ModuleState before = module.State();
      const Time delay = module.DelayOf(datagram) + SpreadOffset(spread, i, options.modules.size());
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

}  // namespace vorlanth::modsim
