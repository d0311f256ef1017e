// The keyboard buffer: order, extended keys as two codes, and what happens when it is full.
#include "support/test_display.h"

#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "pc/timer.h"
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

// The Pause key as the PC's keyboard handler takes it: neither it nor the key after it reaches
// the buffer, and the program's clock stands still between them.
TEST(Pause, NeitherPauseNorTheKeyEndingItIsQueuedAndTheClockStandsStillBetween) {
    TestDisplay& d = fresh_machine();
    keyboard::press({'a', false});
    d.clock_us = 2'000'000;
    keyboard::press(key_codes::pause_key);
    EXPECT_TRUE(keyboard::paused());
    EXPECT_FALSE(keyboard::wait_over()) << "a key typed before the pause waits for its end";
    d.clock_us = 12'000'000;
    EXPECT_EQ(timer::now(), 2'000'000) << "the program's clock does not run while paused";
    keyboard::press({'b', false});
    EXPECT_FALSE(keyboard::paused());
    EXPECT_TRUE(keyboard::take_resumed());
    EXPECT_FALSE(keyboard::take_resumed()) << "the end of a pause is told once";
    EXPECT_EQ(keyboard::queued(), 1u);
    EXPECT_EQ(getch(), 'a') << "the key that ended the pause is not the program's";
    d.clock_us = 12'500'000;
    EXPECT_EQ(timer::now(), 2'500'000);
    EXPECT_EQ(timer::display_time(3'000'000), 13'000'000);
}

TEST(Pause, PauseWhilePausedGoesOnAndEachPauseAddsItsTime) {
    TestDisplay& d = fresh_machine();
    for (const std::int64_t at : {1'000'000, 5'000'000}) {
        d.clock_us = at;
        keyboard::press(key_codes::pause_key);
        d.clock_us = at + 1'000'000;
        keyboard::press(key_codes::pause_key); // any key goes on, Pause too
        EXPECT_FALSE(keyboard::paused());
    }
    EXPECT_EQ(timer::now(), 4'000'000);
    EXPECT_EQ(keyboard::queued(), 0u);
}

// A display from which no key can come any more does not leave the program paused for ever.
TEST(Pause, ADelayGoesOnWhenNoKeyCanEndThePause) {
    TestDisplay& d = fresh_machine();
    d.clock_us = 1'000'000;
    keyboard::press(key_codes::pause_key);
    delay(100);
    EXPECT_FALSE(keyboard::paused());
    EXPECT_EQ(timer::now(), 1'100'000);
}
