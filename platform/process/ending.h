// The one way out of the process. However the run ends (the program returns from main or calls
// exit, a display or the recording ends it, a signal does), it ends here: the steps registered
// are taken, newest first, and the status is decided in one place.
#pragma once

#include "process/exit_status.h"

#include <functional>

namespace ending {

// From now on the process ends through here: by exit, by a signal that ends the process (on a
// thread of its own, see signal_watch.h), or by memory running out (one line, and
// exit_status::out_of_memory); and none of these leaves a file of the port's half made. Call
// first thing, before anything is printed or standard output replaced (a write error on
// standard output as it is now is reported at the end and makes the status 1), and before any
// other thread is started.
void start();

// A step to take when the run ends, but by a signal: a display's goodbye, a recording finished.
void at_end(std::function<void()> step);
// A step to take when a signal ends the run: taken on the thread that took the signal, while
// the program may be anywhere, it may take only locks that the main thread gives up. False
// when it could not write its output; the run then ends with output_not_written, else with the
// signal's own status, 128 + its number.
void at_signal(std::function<bool()> step);

// An output asked for could not be written (and the person was told): a run that would end
// with 0 ends with output_not_written.
void output_failed();

// The run failed after all (and the person was told): a run that would end with 0 ends with
// failed_start.
void run_failed();

// The status the run is ending with, as exit was given it: for a step of at_end, which is
// taken before the status is settled, to tell a run that failed from one that ended.
int status();

// Ends the run with status, as exit would (the steps taken, the status settled).
[[noreturn]] void end_run(int status);

} // namespace ending
