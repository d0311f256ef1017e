// The window's title while a key waits, on a clock of the test's own: the program's name until
// the oldest key not yet read has waited a second, then what the key waits for and, without
// --quick, how not to wait; the name again once the keys are read. When it next changes by
// itself is when the window must wake to change it.
#include "window/key_hint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string name = "npp-mnemo";
const std::string waiting = "npp-mnemo \u2014 a key is waiting: it is read when this pass ends; "
                            "run with --quick to skip the wait";
const std::string waiting_quick =
    "npp-mnemo \u2014 a key is waiting: it is read when this pass ends";
constexpr std::int64_t never = INT64_MAX;

// At t: keys typed (before the look), then the title looked at with `queued` keys left.
struct Moment {
    std::int64_t t;
    int typed;
    std::size_t queued;
    const std::string* title;
    std::int64_t changes_at;
};

struct Story {
    const char* name;
    bool quick;
    std::vector<Moment> moments;
    friend void PrintTo(const Story& c, std::ostream* os) { *os << c.name; }
};

class KeyHint : public ::testing::TestWithParam<Story> {};

TEST_P(KeyHint, TitlesAKeyThatHasWaitedASecond) {
    key_hint::Title title(GetParam().quick);
    for (const Moment& m : GetParam().moments) {
        SCOPED_TRACE(m.t);
        for (int k = 0; k < m.typed; ++k) title.typed(m.t);
        EXPECT_EQ(title.at(m.t, m.queued), *m.title);
        EXPECT_EQ(title.changes_at(), m.changes_at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stories, KeyHint,
    ::testing::Values(
        Story{"NoKey", false, {{0, 0, 0, &name, never}, {5'000'000, 0, 0, &name, never}}},
        // Whatever the key, Esc included: the title says when it is read, not what it does.
        Story{"AKeyWaitsASecondThenIsRead",
              false,
              {{0, 1, 1, &name, 1'000'000},
               {999'999, 0, 1, &name, 1'000'000},
               {1'000'000, 0, 1, &waiting, never},
               {34'850'000, 0, 0, &name, never}}},
        Story{"ReadWithinTheSecond",
              false,
              {{0, 1, 1, &name, 1'000'000}, {150'000, 0, 0, &name, never}}},
        // The oldest key not yet read counts: once the first is read, the second's second, and
        // once that is read, the third's.
        Story{"TheOldestKeyLeftCounts",
              false,
              {{0, 1, 1, &name, 1'000'000},
               {600'000, 1, 2, &name, 1'000'000},
               {800'000, 0, 1, &name, 1'600'000},
               {1'600'000, 0, 1, &waiting, never},
               {1'700'000, 1, 2, &waiting, never},
               {2'000'000, 0, 1, &name, 2'700'000},
               {2'700'000, 0, 1, &waiting, never},
               {2'800'000, 0, 0, &name, never}}},
        // Two keys typed at once, the first of them read: the other has waited as long.
        Story{"TypedTogether",
              false,
              {{0, 2, 2, &name, 1'000'000},
               {500'000, 0, 1, &name, 1'000'000},
               {1'000'000, 0, 1, &waiting, never}}},
        // With --quick the pass ends at once and there is no option to name.
        Story{"Quick",
              true,
              {{0, 1, 1, &name, 1'000'000}, {1'000'000, 0, 1, &waiting_quick, never}}}),
    [](const auto& info) { return info.param.name; });

} // namespace
