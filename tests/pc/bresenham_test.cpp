// Bresenham's line apart from the screen: the pixels handed to the plotting function, and their
// order, for lines in every octant, ties between two pixels, single points and long lines.
#include "pc/bresenham.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pixels = std::vector<std::pair<int, int>>;

Pixels pixels_of(int x1, int y1, int x2, int y2) {
    Pixels plotted;
    bresenham(x1, y1, x2, y2, [&](int x, int y) { plotted.emplace_back(x, y); });
    return plotted;
}

// The line reckoned another way: one pixel a step along the longer axis, the other coordinate
// the nearest to the exact one, a half taken a step further towards the end point.
Pixels nearest_pixels(int x1, int y1, int x2, int y2) {
    const int run_x = std::abs(x2 - x1), run_y = std::abs(y2 - y1);
    const int step_x = x2 < x1 ? -1 : 1, step_y = y2 < y1 ? -1 : 1;
    const int steps = std::max(run_x, run_y);
    Pixels points{{x1, y1}};
    for (int k = 1; k <= steps; ++k) {
        const int along_x = (2 * k * run_x + steps) / (2 * steps);
        const int along_y = (2 * k * run_y + steps) / (2 * steps);
        points.emplace_back(x1 + step_x * along_x, y1 + step_y * along_y);
    }
    return points;
}

std::string shown(const Pixels& pixels) {
    std::string s;
    for (const auto& [x, y] : pixels) s += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return s;
}

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    Pixels expected; // in the order plotted
};

// Worked out by hand: the eight octants of a 5 x 2 line from the origin, the axes and both
// diagonals, a point, and lines whose exact course passes midway between two pixels.
const LineCase kLines[] = {
    {"ShallowDownRight", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    {"SteepDownRight", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {"SteepDownLeft", 0, 0, -2, 5, {{0, 0}, {0, 1}, {-1, 2}, {-1, 3}, {-2, 4}, {-2, 5}}},
    {"ShallowDownLeft", 0, 0, -5, 2, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}, {-4, 2}, {-5, 2}}},
    {"ShallowUpLeft", 0, 0, -5, -2, {{0, 0}, {-1, 0}, {-2, -1}, {-3, -1}, {-4, -2}, {-5, -2}}},
    {"SteepUpLeft", 0, 0, -2, -5, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}, {-2, -4}, {-2, -5}}},
    {"SteepUpRight", 0, 0, 2, -5, {{0, 0}, {0, -1}, {1, -2}, {1, -3}, {2, -4}, {2, -5}}},
    {"ShallowUpRight", 0, 0, 5, -2, {{0, 0}, {1, 0}, {2, -1}, {3, -1}, {4, -2}, {5, -2}}},
    {"LevelRight", 3, 7, 6, 7, {{3, 7}, {4, 7}, {5, 7}, {6, 7}}},
    {"LevelLeft", 6, 7, 3, 7, {{6, 7}, {5, 7}, {4, 7}, {3, 7}}},
    {"UprightDown", 2, -1, 2, 2, {{2, -1}, {2, 0}, {2, 1}, {2, 2}}},
    {"UprightUp", 2, 2, 2, -1, {{2, 2}, {2, 1}, {2, 0}, {2, -1}}},
    {"Diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"AntiDiagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
    {"OnePoint", 9, -4, 9, -4, {{9, -4}}},
    // Midway at x 1 and x 3: the step goes towards the end point, so the reverse line differs.
    {"ShallowTies", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
    {"ShallowTiesReversed", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
    {"SteepTies", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
    {"SteepTiesReversed", 2, 4, 0, 0, {{2, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
};

TEST(Bresenham, PlotsTheLinesWorkedOutByHandInOrder) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pixels_of(c.x1, c.y1, c.x2, c.y2), c.expected)
            << "plotted:" << shown(pixels_of(c.x1, c.y1, c.x2, c.y2));
    }
}

// Every line from a point to each point of a square around it, both ways, against the nearest
// pixels: one pixel a step, both end points plotted, halves decided towards the end point.
TEST(Bresenham, PlotsTheNearestPixelsOfEveryShortLine) {
    constexpr int kReach = 13;
    int wrong = 0;
    for (const auto& [x1, y1] : Pixels{{0, 0}, {-7, 11}, {320, 240}})
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const Pixels got = pixels_of(x1, y1, x1 + dx, y1 + dy);
                const Pixels want = nearest_pixels(x1, y1, x1 + dx, y1 + dy);
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "from (" << x1 << "," << y1 << ") by (" << dx << "," << dy
                                  << "):" << shown(got) << "\n  not:" << shown(want);
            }
    EXPECT_EQ(wrong, 0);
}

// Long lines far off any screen: no pixel lost or repeated, the end point reached exactly.
TEST(Bresenham, KeepsLongLinesWholeFarFromTheOrigin) {
    const std::pair<std::pair<int, int>, std::pair<int, int>> lines[] = {
        {{-1000, -50}, {2639, 1529}},
        {{5000, 3000}, {-5000, -2999}},
        {{-30000, 7}, {-29000, 1006}},
    };
    for (const auto& [from, to] : lines) {
        SCOPED_TRACE(shown({from, to}));
        EXPECT_EQ(pixels_of(from.first, from.second, to.first, to.second),
                  nearest_pixels(from.first, from.second, to.first, to.second));
    }
}

} // namespace
