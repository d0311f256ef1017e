// A window that reports every code getch returns, one a line on standard error: the keys that
// the window tests type are checked against what the program would read. After each key it is
// busy for a moment, as the program is, so that the keys typed meanwhile wait in the buffer:
// 30 ms, or the milliseconds that KEY_ECHO_BUSY_MS gives; with KEY_ECHO_BUSY_MS=until:PATH, until
// a file PATH is there, which it then removes, so that a test says when the program reads on.
// (Not a signal: the platform takes every signal that would end the run for itself.)
#include "platform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    hostinit(argc, argv);
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != 0) return 1;
    setcolor(15);
    outtextxy(8, 8, "keys");
    const char* busy = std::getenv("KEY_ECHO_BUSY_MS");
    const char* go_on = busy && std::strncmp(busy, "until:", 6) == 0 ? busy + 6 : nullptr;
    for (;;) {
        const int code = getch();
        if (code < 0) return 0;
        std::fprintf(stderr, "%d\n", code);
        if (go_on) {
            // Busy in short delays, as the program is in its animation: the window lives on.
            while (::access(go_on, F_OK) != 0) delay(10);
            ::unlink(go_on);
        } else {
            delay(busy ? static_cast<unsigned>(std::atoi(busy)) : 30);
        }
    }
}
