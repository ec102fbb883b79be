// What became of one planned module: the outcome a configure or a factory
// reset is judged to have, which the report and the terminal give as words.
#pragma once

namespace vorlanth {

//   changed        its reply and its answer to the search after it show every
//                  planned value, and every other value as before; or no
//                  reply came in time but that answer shows them so
//   unchanged      it already showed the planned values; nothing was sent
//   not found      no module answered the search under its ID (or MAC)
//   timeout        it did not answer the configure request in time, and its
//                  answer to the search after it does not show the plan
//   reply differs  it answered, but its reply shows other values
//   not confirmed  its reply was right, its answer to the search after it
//                  was not (or there was none)
//   incomplete     its search answer was shorter than the frame; nothing
//                  was sent, since the settings it did not send are unknown
//   ambiguous      more than one module answers under its ID; nothing was
//                  sent
//   interrupted    the run stopped while its exchange was under way; it may
//                  have taken the change
//   would change   a dry run's: it would be configured
//   not started    nothing was sent to it: the run stopped first, or the
//                  module whose address it was to take was not seen to
//                  leave it, or a planned module may hold any address
//   sent, not confirmed  its reply showed the plan, and no search after it
//                  was made (--no-verify): whether it kept the change is
//                  not known
//   left out       outside the modules --subnet and --name choose: nothing
//                  was sent to it, and it is no failure
enum class Outcome {
  Changed,
  Unchanged,
  NotFound,
  Timeout,
  ReplyDiffers,
  NotConfirmed,
  Incomplete,
  Ambiguous,
  Interrupted,
  WouldChange,
  NotStarted,
  SentNotConfirmed,
  LeftOut,
};

}  // namespace vorlanth
