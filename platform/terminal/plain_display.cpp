// The plain display: what the screen says written as lines on standard output, nothing else
// sent, and its one wait asleep in ppoll between the keys and the next look at the screen; a
// line too when a pause begins and ends, and as each stretch of the flows starts. On a
// terminal its keys are read raw through the terminal display's reader; from anything else a
// line's characters are keys, and an empty line is Enter.
#include "terminal/plain_display.h"

#include "cp866.h"
#include "live/live_clock.h"
#include "live/live_wait.h"
#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "process/ending.h"
#include "process/exit_status.h"
#include "process/host_terminal.h"
#include "process/report.h"
#include "process/signal_watch.h"
#include "process/write_all.h"
#include "terminal/keys.h"
#include "terminal/plain_screen.h"
#include "terminal/stretch_lines.h"
#include "video/flow_stretch.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {
namespace {

constexpr std::string_view lines_notice =
    "Клавіші читаються рядками: знаки рядка — клавіші (H — вгору, P — вниз), порожній рядок — "
    "Enter.";

// The pause's beginning and end, told as they come: the run is still there, and then it goes
// on (a screen reader says nothing else meanwhile, and the key that ends the pause changes
// nothing on the screen).
constexpr std::string_view paused_line = "paused: any key goes on";
constexpr std::string_view going_on_line = "going on";

class PlainDisplay final : public live::LiveDisplay {
  public:
    PlainDisplay()
        : LiveDisplay(false), stretches_(stretch_lines::messages_language(
                                  [](const char* name) { return std::getenv(name); })) {
        flow_stretch::watch();
    }

    bool detect() override { return true; }

    void open() override {
        if (open_) return;
        open_ = true;
        raw_ = host_terminal::take_keys_raw();
        if (!raw_) say({std::string(lines_notice)});
    }

    bool is_open() const override { return open_; }

    void finish() override {
        if (open_) host_terminal::restore_as_found();
    }

  private:
    void take_events() override {
        for (;;) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (input_over_ || ::poll(&in, 1, 0) != 1) break;
            read_input();
        }
        if (keys_.pending_until() <= now()) handle(keys_.settle(now()));
        // The pause begins and ends at a key, taken just now.
        if (keyboard::paused() != paused_) {
            paused_ = !paused_;
            say({std::string(paused_ ? paused_line : going_on_line)});
        }
    }

    void read_input() {
        char bytes[terminal_keys::read_size];
        ssize_t n;
        do n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        while (n < 0 && errno == EINTR);
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) {
            // A terminal gone ends the run as its hangup does.
            if (raw_) ending::end_run(128 + SIGHUP);
            input_over_ = true;
            return;
        }
        const std::string_view got(bytes, static_cast<std::size_t>(n));
        if (raw_)
            handle(keys_.take(got, now()));
        else
            take_lines(got);
    }

    void take_lines(std::string_view bytes) {
        for (const char b : bytes) {
            if (b != '\n') {
                if (b != '\r') line_ += b;
                continue;
            }
            if (line_.empty()) keyboard::press(key_codes::enter);
            for (std::size_t i = 0; i < line_.size();) {
                const int code = cp866::typed_code(cp866::next_utf8(line_, i));
                if (code > 0) keyboard::press({code, false});
            }
            line_.clear();
        }
    }

    void handle(const terminal_keys::Read& read) {
        for (const keyboard::Key& key : read.keys) keyboard::press(key);
        if (read.interrupt && !signal_watch::ignored(SIGINT)) {
            ::kill(::getpid(), SIGINT);
            for (;;) ::pause(); // the signal thread ends the process
        }
        if (read.stop) host_terminal::stop_for_the_shell();
    }

    void sleep(std::int64_t deadline, std::int64_t present_at) override {
        // The lines are over and the program waits for a key, the screen told: none can come,
        // and the run ends as closing the window would end it.
        if (input_over_ && deadline == INT64_MAX) ending::end_run(exit_status::normal);
        deadline = std::min({deadline, present_at, keys_.pending_until()});
        pollfd in{input_over_ ? -1 : STDIN_FILENO, POLLIN, 0};
        live_clock::poll_until(&in, 1, deadline, now());
    }

    void present(std::int64_t t) override {
        presenter_.present(t);
        std::vector<std::string> lines = teller_.look(pc::machine.video, pc::machine.graphics);
        if (std::string caption = stretches_.look(flow_stretch::under_way()); !caption.empty())
            lines.push_back(std::move(caption));
        say(lines);
    }

    static void say(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& line : lines) out.append(line).append("\n");
        if (out.empty()) return;
        const int failed = write_all::to(STDOUT_FILENO, out.data(), out.size());
        if (failed == 0) return;
        report::warn("cannot write the screen's words: %s", std::strerror(failed));
        ending::end_run(exit_status::failed_start);
    }

    bool open_ = false;
    bool raw_ = false;        // the keys come raw from a terminal; else as lines
    bool input_over_ = false; // the lines have ended
    bool paused_ = false;     // the pause told, its end not yet
    std::string line_;        // the line being typed
    terminal_keys::Reader keys_{std::getenv("TERM")};
    plain_screen::Teller teller_;
    stretch_lines::Teller stretches_;
};

} // namespace

bool terminal_is_plain() {
    const char* term = std::getenv("TERM");
    return term && std::string_view(term) == "dumb";
}

std::unique_ptr<Display> make_plain_display() {
    return std::make_unique<PlainDisplay>();
}

} // namespace host
