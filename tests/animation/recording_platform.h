// The calls that the flow animation made, as the recording platform saw them.
#pragma once

#include <vector>

namespace recording {

struct Call {
    enum Kind { setcolor, line, delay, kbhit } kind;
    int a, b, c, d; // colour; line end points; delay ms
    long at_ms;     // virtual clock when made
    int color = -1; // for a line: the colour in force
};

struct Log {
    std::vector<Call> calls;
    long clock_ms = 0;
    int color = 15;
    int kbhit_calls = 0;
    int passes_before_key = 1; // kbhit reports a key from this call on (counting from 0)
};

extern Log log;

} // namespace recording
