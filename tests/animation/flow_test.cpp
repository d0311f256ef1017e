// The flow animation's calls against one pass recorded in flow_calls.txt, and what must hold of
// any recording: the counts and time of a pass, each dash put back after its wait, every pass
// alike, and a key looked for before each pass and never read.
#include "recording_platform.h"

#include "animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using recording::Call;
using recording::log;

namespace {

// The log, in the source tree: tools/pictures checks the diagram against it too.
const std::string kLogPath = NPP_FLOW_CALLS;
const std::string kLogName = "tests/animation/flow_calls.txt";
// Set, the test records the log afresh instead of checking it.
constexpr const char* kRecordVariable = "NPP_RECORD_FLOW_CALLS";
const char* const kLogHead =
    "// The calls flow() makes when a key is waiting from its second look on: one pass between\n"
    "// two looks. Recorded from animation/flow.cpp by animation_tests, afresh when\n"
    "// NPP_RECORD_FLOW_CALLS=1 is set; tools/pictures checks the diagram against it.\n";
constexpr std::size_t kContext = 3;  // lines shown around a difference
constexpr std::size_t kHunks = 5;    // differences shown
constexpr std::size_t kSync = 4;     // lines alike that end a difference
constexpr std::size_t kSearch = 400; // lines looked through for them

void run_animation(int passes) {
    log = {};
    log.passes_before_key = passes;
    flow();
}

// A call as the log writes it, as the flow's code writes it.
std::string as_text(const Call& c) {
    switch (c.kind) {
    case Call::setcolor:
        return "setcolor(" + std::to_string(c.a) + ")";
    case Call::line:
        return "line(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ", " +
               std::to_string(c.c) + ", " + std::to_string(c.d) + ")";
    case Call::delay:
        return "delay(" + std::to_string(c.a) + ")";
    case Call::kbhit:
        return "kbhit()";
    }
    return "?";
}

std::vector<std::string> as_lines(const std::vector<Call>& calls) {
    std::vector<std::string> out(calls.size());
    std::transform(calls.begin(), calls.end(), out.begin(), as_text);
    return out;
}

// The log's calls, its lines after the comment at its head, and the line of the first.
struct RecordedLog {
    std::vector<std::string> calls;
    std::size_t first_line = 1;
};

RecordedLog read_log() {
    std::ifstream in(kLogPath);
    RecordedLog out;
    for (std::string line; std::getline(in, line);) {
        if (out.calls.empty() && line.rfind("//", 0) == 0)
            ++out.first_line;
        else
            out.calls.push_back(line);
    }
    return out;
}

void write_log(const std::vector<std::string>& calls) {
    std::ofstream out(kLogPath);
    out << kLogHead;
    for (const std::string& c : calls) out << c << '\n';
    ASSERT_TRUE(out.flush()) << "cannot write " << kLogPath;
}

// Whether the lists agree from want[a] and got[b] on for kSync lines, or up to both their ends:
// where a diff takes up the common lines again after a difference.
bool in_step(const std::vector<std::string>& want, const std::vector<std::string>& got,
             std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k < kSync; ++k) {
        if (a + k == want.size() || b + k == got.size())
            return a + k == want.size() && b + k == got.size();
        if (want[a + k] != got[b + k]) return false;
    }
    return true;
}

// The lists' differences as a diff shows them, up to kHunks of them: the calls wanted as -, those
// made as +, with kContext lines around, each numbered as its line in a log whose first call is
// on line `first` (the calls made: in a log recorded from them).
std::string difference(const std::vector<std::string>& want, const std::vector<std::string>& got,
                       std::size_t first) {
    std::ostringstream out;
    out << want.size() << " calls wanted, " << got.size() << " made\n";
    const auto show = [&](char mark, const std::vector<std::string>& lines, std::size_t from,
                          std::size_t to) {
        for (std::size_t n = from; n < to && n < lines.size(); ++n)
            out << mark << ' ' << first + n << '\t' << lines[n] << '\n';
    };
    std::size_t a = 0, b = 0, hunks = 0;
    for (;;) {
        std::size_t shown_from = a;
        while (a < want.size() && b < got.size() && want[a] == got[b]) ++a, ++b;
        if (hunks > 0) {
            show(' ', want, shown_from, std::min(a, shown_from + kContext));
            shown_from = std::min(a, shown_from + kContext);
        }
        if (a == want.size() && b == got.size()) break;
        if (hunks == kHunks) {
            out << "... and more from line " << first + a << "\n";
            break;
        }
        // The nearest lines from which the two agree again, the rest of both if none.
        std::size_t skip_a = want.size() - a, skip_b = got.size() - b;
        for (std::size_t d = 1; d <= kSearch && skip_a + skip_b > d; ++d) {
            const std::size_t i_from = d > got.size() - b ? d - (got.size() - b) : 0;
            for (std::size_t i = i_from; i <= d && a + i <= want.size(); ++i)
                if (in_step(want, got, a + i, b + d - i)) {
                    skip_a = i;
                    skip_b = d - i;
                    break;
                }
            if (skip_a + skip_b == d) break;
        }
        out << "@@ line " << first + a << " @@\n";
        show(' ', want, std::max(shown_from, a - std::min(a, kContext)), a);
        show('-', want, a, a + skip_a);
        show('+', got, b, b + skip_b);
        a += skip_a;
        b += skip_b;
        ++hunks;
    }
    return out.str();
}

TEST(Flow, OnePassMakesTheRecordedCalls) {
    run_animation(1);
    const std::vector<std::string> made = as_lines(log.calls);
    if (const char* record = std::getenv(kRecordVariable); record && *record) {
        write_log(made);
        GTEST_SKIP() << "recorded " << made.size() << " calls afresh into " << kLogPath;
    }
    const RecordedLog recorded = read_log();
    ASSERT_FALSE(recorded.calls.empty()) << "no calls in " << kLogPath;
    EXPECT_TRUE(recorded.calls == made)
        << kLogName
        << " against the flow: " << difference(recorded.calls, made, recorded.first_line)
        << "If the change is meant, record the log afresh: " << kRecordVariable
        << "=1 animation_tests";
}

TEST(Flow, APassHoldsItsWaitsAndCalls) {
    run_animation(1);
    int setcolors = 0, lines = 0, delays = 0;
    for (const Call& c : log.calls) {
        setcolors += c.kind == Call::setcolor;
        lines += c.kind == Call::line;
        delays += c.kind == Call::delay;
    }
    EXPECT_EQ(setcolors, 808);
    EXPECT_EQ(lines, 1320);
    EXPECT_EQ(delays, 404);
    EXPECT_EQ(log.clock_ms, 34850);
}

// A step lights its lines in one colour, waits, and draws the same lines again in the pipes'
// light green (or, the sweep, in black): nothing lit is left behind it.
TEST(Flow, EveryDashIsPutBackAfterItsWait) {
    run_animation(1);
    const std::vector<Call>& calls = log.calls;
    // The lines drawn from call n on, up to the next call that is no line.
    const auto lines_from = [&](std::size_t& n) {
        std::vector<std::string> out;
        for (; n < calls.size() && calls[n].kind == Call::line; ++n)
            out.push_back(as_text(calls[n]));
        std::sort(out.begin(), out.end());
        return out;
    };
    int steps = 0;
    std::size_t n = 1; // after the first look for a key
    while (n < calls.size() && calls[n].kind == Call::setcolor) {
        const int lit = calls[n].a;
        const std::vector<std::string> drawn = lines_from(++n);
        ASSERT_LT(n, calls.size());
        ASSERT_EQ(calls[n].kind, Call::delay) << "call " << n;
        ASSERT_LT(++n, calls.size());
        ASSERT_EQ(calls[n].kind, Call::setcolor) << "call " << n;
        const int put_back = calls[n].a;
        const std::vector<std::string> again = lines_from(++n);
        EXPECT_FALSE(drawn.empty()) << "step " << steps << " lights nothing";
        EXPECT_EQ(drawn, again) << "step " << steps;
        EXPECT_TRUE(put_back == 10 || put_back == 0) << "step " << steps << ": colour " << put_back;
        EXPECT_NE(lit, put_back) << "step " << steps;
        ++steps;
    }
    EXPECT_EQ(steps, 404);
    EXPECT_EQ(n, calls.size() - 1) << "the pass ends with the look for a key";
}

TEST(Flow, EveryPassMakesTheSameCalls) {
    run_animation(1);
    const std::vector<std::string> one = as_lines(log.calls);
    run_animation(3);
    std::vector<std::string> want = {one.front()};
    for (int pass = 0; pass < 3; ++pass) want.insert(want.end(), one.begin() + 1, one.end());
    const std::vector<std::string> three = as_lines(log.calls);
    EXPECT_TRUE(three == want) << "three passes against the first one three times over: "
                               << difference(want, three, 1);
}

TEST(Flow, AKeyIsLookedForBeforeEveryPassAndNeverRead) {
    const struct {
        int passes;
        long clock_ms;
    } cases[] = {{0, 0}, {1, 34850}, {3, 3L * 34850}};
    for (const auto& c : cases) {
        run_animation(c.passes);
        EXPECT_EQ(log.kbhit_calls, c.passes + 1);
        EXPECT_EQ(log.clock_ms, c.clock_ms);
        if (c.passes == 0) {
            EXPECT_EQ(log.calls.size(), 1u); // a key already waiting: no pass
        }
    }
}

} // namespace
