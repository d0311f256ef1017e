// The native start: the command line, the choice of display, and the program's standard output
// handed to the console. The page has a start of its own (page/page_start.cpp).
#include "headless/headless_display.h"
#include "headless/script.h"
#include "pc/console.h"
#include "pc/display.h"
#include "pc/timer.h"
#include "platform.h"
#include "process/data_dir.h"
#include "process/ending.h"
#include "process/report.h"
#include "recording/recorder.h"
#include "recording/recording_display.h"
#include "start/options.h"
#include "terminal/plain_display.h"
#include "terminal/terminal_display.h"
#include "window/sdl_display.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {
namespace {

// The display's goodbye, the last step of a run that ends but by a signal.
void finish_display() {
    std::fflush(stdout);
    display().finish();
}

// A standard stream that whoever started us closed would be the next descriptor opened: the
// X connection, say, which the diagnostics on standard error would then corrupt. /dev/null
// takes its place, opened the other way round, so that the stream stays what a closed one is:
// a write to standard output still fails with "Bad file descriptor", and is reported so.
void keep_standard_streams_open() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

[[noreturn]] void bad_usage(const std::string& message) {
    report::fail(exit_status::bad_option, "%s\n(npp-mnemo --help lists the options)",
                 message.c_str());
}

// The recording's captions, as the command line asked for them.
std::optional<caption_band::Language> captions(options::Options::Captions asked) {
    using Captions = options::Options::Captions;
    if (asked == Captions::none) return std::nullopt;
    return asked == Captions::en ? caption_band::Language::en : caption_band::Language::uk;
}

} // namespace

} // namespace host

void hostinit(int argc, char** argv) {
    using namespace host;
    keep_standard_streams_open();
    ending::start();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const options::Parsed parsed_line = options::parse(args);
    if (!parsed_line.error.empty()) bad_usage(parsed_line.error);
    const options::Options& given = parsed_line.options;
    if (given.action == options::Options::Action::help) {
        std::fputs(options::help(data_dir::installed().string()).c_str(), stdout);
        ending::end_run(exit_status::normal);
    }
    if (given.action == options::Options::Action::version) {
        std::puts("npp-mnemo " NPP_VERSION);
        ending::end_run(exit_status::normal);
    }
    // A pass recorded alone: the title page left at once, the diagram started from the menu,
    // and a key typed during the pass so that the menu comes after it, where the recording and
    // the run end.
    const bool headless = given.headless || given.record_pass, record_once = given.record_once;
    const std::string keys = given.record_pass ? "x enter wait:100 space" : given.keys;
    const std::optional<std::string>& record = given.record;
    const std::optional<std::filesystem::path> data = given.data;
    const WindowOptions window{given.scale, given.fullscreen, given.quick, given.save_to_pictures};
    timer::keys_cut_delays(given.quick);

    script::Parsed parsed = script::parse(keys);
    if (!parsed.error.empty()) bad_usage(parsed.error);
    // The program reads its files by bare name; the files asked for belong where the run began.
    if (std::string error; !data_dir::enter(data, error)) bad_usage(error);
    for (script::Token& t : parsed.tokens)
        if (!t.path.empty()) t.path = data_dir::from_start(t.path);

    // The recording's file is made now, so that a place that takes none stops the run before
    // it starts.
    std::unique_ptr<recorder::Recorder> recording;
    if (record) {
        const std::string path = data_dir::from_start(*record);
        std::string error = data_dir::unreachable(path);
        if (!error.empty())
            error = path + ": " + error;
        else
            recording = recorder::Recorder::open(
                {path, !record_once, given.record_scale,
                 given.record_pass ? 0 : frame_clock::hold_cs,
                 given.record_mp4 ? recorder::Options::Format::mp4 : recorder::Options::Format::gif,
                 captions(given.captions)},
                error);
        if (!recording)
            report::fail(exit_status::bad_option, "cannot record the run: %s", error.c_str());
    }

    // The terminal when asked for, or when no graphical display is named, nothing asks for the
    // window, and the run has a terminal to show in; told in plain lines where asked for, or
    // where the terminal takes no escape sequence.
    const bool in_terminal =
        !headless && (given.terminal || given.plain ||
                      (!given.scale && !given.fullscreen && terminal_is_the_display()));
    const bool plain = in_terminal && (given.plain || terminal_is_plain());
    std::unique_ptr<Display> shown = headless      ? make_headless_display(std::move(parsed.tokens))
                                     : plain       ? make_plain_display()
                                     : in_terminal ? make_terminal_display()
                                                   : make_window_display(window);
    if (recording)
        shown = make_recording_display(std::move(shown), std::move(recording), !headless,
                                       given.record_pass);
    use_display(std::move(shown));
    console::catch_standard_output();
    ending::at_end(finish_display);
}
