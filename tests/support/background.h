// The binary started in the background, for what a test does to it while it runs: signals, a
// stop, a look at the directory it writes in; and the limits and ignored signals it starts with.
#pragma once

#include "support/run.h"

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct Start {
    std::filesystem::path dir;                    // its current directory
    std::vector<std::string> args;                // after the binary's name
    std::vector<std::pair<int, rlim_t>> limits{}; // RLIMIT_..., soft and hard
    std::vector<int> ignored{};                   // signals ignored when it starts
    std::string binary = NPP_BINARY;
};

// Started at once; standard input empty, standard output and error kept aside (out of dir).
// It never leaves a core file.
class Background {
  public:
    explicit Background(const Start& start);
    ~Background(); // killed, when still running
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int sig) const;
    // Stopped by SIGSTOP, once it is; false when it ended instead.
    bool stop();
    // Going again after a stop.
    void resume();
    // Its end: the status (128 + signal for a signal) and what it wrote.
    RunResult wait();

  private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool ended_ = false;
    RunResult result_;
};

// Whether the condition comes true, looked at every millisecond for up to patience.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds patience = std::chrono::seconds(30));

// The names in dir that start with a dot: the temporaries of files being written.
std::vector<std::string> hidden_names(const std::filesystem::path& dir);

} // namespace testing_support
