// The headless display's typist against the program's waits: when keys arrive, when shots and
// dumps are taken, what they hold, and the end of the run when the list is over.
#include "support/png_file.h"
#include "support/run.h"

#include "headless/headless_display.h"
#include "headless/script.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace testing_support;

namespace {

// The standard VGA colours, as the shots must show colour numbers 0 to 15.
constexpr std::uint32_t vga_colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A machine in text mode 3 with the headless display typing `list`, graphics started.
void start(const std::string& list) {
    script::Parsed parsed = script::parse(list);
    ASSERT_EQ(parsed.error, "");
    pc::reset();
    host::use_display(host::make_headless_display(std::move(parsed.tokens)));
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, NPP_RUN_DIR);
    ASSERT_EQ(graphresult(), 0);
}

std::int64_t now_ms() {
    return host::display().now() / 1000;
}

class Typist : public ::testing::Test {
  protected:
    std::string file(const std::string& name) const { return (dir / name).string(); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
    Picture shot(const std::string& name) const {
        Picture p;
        EXPECT_TRUE(read_png(file(name), p)) << name << " is not a readable PNG";
        return p;
    }
    TempDir dir;
};

TEST_F(Typist, OnlyDelayMovesTheProgramsClock) {
    start("wait:300 x wait:5000 esc");
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(kbhit());
    EXPECT_EQ(now_ms(), 0);
    delay(120);
    EXPECT_EQ(now_ms(), 120);
}

TEST_F(Typist, AKeyTypedDuringADelayIsSeenByTheNextKbhit) {
    start("wait:100 x wait:5000 esc");
    EXPECT_FALSE(kbhit());
    delay(500);
    EXPECT_EQ(now_ms(), 500) << "a key does not cut a delay short";
    EXPECT_TRUE(kbhit());
    EXPECT_TRUE(kbhit()) << "kbhit leaves the key waiting";
    EXPECT_EQ(getch(), 'x');
    EXPECT_FALSE(kbhit());
}

TEST_F(Typist, GetchWaitingForAKeyNotYetTypedJumpsToItsTime) {
    start("wait:300 x wait:200 up wait:5000 esc");
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(now_ms(), 300);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 72);
    EXPECT_EQ(now_ms(), 500);
}

TEST_F(Typist, AShotDuringADelayShowsThatMoment) {
    start("wait:100 shot:" + file("during.png") + " wait:5000 esc");
    putpixel(0, 0, 4);
    delay(60);
    EXPECT_FALSE(exists("during.png")) << "taken before its time";
    putpixel(1, 0, 2);
    delay(100); // passes 100 ms: the shot is taken there, and the delay goes on to 160
    EXPECT_TRUE(exists("during.png"));
    EXPECT_EQ(now_ms(), 160);
    putpixel(2, 0, 1);
    kbhit();
    const Picture p = shot("during.png");
    ASSERT_EQ(p.width, 640);
    EXPECT_EQ(p.at(0, 0), 0xAA0000u);
    EXPECT_EQ(p.at(1, 0), 0x00AA00u);
    EXPECT_EQ(p.at(2, 0), 0x000000u) << "drawn after the shot's moment";
}

// "enter,shot:F": the key is acted on, and the shot waits for the program's next wait.
TEST_F(Typist, AKeyIsActedOnBeforeTheTokenAfterIt) {
    start("x shot:" + file("after.png") + " wait:5000 esc");
    EXPECT_EQ(getch(), 'x');
    EXPECT_FALSE(exists("after.png"));
    putpixel(5, 5, 14);
    kbhit();
    EXPECT_EQ(shot("after.png").at(5, 5), 0xFFFF55u);
}

// During a delay the program's next wait is the same delay: it goes on with the list.
TEST_F(Typist, AKeyDuringADelayLetsTheNextTokenRunInTheSameDelay) {
    start("wait:100 x shot:" + file("same.png") + " wait:5000 esc");
    putpixel(0, 0, 4);
    delay(500);
    ASSERT_TRUE(exists("same.png"));
    putpixel(0, 0, 2);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(shot("same.png").at(0, 0), 0xAA0000u);
}

TEST_F(Typist, AGraphicsShotIs640By480InTheVgaColours) {
    start("shot:" + file("colours.png") + " wait:5000 esc");
    vga::Adapter& a = pc::machine.video;
    for (int y = 0; y < vga::height; ++y)
        for (int x = 0; x < vga::width; ++x) a.pixel(x, y) = static_cast<std::uint8_t>(x / 40);
    kbhit();
    const Picture p = shot("colours.png");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (p.at(x, y) != vga_colours[x / 40] && ++wrong <= 4)
                ADD_FAILURE() << "colour " << x / 40 << " at " << x << "," << y << " shows as "
                              << std::hex << p.at(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Typist, AGraphicsDumpIsAHexDigitAPixel) {
    start("dump:" + file("screen.txt") + " wait:5000 esc");
    vga::Adapter& a = pc::machine.video;
    for (int y = 0; y < vga::height; ++y)
        for (int x = 0; x < vga::width; ++x)
            a.pixel(x, y) = static_cast<std::uint8_t>((x + 3 * y) % 16);
    kbhit();
    const std::string text = read_file(file("screen.txt"));
    EXPECT_EQ(text.size(), std::string("graphics 640x480\n").size() + 480 * 641);
    GraphicsDump dump;
    ASSERT_TRUE(parse_graphics_dump(text, dump)) << text.substr(0, 100);
    for (int y = 0; y < vga::height; ++y) {
        ASSERT_EQ(dump.rows[static_cast<std::size_t>(y)].size(), 640u) << "row " << y;
        for (int x = 0; x < vga::width; ++x) ASSERT_EQ(dump.at(x, y), (x + 3 * y) % 16);
    }
}

TEST_F(Typist, ATextDumpHoldsTheCharactersAttributesAndCursor) {
    start("wait:10 dump:" + file("text.txt") + " wait:5000 esc");
    restorecrtmode();
    textcolor(130);
    cprintf("%s", "Показ"_866);
    console::standard_output("\n\tx");
    delay(20);
    std::string expected = "text 80x25\n";
    expected += "Показ" + std::string(75, ' ') + "\n";
    expected += std::string(8, ' ') + "x" + std::string(71, ' ') + "\n";
    for (int r = 2; r < 25; ++r) expected += std::string(80, ' ') + "\n";
    std::string attributes_row1;
    for (int c = 0; c < 80; ++c) attributes_row1 += c < 5 ? "82" : "07";
    expected += attributes_row1 + "\n";
    for (int r = 1; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) expected += "07";
        expected += "\n";
    }
    expected += "cursor 2 10\n";
    EXPECT_EQ(read_file(file("text.txt")), expected);
}

TEST_F(Typist, WhenTheProgramEndsFirstTheRemainingShotsAndDumpsAreTaken) {
    start("wait:100 x dump:" + file("last.txt") + " shot:" + file("last.png"));
    putpixel(7, 7, 12);
    host::display().finish(); // what the port does once main has returned
    GraphicsDump dump;
    ASSERT_TRUE(parse_graphics_dump(read_file(file("last.txt")), dump));
    EXPECT_EQ(dump.at(7, 7), 12);
    EXPECT_EQ(shot("last.png").at(7, 7), 0xFF5555u);
}

// --- The end of the list -------------------------------------------------------------------

// The run ends, status 0, at the first wait that finds the list over and no key left for the
// program; the message on standard error shows how far the program got.
TEST(EndOfTheListDeathTest, TheNextWaitEndsTheRun) {
    EXPECT_EXIT(
        {
            start("x");
            if (getch() == 'x') std::fputs("acted on x\n", stderr);
            getch();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "acted on x");
    EXPECT_EXIT(
        {
            start("x");
            if (getch() == 'x') std::fputs("acted on x\n", stderr);
            kbhit();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "acted on x");
    EXPECT_EXIT(
        {
            start("x");
            if (getch() == 'x') std::fputs("acted on x\n", stderr);
            delay(1);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "acted on x");
}

// Before the screen is opened the program waits only at the prompt of its failed start-up:
// the end of the list there ends the run with that path's status, 1.
TEST(EndOfTheListDeathTest, AtTheFailedStartUpsPromptTheStatusIs1) {
    EXPECT_EXIT(
        {
            pc::reset();
            host::use_display(host::make_headless_display({}));
            std::fputs("prompt\n", stderr);
            getch();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "prompt");
}

TEST(EndOfTheListDeathTest, AKeyStillWaitingKeepsTheRunGoing) {
    EXPECT_EXIT(
        {
            start("x y");
            getch();
            if (kbhit() && getch() == 'y') std::fputs("read the last key\n", stderr);
            delay(1);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "read the last key");
}

} // namespace
