// The failed start-up's prompt on the terminal, stopped (Ctrl+Z) and continued (fg): the shell
// puts the terminal back in its own modes meanwhile, and the prompt takes raw mode again, so
// that one key still answers it.
#include "support/background.h"
#include "support/child.h"
#include "support/run.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

using namespace testing_support;

namespace {

bool raw(int terminal) {
    termios t{};
    return tcgetattr(terminal, &t) == 0 && !(t.c_lflag & (ICANON | ECHO));
}

TEST(Prompt, TakesRawModeAgainWhenContinuedAfterAStop) {
    const std::string display = absent_display();
    TempDir dir;
    dir.add_run_file("vga.drv");
    // A display named that no server is behind: the program's failure path, on its terminal.
    // (With no display named at all, the run would be shown in the terminal.)
    const Child child =
        start_child({.argv = {NPP_BINARY},
                     .dir = dir.path(),
                     .environment = environment_with({"DISPLAY=" + display},
                                                     {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}),
                     .pty = true});
    const pid_t pid = child.pid;
    const int terminal = child.terminal;
    const auto ended = [&] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status_of(status);
    };
    ASSERT_TRUE(eventually([&] { return raw(terminal); })) << "the prompt did not read a key";

    // Ctrl+Z, as the shell sees it: the job stops, and the shell takes the terminal back in
    // its own modes, canonical with echo.
    kill(pid, SIGSTOP);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    termios shell{};
    ASSERT_EQ(tcgetattr(terminal, &shell), 0);
    shell.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &shell), 0);
    // fg.
    kill(pid, SIGCONT);
    const bool raw_again = eventually([&] { return raw(terminal); });
    EXPECT_TRUE(raw_again) << "the prompt is left in canonical mode";
    if (!raw_again) kill(pid, SIGKILL);
    ASSERT_EQ(write(terminal, "x", 1), 1);
    EXPECT_EQ(ended(), raw_again ? 1 : 128 + SIGKILL);
    EXPECT_FALSE(raw(terminal)) << "the terminal is left in raw mode";
    close(terminal);
}

// A shell that leaves the terminal's modes as a stopped job left them (dash, unlike bash): Ctrl+Z
// at the prompt gives it the terminal echoed, canonical, and fg brings the prompt back raw.
TEST(Prompt, StoppedByCtrlZLeavesEchoToAShellThatDoesNotRestoreIt) {
    if (access("/bin/dash", X_OK) != 0) GTEST_SKIP() << "no /bin/dash";
    TempDir dir;
    // No display named: the run is shown in the terminal, and vga.drv is nowhere.
    const Child shell = start_child(
        {.argv = {"/bin/dash", "-i"},
         .dir = dir.path(),
         .environment = environment_with({"PS1=$ ", "TERM=xterm"},
                                         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ENV"}),
         .pty = true});
    const int terminal = shell.terminal;
    std::string shown;
    // What the terminal shows so far, read without waiting: the pty takes only so much.
    const auto shows = [&](const std::string& text) {
        char bytes[4096];
        for (pollfd in{terminal, POLLIN, 0}; poll(&in, 1, 0) == 1 && (in.revents & POLLIN);) {
            const ssize_t n = read(terminal, bytes, sizeof bytes);
            if (n <= 0) break;
            shown.append(bytes, static_cast<std::size_t>(n));
        }
        return shown.find(text) != std::string::npos;
    };
    const auto type = [&](const std::string& text) {
        ASSERT_EQ(write(terminal, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    const auto ended_shell = [&] {
        kill(shell.pid, SIGKILL);
        int status = 0;
        while (waitpid(shell.pid, &status, 0) < 0 && errno == EINTR) {
        }
        close(terminal);
    };
    const std::string prompt = "Натиснiть будь-яку клавiшу для виходу";

    ASSERT_TRUE(eventually([&] { return shows("$ "); })) << "no shell prompt: " << shown;
    type(binary_alone() + "\n");
    if (!eventually([&] { return shows(prompt) && raw(terminal); })) {
        ended_shell();
        FAIL() << "the failed start-up's prompt did not read a key: " << shown;
    }
    type("\x1a");
    if (!eventually([&] { return shows("Stopped"); })) {
        ended_shell();
        FAIL() << "the run did not stop: " << shown;
    }
    termios modes{};
    ASSERT_EQ(tcgetattr(terminal, &modes), 0);
    EXPECT_TRUE(modes.c_lflag & ECHO) << "the shell is left without echo";
    EXPECT_TRUE(modes.c_lflag & ICANON) << "the shell is left non-canonical";

    shown.clear();
    type("fg\n");
    if (!eventually([&] { return shows("fg") && raw(terminal); })) {
        ended_shell();
        FAIL() << "the prompt is not read raw again: " << shown;
    }
    type("x");
    // The shell's prompt once the run has ended: what is typed before it, the run discards.
    if (!eventually([&] { return shows("$ "); })) {
        ended_shell();
        FAIL() << "a key did not end the run: " << shown;
    }
    type("echo status $?\n");
    EXPECT_TRUE(eventually([&] { return shows("status 1"); })) << shown;
    ASSERT_TRUE(tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ECHO));
    type("exit\n");
    int status = 0;
    while (waitpid(shell.pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status)) << status;
    close(terminal);
}

} // namespace
