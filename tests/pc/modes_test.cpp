// Graphics start-up and the switches between graphics and text mode: what each leaves on the
// screen, the drawing state, the text mode returned to, and the start-up's error codes.
#include "support/run.h"
#include "support/test_display.h"

#include "pc/console.h"
#include "pc/machine.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Driver 0 is the library's DETECT, so initgraph picks driver and mode itself. Reading graphresult
// here uses the code up: callers must test the returned value, because a second graphresult()
// gives 0.
int start_graphics(const char* path = NPP_RUN_DIR) {
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, path);
    return graphresult();
}

// Compares every pixel, so one left over from earlier drawing is enough to fail. Call it before
// expect_default_drawing_state, which draws on the screen itself.
bool screen_is(int color) {
    const auto& p = pc::machine.video.pixels;
    return std::all_of(p.begin(), p.end(), [&](std::uint8_t v) { return v == color; });
}

// What the drawing state is now: a line shows the colour, a bar's inside the fill colour.
void expect_default_drawing_state() {
    // No colour is set first, so the line takes whatever is current. (15, 10) lies midway along
    // it, clear of the ends.
    line(10, 10, 20, 10);
    EXPECT_EQ(pc::machine.video.pixel(15, 10), 15) << "line colour";
    // With depth 0 the bar is a flat outlined rectangle: its corner (30, 30) takes the line colour
    // and (35, 35), inside, the fill colour.
    bar3d(30, 30, 40, 40, 0, 0);
    EXPECT_EQ(pc::machine.video.pixel(30, 30), 15) << "bar outline";
    EXPECT_EQ(pc::machine.video.pixel(35, 35), 15) << "bar fill";
}

// Moves both line and fill away from their defaults of 15, and draws a large bar that a later
// clearing must remove. The assertion proves that the fill took effect, so the check after the
// reset cannot pass for nothing. A failed ASSERT leaves only this helper; the calling test runs
// on.
void change_drawing_state() {
    setcolor(4);
    setfillstyle(1, 7);
    bar3d(100, 100, 300, 200, 0, 0);
    ASSERT_EQ(pc::machine.video.pixel(150, 150), 7);
}

// A text screen that a mode set must blank: every cell blank in attribute 7, cursor home.
void expect_blank_text_screen() {
    const vga::Adapter& a = pc::machine.video;
    EXPECT_EQ(a.mode, vga::Mode::text);
    // Character and attribute are compared together, so a space left in attribute 4 fails just as
    // a leftover letter does.
    EXPECT_TRUE(std::all_of(a.cells.begin(), a.cells.end(), [](const vga::Cell& c) {
        return c == vga::Cell{' ', 7};
    }));
    EXPECT_EQ(a.row, 0);
    EXPECT_EQ(a.col, 0);
}

// Dirties the text screen by both routes, cprintf and standard output, in a colour other than 7,
// and leaves the cursor away from the home position. Without it a mode set that blanked nothing
// could go unnoticed.
void write_some_text() {
    textcolor(4);
    cprintf("something on the screen");
    console::standard_output("\n and more");
}

TEST(Modes, InitgraphEntersAClearedScreenWithTheDefaultDrawingState) {
    fresh_machine();
    pc::machine.video.pixels.fill(5); // whatever graphics memory held before
    int driver = 0, mode = -1;
    initgraph(&driver, &mode, NPP_RUN_DIR);
    ASSERT_EQ(graphresult(), 0);
    EXPECT_EQ(pc::machine.video.mode, vga::Mode::graphics);
    // initgraph writes the mode it chose through the pointer, over the -1, and getgraphmode must
    // report that same number.
    EXPECT_EQ(getgraphmode(), mode);
    EXPECT_TRUE(screen_is(0));
    expect_default_drawing_state();
}

TEST(Modes, SetgraphmodeClearsTheScreenAndResetsTheDrawingState) {
    // Graphics mode is set once from text and once from graphics itself, where no change of mode
    // would force a clearing. Both must clear the screen.
    for (const bool through_text : {true, false}) {
        SCOPED_TRACE(through_text ? "after restorecrtmode" : "from graphics mode");
        fresh_machine();
        ASSERT_EQ(start_graphics(), 0);
        change_drawing_state();
        if (through_text) restorecrtmode();
        // After restorecrtmode the machine is in text mode, yet getgraphmode must still give a
        // mode that setgraphmode accepts.
        setgraphmode(getgraphmode());
        EXPECT_EQ(graphresult(), 0);
        EXPECT_EQ(pc::machine.video.mode, vga::Mode::graphics);
        EXPECT_TRUE(screen_is(0));
        expect_default_drawing_state();
    }
}

// Each step switches modes; after it the machine is in `text_mode` (0: graphics).
struct Step {
    enum Kind { restore, textmode2, setgraph, close } kind;
    int text_mode;
};

struct SwitchCase {
    const char* name;
    std::vector<Step> steps;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages instead of the raw contents of the struct.
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class TextModeReturnedTo : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(TextModeReturnedTo, IsTheOneInForceWhenGraphicsWasLastEntered) {
    fresh_machine();
    ASSERT_EQ(pc::machine.video.text_mode, 3) << "the machine starts in text mode 3";
    ASSERT_EQ(start_graphics(), 0);
    int n = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "step " << ++n);
        // Text is written only while a text mode is in force, to give the next switch something to
        // blank. It may be the step after next that shows it: text written before setgraph must be
        // gone when restore comes back.
        if (pc::machine.video.mode == vga::Mode::text) write_some_text();
        // Set before each step, in graphics mode too, so that the check below can tell an
        // attribute left alone (4) from one reset by textmode (7).
        textcolor(4);
        switch (step.kind) {
        case Step::restore:
            restorecrtmode();
            break;
        case Step::textmode2:
            textmode(2);
            break;
        case Step::setgraph:
            setgraphmode(getgraphmode());
            break;
        case Step::close:
            closegraph();
            break;
        }
        // In graphics there is no text screen to examine, so the remaining checks are skipped; a
        // text_mode of 0 must not be compared with the adapter's.
        if (step.text_mode == 0) {
            EXPECT_EQ(pc::machine.video.mode, vga::Mode::graphics);
            continue;
        }
        EXPECT_EQ(pc::machine.video.text_mode, step.text_mode);
        expect_blank_text_screen();
        EXPECT_EQ(console::attribute(), step.kind == Step::textmode2 ? 7 : 4)
            << "a graphics mode switch leaves the console's attribute alone";
    }
}

// In the last case restorecrtmode first returns to mode 3, textmode(2) then changes the mode, and
// setgraphmode enters graphics from mode 2. From there both restorecrtmode and closegraph must
// lead back to 2, not to the 3 the machine started in.
INSTANTIATE_TEST_SUITE_P(
    Runs, TextModeReturnedTo,
    ::testing::Values(SwitchCase{"RestorecrtmodeAfterInitgraph", {{Step::restore, 3}}},
                      SwitchCase{"ClosegraphAfterInitgraph", {{Step::close, 3}}},
                      SwitchCase{"AgainAfterSetgraphmodeFromMode3",
                                 {{Step::restore, 3}, {Step::setgraph, 0}, {Step::restore, 3}}},
                      // The run: the title page in mode 2, then graphics, the legend, the end.
                      SwitchCase{"Mode2WhenTheTitlePageSetIt",
                                 {{Step::restore, 3},
                                  {Step::textmode2, 2},
                                  {Step::setgraph, 0},
                                  {Step::restore, 2},
                                  {Step::setgraph, 0},
                                  {Step::close, 2}}}),
    [](const auto& info) { return info.param.name; });

TEST(Modes, ATextModeSetItselfBlanksTheScreenAndHomesTheCursor) {
    fresh_machine().opened = true;
    write_some_text();
    textmode(2);
    expect_blank_text_screen();
    EXPECT_EQ(pc::machine.video.text_mode, 2);
}

TEST(Modes, AfterClosegraphGraphicsMustBeStartedAgain) {
    fresh_machine();
    ASSERT_EQ(start_graphics(), 0);
    closegraph();
    // start_graphics has already read its own result, so the -1 below can only come from
    // closegraph or this call. The machine must also stay in text mode.
    setgraphmode(getgraphmode());
    EXPECT_EQ(graphresult(), -1);
    EXPECT_EQ(pc::machine.video.mode, vga::Mode::text);
}

// --- Start-up results ----------------------------------------------------------------------

TEST(Modes, GraphresultIsReadOnce) {
    fresh_machine();
    ASSERT_EQ(start_graphics("/nonexistent"), -3);
    EXPECT_EQ(graphresult(), 0);
}

TEST(Modes, AFailedStartUpLeavesTheTextScreenAsItWas) {
    struct Failure {
        const char* name;
        bool display;
        std::string driver; // "-" for none
        int code;
    };
    // NoDisplay has no driver file either, yet its code is -2 and not -3: a missing display is
    // reported ahead of a missing driver.
    const Failure failures[] = {
        {"NoDisplay", false, "-", -2},
        {"NoDriverFile", true, "-", -3},
        {"DamagedDriverFile", true, std::string(6208, 'A'), -4},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        TestDisplay& d = fresh_machine();
        d.present = f.display;
        // A new directory for each failure, so that a driver file written for one case is not
        // found by another.
        TempDir dir;
        if (f.driver != "-") write_file(dir / "vga.drv", f.driver);
        // A marked cell in an attribute other than 7. Any text mode set on the way to the error
        // would blank it.
        pc::machine.video.cell(3, 4) = vga::Cell{'Z', 0x1E};
        EXPECT_EQ(start_graphics(dir.path().c_str()), f.code);
        EXPECT_EQ(pc::machine.video.mode, vga::Mode::text);
        EXPECT_EQ(pc::machine.video.cell(3, 4), (vga::Cell{'Z', 0x1E}));
        EXPECT_FALSE(d.opened) << "the display opens only on success";
    }
}

TEST(Modes, GrapherrormsgTexts) {
    const std::pair<int, const char*> texts[] = {
        {-1, "(BGI) graphics not installed"},
        {-2, "Graphics hardware not detected"},
        {-3, "Device driver file not found (vga.drv)"},
        {-4, "Invalid device driver file (vga.drv)"},
        {-5, "Not enough memory to load driver"},
        {-10, "Invalid graphics mode for selected driver"},
        {-18, "Invalid File Version Number"},
    };
    // EXPECT_STREQ compares the characters; comparing the two pointers would say nothing about the
    // text.
    for (const auto& [code, text] : texts) EXPECT_STREQ(grapherrormsg(code), text) << code;
}

} // namespace
