// The end of the process: the steps registered, standard output flushed and checked, a normal
// end that left an output unwritten turned into status 3, and the signal thread's end.
#include "process/ending.h"

#include "process/program_name.h"
#include "process/terminal.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NPP_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NPP_LEAK_CHECK 1
#endif
#endif
#ifdef NPP_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace ending {
namespace {

struct Step {
    std::function<bool()> take; // false: its output could not be written
    bool on_signal;
};

// Never destroyed: the steps are taken while the process winds down. The lock keeps the main
// thread's end and the signal thread's apart; the first to come takes the steps.
struct Steps {
    std::mutex lock;
    // Held while steps are taken: a signal during the main thread's end waits for its steps to
    // be over (a recording half finished would be lost). Recursive: a step that ends the run
    // itself comes back here.
    std::recursive_mutex taking;
    std::vector<Step> steps;
    bool an_output_failed = false;
};
Steps& registry() {
    static auto* steps = new Steps;
    return *steps;
}

// Standard output as the process got it: the console later takes `stdout` for the program's
// own output, which reaches the terminal through its own path.
FILE* standard_output = nullptr;

sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Takes the steps for the end or for a signal, newest first, each once: false when one could
// not write its output.
bool take_steps(bool signal) {
    Steps& r = registry();
    const std::lock_guard<std::recursive_mutex> taking(r.taking);
    bool written = true;
    for (;;) {
        std::function<bool()> take;
        {
            const std::lock_guard<std::mutex> hold(r.lock);
            if (r.steps.empty()) return written;
            Step step = std::move(r.steps.back());
            r.steps.pop_back();
            if (signal != step.on_signal) continue;
            take = std::move(step.take);
        }
        written = take() && written;
    }
}

bool output_failed_so_far() {
    const std::lock_guard<std::mutex> hold(registry().lock);
    return registry().an_output_failed;
}

// What was printed on standard output is out, or the reason is on standard error.
bool flushed(FILE* f) {
    errno = 0;
    if (std::fflush(f) == 0 && !std::ferror(f)) return true;
    const int number = errno;
    std::fprintf(stderr, "%s: write error%s%s\n", host::program_name, number ? ": " : "",
                 number ? std::strerror(number) : "");
    return false;
}

// Run by exit, after the handlers registered later (none but the C library's own are): every
// end but a signal's comes here.
void settle(int status, void* /*unused*/) {
    take_steps(false);
    int settled = status;
    if (standard_output && !flushed(standard_output))
        settled = exit_status::failed_start;
    else if (status == exit_status::normal && output_failed_so_far())
        settled = exit_status::output_not_written;
    if (settled == status) return;
    // Another status than exit was given: the process ends here, the handlers installed before
    // this one left out (the leak check is one of them, when there is one).
    std::fflush(nullptr);
#ifdef NPP_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::_Exit(settled);
}

} // namespace

void start() {
    standard_output = stdout;
    on_exit(settle, nullptr);
}

void at_end(std::function<void()> step) {
    const std::lock_guard<std::mutex> hold(registry().lock);
    registry().steps.push_back({[step = std::move(step)] {
                                    step();
                                    return true;
                                },
                                false});
}

void at_signal(std::function<bool()> step) {
    const std::lock_guard<std::mutex> hold(registry().lock);
    registry().steps.push_back({std::move(step), true});
}

void output_failed() {
    const std::lock_guard<std::mutex> hold(registry().lock);
    registry().an_output_failed = true;
}

void end_run(int status) {
    std::exit(status); // settle, registered with the C library, takes the steps
}

void end_by_signal(int sig) {
    const bool written = take_steps(true);
    terminal::restore_as_found();
    if (!written) _exit(exit_status::output_not_written);
    // Ended by the signal itself, as without the thread.
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void watch_signals() {
    // Blocked here and so in every thread started later (SDL's among them): the signals come to
    // the watcher alone.
    const sigset_t set = ending_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([] {
        const sigset_t set = ending_signals();
        int sig = 0;
        while (sigwait(&set, &sig) != 0) {
        }
        end_by_signal(sig);
    }).detach();
}

} // namespace ending
