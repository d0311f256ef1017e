// The end of the process: the steps registered, standard output flushed and checked, a normal
// end that left an output unwritten turned into status 3 (or one that failed after all into
// 1), the signal thread's end, and the end when memory runs out; none of them leaves a file
// half made.
#include "process/ending.h"

#include "process/host_terminal.h"
#include "process/report.h"
#include "process/signal_watch.h"
#include "process/unfinished.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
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
    bool an_output_failed = false, the_run_failed = false;
    int ending_with = exit_status::normal; // the status given to exit, once it is called
};
Steps& registry() {
    static auto* steps = new Steps;
    return *steps;
}

// Standard output as the process got it: the console later takes `stdout` for the program's
// own output, which reaches the terminal through its own path.
FILE* standard_output = nullptr;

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

// The status a normal end becomes: the run's failure, else an output's, told meanwhile.
int normal_end() {
    const std::lock_guard<std::mutex> hold(registry().lock);
    return registry().the_run_failed     ? exit_status::failed_start
           : registry().an_output_failed ? exit_status::output_not_written
                                         : exit_status::normal;
}

// What was printed on standard output is out, or the reason is on standard error.
bool flushed(FILE* f) {
    errno = 0;
    if (std::fflush(f) == 0 && !std::ferror(f)) return true;
    const int number = errno;
    report::warn("write error%s%s", number ? ": " : "", number ? std::strerror(number) : "");
    return false;
}

// A signal is ending the run on its own thread: this one waits for the end there.
void give_way_to_a_signal() {
    if (!signal_watch::ending() || signal_watch::on_watcher()) return;
    for (;;) pause();
}

// Run by exit, after the handlers registered later (none but the C library's own are): every
// end but a signal's comes here.
void settle(int status, void* /*unused*/) {
    give_way_to_a_signal();
    {
        const std::lock_guard<std::mutex> hold(registry().lock);
        registry().ending_with = status;
    }
    take_steps(false);
    give_way_to_a_signal();
    unfinished::remove_all(false); // one whose writer never came to finish or drop it
    int settled = status;
    if (standard_output && !flushed(standard_output))
        settled = exit_status::failed_start;
    else if (status == exit_status::normal)
        settled = normal_end();
    if (settled == status) return;
    // Another status than exit was given: the process ends here, the handlers installed before
    // this one left out (the leak check is one of them, when there is one).
    std::fflush(nullptr);
#ifdef NPP_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::_Exit(settled);
}

// Memory has run out: one line, and the run ends there, leaving nothing half made. Nothing
// more is asked of the memory: the steps, which would need it, are not taken.
[[noreturn]] void out_of_memory() {
    report::warn("out of memory");
    unfinished::remove_all(true);
    host_terminal::restore_as_found();
    if (standard_output) std::fflush(standard_output);
    _exit(exit_status::out_of_memory);
}

// An exception nobody caught: the runtime's own end (which names it, then aborts), unless it
// says memory ran out.
std::terminate_handler runtime_end = nullptr;
void uncaught() {
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            out_of_memory();
        } catch (...) {
        }
    }
    runtime_end();
}

// Ends the run on a signal, on the signal thread: the steps for signals taken, the files being
// made removed, the terminal put back, then the signal ends the process with its own status,
// 128 + sig; with output_not_written when a step found its output.
[[noreturn]] void end_by_signal(int sig) {
    const bool written = take_steps(true);
    unfinished::remove_all(true);
    host_terminal::restore_as_found();
    if (!written) _exit(exit_status::output_not_written);
    // Ended by the signal itself, as without the thread.
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    // cppcheck-suppress unreachableCode ; raise returns when the signal does not end the process
    _exit(128 + sig);
}

} // namespace

void start() {
    standard_output = stdout;
    on_exit(settle, nullptr);
    runtime_end = std::set_terminate(uncaught);
    host_terminal::remember();
    // Without memory for the signal thread's stack there is none for the run either.
    if (!signal_watch::start(end_by_signal)) out_of_memory();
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

void run_failed() {
    const std::lock_guard<std::mutex> hold(registry().lock);
    registry().the_run_failed = true;
}

int status() {
    const std::lock_guard<std::mutex> hold(registry().lock);
    return registry().ending_with;
}

void end_run(int status) {
    std::exit(status); // settle, registered with the C library, takes the steps
}

} // namespace ending
