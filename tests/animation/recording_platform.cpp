// A platform for the flow animation alone: it records every call the animation makes, with
// the time of the virtual clock, and reports a key waiting after a given number of passes.
#include "recording_platform.h"

#include "platform.h"

namespace recording {

Log log;

} // namespace recording

using recording::log;

void setcolor(int color) {
    log.calls.push_back({recording::Call::setcolor, color, 0, 0, 0, log.clock_ms});
    log.color = color;
}

void line(int x1, int y1, int x2, int y2) {
    log.calls.push_back({recording::Call::line, x1, y1, x2, y2, log.clock_ms, log.color});
}

void delay(unsigned milliseconds) {
    log.calls.push_back(
        {recording::Call::delay, static_cast<int>(milliseconds), 0, 0, 0, log.clock_ms});
    log.clock_ms += milliseconds;
}

int kbhit() {
    log.calls.push_back({recording::Call::kbhit, 0, 0, 0, 0, log.clock_ms});
    return log.kbhit_calls++ >= log.passes_before_key ? 1 : 0;
}
