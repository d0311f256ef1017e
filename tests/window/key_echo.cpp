// A window that reports every code getch returns, one a line on standard error: the keys that
// the window tests type are checked against what the program would read. After each key it is
// busy for a moment, as the program is, so that the keys typed meanwhile wait in the buffer:
// 30 ms, or the milliseconds that KEY_ECHO_BUSY_MS gives.
#include "platform.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    hostinit(argc, argv);
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != 0) return 1;
    setcolor(15);
    outtextxy(8, 8, "keys");
    const char* busy = std::getenv("KEY_ECHO_BUSY_MS");
    for (;;) {
        const int code = getch();
        if (code < 0) return 0;
        std::fprintf(stderr, "%d\n", code);
        delay(busy ? static_cast<unsigned>(std::atoi(busy)) : 30);
    }
}
