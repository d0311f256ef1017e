// The keyboard buffer: order, extended keys as two codes, and what happens when it is full.
#include "support/test_display.h"

#include "pc/keyboard.h"
#include "platform.h"

#include <gtest/gtest.h>

using namespace testing_support;

// Fills the keyboard buffer through press and empties it through kbhit and getch, so a wrong
// order, a lost code or a surplus one shows. Each test ends by checking that nothing is left to
// read.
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

TEST(Keyboard, HoldsTwoHundredFiftySixKeysAndDropsTheNextWithAMessage) {
    fresh_machine();
    // Codes run from 1 to 100, so none is the 0 that opens an extended key.
    for (int i = 0; i < 256; ++i) keyboard::press({i % 100 + 1, false});
    ::testing::internal::CaptureStderr();
    keyboard::press({99, false});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("keyboard buffer full"), std::string::npos) << err;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(getch(), i % 100 + 1);
    EXPECT_FALSE(kbhit());
}
