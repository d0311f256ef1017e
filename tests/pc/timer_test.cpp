// delay on the test display's virtual clock: it waits out its time, and with keys cutting
// delays (--quick) a key waiting lets it pass at once, the clock where it stood.
#include "support/test_display.h"

#include "pc/keyboard.h"
#include "pc/timer.h"
#include "platform.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct Cut {
    const char* name;
    bool quick, key;
    std::int64_t clock_us; // after delay(150) from 1 s
    friend void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }
};

class Delay : public ::testing::TestWithParam<Cut> {
  protected:
    void TearDown() override { timer::keys_cut_delays(false); }
};

TEST_P(Delay, WaitsUnlessAKeyWaitsWithQuick) {
    const Cut& c = GetParam();
    TestDisplay& d = fresh_machine();
    d.clock_us = 1'000'000;
    timer::keys_cut_delays(c.quick);
    if (c.key) keyboard::press({'x', false});
    delay(150);
    EXPECT_EQ(d.clock_us, c.clock_us);
    // A delay cut short does not look at the display either: the rest of the pass takes no
    // time in the window or the page.
    EXPECT_EQ(d.waits, c.clock_us == 1'000'000 ? 0 : 1);
    EXPECT_EQ(keyboard::waiting(), c.key) << "the key is left for the program";
}

INSTANTIATE_TEST_SUITE_P(Keys, Delay,
                         ::testing::Values(Cut{"NoKey", false, false, 1'150'000},
                                           Cut{"KeyWithoutQuick", false, true, 1'150'000},
                                           Cut{"QuickWithoutKey", true, false, 1'150'000},
                                           Cut{"QuickAndAKey", true, true, 1'000'000}),
                         [](const auto& info) { return info.param.name; });

} // namespace
