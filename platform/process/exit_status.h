// The statuses the process ends with, and the one place where they are settled at its end.
#pragma once

namespace exit_status {

inline constexpr int normal = 0;       // the run ended as the program ends it
inline constexpr int failed_start = 1; // the program's own failure path; also a write error on
                                       // standard output (--help), as GNU tools have it
inline constexpr int bad_option = 2;
inline constexpr int output_not_written = 3; // an output asked for could not be written
// A signal that ends the process gives 128 + its number: 130 for SIGINT, 143 for SIGTERM.

// An output asked for could not be written (and the person was told): a run that ends with 0
// ends with output_not_written.
void output_failed();

// From now on the status is settled at exit, after every exit handler installed later: a write
// error on standard output as it is now is reported and ends the process with 1; else a failed
// output turns 0 into 3. Call first thing, before anything is printed or standard output
// replaced.
void settle_at_exit();

} // namespace exit_status
