// Xvfb, the programs started on it, and the X tools the tests use to type, look and close.
#include "x_session.h"

#include "support/background.h"
#include "support/child.h"
#include "support/run.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sstream>
#include <stdexcept>

// Starts programs as child processes with their output in files, and runs a virtual X server for
// them to show their windows on. The server's display number comes back through a pipe, and the
// spare keys are bound before the constructor returns. Later calls either run a command line tool
// through run() and take its output, or open a short Xlib connection of their own, so none is kept
// between calls. Waiting is done by repeated looks through eventually(), or by watch(), which
// sleeps until the window has an event. A process's exit status is stored once it is reaped, and
// from then on its number is not used again.
extern char** environ;

namespace window_testing {
namespace {

// The paths are macros set when this is compiled; missing_tools() counts an empty one as a missing
// tool.
const std::string xvfb = XVFB_PROGRAM;
const std::string xdotool = XDOTOOL_PROGRAM;
const std::string import = IMPORT_PROGRAM;

// Copies this process's environment without the names that the options set or unset, then appends
// the set entries, so a replaced variable does not appear twice.
std::vector<std::string> environment_with(const Process::Options& options) {
    std::vector<std::string> env;
    // Compares names alone, as the lists hold both forms: the entry "DISPLAY=:0" gives "DISPLAY",
    // which matches "DISPLAY" to unset as well as "DISPLAY=:7" to set.
    const auto replaced = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('='));
        const auto same = [&](const std::string& other) {
            return other == name || other.substr(0, other.find('=')) == name;
        };
        return std::any_of(options.unset_environment.begin(), options.unset_environment.end(),
                           same) ||
               std::any_of(options.set_environment.begin(), options.set_environment.end(), same);
    };
    // Nor a word of the suppressions used: standard error is the program's own.
    const std::string ours = "suppressions=" LSAN_SUPPRESSIONS ":print_suppressions=0";
    std::string lsan = "LSAN_OPTIONS=" + ours;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Options already in the environment are kept, with ours joined on after a colon. This
        // test comes before replaced(), so unsetting the variable in the options does not drop
        // them.
        if (entry.rfind("LSAN_OPTIONS=", 0) == 0)
            lsan = entry + ":" + ours;
        else if (!replaced(entry))
            env.push_back(entry);
    }
    env.insert(env.end(), options.set_environment.begin(), options.set_environment.end());
    env.push_back(lsan); // leak checks, when built with them, leave out the system's libraries
    return env;
}

int started = 0; // processes started, for the names of their output files

int open_or_throw(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    return fd;
}

} // namespace

// The first process writes to stdout-1 and stderr-1. The counter goes up in out_'s initializer and
// err_ reads the same value, so out_ must be declared before err_ in the class. With a pty neither
// file is opened here and the three descriptors stay -1.
Process::Process(const std::vector<std::string>& argv, const Options& options)
    : out_((options.output_dir.empty() ? options.dir : options.output_dir) /
           ("stdout-" + std::to_string(++started))),
      err_((options.output_dir.empty() ? options.dir : options.output_dir) /
           ("stderr-" + std::to_string(started))) {
    int in_pipe[2] = {-1, -1};
    int in_fd = -1, out_fd = -1, err_fd = -1;
    if (!options.pty) {
        if (options.input.empty()) {
            in_fd = open_or_throw("/dev/null", O_RDONLY);
        } else {
            // O_CLOEXEC keeps the write end out of the started program. If it held that end
            // itself, it would never see the end of its own input.
            if (pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
            in_fd = in_pipe[0];
        }
        out_fd = open_or_throw(out_, O_WRONLY | O_CREAT | O_TRUNC);
        err_fd = open_or_throw(err_, O_WRONLY | O_CREAT | O_TRUNC);
    }
    // Closes this process's copies of the streams, which it needs neither after a start nor after
    // a failed one.
    const auto close_streams = [&] {
        if (!options.pty) {
            ::close(in_fd);
            ::close(out_fd);
            ::close(err_fd);
        }
    };
    try {
        const testing_support::Child child =
            testing_support::start_child({.argv = argv,
                                          .dir = options.dir,
                                          .in = in_fd,
                                          .out = out_fd,
                                          .err = err_fd,
                                          .closed = options.closed,
                                          .environment = environment_with(options),
                                          .pty = options.pty});
        pid_ = child.pid;
        terminal_ = child.terminal;
        modes_ = child.modes;
    } catch (...) {
        close_streams();
        throw;
    }
    close_streams();
    if (in_pipe[1] >= 0) {
        // Small enough for the pipe's buffer: written at once, then the end of input.
        const ssize_t n = ::write(in_pipe[1], options.input.data(), options.input.size());
        (void)n;
        ::close(in_pipe[1]);
    }
}

Process::~Process() {
    // A process not yet reaped is killed with a signal it cannot catch, then reaped here so that
    // no zombie stays behind.
    if (!status_) {
        ::kill(pid_, SIGKILL);
        wait(milliseconds(5000));
    }
    if (terminal_ >= 0) ::close(terminal_);
}

// Gives the exit status, or nothing if the process still runs at the timeout; it may then be
// called again. Once the status is known, later calls return it at once.
std::optional<int> Process::wait(milliseconds timeout) {
    testing_support::eventually(
        [&] {
            if (status_) return true;
            int ws = 0;
            // With WNOHANG the result is 0 while the process runs, which leads to another look. An
            // error other than EINTR, such as no such child, ends the waiting with no status.
            const pid_t r = ::waitpid(pid_, &ws, WNOHANG);
            if (r == pid_) status_ = testing_support::status_of(ws);
            // Tests whether status_ has a value, not what it is, so an exit status of 0 ends the
            // wait too.
            return status_ || (r < 0 && errno != EINTR);
        },
        timeout);
    return status_;
}

// Once the process is reaped its number may be another's: nothing is sent then.
void Process::signal(int sig) const {
    if (!status_) ::kill(pid_, sig);
}

// Reads the file anew at each call, so while the program runs this may be just the first part of
// its output.
std::string Process::out() const {
    return testing_support::read_file(out_);
}

std::string Process::err() const {
    return testing_support::read_file(err_);
}

// Empty when the three tools can be run; otherwise the names of those that cannot, such as "Xvfb,
// xdotool".
std::string XServer::missing_tools() {
    const std::pair<const char*, const std::string*> tools[] = {
        {"Xvfb", &xvfb}, {"xdotool", &xdotool}, {"ImageMagick's import", &import}};
    std::string missing;
    for (const auto& [name, path] : tools)
        if (path->empty() || ::access(path->c_str(), X_OK) != 0)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    return missing;
}

XServer::XServer(int width, int height) {
    // Xvfb picks a free display number itself and writes it to the descriptor given.
    int number_pipe[2];
    // Made without O_CLOEXEC, unlike the other pipes here, because Xvfb must inherit the write
    // end: its number is passed as the argument of -displayfd.
    if (pipe(number_pipe) != 0) throw std::runtime_error("pipe failed");
    const int quiet = open_or_throw("/dev/null", O_WRONLY);
    // With -noreset the server keeps its properties and key map when the last client leaves. The
    // calls below depend on it, since they connect and disconnect one after another.
    const std::vector<std::string> args = {
        xvfb,        "-displayfd", std::to_string(number_pipe[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    try {
        server_ = testing_support::start_child(
                      {.argv = args, .out = quiet, .err = quiet, .closed = {number_pipe[0]}})
                      .pid;
    } catch (...) {
        ::close(quiet);
        ::close(number_pipe[0]);
        ::close(number_pipe[1]);
        throw;
    }
    ::close(quiet);
    ::close(number_pipe[1]);
    // This process's write end is closed by now, so if Xvfb dies, read() gives the end of the pipe
    // at once instead of a long wait.
    std::string number;
    pollfd p{number_pipe[0], POLLIN, 0};
    char c = 0;
    // Takes one byte at a time up to the newline, with up to 20 seconds for each. "99\n" gives the
    // number "99" and the display ":99".
    while (::poll(&p, 1, 20000) == 1 && ::read(number_pipe[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(number_pipe[0]);
    if (number.empty()) {
        ::kill(server_, SIGKILL);
        ::waitpid(server_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;
    add_cyrillic_keys();
}

// xdotool types a keysym that no key of the keyboard map gives by binding a spare key to it
// for the moment; a client that reads that key before the new map reaches it reads the old
// one, and the key is lost. The Cyrillic and Ukrainian letters the tests type get keys of
// their own instead, with the capital on the shift level.
void XServer::add_cyrillic_keys() const {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) throw std::runtime_error("cannot reach " + display_);
    const KeySym letters[][2] = {
        {XK_Cyrillic_zhe, XK_Cyrillic_ZHE}, {XK_Cyrillic_ya, XK_Cyrillic_YA},
        {XK_Ukrainian_yi, XK_Ukrainian_YI}, {XK_Ukrainian_ie, XK_Ukrainian_IE},
        {XK_Ukrainian_i, XK_Ukrainian_I},
    };
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(d, &min, &max);
    // One flat array with per keysyms for each key code. With min 8 and per 7, the keysyms of code
    // 10 start at index 14.
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min), max - min + 1, &per);
    std::size_t next = 0;
    for (int code = min; code <= max && next < std::size(letters); ++code) {
        const KeySym* syms =
            &map[static_cast<std::size_t>(code - min) * static_cast<std::size_t>(per)];
        // A key with a keysym on any level is in use and stays as it is.
        if (std::any_of(syms, syms + per, [](KeySym k) { return k != NoSymbol; })) continue;
        // Index 0 is the plain level and index 1 the one with shift.
        KeySym both[2] = {letters[next][0], letters[next][1]};
        XChangeKeyboardMapping(d, code, 2, both, 1);
        ++next;
    }
    XFree(map);
    // Waits until the server has taken the new map, so that programs started afterwards find the
    // letters there.
    XSync(d, False);
    XCloseDisplay(d);
    // Tested after the connection is closed, so the throw does not leave it open. next is the
    // number of letters that found a key.
    if (next < std::size(letters)) throw std::runtime_error("no spare keys on " + display_);
}

// SIGTERM lets Xvfb remove its own socket and lock file. The wait that follows has no time limit.
XServer::~XServer() {
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
}

// Besides pointing DISPLAY at this server, takes out the two variables that could lead a program
// to a Wayland session or to another SDL video driver.
Process::Options XServer::on_screen(const std::filesystem::path& dir) const {
    Process::Options o;
    o.dir = dir;
    o.set_environment = {"DISPLAY=" + display_};
    o.unset_environment = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    return o;
}

// Returns what the command wrote to standard output. Its exit status is not looked at, so to the
// caller a failure shows only in the text, while its error messages go to the test's own standard
// error.
std::string XServer::run(const std::vector<std::string>& argv) const {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid =
        testing_support::start_child({.argv = argv,
                                      .out = out[1],
                                      .err = STDERR_FILENO,
                                      .environment = environment_with(on_screen("."))})
            .pid;
    ::close(out[1]);
    std::string text;
    {
        char buffer[65536];
        ssize_t n;
        // Reads to the end before waiting for the exit: a command with more output than the pipe
        // holds would block on its write and never finish. An interrupted read is tried again.
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        ::waitpid(pid, nullptr, 0);
    }
    ::close(out[0]);
    return text;
}

unsigned long XServer::find_window(milliseconds timeout) const {
    std::string ids;
    testing_support::eventually(
        [&] {
            return !(ids = run({xdotool, "search", "--onlyvisible", "--name", "^npp-mnemo$"}))
                        .empty();
        },
        timeout);
    // The tool prints one number a line and stoul stops at the first newline, so
    // "4194307\n4194310\n" gives 4194307. Zero means that no such window was seen in time.
    return ids.empty() ? 0 : std::stoul(ids);
}

void XServer::type(unsigned long window, const std::vector<std::string>& keys) const {
    // Without a window manager the focus stays where it is put.
    run({xdotool, "windowfocus", "--sync", std::to_string(window)});
    std::vector<std::string> args = {xdotool, "key"};
    args.insert(args.end(), keys.begin(), keys.end());
    run(args);
}

// The coordinates count from the window's top left corner. With --sync the tool waits until the
// pointer has moved, so what follows finds it there.
void XServer::point(unsigned long window, int x, int y) const {
    run({xdotool, "mousemove", "--sync", "--window", std::to_string(window), std::to_string(x),
         std::to_string(y)});
}

// The click itself names no place and falls wherever the pointer is, so the move must come first.
void XServer::click(unsigned long window, int x, int y) const {
    point(window, x, y);
    run({xdotool, "click", "1"});
}

void XServer::resize(unsigned long window, int width, int height) const {
    // To the top left first, so that all of it stays on the screen to be captured.
    run({xdotool, "windowmove", "--sync", std::to_string(window), "0", "0"});
    run({xdotool, "windowsize", "--sync", std::to_string(window), std::to_string(width),
         std::to_string(height)});
}

// Gives an empty picture if the output is not a whole image of the expected form, as when the
// window is gone.
testing_support::Picture XServer::capture(unsigned long window) const {
    // A binary PPM: "P6", width, height, 255, one white space, then RGB bytes.
    const std::string ppm =
        run({import, "-window", std::to_string(window), "-depth", "8", "ppm:-"});
    std::istringstream in(ppm);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    testing_support::Picture p;
    // After the last number the position is just behind "255", and one more skips the single white
    // space. For "P6\n2 1\n255\n" that is 10 + 1, so the pixels start at 11. Skipping white space
    // in general could swallow pixel bytes that look like it.
    const auto start = static_cast<std::size_t>(in.tellg()) + 1;
    if (magic != "P6" || max != 255 || w <= 0 || h <= 0 ||
        ppm.size() < start + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3)
        return p;
    p.width = w;
    p.height = h;
    p.rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const auto* bytes = reinterpret_cast<const unsigned char*>(ppm.data() + start);
    // Packs each pixel as 0xRRGGBB: the bytes 12, 34 and 56 in hex become 0x123456.
    for (std::size_t i = 0; i < p.rgb.size(); ++i)
        p.rgb[i] = std::uint32_t{bytes[i * 3]} << 16 | std::uint32_t{bytes[i * 3 + 1]} << 8 |
                   bytes[i * 3 + 2];
    return p;
}

std::string XServer::title(unsigned long window) const {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) throw std::runtime_error("cannot reach " + display_);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length is in 32-bit units, so up to 4096 bytes of the title are read. A property that is
    // absent or of another type leaves the text empty.
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &items, &left,
                           &data) == Success &&
        data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    XCloseDisplay(d);
    return text;
}

namespace {

// Runs f on a connection of its own to the display, then closes it, which flushes what f asked.
template <class F> void with_display(const std::string& name, F f) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) throw std::runtime_error("cannot reach " + name);
    f(d);
    XCloseDisplay(d);
}

// Errors about a window that is gone are what these tests expect: not the end of the test.
int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

// Looks at the window on a connection of its own until done() says so, woken by each event of
// the mask on it; false when that does not come before the end.
template <class Done>
bool watch(const std::string& display, unsigned long window, long mask,
           std::chrono::steady_clock::time_point end, Done done) {
    bool seen = false;
    with_display(display, [&](Display* d) {
        // Xlib's default handler would end the whole process at such an error. The handler belongs
        // to the process, not to this connection, so the earlier one is put back below.
        const XErrorHandler earlier = XSetErrorHandler(ignore_errors);
        // Watched before the first look, so that no change comes between the two unseen.
        XSelectInput(d, window, mask);
        XSync(d, False);
        seen = done(d);
        while (!seen) {
            const auto left =
                std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            // XPending comes first, since events may already have been read into Xlib's queue by
            // the requests in done(), where poll() on the socket would not see them. The time left
            // is tested before the call because a negative timeout would make poll() wait forever.
            if (!XPending(d) &&
                (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0))
                break;
            // Empties the queue before the next look: what the events say is not used, and one
            // look covers however many came.
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
            }
            seen = done(d);
        }
        XSetErrorHandler(earlier);
    });
    return seen;
}

} // namespace

bool XServer::wait_for_title(unsigned long window, const std::string& text,
                             milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // title() opens a second connection, and the handler that watch() has set covers its errors
    // too. A window that is gone then has an empty title rather than ending the test.
    return watch(display_, window, PropertyChangeMask, end,
                 [&](Display*) { return title(window) == text; });
}

// Gives 0 by 0 for a window that is gone. The request waits for its reply, so an error arrives
// while ignore_errors is still set.
std::pair<int, int> XServer::size(unsigned long window) const {
    std::pair<int, int> wh{0, 0};
    with_display(display_, [&](Display* d) {
        const XErrorHandler earlier = XSetErrorHandler(ignore_errors);
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, window, &a)) wh = {a.width, a.height};
        XSetErrorHandler(earlier);
    });
    return wh;
}

// Returns the size last seen, which equals the one asked for on success. After a timeout it shows
// what the window had instead, with 0 by 0 if it was gone.
std::pair<int, int> XServer::wait_for_size(unsigned long window, std::pair<int, int> wh,
                                           milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::pair<int, int> seen{0, 0};
    watch(display_, window, StructureNotifyMask, end, [&](Display* d) {
        XWindowAttributes a{};
        seen = XGetWindowAttributes(d, window, &a) ? std::pair{a.width, a.height} : std::pair{0, 0};
        return seen == wh;
    });
    return seen;
}

// Translates the window's own corner to the root window, so the result is its place on the screen
// even when it lies inside another window.
std::pair<int, int> XServer::position(unsigned long window) const {
    std::pair<int, int> xy{0, 0};
    with_display(display_, [&](Display* d) {
        ::Window child = 0;
        XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &xy.first, &xy.second, &child);
    });
    return xy;
}

// The values are in the property's order: for each image its width, its height, then its pixels as
// ARGB. Without the property the list is empty.
std::vector<std::uint32_t> XServer::icon(unsigned long window) const {
    std::vector<std::uint32_t> values;
    with_display(display_, [&](Display* d) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_ICON", False), 0, 1L << 20, False,
                               XA_CARDINAL, &type, &format, &items, &left, &data) == Success &&
            data && format == 32) {
            // Xlib gives 32-bit items as longs.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            // The cast keeps the low 32 bits, as a 64-bit long may carry a copied sign above them:
            // 0xFFFFFFFFFF102030 becomes 0xFF102030.
            for (unsigned long k = 0; k < items; ++k)
                values.push_back(static_cast<std::uint32_t>(longs[k]));
        }
        if (data) XFree(data);
    });
    return values;
}

// Unlike resize(), does not move the window first or wait for the new size; wait_for_size() can
// follow it.
void XServer::request_size(unsigned long window, int width, int height) const {
    with_display(display_, [&](Display* d) {
        XResizeWindow(d, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    });
}

// Puts on the root window the property by which a window manager tells programs what part of the
// screen is free for windows.
void XServer::set_work_area(int x, int y, int width, int height) const {
    with_display(display_, [&](Display* d) {
        // Xlib takes 32-bit items as longs. The property outlives this connection, the last
        // client: the server is one that never resets.
        const long area[] = {x, y, width, height};
        XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(area), 4);
    });
}

// Takes away the window alone: the program that made it stays connected and can learn of the loss
// from an event.
void XServer::destroy(unsigned long window) const {
    with_display(display_, [&](Display* d) { XDestroyWindow(d, window); });
}

// Puts a window of the same size and place over this one for a moment. Its removal uncovers the
// pixels below, which makes the server ask the program to paint them again.
void XServer::cover(unsigned long window) const {
    with_display(display_, [&](Display* d) {
        XWindowAttributes shown{};
        XGetWindowAttributes(d, window, &shown);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        XSetWindowAttributes white{};
        // A window manager, if there is one, then leaves the window alone and does not move or
        // frame it.
        white.override_redirect = True;
        white.background_pixel = WhitePixel(d, DefaultScreen(d));
        const ::Window over =
            XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(shown.width),
                          static_cast<unsigned>(shown.height), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &white);
        XMapRaised(d, over);
        XSync(d, False); // mapped and painted white over the window
        XDestroyWindow(d, over);
        XSync(d, False);
    });
}

// Makes the server drop the whole connection of the program that made the window, where destroy()
// removes one window and close() just asks.
void XServer::kill_client(unsigned long window) const {
    with_display(display_, [&](Display* d) { XKillClient(d, window); });
}

// Sends the message a window manager sends when the user closes a window. The program decides what
// to do, so the window may still be there on return.
void XServer::close(unsigned long window) const {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) throw std::runtime_error("cannot reach " + display_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it has selected.
    XSendEvent(d, window, False, NoEventMask, &e);
    XCloseDisplay(d); // flushes the message
}

} // namespace window_testing
