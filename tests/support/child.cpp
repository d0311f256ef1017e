// Starting a child with fork and exec: only what is safe between the two happens in the child.
#include "support/child.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

// Forks and execs one program and hands back its pid, with the near end of a pty and its first
// modes when one was asked for. The parent first prepares all strings, pointer arrays and
// descriptors; the child then sets its signals, limits, directory and streams, and execs. What
// goes wrong up to the fork is thrown, while a failed login_tty or chdir shows only as exit status
// 126 and a failed exec as 127. environment_with supplies the environment when the caller gives
// none.
extern char** environ;

namespace testing_support {
namespace {

// The pointers lead into the strings themselves, so the vector passed in must outlive them and
// stay unchanged. The one extra element stays null, the end mark execve needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p(strings.size() + 1, nullptr);
    std::transform(strings.begin(), strings.end(), p.begin(),
                   [](std::string& s) { return s.data(); });
    return p;
}

std::string name_of(const std::string& entry) {
    // Without a '=' find gives npos and the whole entry is the name: "LANG=C" and "LANG" both give
    // "LANG", so unset may hold bare names.
    return entry.substr(0, entry.find('='));
}

} // namespace

std::vector<std::string> environment_with(const std::vector<std::string>& set,
                                          const std::vector<std::string>& unset) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string name = name_of(*e);
        const auto same = [&](const std::string& other) { return name_of(other) == name; };
        // An inherited name that is also in set is left out here, so the new value does not stand
        // beside the old one.
        if (std::none_of(unset.begin(), unset.end(), same) &&
            std::none_of(set.begin(), set.end(), same))
            env.emplace_back(*e);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

Child start_child(const ChildStart& start) {
    if (start.argv.empty()) throw std::invalid_argument("a child with no program");
    // Everything the child needs is made here: after fork it may not allocate.
    std::vector<std::string> args = start.argv;
    std::vector<std::string> env =
        start.environment.empty() ? environment_with({}) : start.environment;
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    const std::string dir = start.dir.string();
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) throw std::runtime_error("cannot open /dev/null");
    Child child;
    // forkpty's own steps, with the modes read before the fork: after it the program may have
    // changed them already.
    int own_end = -1;
    if (start.pty && (::openpty(&child.terminal, &own_end, nullptr, nullptr, nullptr) != 0 ||
                      ::tcgetattr(own_end, &child.modes) != 0)) {
        ::close(null);
        // Both ends are still -1 when openpty itself failed, and open when only tcgetattr did.
        if (child.terminal >= 0) ::close(child.terminal);
        if (own_end >= 0) ::close(own_end);
        throw std::runtime_error("cannot make a pty for " + args[0]);
    }
    child.pid = ::fork();
    if (child.pid < 0) {
        ::close(null);
        if (start.pty) {
            ::close(child.terminal);
            ::close(own_end);
        }
        throw std::runtime_error("cannot start " + args[0]);
    }
    if (child.pid == 0) {
        if (start.pty) {
            ::close(child.terminal);
            // Makes a new session with the pty as its controlling terminal and puts it on
            // descriptors 0 to 2, which is why the dup2 calls below are skipped for a pty.
            if (::login_tty(own_end) != 0) _exit(126);
        }
        sigset_t none;
        sigemptyset(&none);
        // The mask of blocked signals survives both fork and exec, so it is emptied here.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (start.default_signals)
            for (int sig = 1; sig < NSIG; ++sig) std::signal(sig, SIG_DFL);
        // After the loop above, which would otherwise set these back to default. Ignored signals
        // stay ignored across exec.
        for (const int sig : start.ignored) std::signal(sig, SIG_IGN);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        for (const auto& [resource, value] : start.limits) {
            const rlimit limit{value, value};
            setrlimit(resource, &limit);
        }
        // Comes before execve, so a relative argv[0] is looked up from the new directory.
        if (::chdir(dir.c_str()) != 0) _exit(126);
        if (!start.pty) {
            ::dup2(start.in >= 0 ? start.in : null, STDIN_FILENO);
            ::dup2(start.out >= 0 ? start.out : null, STDOUT_FILENO);
            ::dup2(start.err >= 0 ? start.err : null, STDERR_FILENO);
        }
        // After the dup2 calls, so that listing 0, 1 or 2 really leaves the program without that
        // stream.
        for (const int fd : start.closed) ::close(fd);
        ::execve(argv[0], argv.data(), envp.data());
        // _exit, not exit: the child must not flush stdio buffers copied from the test or run its
        // exit handlers.
        _exit(127);
    }
    ::close(null);
    // While the parent held this end open, a reader of the other end would get no hang-up when the
    // program is gone.
    if (start.pty) ::close(own_end);
    return child;
}

} // namespace testing_support
