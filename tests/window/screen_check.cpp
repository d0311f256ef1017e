// Comparing a window capture with the emulated screen it should show.
#include "screen_check.h"

#include "support/bytes.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace window_testing {
namespace {

using testing_support::channel;

// The screen dots [first, last] that window pixel p of a picture area `area` wide covers, for
// a screen `dots` wide: dot i covers [i * area / dots, (i + 1) * area / dots).
struct Cover {
    int first, last;
};
Cover covered(int p, int dots, int area) {
    const auto a = static_cast<long long>(area), d = static_cast<long long>(dots);
    return {static_cast<int>(p * d / a), static_cast<int>(((p + 1) * d - 1) / a)};
}

// The picture's place in a window: its largest 4:3 area, centred.
struct View {
    int x, y, w, h;
    explicit View(const testing_support::Picture& window) {
        const int unit = std::min(window.width / 4, window.height / 3);
        w = 4 * unit;
        h = 3 * unit;
        x = (window.width - w) / 2;
        y = (window.height - h) / 2;
    }
};

// Whether window pixel x, y shows what it should of the screen: black around the picture, the
// dot (or a mix of the dots) it lies on inside it.
bool right(const testing_support::Picture& window, const testing_support::Picture& screen,
           const View& v, int x, int y, const Moving& moving) {
    const std::uint32_t got = window.at(x, y);
    if (x < v.x || x >= v.x + v.w || y < v.y || y >= v.y + v.h) return got == 0;
    const Cover cx = covered(x - v.x, screen.width, v.w);
    const Cover cy = covered(y - v.y, screen.height, v.h);
    const Area& u = moving.unsettled;
    if (cx.first >= u.x && cx.last < u.x + u.w && cy.first >= u.y && cy.last < u.y + u.h)
        return true;
    if (cx.first == cx.last && cy.first == cy.last) {
        const std::uint32_t dot = screen.at(cx.first, cy.first);
        const auto turns = [&](std::uint32_t c) {
            return std::find(moving.colours.begin(), moving.colours.end(), c) !=
                   moving.colours.end();
        };
        return got == dot || (turns(dot) && turns(got));
    }
    for (int k = 0; k < 3; ++k) {
        int lo = 255, hi = 0;
        for (int sy = cy.first; sy <= cy.last; ++sy)
            for (int sx = cx.first; sx <= cx.last; ++sx) {
                lo = std::min(lo, channel(screen.at(sx, sy), k));
                hi = std::max(hi, channel(screen.at(sx, sy), k));
            }
        // One step either way for the rounding of a mix.
        if (channel(got, k) < lo - 1 || channel(got, k) > hi + 1) return false;
    }
    return true;
}

} // namespace

std::string mismatch(const testing_support::Picture& window, const testing_support::Picture& screen,
                     const Moving& moving) {
    if (window.width <= 0 || window.height <= 0) return "no capture of the window";
    const View v(window);
    long long wrong = 0, bars = 0;
    std::ostringstream first;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            if (right(window, screen, v, x, y, moving)) continue;
            if (x < v.x || x >= v.x + v.w || y < v.y || y >= v.y + v.h) {
                ++bars;
                continue;
            }
            if (wrong++ == 0) {
                const Cover cx = covered(x - v.x, screen.width, v.w);
                const Cover cy = covered(y - v.y, screen.height, v.h);
                first << " (the first at window pixel " << x << "," << y << ": 0x" << std::hex
                      << window.at(x, y) << ", screen dot " << std::dec << cx.first << ","
                      << cy.first << ": 0x" << std::hex << screen.at(cx.first, cy.first) << ")";
            }
        }
    if (wrong == 0 && bars == 0) return "";
    std::ostringstream why;
    why << "window " << window.width << "x" << window.height << ", picture " << v.w << "x" << v.h
        << " at " << v.x << "," << v.y << " for a screen of " << screen.width << "x"
        << screen.height << ": ";
    if (bars) why << bars << " pixels around the picture not black; ";
    why << wrong << " pixels of the picture wrong" << first.str();
    return why.str();
}

Area differing(const testing_support::Picture& window, const testing_support::Picture& screen,
               const Moving& moving) {
    const View v(window);
    int left = window.width, top = window.height, right_end = 0, bottom = 0;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            if (!right(window, screen, v, x, y, moving)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right_end = std::max(right_end, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    if (right_end == 0) return {};
    return {left, top, right_end - left, bottom - top};
}

} // namespace window_testing
