// The pictures checked against what the program does with them: the lines of the flow
// animation's log over the diagram, and the rectangles the menu's marker is put into.
#include "checks.h"

#include "diagram.h"
#include "menu_background.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pictures {

namespace {

// The calls of one pass of the flow animation, as animation_tests recorded them from the
// program's animation/flow.cpp: each line of the log is a call, which these names turn into one
// entry. A change to the log builds this again, and so checks the diagram again.
struct FlowCall {
    enum Kind { SetColour, Line, Delay, LookForKey } kind;
    int a, b, c, d;
    int log_line;
};
#define setcolor(colour) {FlowCall::SetColour, colour, 0, 0, 0, __LINE__},
#define line(x1, y1, x2, y2) {FlowCall::Line, x1, y1, x2, y2, __LINE__},
#define delay(ms) {FlowCall::Delay, ms, 0, 0, 0, __LINE__},
#define kbhit() {FlowCall::LookForKey, 0, 0, 0, 0, __LINE__},
constexpr FlowCall kFlowCalls[] = {
#include "tests/animation/flow_calls.txt"
};
#undef setcolor
#undef line
#undef delay
#undef kbhit
constexpr const char* kFlowLog = "tests/animation/flow_calls.txt";

std::string where(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// A line of the log, named by its place there and written as there.
std::string call_of(const FlowCall& call) {
    return std::string(kFlowLog) + ":" + std::to_string(call.log_line) + ": line(" +
           std::to_string(call.a) + ", " + std::to_string(call.b) + ", " + std::to_string(call.c) +
           ", " + std::to_string(call.d) + ")";
}

} // namespace

// The pass must leave the diagram as it found it: each pixel that a line of the pass draws must
// end the pass in the diagram's own colour, which the last line drawn over it gives. So a dash
// lit on a pipe is put back in the pipe's colour, and the sweep, which erases its lines in black,
// runs over black.
std::vector<std::string> check_diagram(const Canvas& diagram) {
    std::vector<std::string> faults;
    std::vector<const FlowCall*> last(static_cast<std::size_t>(kWidth) * kHeight, nullptr);
    std::vector<int> colour_of(last.size(), 0);
    int colour = -1;
    for (const FlowCall& call : kFlowCalls) {
        if (call.kind == FlowCall::SetColour) colour = call.a;
        if (call.kind != FlowCall::Line) continue;
        if (colour < 0 || (call.a != call.c && call.b != call.d)) {
            faults.push_back(call_of(call) + (colour < 0
                                                  ? " comes before any colour is set"
                                                  : " slants, which this check cannot follow"));
            continue;
        }
        for (int y = std::min(call.b, call.d); y <= std::max(call.b, call.d); ++y)
            for (int x = std::min(call.a, call.c); x <= std::max(call.a, call.c); ++x) {
                if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue; // clipped
                const std::size_t k =
                    static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
                last[k] = &call;
                colour_of[k] = colour;
            }
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t k =
                static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
            if (last[k] && colour_of[k] != diagram.at(x, y))
                faults.push_back(call_of(*last[k]) + " leaves " + where(x, y) + " in colour " +
                                 std::to_string(colour_of[k]) + ", where the diagram has " +
                                 std::to_string(diagram.at(x, y)));
        }
    if (std::none_of(last.begin(), last.end(), [](const FlowCall* c) { return c != nullptr; }))
        faults.push_back(std::string(kFlowLog) + " draws no line");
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
