// The port's start: the command line, the choice of display, and the program's standard output
// handed to the console.
#include "console.h"
#include "display.h"
#include "headless_display.h"
#include "platform.h"
#include "script.h"
#include "window_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace host {
namespace {

// Never destroyed: the program may still print while the process winds down.
Display* current = nullptr;

// The flush comes first so that output still held in stdout goes out before the display finishes.
// The display is finished here but not deleted.
void finish_at_exit() {
    std::fflush(stdout);
    if (current) current->finish();
}

const char usage[] =
    "usage: npp-mnemo [--scale N] [--fullscreen]\n"
    "       npp-mnemo --headless --keys LIST\n"
    "\n"
    "Shows the mnemonic diagram of a nuclear power plant with a water-cooled reactor, as the\n"
    "DOS program did on a VGA PC. It reads vga.drv, 191.bmp and 58.bmp from the current\n"
    "directory.\n"
    "\n"
    "Window options:\n"
    "  --scale N      show the 640 x 480 screen N times as large (default: as large as fits)\n"
    "  --fullscreen   start in full screen; Alt+Enter switches, F12 saves a screenshot\n"
    "\n"
    "Headless options:\n"
    "  --headless     no window: a virtual screen and clock, keys typed from LIST\n"
    "  --keys LIST    tokens separated by blanks or commas:\n"
    "                   enter esc up down left right home end pgup pgdn ins del tab\n"
    "                   backspace space f1 ... f10, or any single character: type it\n"
    "                   wait:MS     wait MS milliseconds of the program's time\n"
    "                   shot:PATH   save the screen as PNG\n"
    "                   dump:PATH   save the screen as text\n"
    "  --help         show this text\n";

// Ends the process with status 2. hostinit makes all its calls to this before it sets a display or
// registers finish_at_exit.
[[noreturn]] void bad_usage(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n(npp-mnemo --help lists the options)\n", program_name,
                 message.c_str());
    std::exit(2);
}

} // namespace

// Needs an earlier use_display: until then current is null and must not be dereferenced.
Display& display() {
    return *current;
}

// Takes ownership and deletes the display before it, so a reference got earlier from display() is
// no longer valid.
void use_display(std::unique_ptr<Display> d) {
    delete current;
    current = d.release();
}

} // namespace host

void hostinit(int argc, char** argv) {
    using namespace host;
    bool headless = false, keys_given = false;
    std::string keys;
    WindowOptions window;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves the loop's i past it: after
        // "--keys --headless" the list is "--headless" and the option itself is not seen.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) bad_usage("option " + arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--keys") {
            keys = value();
            keys_given = true;
        } else if (arg == "--scale") {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // An empty value needs its own test, as strtol then leaves end at the terminator. "4x"
            // leaves it at the x, and a number too large for long comes back as the largest or
            // smallest long, which the range refuses.
            if (v.empty() || *end != '\0' || n < 1 || n > 16)
                bad_usage("bad scale '" + v + "' (a whole number from 1 to 16)");
            window.scale = static_cast<int>(n);
        } else if (arg == "--fullscreen") {
            window.fullscreen = true;
        } else {
            bad_usage("unknown option '" + arg + "'");
        }
    }
    // Checked after the loop so that the options may come in any order. The flag, unlike a test
    // for an empty list, also catches --keys given with an empty value.
    if (keys_given && !headless) bad_usage("--keys needs --headless");
    // A scale of 0 means that none was given, since the loop accepts only 1 to 16.
    if (headless && (window.scale || window.fullscreen))
        bad_usage("--scale and --fullscreen are for the window, not --headless");

    if (headless) {
        // Without --keys the list is empty, which parses to no tokens and no error.
        script::Parsed parsed = script::parse(keys);
        if (!parsed.error.empty()) bad_usage(parsed.error);
        use_display(make_headless_display(std::move(parsed.tokens)));
    } else {
        use_display(make_window_display(window));
    }
    console::catch_standard_output();
    // Registered once a display is in place; the exits above, for help and bad usage, go without
    // it.
    std::atexit(finish_at_exit);
}
