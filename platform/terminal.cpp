// One key from the host terminal, for the prompt of a failed start-up.
#include "terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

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

} // namespace terminal
