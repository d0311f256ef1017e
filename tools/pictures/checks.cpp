// The pictures checked against what the program does with them: the runs the flow animation
// lights over the diagram, and the rectangles the menu's marker is put into.
#include "checks.h"

#include "diagram.h"
#include "menu_background.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pictures {

namespace {

// The runs of the flow animation, as the program lights them, to check the pipes against.

// One line that a run lights at each step: from (line, i) to (line, i + reach) for a vertical
// one, from (i, line) to (i + reach, line) for a horizontal one, i being the run's loop variable.
struct Segment {
    bool vertical;
    int line;
    int reach;
};
constexpr Segment on_row(int y, int reach) {
    return {false, y, reach};
}
constexpr Segment on_column(int x, int reach) {
    return {true, x, reach};
}

enum class Test { Greater, Less, LessOrEqual };

struct Run {
    int number;
    int start;
    Test test; // a step happens while `i test bound` holds
    int bound;
    int change;
    int steps; // how many steps the run makes, to catch a mistyped row
    std::vector<Segment> segments;
};

bool step_happens(Test test, int i, int bound) {
    switch (test) {
    case Test::Greater:
        return i > bound;
    case Test::Less:
        return i < bound;
    case Test::LessOrEqual:
        return i <= bound;
    }
    return false;
}

// The ordinary runs of a pass, in order; run 10, the sweep, has a form of its own.
const std::vector<Run>& flow_runs() {
    using T = Test;
    // clang-format off
    static const std::vector<Run> runs = {
        {1,  266, T::Greater,     151, -10, 12, {on_column(144, -10)}},
        {2,  139, T::Greater,      52, -10,  9, {on_row(145, -10)}},
        {3,  145, T::LessOrEqual, 256, +10, 12, {on_column(100, 10), on_column(72, 10),
                                                 on_column(48, 10)}},
        {4,  256, T::Greater,      79, -10, 18, {on_column(91, 10), on_column(65, 10),
                                                 on_column(40, 10)}},
        {5,   40, T::LessOrEqual, 220, +10, 19, {on_row(78, 10)}},
        {6,  220, T::Greater,     185, -10,  4, {on_row(136, 10)}},
        {7,   56, T::Greater,      31,  -5,  5, {on_column(236, -5)}},
        {8,  236, T::Less,        350, +10, 12, {on_row(29, 10)}},
        {9,   31, T::Less,         75,  +5,  9, {on_column(358, 5)}},
        {11, 138, T::Less,        190,  +5, 11, {on_column(418, 5)}},
        {12, 265, T::Less,        310,  +5,  9, {on_column(420, 5)}},
        {13, 420, T::Greater,     330, -10,  9, {on_row(310, -10)}},
        {14, 285, T::Greater,     255, -10,  3, {on_row(309, -10)}},
        {15, 309, T::Greater,     160, -10, 15, {on_column(252, -10)}},
        {16, 138, T::Less,        275, +10, 14, {on_column(191, 10)}},
        {17, 191, T::Greater,     165,  -5,  6, {on_row(285, -5)}},
    };
    // clang-format on
    return runs;
}

// The sweep's rectangle, which the animation leaves black.
constexpr Point kSweepTopLeft{359, 75};
constexpr Point kSweepBottomRight{417, 134};

std::string where(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

void check_segment(const Canvas& diagram, const Run& run, const Segment& s, int i,
                   std::vector<std::string>& faults) {
    for (int along = std::min(i, i + s.reach); along <= std::max(i, i + s.reach); ++along) {
        const int x = s.vertical ? s.line : along;
        const int y = s.vertical ? along : s.line;
        if (diagram.covers(x, y) && diagram.at(x, y) == kPipe) continue;
        faults.push_back("run " + std::to_string(run.number) + ": " + where(x, y) + " has colour " +
                         std::to_string(diagram.at(x, y)) + ", not the pipe's " +
                         std::to_string(kPipe));
    }
}

} // namespace

// Every pixel that an ordinary run lights must be pipe, so that restoring it in the pipe colour
// changes nothing; the sweep's rectangle must be black, since the sweep erases in black.
std::vector<std::string> check_diagram(const Canvas& diagram) {
    std::vector<std::string> faults;
    for (const Run& run : flow_runs()) {
        int steps = 0;
        for (int i = run.start; step_happens(run.test, i, run.bound); i += run.change, ++steps)
            for (const Segment& s : run.segments) check_segment(diagram, run, s, i, faults);
        if (steps != run.steps)
            faults.push_back("run " + std::to_string(run.number) + " makes " +
                             std::to_string(steps) + " steps, not " + std::to_string(run.steps));
    }
    for (int y = kSweepTopLeft.y; y <= kSweepBottomRight.y; ++y)
        for (int x = kSweepTopLeft.x; x <= kSweepBottomRight.x; ++x)
            if (diagram.at(x, y) != Black)
                faults.push_back("sweep: " + where(x, y) + " has colour " +
                                 std::to_string(diagram.at(x, y)) + ", not black");
    return faults;
}

// The marker columns, outside the emblem itself, must be black over the marker rows.
std::vector<std::string> check_menu_background(const Canvas& background) {
    std::vector<std::string> faults;
    for (const int left : kMarkerColumns)
        for (int y = kMarkerTop; y <= kMarkerBottom; ++y)
            for (int x = left; x < left + kEmblemSize; ++x) {
                const bool in_emblem =
                    left == kEmblemTopLeft.x && y < kEmblemTopLeft.y + kEmblemSize;
                if (!in_emblem && background.at(x, y) != Black)
                    faults.push_back("marker column: " + where(x, y) + " is not black");
            }
    return faults;
}

} // namespace pictures
