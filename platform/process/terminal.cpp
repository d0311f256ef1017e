// One key from the host terminal, for the prompt of a failed start-up, and the terminal put
// back when the run ends.
#include "process/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {
namespace {

// The terminal as remember found it, when standard input is one.
termios terminal_as_found{};
bool terminal_saved = false;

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

void remember() {
    terminal_saved = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &terminal_as_found) == 0;
}

} // namespace terminal
