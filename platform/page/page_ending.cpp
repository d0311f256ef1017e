// The page's end of the run: no signals, no files of its own to finish, no terminal to put
// back; the steps are taken as the runtime exits, newest first, as natively.
#include "process/ending.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace ending {
namespace {

std::vector<std::function<void()>>& steps() {
    static auto* registered = new std::vector<std::function<void()>>;
    return *registered;
}

void take_steps() {
    while (!steps().empty()) {
        const std::function<void()> step = std::move(steps().back());
        steps().pop_back();
        step();
    }
}

} // namespace

void at_end(std::function<void()> step) {
    static bool arranged = false;
    if (!arranged) arranged = std::atexit(take_steps) == 0;
    steps().push_back(std::move(step));
}

// A page takes no signals.
void at_signal(std::function<bool()> /*step*/) {}

void end_run(int status) {
    std::exit(status);
}

} // namespace ending
