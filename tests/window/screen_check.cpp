// Comparing a window capture with the emulated screen it should show.
#include "screen_check.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace window_testing {
namespace {

// The screen dots [first, last] that window pixel p of a picture area `area` wide covers, for
// a screen `dots` wide: dot i covers [i * area / dots, (i + 1) * area / dots).
struct Cover {
    int first, last;
};
Cover covered(int p, int dots, int area) {
    const auto a = static_cast<long long>(area), d = static_cast<long long>(dots);
    return {static_cast<int>(p * d / a), static_cast<int>(((p + 1) * d - 1) / a)};
}

int channel(std::uint32_t c, int k) {
    return static_cast<int>((c >> (8 * k)) & 0xFF);
}

} // namespace

std::string mismatch(const testing_support::Picture& window, const testing_support::Picture& screen,
                     const std::vector<std::uint32_t>& moving) {
    const auto turns = [&](std::uint32_t c) {
        return std::find(moving.begin(), moving.end(), c) != moving.end();
    };
    if (window.width <= 0 || window.height <= 0) return "no capture of the window";
    const int unit = std::min(window.width / 4, window.height / 3);
    const int vw = 4 * unit, vh = 3 * unit;
    const int vx = (window.width - vw) / 2, vy = (window.height - vh) / 2;
    long long wrong = 0, bars = 0;
    std::ostringstream first;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const std::uint32_t got = window.at(x, y);
            if (x < vx || x >= vx + vw || y < vy || y >= vy + vh) {
                if (got != 0) ++bars;
                continue;
            }
            const Cover cx = covered(x - vx, screen.width, vw);
            const Cover cy = covered(y - vy, screen.height, vh);
            bool ok = true;
            if (cx.first == cx.last && cy.first == cy.last) {
                const std::uint32_t dot = screen.at(cx.first, cy.first);
                ok = got == dot || (turns(dot) && turns(got));
            } else {
                for (int k = 0; k < 3 && ok; ++k) {
                    int lo = 255, hi = 0;
                    for (int sy = cy.first; sy <= cy.last; ++sy)
                        for (int sx = cx.first; sx <= cx.last; ++sx) {
                            lo = std::min(lo, channel(screen.at(sx, sy), k));
                            hi = std::max(hi, channel(screen.at(sx, sy), k));
                        }
                    // One step either way for the rounding of a mix.
                    ok = channel(got, k) >= lo - 1 && channel(got, k) <= hi + 1;
                }
            }
            if (!ok && wrong++ == 0)
                first << " (the first at window pixel " << x << "," << y << ": 0x" << std::hex
                      << got << ", screen dot " << std::dec << cx.first << "," << cy.first << ": 0x"
                      << std::hex << screen.at(cx.first, cy.first) << ")";
        }
    }
    if (wrong == 0 && bars == 0) return "";
    std::ostringstream why;
    why << "window " << window.width << "x" << window.height << ", picture " << vw << "x" << vh
        << " at " << vx << "," << vy << " for a screen of " << screen.width << "x" << screen.height
        << ": ";
    if (bars) why << bars << " pixels around the picture not black; ";
    why << wrong << " pixels of the picture wrong" << first.str();
    return why.str();
}

} // namespace window_testing
