// The failed start-up's prompt on the terminal, stopped (Ctrl+Z) and continued (fg): the shell
// puts the terminal back in its own modes meanwhile, and the prompt takes raw mode again, so
// that one key still answers it.
#include "support/background.h"
#include "support/child.h"
#include "support/run.h"

#include <gtest/gtest.h>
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

} // namespace
