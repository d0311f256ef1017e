// One key from the host terminal, for the prompt of a failed start-up, and the terminal put
// back when a signal ends the run.
#include "process/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

namespace terminal {
namespace {

// The terminal as restore_on_signals found it, when standard input is one.
termios terminal_as_found{};
bool terminal_saved = false;

void end_on_signal(int sig) {
    restore_as_found();
    raise(sig); // the handler was reset: this time the signal ends the process
}

} // namespace

void restore_as_found() {
    // Only when changed: from the background, setting the terminal would stop the process.
    termios now{};
    if (terminal_saved && tcgetattr(STDIN_FILENO, &now) == 0 &&
        (now.c_lflag != terminal_as_found.c_lflag || now.c_iflag != terminal_as_found.c_iflag ||
         now.c_cc[VMIN] != terminal_as_found.c_cc[VMIN] ||
         now.c_cc[VTIME] != terminal_as_found.c_cc[VTIME]))
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal_as_found);
}

int read_key() {
    unsigned char byte = 0;
    if (!::isatty(STDIN_FILENO)) {
        ssize_t n;
        do n = ::read(STDIN_FILENO, &byte, 1);
        while (n < 0 && errno == EINTR);
        return n == 1 ? byte : -1;
    }
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return -1;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    ssize_t n;
    do n = ::read(STDIN_FILENO, &byte, 1);
    while (n < 0 && errno == EINTR);
    // An arrow key sends several bytes; the rest must not reach the shell afterwards.
    ::usleep(20000);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return n == 1 ? byte : -1;
}

void restore_on_signals() {
    terminal_saved = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &terminal_as_found) == 0;
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    // SIGABRT is among them: abort() is how a failed assertion or an exception nobody caught
    // ends the run, and the terminal deserves its modes back then too.
    std::vector<int> ending = {SIGHUP,  SIGINT,    SIGQUIT, SIGABRT, SIGPIPE, SIGALRM,
                               SIGTERM, SIGUSR1,   SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM,
                               SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ending.push_back(sig);
    for (const int sig : ending) {
        // A signal ignored by whoever started us (nohup, a shell's background job) stays so.
        struct sigaction found {};
        if (sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

} // namespace terminal
