// Running the binary with pipes on its standard streams and collecting what it writes.
#include "support/run.h"

#include "support/child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace testing_support {

// Starts the binary as a child with a pipe on each standard stream, then feeds its input and
// collects its output in one poll loop. Once both output streams have ended, the child is reaped
// and its wait status becomes the result's number. A headless run takes the same path with fixed
// options and no input.
int status_of(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

RunResult run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                      const std::string& input, const std::string& binary) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid =
        start_child({.argv = argv, .dir = dir, .in = in[0], .out = out[1], .err = err[1]}).pid;
    // The child's ends must be closed here: while this process holds a write end of out or err,
    // read never reports the end of that stream and the loop below would not finish.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    RunResult result;
    std::size_t fed = 0;
    if (input.empty()) close(in[1]);
    // poll skips an entry whose descriptor is -1, so that value marks a stream already closed, or
    // an input that was empty from the start.
    std::array<pollfd, 3> fds{
        {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {input.empty() ? -1 : in[1], POLLOUT, 0}}};
    int open_streams = 2;
    char buffer[65536];
    while (open_streams > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            // End of file and a read error both end the stream.
            if (n <= 0) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open_streams;
            } else {
                (k == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(fds[2].fd, input.data() + fed, input.size() - fed);
            if (n > 0) fed += static_cast<std::size_t>(n);
            // Closing the pipe after the last byte gives the child its end of input; a failed
            // write drops whatever is left.
            if (n <= 0 || fed == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    if (fds[2].fd >= 0) close(fds[2].fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that exits with 3 gives 3; one ended by signal 11 gives 128 + 11 = 139.
    result.status = status_of(status);
    return result;
}

RunResult run_headless(const std::filesystem::path& dir, const std::string& keys,
                       const std::string& binary) {
    return run_program(dir, {"--headless", "--keys", keys}, "", binary);
}

} // namespace testing_support
