// A private X server (Xvfb) for one test, and what a person does there: start a program, type
// on it with xdotool, look at its window with ImageMagick's import, close it as a window
// manager's close button does.
#pragma once

#include "support/png_file.h"

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace window_testing {

using std::chrono::milliseconds;

// A program started in the background, standard output and error into files.
class Process {
  public:
    struct Options {
        std::filesystem::path dir;                  // its current directory
        std::filesystem::path output_dir;           // for the two files; dir when empty
        std::vector<std::string> set_environment;   // NAME=VALUE
        std::vector<std::string> unset_environment; // NAME
        std::string input;                          // standard input, then end of file
        bool pty = false;        // a new pty, its terminal, for its standard streams instead
                                 // of input and files
        std::vector<int> closed; // standard streams left closed
    };
    Process(const std::vector<std::string>& argv, const Options& options);
    ~Process(); // a process still running is killed
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // The pty's other end, when it has one, and the modes the pty had before it started.
    int terminal() const { return terminal_; }
    const termios& terminal_modes() const { return modes_; }
    // The exit status (128 + signal for a signal) once it has ended, within the time given.
    std::optional<int> wait(milliseconds timeout);
    void signal(int sig) const;
    std::string out() const; // what it wrote so far
    std::string err() const;

  private:
    pid_t pid_ = -1;
    int terminal_ = -1;
    termios modes_{};
    std::optional<int> status_;
    std::filesystem::path out_, err_;
};

class XServer {
  public:
    // What the tests need: Xvfb, xdotool and import. Empty when all are there, else what is not.
    static std::string missing_tools();

    // A new Xvfb with a screen of that size on a free display number.
    explicit XServer(int width = 1280, int height = 1024);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; } // ":N"
    // Options for a process that runs on this server.
    Process::Options on_screen(const std::filesystem::path& dir) const;

    // The window named npp-mnemo, once it is mapped; 0 when none shows within the time.
    unsigned long find_window(milliseconds timeout) const;
    // Types keys (xdotool key names) into the window, one after another.
    void type(unsigned long window, const std::vector<std::string>& keys) const;
    // Moves the pointer to x, y of the window, as a person's mouse does.
    void point(unsigned long window, int x, int y) const;
    // Clicks the left button there.
    void click(unsigned long window, int x, int y) const;
    // Moves the window to the top left of the screen and gives it a new size.
    void resize(unsigned long window, int width, int height) const;
    // The window's title (_NET_WM_NAME, UTF-8); empty when it has none.
    std::string title(unsigned long window) const;
    // Waits for the window's title to be `text`, woken by each change of its properties; false
    // when it is not within the time.
    bool wait_for_title(unsigned long window, const std::string& text, milliseconds timeout) const;
    // What the window shows; an empty picture when it can't be captured.
    testing_support::Picture capture(unsigned long window) const;
    // The window's size, {0, 0} when there is no such window.
    std::pair<int, int> size(unsigned long window) const;
    // Waits for the window's size to be wh, woken by each change of its configuration; the size
    // it last had, which is not wh when it does not come to that within the time.
    std::pair<int, int> wait_for_size(unsigned long window, std::pair<int, int> wh,
                                      milliseconds timeout) const;
    // Where the window's top left corner is on the screen.
    std::pair<int, int> position(unsigned long window) const;
    // The window's icon (_NET_WM_ICON): each picture's width and height, then its pixels as
    // 0xAARRGGBB, row by row; empty when it has none.
    std::vector<std::uint32_t> icon(unsigned long window) const;
    // Says that the desktop's work area, the screen less its panels, is this rectangle: as a
    // window manager does, on the root window's _NET_WORKAREA.
    void set_work_area(int x, int y, int width, int height) const;
    // Gives the window a new size, without waiting for it to take it.
    void request_size(unsigned long window, int width, int height) const;
    // What another program may do to the window: destroy it (XDestroyWindow, as xdotool
    // windowclose does), or close its program's connection (XKillClient, as xkill does).
    void destroy(unsigned long window) const;
    void kill_client(unsigned long window) const;
    // Asks the window to close: WM_DELETE_WINDOW, which a window manager sends for its close
    // button (Xvfb has no window manager).
    void close(unsigned long window) const;
    // Covers the window with a white one of its size, as another program's window would, and
    // takes that away again: the window is uncovered (exposed).
    void cover(unsigned long window) const;

  private:
    void add_cyrillic_keys() const;
    // Runs an X tool to its end; its standard output.
    std::string run(const std::vector<std::string>& argv) const;

    std::string display_;
    pid_t server_ = -1;
};

} // namespace window_testing
