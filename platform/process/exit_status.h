// The statuses the process ends with.
#pragma once

namespace exit_status {

inline constexpr int normal = 0;       // the run ended as the program ends it
inline constexpr int failed_start = 1; // the program's own failure path; also a write error on
                                       // standard output (--help), as GNU tools have it
inline constexpr int bad_option = 2;
inline constexpr int output_not_written = 3; // an output asked for could not be written
inline constexpr int out_of_memory = 4;      // memory ran out: the run ended there
// A signal that ends the process gives 128 + its number: 130 for SIGINT, 143 for SIGTERM.

} // namespace exit_status
