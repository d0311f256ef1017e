// The watching thread, and the handlers of the two signals that do not come to it: SIGPIPE,
// sent to the thread whose write met a closed pipe, and SIGABRT from abort().
#include "process/signal_watch.h"

#include "process/host_terminal.h"
#include "process/unfinished.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <vector>

namespace signal_watch {
namespace {

// Enough for what the thread does: the steps for a signal (a recording finished), no more. The
// default, 8 MiB, is more than a process held to a small address space may have.
constexpr std::size_t stack_size = std::size_t{1} << 20;

sigset_t watched; // the signals the thread waits for
pthread_t watcher{};
bool started = false;
std::atomic<bool> signalled{false};
void (*end_on)(int) = nullptr;

// Every signal whose default action ends the process, but the faults.
std::vector<int> ending_signals() {
    std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGABRT, SIGPIPE, SIGALRM,
                                SIGTERM, SIGUSR1,   SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
    return signals;
}

// SIGPIPE, in the thread that wrote: passed on to the watching thread; the write fails with
// EPIPE meanwhile.
void pass_on(int sig) {
    const int saved = errno;
    signalled = true;
    pthread_kill(watcher, sig);
    errno = saved;
}

// abort() ends the process at once, as it must, but leaves nothing half made, and the terminal
// as it was found.
void end_at_once(int sig) {
    unfinished::remove_all_in_handler();
    host_terminal::restore_as_found();
    raise(sig); // the handler was reset: this time the signal ends the process
}

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void* watch(void* /*unused*/) {
    int sig = 0;
    while (sigwait(&watched, &sig) != 0) {
    }
    signalled = true;
    end_on(sig);
    return nullptr;
}

} // namespace

bool ignored(int sig) {
    struct sigaction found {};
    return sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN;
}

bool start(void (*end)(int sig)) {
    end_on = end;
    sigemptyset(&watched);
    for (const int sig : ending_signals())
        if (!ignored(sig)) sigaddset(&watched, sig);
    // Blocked here and so in every thread started later (SDL's among them): a signal sent to
    // the process comes to the watcher alone. One that a write raises in its own thread
    // (SIGXFSZ) stays pending there, and the write fails.
    pthread_sigmask(SIG_BLOCK, &watched, nullptr);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stack_size);
    const int failed = pthread_create(&watcher, &attributes, watch, nullptr);
    pthread_attr_destroy(&attributes);
    if (failed != 0) {
        errno = failed;
        return false;
    }
    pthread_detach(watcher);
    started = true;
    if (sigismember(&watched, SIGPIPE)) {
        handle(SIGPIPE, pass_on, SA_RESTART);
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    }
    // abort(), how a failed assertion or an exception nobody caught ends the run, unblocks
    // SIGABRT in its own thread before it raises it.
    if (sigismember(&watched, SIGABRT)) handle(SIGABRT, end_at_once, SA_RESETHAND | SA_NODEFER);
    return true;
}

bool ending() {
    return signalled;
}

bool on_watcher() {
    return started && pthread_equal(pthread_self(), watcher);
}

} // namespace signal_watch
