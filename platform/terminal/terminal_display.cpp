// The display in a terminal: its modes taken and given back on every way out, its size
// followed, its keys read through libtermkey, the text pages sent as cells and the graphics
// screen as the painter draws it, a pause told in the title and beside the screen, written as
// the link takes them, and the one wait, asleep in ppoll between the terminal's bytes, a
// resize, room on the link, and the next present or delay's end.
#include "terminal/terminal_display.h"

#include "live/live_clock.h"
#include "live/live_wait.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "process/ending.h"
#include "process/host_terminal.h"
#include "process/report.h"
#include "process/signal_watch.h"
#include "process/write_all.h"
#include "terminal/graphics_painter.h"
#include "terminal/graphics_pen.h"
#include "terminal/keys.h"
#include "terminal/pause_notice.h"
#include "terminal/terminal_title.h"
#include "terminal/terminfo_entry.h"
#include "terminal/text_screen.h"
#include "video/presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

namespace host {
namespace {

// How long the start waits for the terminal's answers to its queries; and how long after the
// queries an answer is still told from keys, however a slow link cuts it.
constexpr std::int64_t answer_wait_us = 200'000;
constexpr std::int64_t late_answer_us = 3'000'000;

// The terminal as the program found it: the main screen again, the colours, autowrap and the
// cursor as they are by default. CAN first: it cuts short a sequence that a signal interrupted.
constexpr char goodbye[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// The alternate screen, cleared, without autowrap (the bottom right cell written scrolls
// nothing), the cursor hidden until the page shows it.
constexpr char hello[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";

// What goes to the terminal, written as the link takes it: a write never waits, so that the
// program's clock never waits for a slow link. A present goes out whole before the next one
// is made (the screen's changes gather meanwhile), so the queue holds one present at most, and
// a signal ending the run finds what was cut and ends it. Never destroyed: the signal thread
// takes it while the process winds down; the lock is never held across a wait.
struct Output {
    std::timed_mutex lock;
    int fd = -1;          // the terminal opened anew, not blocking; -1: standard output as it is
    std::string queue;    // bytes sent, not yet taken by the link
    std::size_t done = 0; // of them, written
    bool slow = false;    // the link was once full: the kernel may hold bytes still on their way
};
Output& output() {
    static auto* out = new Output;
    return *out;
}

// The terminal on a description of its own, which does not block: standard output's is the
// shell's too, which must keep blocking.
int open_not_blocking() {
    for (const char* path :
         {"/proc/self/fd/1", static_cast<const char*>(::ttyname(STDOUT_FILENO))}) {
        if (!path) continue;
        const int fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 && ::isatty(fd)) return fd;
        if (fd >= 0) ::close(fd);
    }
    return -1;
}

// As much of the queue as the link takes now, under the lock: 0, or the errno of a failure.
int write_some(Output& out) {
    if (out.fd < 0) {
        const int failed =
            write_all::to(STDOUT_FILENO, out.queue.data() + out.done, out.queue.size() - out.done);
        out.queue.clear();
        out.done = 0;
        return failed;
    }
    while (out.done < out.queue.size()) {
        const ssize_t n = ::write(out.fd, out.queue.data() + out.done, out.queue.size() - out.done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            out.slow = true;
            return 0;
        }
        if (n <= 0) return n < 0 ? errno : EIO;
        out.done += static_cast<std::size_t>(n);
    }
    out.queue.clear();
    out.done = 0;
    return 0;
}

// The run is leaving the screen, under the lock: on a slow link what is still on its way is
// dropped, not waited for, and a sequence it cut is ended (CAN, and ST for a string: a sixel's
// or kitty's), before the goodbye. On a link that kept up, nothing.
void cut_short(Output& out) {
    if (!out.slow && out.queue.empty()) return;
    out.queue.clear();
    out.done = 0;
    if (out.fd >= 0) ::tcflush(out.fd, TCOFLUSH);
    [[maybe_unused]] const ssize_t n =
        ::write(out.fd >= 0 ? out.fd : STDOUT_FILENO, "\x18\x1b\\", 3);
}

// Written to by the handler of SIGWINCH, and on a continue after a stop: the wait wakes up to
// a new size, or to a screen the shell wrote on.
int resized_pipe[2] = {-1, -1};

void resized(int /*unused*/) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(resized_pipe[1], &byte, 1);
    errno = saved;
}

// The run ends as the signal would end it, on the signal thread, unless the run ignores it.
void end_as_by(int sig) {
    if (signal_watch::ignored(sig)) return;
    ::kill(::getpid(), sig);
    for (;;) ::pause(); // the signal thread ends the process
}

// The terminal is gone (hung up, closed): the run ends as the hangup that comes with it ends
// it, 129, whichever of the two is seen first.
[[noreturn]] void terminal_lost() {
    end_as_by(SIGHUP);
    ending::end_run(128 + SIGHUP); // SIGHUP ignored (nohup): the same status all the same
}

terminal_graphics::Terminal measured(terminal_graphics::Terminal t) {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        t.columns = size.ws_col;
        t.rows = size.ws_row;
        // A size in pixels is not kept from before: the font may have changed with it.
        terminal_graphics::take_cell_size(t, size.ws_xpixel / size.ws_col,
                                          size.ws_ypixel / size.ws_row);
    } else {
        // A terminal that tells no size: the page's own.
        t.columns = vga::columns;
        t.rows = vga::rows;
    }
    return t;
}

// The text pages go out as cells: the presenter draws no picture of them.
class TerminalDisplay final : public live::LiveDisplay {
  public:
    TerminalDisplay() : LiveDisplay(false), title_(title_of(std::getenv("TERM"))) {}

    bool detect() override {
        // A terminal opened the wrong way (0>/dev/tty) gives no keys or shows nothing: told
        // at once, as a wrong option is, not as a terminal lost once the screen is up.
        if ((::fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_WRONLY)
            report::fail(exit_status::bad_option, "standard input is open for writing only");
        if ((::fcntl(STDOUT_FILENO, F_GETFL) & O_ACCMODE) == O_RDONLY)
            report::fail(exit_status::bad_option, "standard output is open for reading only");
        if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) return true;
        report::warn("no terminal to show the screen in (standard %s is not one)",
                     ::isatty(STDIN_FILENO) ? "output" : "input");
        return false;
    }

    void open() override {
        if (open_) return;
        open_ = true;
        host_terminal::take_keys_raw();
        host_terminal::leave_screen_with(goodbye);
        ending::at_signal([] {
            // Never let go: the main thread writes no more. Held only for a write that does
            // not wait, the lock comes at once; the bound is for a terminal opened blocking.
            const bool held = output().lock.try_lock_for(std::chrono::milliseconds(500));
            if (held) cut_short(output());
            host_terminal::restore_as_found();
            return true;
        });
        continues_ = host_terminal::continued_so_far();
        output().fd = open_not_blocking();
        watch_resizes();
        terminal_ = measured(terminal_);
        std::string first = hello;
        if (terminal_.cell_width == 0) first += "\x1b[16t"; // the cell's size in pixels
        first += "\x1b[?2;1;0S"; // the largest sixel image (XTSMGRAPHICS)
        first += "\x1b[c";       // the primary device attributes
        send(first);
        keys_.expect_answers(now() + late_answer_us);
        read_answers();
        terminal_.kind = terminal_graphics::detect_kind(sixel_);
        terminal_.colours = terminal_graphics::detect_colours();
        text_ = std::make_unique<terminal_text::Screen>(terminal_.colours);
        painter_ = std::make_unique<terminal_graphics::Painter>(terminal_);
        // The pictures kept apart from the cells go too, on every way out, before the main
        // screen comes back; and while paused, the title as found. Never freed: the end's
        // restore writes them, on a signal.
        const std::string erase = painter_->erase();
        static const std::string* going = new std::string("\x18" + erase + (goodbye + 1));
        static const std::string* going_paused =
            new std::string("\x18" + title_.put_back() + erase + (goodbye + 1));
        farewells_[0] = going->c_str();
        farewells_[1] = going_paused->c_str();
        host_terminal::leave_screen_with(farewells_[keyboard::paused() ? 1 : 0]);
        presenter_.redraw_all();
    }

    bool is_open() const override { return open_; }

    void finish() override {
        if (!open_) return;
        const std::lock_guard<std::timed_mutex> hold(output().lock);
        cut_short(output());
        host_terminal::restore_as_found();
    }

  private:
    void watch_resizes() {
        if (::pipe2(resized_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        struct sigaction action {};
        action.sa_handler = resized;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGWINCH, &action, nullptr);
        host_terminal::tell_continues_to(resized_pipe[1]);
    }

    // The answers to the queries, read for a moment: keys typed meanwhile are kept.
    void read_answers() {
        const std::int64_t until = now() + answer_wait_us;
        while (!attributes_) {
            const std::int64_t left = until - now();
            if (left <= 0) break;
            pollfd in{STDIN_FILENO, POLLIN, 0};
            const timespec timeout{0, static_cast<long>(left) * 1000};
            if (::ppoll(&in, 1, &timeout, nullptr) == 1) read_terminal();
        }
    }

    void take_events() override {
        send({});
        if (resized_pipe[0] >= 0) {
            char drained[64];
            bool any = false;
            while (::read(resized_pipe[0], drained, sizeof drained) > 0) any = true;
            if (any) {
                resize(measured(terminal_));
                if (terminal_.cell_width == 0) send("\x1b[16t"); // asked again for the new size
            }
        }
        if (host_terminal::continued_so_far() != continues_) come_back();
        for (;;) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (::poll(&in, 1, 0) != 1) break;
            if (!(in.revents & POLLIN)) terminal_lost(); // hung up, or an error
            read_terminal();
        }
        if (keys_.pending_until() <= now()) handle(keys_.settle(now()));
        follow_pause();
    }

    static terminal_title::Title title_of(const char* term) {
        const std::string name = term ? term : "";
        return terminal_title::Title::of(name, !terminfo_entry::unread(name));
    }

    // The pause told where the person looks, as it begins and ends: in the title, and on a row
    // beside the program's screen (over its last row where the terminal has no other).
    void follow_pause() {
        if (!painter_) return;
        const bool paused = keyboard::paused();
        std::string out;
        if (paused != titled_) {
            titled_ = paused;
            out += paused ? title_.show(pause_notice::title) : title_.put_back();
            host_terminal::leave_screen_with(farewells_[paused ? 1 : 0]);
        }
        if (paused && !noticed_) {
            noticed_ = true;
            notice_ = pause_notice::place(shown_area(), terminal_.columns, terminal_.rows);
            if (notice_.over && !graphics_) text_->cover(notice_.row);
            out += pause_notice::show(notice_);
        } else if (!paused && noticed_) {
            noticed_ = false;
            out += notice_taken_off();
        }
        send(out);
    }

    // The cells the program's screen takes: the picture's, the page's, or all of the terminal
    // for the notice that it is too small.
    pause_notice::Area shown_area() const {
        if (graphics_) {
            const terminal_graphics::Placement& p = painter_->placement();
            return {p.row, p.rows, p.column, p.columns};
        }
        if (terminal_text::Screen::fits(terminal_.columns, terminal_.rows))
            return terminal_text::Screen::area(terminal_.columns, terminal_.rows);
        return {0, terminal_.rows, 0, terminal_.columns};
    }

    // The bytes that take the pause's notice off: spaces on a row of its own, in the colours
    // around the picture or the page; over the screen's last row, that row drawn again.
    std::string notice_taken_off() {
        if (!notice_.over) {
            std::string black;
            if (graphics_) {
                terminal_graphics::Pen pen(terminal_.colours);
                pen.set(-1, pen.black(), black);
            }
            return pause_notice::clear(notice_, black);
        }
        if (graphics_) return painter_->draw_row(notice_.row - painter_->placement().row);
        text_->give_back();
        notice_shown_ = false; // a terminal too small: its notice sent again
        presenter_.redraw_all();
        return {};
    }

    // Back from a stop: the shell had the terminal meanwhile, in its main screen.
    void come_back() {
        continues_ = host_terminal::continued_so_far();
        titled_ = false; // put back as found for the shell
        {
            const std::lock_guard<std::timed_mutex> hold(output().lock);
            cut_short(output());
        }
        send(hello);
        // Stopped while the start read the terminal's answers: nothing is drawn yet.
        if (painter_) redraw();
    }

    // One read of what the terminal sent; it is there (poll said so).
    void read_terminal() {
        char bytes[terminal_keys::read_size];
        ssize_t n;
        do n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        while (n < 0 && errno == EINTR);
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) terminal_lost();
        handle(keys_.take({bytes, static_cast<std::size_t>(n)}, now()));
    }

    void handle(const terminal_keys::Read& read) {
        for (const keyboard::Key& key : read.keys) keyboard::press(key);
        if (read.interrupt) end_as_by(SIGINT);
        // Ctrl+Z, as a terminal's programs take it: the shell gets the terminal until fg.
        if (read.stop) stop();
        attributes_ = attributes_ || read.attributes;
        terminal_graphics::Terminal t = terminal_;
        if (read.cell_width > 0 && t.cell_width == 0)
            terminal_graphics::take_cell_size(t, read.cell_width, read.cell_height);
        if (read.largest_width > 0) {
            t.largest_width = read.largest_width;
            t.largest_height = read.largest_height;
        }
        if (read.sixel && !sixel_) {
            sixel_ = true;
            if (painter_) t.kind = terminal_graphics::detect_kind(true);
        }
        resize(t);
    }

    void stop() {
        if (signal_watch::ignored(SIGTSTP)) return;
        {
            const std::lock_guard<std::timed_mutex> hold(output().lock);
            cut_short(output());
        }
        if (host_terminal::stop_for_the_shell()) come_back();
    }

    // The terminal's size, cells or kind changed: everything is sent anew.
    void resize(const terminal_graphics::Terminal& t) {
        if (t == terminal_) return;
        terminal_ = t;
        if (painter_) redraw();
    }

    // What the terminal shows is lost: the next present sends all.
    void redraw() {
        std::string out;
        lose(out);
        send(out);
        presenter_.redraw_all();
    }

    // Nothing of what was sent is on the terminal any more: out takes the painter's pictures
    // off it, and the next draw of either mode sends all.
    void lose(std::string& out) {
        out += painter_->erase();
        painter_->reset(terminal_);
        text_->forget();
        notice_shown_ = false;
        cleared_ = false;
        noticed_ = false;
    }

    void sleep(std::int64_t deadline, std::int64_t present_at) override {
        // A present still going out: the next waits for the link, the clock does not.
        const bool sending = busy();
        deadline = std::min({deadline, sending ? INT64_MAX : present_at, keys_.pending_until()});
        pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0},
                         {output().fd, static_cast<short>(sending ? POLLOUT : 0), 0},
                         {resized_pipe[0], POLLIN, 0}};
        live_clock::poll_until(fds, resized_pipe[0] >= 0 ? 3 : 2, deadline, now());
    }

    void present(std::int64_t t) override {
        // The link has not taken the last present yet: the screen's changes gather until it
        // has, and then the screen as it is then goes out.
        send({});
        if (busy()) return;
        const video::Presenter::Update& update = presenter_.present(t);
        const bool graphics = presenter_.shown_mode() == vga::Mode::graphics;
        std::string out;
        if (graphics != graphics_) {
            graphics_ = graphics;
            lose(out);
        }
        // Whether what goes out takes the pause's notice off: a draw that clears the screen,
        // or a picture's, which may cross it.
        bool notice_lost = false;
        if (graphics) {
            // The painter draws over a screen cleared, with the cursor out of sight.
            if (!cleared_) out += "\x1b[0m\x1b[?25l\x1b[2J";
            cleared_ = true;
            out += painter_->draw(update);
            notice_lost = !out.empty();
        } else if (!terminal_text::Screen::fits(terminal_.columns, terminal_.rows)) {
            notice_lost = !notice_shown_; // the notice that it is too small clears the screen
            if (!notice_shown_) out += text_->notice(terminal_.columns, terminal_.rows);
            notice_shown_ = true;
        } else {
            out += text_->draw(pc::machine.video, update, terminal_.columns, terminal_.rows);
            notice_lost = text_->cleared();
        }
        if (noticed_ && notice_lost) out += pause_notice::show(notice_);
        send(out);
        follow_pause();
    }

    static bool busy() {
        const std::lock_guard<std::timed_mutex> hold(output().lock);
        return !output().queue.empty();
    }

    // Queues bytes after those still going out, and writes what the link takes now.
    static void send(const std::string& bytes) {
        int failed = 0;
        {
            const std::lock_guard<std::timed_mutex> hold(output().lock);
            Output& out = output();
            if (bytes.empty() && out.queue.empty()) return;
            out.queue += bytes;
            failed = write_some(out);
        }
        // Let go of the lock first: the end of the run takes it.
        if (failed != 0) terminal_lost();
    }

    bool open_ = false;
    terminal_graphics::Terminal terminal_;
    bool attributes_ = false, sixel_ = false; // the terminal answered CSI c, and listed sixel
    terminal_keys::Reader keys_{std::getenv("TERM")};
    std::unique_ptr<terminal_text::Screen> text_;
    std::unique_ptr<terminal_graphics::Painter> painter_;
    bool graphics_ = false;     // the mode last presented
    bool notice_shown_ = false; // the terminal too small, and told so
    bool cleared_ = false;      // the terminal cleared for the painter
    unsigned continues_ = 0;    // continues after a stop, as last seen
    terminal_title::Title title_;
    // The bytes that put the terminal back as found, and the same while paused.
    std::array<const char*, 2> farewells_{goodbye, goodbye};
    bool titled_ = false;  // the title says the run is paused
    bool noticed_ = false; // the pause's notice is on the terminal, at notice_
    pause_notice::Place notice_;
};

bool unnamed(const char* variable) {
    const char* value = std::getenv(variable);
    return !value || !*value;
}

} // namespace

bool terminal_is_the_display() {
    return unnamed("DISPLAY") && unnamed("WAYLAND_DISPLAY") && ::isatty(STDIN_FILENO) &&
           ::isatty(STDOUT_FILENO);
}

std::unique_ptr<Display> make_terminal_display() {
    return std::make_unique<TerminalDisplay>();
}

} // namespace host
