// One key from the host terminal, for the prompt of a failed start-up, and the terminal put
// back when the run ends.
#include "process/host_terminal.h"

#include "process/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace host_terminal {
namespace {

// The terminal as the program found it, when standard input is one.
termios terminal_as_found{};
bool terminal_saved = false;

// The modes of a key being read, while it is, or of a display that reads the keys itself.
termios raw_modes{};
volatile sig_atomic_t reading_raw = 0;

// What puts the screen back, and whether it has been written.
std::atomic<const char*> screen_goodbye{nullptr};
std::atomic<bool> goodbye_written{false};

// Writes bytes to the terminal, unless it takes nothing (a program that stopped reading it, a
// flow stopped): the end of the run does not wait for it.
void write_to_terminal(const char* bytes) {
    std::size_t left = std::strlen(bytes);
    while (left > 0) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        if (::poll(&out, 1, 1000) != 1 || !(out.revents & POLLOUT)) return;
        const ssize_t n = ::write(STDOUT_FILENO, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Writes the screen's goodbye once.
void leave_screen() {
    const char* bytes = screen_goodbye.load();
    if (!bytes || goodbye_written.exchange(true)) return;
    write_to_terminal(bytes);
}

// Standard error while the screen is the program's: a file in memory, which the screen's
// goodbye tells on the terminal. The terminal's own descriptor waits meanwhile.
int errors_kept = -1, errors_to = -1;
std::atomic<bool> keeping{false};

// Standard error back on the terminal, and what was written to it meanwhile told there.
void tell_kept_errors() {
    if (!keeping.exchange(false)) return;
    ::dup2(errors_to, STDERR_FILENO);
    char bytes[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(errors_kept, bytes, sizeof bytes, at);
        if (n <= 0) break;
        at += n;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w =
                ::write(STDERR_FILENO, bytes + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return;
            done += w;
        }
    }
    [[maybe_unused]] const int emptied = ::ftruncate(errors_kept, 0);
}

// Standard error kept from the terminal, when it is the terminal the screen is on.
void keep_errors() {
    struct stat err {
    }, out{};
    if (keeping.load() || !::isatty(STDERR_FILENO) || ::fstat(STDERR_FILENO, &err) != 0 ||
        ::fstat(STDOUT_FILENO, &out) != 0 || err.st_rdev != out.st_rdev)
        return;
    if (errors_kept < 0) errors_kept = ::memfd_create("npp-mnemo-stderr", MFD_CLOEXEC);
    if (errors_to < 0) errors_to = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (errors_kept < 0 || errors_to < 0) return;
    if (::dup2(errors_kept, STDERR_FILENO) == STDERR_FILENO) keeping = true;
}

// Whether the process is in the terminal's foreground: from the background, setting the
// terminal would stop it.
bool in_foreground() {
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Continued after a stop: the shell took the terminal back in its own modes when the process
// stopped, and a key being read must be read raw again. Only in the foreground: from the
// background, setting the terminal would stop the process again (the read itself does so,
// until fg).
// A display that reads the keys itself is told too, through its descriptor: the shell wrote on
// its screen meanwhile.
volatile sig_atomic_t continue_fd = -1;
std::atomic<unsigned> continues{0};

void continued(int /*unused*/) {
    const int saved = errno;
    if (reading_raw && in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
    ++continues;
    if (continue_fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(continue_fd, &byte, 1);
    }
    errno = saved;
}

// The terminal in raw modes, kept for a continue after a stop to set again.
bool set_raw(const termios& modes) {
    raw_modes = modes;
    std::atomic_signal_fence(std::memory_order_seq_cst); // the modes whole before the flag
    reading_raw = 1;
    return ::tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0;
}

} // namespace

void restore_as_found() {
    const int saved = errno;
    leave_screen();
    tell_kept_errors();
    errno = saved;
    // Only when changed: from the background, setting the terminal would stop the process.
    termios now{};
    if (terminal_saved && tcgetattr(STDIN_FILENO, &now) == 0 &&
        (now.c_lflag != terminal_as_found.c_lflag || now.c_iflag != terminal_as_found.c_iflag ||
         now.c_cc[VMIN] != terminal_as_found.c_cc[VMIN] ||
         now.c_cc[VTIME] != terminal_as_found.c_cc[VTIME]))
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal_as_found);
}

bool stop_for_the_shell() {
    if (signal_watch::ignored(SIGTSTP)) return false;
    if (const char* bytes = screen_goodbye.load(); bytes && !goodbye_written.load())
        write_to_terminal(bytes);
    const bool kept = keeping.load();
    tell_kept_errors();
    if (terminal_saved) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_as_found);
    // Sent to this thread, the stop takes the whole process before raise returns. An orphaned
    // job's stop is discarded by the kernel: then the run simply goes on.
    raise(SIGTSTP);
    // cppcheck-suppress unreachableCode ; raise returns once the stopped process goes on
    if (reading_raw && in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
    if (kept) keep_errors();
    return true;
}

namespace {

// Ctrl+Z typed while a key is read: the terminal's own stop, as a signal. Stopped by default,
// the process would leave the terminal unechoed for a shell that does not put its own modes
// back (dash): the terminal is given back first, as for a display's Ctrl+Z, and the stop then
// taken as the default takes it.
void stopped_while_reading(int /*unused*/) {
    const int saved = errno;
    struct sigaction ours {
    }, plain{};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGTSTP, &plain, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    stop_for_the_shell();
    sigaction(SIGTSTP, &ours, nullptr);
    errno = saved;
}

} // namespace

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
    termios modes = saved;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    // A stop ignored stays so; without the terminal as found there is nothing to give back.
    struct sigaction on_stop {
    }, before{};
    on_stop.sa_handler = stopped_while_reading;
    on_stop.sa_flags = SA_RESTART;
    sigemptyset(&on_stop.sa_mask);
    const bool catching = terminal_saved && !signal_watch::ignored(SIGTSTP) &&
                          sigaction(SIGTSTP, &on_stop, &before) == 0;
    set_raw(modes);
    ssize_t n;
    do n = ::read(STDIN_FILENO, &byte, 1);
    while (n < 0 && errno == EINTR);
    reading_raw = 0;
    if (catching) sigaction(SIGTSTP, &before, nullptr);
    // An arrow key sends several bytes; the rest must not reach the shell afterwards.
    ::usleep(20000);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return n == 1 ? byte : -1;
}

bool take_keys_raw() {
    termios modes{};
    if (!terminal_saved || ::tcgetattr(STDIN_FILENO, &modes) != 0) return false;
    // Input only: the output keeps its processing, so that a line on standard error still
    // starts at the left.
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    modes.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return set_raw(modes);
}

void tell_continues_to(int fd) {
    continue_fd = fd;
}

unsigned continued_so_far() {
    return continues.load();
}

void leave_screen_with(const char* bytes) {
    screen_goodbye = bytes;
    keep_errors();
}

void remember() {
    terminal_saved = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &terminal_as_found) == 0;
    struct sigaction action {};
    action.sa_handler = continued;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCONT, &action, nullptr);
}

} // namespace host_terminal
