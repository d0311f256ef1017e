// Draws screen dumps (render::dump's graphics form) into the terminal on standard output
// through the terminal painter: the first whole, each after it as the change from the one
// before, as the animation's presents come. For the tests that look at a real terminal.
//
//   show_dumps [--kind sixel|kitty|iterm2|symbols|ask] [--colours truecolor|256|16]
//              [--size COLUMNSxROWS] [--cell WIDTHxHEIGHT] [--placement FILE] DUMP...
//
// The size and cells come from the terminal (TIOCGWINSZ) unless given; --kind ask (the
// default) asks the terminal for its primary device attributes, as a sixel terminal lists 4
// there. --placement writes where the picture went: "column row columns rows width height"
// and the cell's size in pixels. It then waits for its standard input to end.
#include "pc/driver_format.h"
#include "process/write_all.h"
#include "support/run.h"
#include "terminal/graphics_painter.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using terminal_graphics::Colours;
using terminal_graphics::Kind;

bool read_dump(const std::string& path, render::Image& image) {
    testing_support::GraphicsDump dump;
    if (!testing_support::parse_graphics_dump(testing_support::read_file(path), dump)) return false;
    image.width = 640;
    image.height = 480;
    image.rgb.assign(640 * 480, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            image.rgb[static_cast<std::size_t>(y) * 640 + x] =
                driver_format::vga_palette[static_cast<std::size_t>(dump.at(x, y))];
    return true;
}

// The terminal's answer to ESC [ c: "ESC [ ? 6 3 ; 1 ; 4 ... c"; does it list 4?
bool sixel_in_attributes() {
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    if (write(STDOUT_FILENO, "\x1b[c", 3) != 3) return false;
    std::string answer;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(STDIN_FILENO, &c, 1) == 1) {
        answer += c;
        if (c == 'c') break;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    const auto q = answer.find('?');
    if (q == std::string::npos) return false;
    std::istringstream fields(answer.substr(q + 1));
    std::string field;
    while (std::getline(fields, field, ';'))
        if (std::atoi(field.c_str()) == 4) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    terminal_graphics::Terminal t;
    std::string kind = "ask", placement_file;
    t.colours = terminal_graphics::detect_colours();
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) {
        t.columns = ws.ws_col;
        t.rows = ws.ws_row;
        t.cell_width = ws.ws_xpixel / ws.ws_col;
        t.cell_height = ws.ws_row ? ws.ws_ypixel / ws.ws_row : 0;
    }
    std::vector<std::string> dumps;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--kind") {
            kind = v, ++i;
        } else if (a == "--colours") {
            const std::string c = v;
            t.colours = c == "truecolor" ? Colours::truecolor
                        : c == "256"     ? Colours::c256
                                         : Colours::c16;
            ++i;
        } else if (a == "--size") {
            std::sscanf(v, "%dx%d", &t.columns, &t.rows), ++i;
        } else if (a == "--cell") {
            std::sscanf(v, "%dx%d", &t.cell_width, &t.cell_height), ++i;
        } else if (a == "--placement") {
            placement_file = v, ++i;
        } else {
            dumps.push_back(a);
        }
    }
    t.kind = kind == "sixel"    ? Kind::sixel
             : kind == "kitty"  ? Kind::kitty
             : kind == "iterm2" ? Kind::iterm2
             : kind == "ask"    ? terminal_graphics::detect_kind(sixel_in_attributes())
                                : Kind::symbols;

    terminal_graphics::Painter painter(t);
    if (!placement_file.empty()) {
        const auto& p = painter.placement();
        std::ofstream(placement_file)
            << (p.image ? "image" : "symbols") << ' ' << p.column << ' ' << p.row << ' '
            << p.columns << ' ' << p.rows << ' ' << p.width << ' ' << p.height << ' '
            << t.cell_width << ' ' << t.cell_height << '\n';
    }
    render::Image last;
    for (const std::string& path : dumps) {
        render::Image now;
        if (!read_dump(path, now)) {
            std::fprintf(stderr, "show_dumps: %s is no graphics dump\n", path.c_str());
            return 1;
        }
        video::Presenter::Update u;
        u.picture = &now;
        u.whole = last.rgb.empty();
        if (!u.whole) {
            vga::Rect r;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if (now.rgb[y * 640 + x] != last.rgb[y * 640 + x]) r.add(x, y, x, y);
            if (!r.empty()) u.drawn.push_back(r);
            u.changed = u.drawn;
        }
        const std::string bytes = painter.draw(u);
        write_all::to(STDOUT_FILENO, bytes.data(), bytes.size());
        last = std::move(now);
    }
    char c;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}
