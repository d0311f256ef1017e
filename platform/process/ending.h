// The one way out of the process. However the run ends (the program returns from main or calls
// exit, a display or the recording ends it, a signal does), it ends here: the steps registered
// are taken, newest first, and the status is decided in one place.
#pragma once

#include "process/exit_status.h"

#include <functional>

namespace ending {

// From now on the process ends through here. Call first thing, before anything is printed or
// standard output replaced: a write error on standard output as it is now is reported at the
// end and makes the status 1.
void start();

// A step to take when the run ends, but by a signal: a display's goodbye, a recording finished.
void at_end(std::function<void()> step);
// A step to take when a signal ends the run (see watch_signals): taken on the thread that took
// the signal, while the program may be anywhere, it may take only locks that the main thread
// gives up. False when it could not write its output.
void at_signal(std::function<bool()> step);

// An output asked for could not be written (and the person was told): a run that would end
// with 0 ends with output_not_written.
void output_failed();

// Ends the run with status, as exit would (the steps taken, the status settled).
[[noreturn]] void end_run(int status);

// Ends the run on a signal, from the thread that waits for the ending signals (see
// watch_signals): the steps for signals taken, the terminal put back, then the signal
// ends the process with its own status, 128 + sig; with output_not_written when a step found
// its output.
[[noreturn]] void end_by_signal(int sig);

// From now on SIGINT and SIGTERM come to a thread of their own, which ends the run with
// end_by_signal, never in the middle of a step of the main thread. Call before any other thread
// is started: the signals are blocked in every thread started after this call.
void watch_signals();

} // namespace ending
