// The binary in the background, and waiting for its stops and end.
#include "support/background.h"

#include "support/child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace {

// An unnamed file for a standard stream, read back at the end.
int unnamed_file() {
    // O_TMPFILE makes a file with no name in any directory, so there is nothing to remove: it goes
    // when its last descriptor is closed. The file system of the temporary directory has to
    // support this, else the open fails and this throws.
    const int fd = ::open(std::filesystem::temp_directory_path().c_str(),
                          O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot make a file for a standard stream");
    return fd;
}

// The child writes through a duplicate of this descriptor and so shares its file offset, which
// stands after the last byte written. pread takes its own offset from 0 and leaves the shared one
// alone. A read error ends the text just as the end of the file does.
std::string whole(int fd) {
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

} // namespace

Background::Background(const Start& start) : out_(unnamed_file()), err_(unnamed_file()) {
    std::vector<std::string> argv{start.binary};
    argv.insert(argv.end(), start.args.begin(), start.args.end());
    // With default_signals, a signal the test process ignores is not ignored in the run as well,
    // unless start.ignored names it.
    pid_ = start_child({.argv = argv,
                        .dir = start.dir,
                        .out = out_,
                        .err = err_,
                        .limits = start.limits,
                        .ignored = start.ignored,
                        .default_signals = true})
               .pid;
}

Background::~Background() {
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        // SIGKILL ends even a run that stop() left stopped, so this returns, and it reaps the
        // child, which would otherwise stay a zombie.
        wait();
    }
    ::close(out_);
    ::close(err_);
}

// Once the run is reaped its number may be another process's: nothing is sent then.
void Background::signal(int sig) const {
    if (!ended_) ::kill(pid_, sig);
}

bool Background::stop() {
    if (ended_) return false;
    ::kill(pid_, SIGSTOP);
    int status = 0;
    // WUNTRACED makes waitpid report the stop too; without it the call would last until the run
    // ended.
    while (::waitpid(pid_, &status, WUNTRACED) < 0)
        if (errno != EINTR) return false;
    if (WIFSTOPPED(status)) return true;
    // The run ended before the stop took hold, and this waitpid has reaped it. The status is kept
    // now, as no later call could fetch it; wait() then skips its loop and only reads the output.
    ended_ = true;
    result_.status = status_of(status);
    return false;
}

void Background::resume() {
    if (!ended_) ::kill(pid_, SIGCONT);
}

RunResult Background::wait() {
    while (!ended_) {
        int status = 0;
        if (::waitpid(pid_, &status, 0) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (WIFSTOPPED(status) || WIFCONTINUED(status)) continue;
        ended_ = true;
        result_.status = status_of(status);
    }
    ended_ = true;
    // Read from the start of the files at each call, so wait() may be called again after the end.
    result_.out = whole(out_);
    result_.err = whole(err_);
    return result_;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        // The condition is looked at before the clock, so it is tried at least once, even with a
        // patience of zero, and once more after the last sleep.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<std::string> hidden_names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a directory that is missing or cannot be read ends the loop instead of
    // throwing.
    for (std::filesystem::directory_iterator e(dir, ec), end; !ec && e != end; e.increment(ec))
        if (const std::string name = e->path().filename().string(); name[0] == '.')
            names.push_back(name);
    return names;
}

} // namespace testing_support
