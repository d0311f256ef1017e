// The keyboard buffer: order, extended keys as two codes, and what happens when it is full.
#include "support/test_display.h"

#include "pc/keyboard.h"
#include "platform.h"
#include "process/ending.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

using namespace testing_support;

namespace {

TEST(Keyboard, KeysTypedAheadComeOutInOrderExtendedKeysAsZeroThenTheirCode) {
    fresh_machine();
    keyboard::press({13, false});
    keyboard::press({72, true});
    keyboard::press({'P', false});
    const int expected[] = {13, 0, 72, 'P'};
    for (const int code : expected) {
        EXPECT_TRUE(kbhit());
        EXPECT_EQ(getch(), code);
    }
    EXPECT_FALSE(kbhit());
}

// Fills the buffer with its 256 keys, then types `more` that it cannot take.
void flood(int more) {
    for (int i = 0; i < 256 + more; ++i) keyboard::press({i % 100 + 1, false});
}

TEST(Keyboard, HoldsTwoHundredFiftySixKeysAndTellsAFloodOnceWhenTheProgramReadsAgain) {
    fresh_machine();
    ::testing::internal::CaptureStderr();
    flood(44);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a flood is told once, at its end";
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(getch(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "npp-mnemo: keyboard buffer full (256 keys): 44 keys dropped\n");
    for (int i = 1; i < 256; ++i) ASSERT_EQ(getch(), i % 100 + 1);
    EXPECT_FALSE(kbhit());

    // The next flood is counted afresh, and an extended key read in two halves tells it once.
    keyboard::press({72, true});
    ::testing::internal::CaptureStderr();
    flood(2);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 72);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "npp-mnemo: keyboard buffer full (256 keys): 3 keys dropped\n");
    while (kbhit()) getch();
}

// A flood that the program never reads past is told when the run ends, however it ends.
TEST(KeyboardDeathTest, AFloodStillUnreadIsToldAtTheEndOfTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ending::start();
            fresh_machine();
            flood(1);
            ending::end_run(exit_status::normal);
        },
        ::testing::ExitedWithCode(0),
        "^npp-mnemo: keyboard buffer full \\(256 keys\\): 1 key dropped\n$");
    EXPECT_EXIT(
        {
            ending::start();
            fresh_machine();
            flood(7);
            ::kill(::getpid(), SIGTERM);
            for (;;) ::pause();
        },
        ::testing::KilledBySignal(SIGTERM),
        "^npp-mnemo: keyboard buffer full \\(256 keys\\): 7 keys dropped\n$");
}

} // namespace
