// Every program a test starts, started one way: its directory, standard streams, environment,
// limits and ignored signals, or a pty of its own as its terminal.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct ChildStart {
    std::vector<std::string> argv;                // argv[0] is the program's path
    std::filesystem::path dir = ".";              // its current directory
    int in = -1, out = -1, err = -1;              // its standard streams; /dev/null when -1
    std::vector<int> closed{};                    // descriptors closed in it, after the three
    std::vector<std::string> environment{};       // its whole environment; ours when empty
    std::vector<std::pair<int, rlim_t>> limits{}; // RLIMIT_..., soft and hard
    std::vector<int> ignored{};                   // signals ignored when it starts
    bool default_signals = false; // every other signal at its default, not ignored as by us
    bool pty =
        false; // standard streams on a new pty, its controlling terminal; in, out, err unused
};

struct Child {
    pid_t pid = -1;
    int terminal = -1; // the pty's other end, when it has one
    termios modes{};   // the pty's modes as it was made, before the program could change them
};

// Started with no signal blocked, and no core file left. The
// descriptors the test holds pass to it unless made close-on-exec. Throws when it cannot start;
// a program that cannot be run ends with status 127.
Child start_child(const ChildStart& start);

// Our environment with the names in unset and those in set (NAME=VALUE) taken out, then set added.
std::vector<std::string> environment_with(const std::vector<std::string>& set,
                                          const std::vector<std::string>& unset = {});

} // namespace testing_support
