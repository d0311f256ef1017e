// The one way the port tells the person something on standard error: a line that starts with
// the program's name, and for a failure the end of the run.
#pragma once

namespace report {

// Tells one line, printf's way: "npp-mnemo: " and the message, then the line's end.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tells the line as warn does, then ends the run with status through ending::end_run.
[[noreturn]] void fail(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace report
