// A window that reports every code getch returns, one a line on standard error: the keys that
// the window tests type are checked against what the program would read. After each key it is
// busy for a moment, as the program is, so that the keys typed meanwhile wait in the buffer:
// 30 ms, or the milliseconds that KEY_ECHO_BUSY_MS gives; with KEY_ECHO_BUSY_MS=signal, until
// a SIGUSR1 comes, so that a test says when the program reads on.
#include "platform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::sig_atomic_t go_on = 0;

void on_go_on(int) {
    go_on = 1;
}

} // namespace

int main(int argc, char** argv) {
    hostinit(argc, argv);
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != 0) return 1;
    setcolor(15);
    outtextxy(8, 8, "keys");
    const char* busy = std::getenv("KEY_ECHO_BUSY_MS");
    const bool until_signal = busy && std::strcmp(busy, "signal") == 0;
    if (until_signal) std::signal(SIGUSR1, on_go_on);
    for (;;) {
        const int code = getch();
        if (code < 0) return 0;
        std::fprintf(stderr, "%d\n", code);
        if (until_signal) {
            // Busy in short delays, as the program is in its animation: the window lives on.
            while (!go_on) delay(10);
            go_on = 0;
        } else {
            delay(busy ? static_cast<unsigned>(std::atoi(busy)) : 30);
        }
    }
}
