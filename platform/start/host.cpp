// The port's start: the command line, the choice of display, and the program's standard output
// handed to the console.
#include "pc/console.h"
#include "pc/display.h"
#include "platform.h"

#ifdef __EMSCRIPTEN__
#include "page/web_display.h"
#else
#include "headless/headless_display.h"
#include "headless/script.h"
#include "process/data_dir.h"
#include "process/ending.h"
#include "recording/gif_recorder.h"
#include "recording/recording_display.h"
#include "window/sdl_display.h"
#endif

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace host {
namespace {

// The display's goodbye, the last step of a run that ends but by a signal.
void finish_display() {
    std::fflush(stdout);
    display().finish();
}

#ifndef __EMSCRIPTEN__
const char usage[] =
    "usage: npp-mnemo [--data DIR] [--scale N] [--fullscreen] [--record FILE [--record-once]]\n"
    "       npp-mnemo [--data DIR] --headless --keys LIST [--record FILE [--record-once]]\n"
    "       npp-mnemo --help | --version\n"
    "\n"
    "Shows the mnemonic diagram of a nuclear power plant with a water-cooled reactor, as the\n"
    "DOS program did on a VGA PC. It reads vga.drv, 191.bmp and 58.bmp from the directory\n"
    "given with --data, else from the current directory when vga.drv is there, else from\n"
    "the installed " NPP_DATA_DIR ".\n"
    "\n"
    "  --data DIR     read the program's files from DIR\n"
    "  --record FILE  record the run as an animated GIF, at the program's own pace\n"
    "  --record-once  make the recording play once (it loops for ever otherwise)\n"
    "\n"
    "Window options:\n"
    "  --scale N      show the 640 x 480 screen N times as large (default: as large as fits)\n"
    "  --fullscreen   start in full screen\n"
    "\n"
    "Headless options:\n"
    "  --headless     no window: a virtual screen and clock, keys typed from LIST\n"
    "  --keys LIST    tokens separated by blanks or commas:\n"
    "                   a key name, in any case: enter (return) esc (escape) tab\n"
    "                   backspace space up down left right home end pgup (pageup)\n"
    "                   pgdn (pagedown) ins (insert) del (delete) f1 ... f10\n"
    "                   or one printable character: type it (Ukrainian і, І as i, I)\n"
    "                   wait:MS     wait MS milliseconds of the program's time\n"
    "                   shot:PATH   save the screen as PNG\n"
    "                   dump:PATH   save the screen as text\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Keys:\n"
    "  title page     any key: the menu\n"
    "  menu           Up and Down (or H and P) move the selection, Enter starts the item,\n"
    "                 Esc ends the run\n"
    "  animation      any key ends it after the pass in hand, then reaches the menu\n"
    "  legend page    any key: back to the menu\n"
    "  window         Alt+Enter switches full screen, F12 saves a screenshot\n"
    "\n"
    "Exit status:\n"
    "  0     the run ended\n"
    "  1     graphics start-up failed, or standard output could not be written\n"
    "  2     a bad option\n"
    "  3     an output asked for (shot:, dump:) could not be written\n"
    "  130   ended by SIGINT (Ctrl+C), 143 by SIGTERM, 128 + N by another signal N\n";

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
    std::fprintf(stderr, "%s: %s\n(npp-mnemo --help lists the options)\n", program_name,
                 message.c_str());
    std::exit(2);
}
#endif

} // namespace

} // namespace host

#ifdef __EMSCRIPTEN__
// In a page there is no command line, and the program's files are in the page's own file
// system, in the directory it starts in: the page is the display.
void hostinit(int, char**) {
    using namespace host;
    use_display(make_web_display());
    console::catch_standard_output();
    std::atexit(finish_display);
}
#else
void hostinit(int argc, char** argv) {
    using namespace host;
    keep_standard_streams_open();
    ending::start();
    bool headless = false, keys_given = false, record_once = false;
    std::string keys;
    std::optional<std::string> record;
    std::optional<std::filesystem::path> data;
    WindowOptions window;
    std::vector<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // --scale=3 as well as --scale 3.
        std::optional<std::string> attached;
        if (const std::size_t eq = arg.find('=');
            arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            attached = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const std::string name = arg == "-h" ? "--help" : arg;
        const auto once = [&] {
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                bad_usage("option " + name + " given twice");
            seen.push_back(name);
        };
        const auto value = [&]() -> std::string {
            once();
            if (attached) return *attached;
            if (i + 1 >= argc) bad_usage("option " + arg + " needs a value");
            return argv[++i];
        };
        const auto flag = [&] {
            once();
            if (attached) bad_usage("option " + arg + " takes no value");
        };
        if (name == "--help") {
            flag();
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (name == "--version") {
            flag();
            std::puts("npp-mnemo " NPP_VERSION);
            std::exit(0);
        } else if (name == "--data") {
            data = value();
        } else if (name == "--record") {
            record = value();
            if (record->empty()) bad_usage("option --record needs a file name");
        } else if (name == "--record-once") {
            flag();
            record_once = true;
        } else if (name == "--headless") {
            flag();
            headless = true;
        } else if (name == "--keys") {
            keys = value();
            keys_given = true;
        } else if (name == "--scale") {
            const std::string v = value();
            int n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // Digits only: from_chars alone would take a minus sign.
            if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos ||
                ec != std::errc() || n < 1 || n > 16)
                bad_usage("bad scale '" + script::printable(v) + "' (a whole number from 1 to 16)");
            window.scale = n;
        } else if (name == "--fullscreen") {
            flag();
            window.fullscreen = true;
        } else if (arg.empty() || arg[0] != '-') {
            bad_usage("unexpected argument '" + script::printable(argv[i]) + "'");
        } else {
            bad_usage("unknown option '" + script::printable(arg) + "'");
        }
    }
    if (keys_given && !headless) bad_usage("--keys needs --headless");
    if (headless && !keys_given) bad_usage("--headless needs --keys LIST");
    if (headless && (window.scale || window.fullscreen))
        bad_usage("--scale and --fullscreen are for the window, not --headless");
    if (record_once && !record) bad_usage("--record-once needs --record FILE");

    script::Parsed parsed = script::parse(keys);
    if (!parsed.error.empty()) bad_usage(parsed.error);
    // The program reads its files by bare name; the files asked for belong where the run began.
    if (std::string error; !data_dir::enter(data, error)) bad_usage(error);
    for (script::Token& t : parsed.tokens)
        if (!t.path.empty()) t.path = data_dir::from_start(t.path);

    // The recording's file is made now, so that a place that takes none stops the run before
    // it starts.
    std::unique_ptr<gif_recorder::Recorder> recorder;
    if (record) {
        std::string error;
        recorder =
            gif_recorder::Recorder::open({data_dir::from_start(*record), !record_once}, error);
        if (!recorder) {
            std::fprintf(stderr, "%s: cannot record the run: %s\n", program_name, error.c_str());
            ending::end_run(exit_status::bad_option);
        }
    }

    std::unique_ptr<Display> shown =
        headless ? make_headless_display(std::move(parsed.tokens)) : make_window_display(window);
    if (recorder) shown = make_recording_display(std::move(shown), std::move(recorder), !headless);
    use_display(std::move(shown));
    console::catch_standard_output();
    ending::at_end(finish_display);
}
#endif
