// The text console as the pages use it: standard output's tabs, line ends and column count,
// console text and its attribute, wrapping and scrolling, mode sets, backspace and bell; and
// standard output drawn as the BIOS teletype draws it in graphics mode.
#include "support/test_display.h"

#include "pc/console.h"
#include "pc/machine.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The program's standard output as the port's start catches it: what printf reaches in the
// program. The test's own standard output stays where it was.
FILE* program_stdout() {
    static FILE* const caught = [] {
        FILE* const own = stdout;
        console::catch_standard_output();
        FILE* const program = stdout;
        stdout = own;
        return program;
    }();
    return caught;
}

// The program's printf of the text.
void program_printf(const std::string& text) {
    FILE* const own = stdout;
    stdout = program_stdout();
    std::printf("%s", text.c_str());
    stdout = own;
}

// One call of the program's: printf, cprintf, textcolor, clrscr or textmode.
struct Op {
    enum Kind { out, con, color, clear, mode } kind;
    std::string text;
    int n = 0;
};
Op out(std::string text) {
    return {Op::out, std::move(text)};
}
Op con(std::string text) {
    return {Op::con, std::move(text)};
}
Op color(int n) {
    return {Op::color, {}, n};
}
Op clear() {
    return {Op::clear, {}};
}
Op mode(int n) {
    return {Op::mode, {}, n};
}

void perform(const Op& op) {
    switch (op.kind) {
    case Op::out:
        program_printf(op.text);
        break;
    case Op::con:
        cprintf("%s", op.text.c_str());
        break;
    case Op::color:
        textcolor(op.n);
        break;
    case Op::clear:
        clrscr();
        break;
    case Op::mode:
        textmode(op.n);
        break;
    }
}

// Cells from (row, col) on, counted from 1, holding text in one attribute.
struct CellRun {
    int row, col;
    std::string text;
    std::uint8_t attr;
};

// What the operations leave besides the cells they wrote.
struct After {
    static constexpr int unpinned = -1;
    int row, col;           // the cursor, from 1
    int count;              // standard output's column count, or unpinned
    std::uint8_t blank = 7; // the attribute of every cell that no run names
    int text_mode = 3;
};

struct ConsoleCase {
    const char* name;
    std::vector<Op> ops;
    After after;
    std::vector<CellRun> runs; // every other cell is a blank
    friend void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }
};

std::string times(int n, const std::string& s) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

class Console : public ::testing::TestWithParam<ConsoleCase> {
  protected:
    void SetUp() override {
        fresh_machine().opened = true; // the pages write once the display is up
        // DOS keeps its column count for the life of the process; start at a CR, as a fresh
        // program does, whatever ran before in this one.
        console::standard_output("\r");
    }
};

TEST_P(Console, LeavesTheCellsCursorAndCountOfTheRules) {
    const ConsoleCase& c = GetParam();
    for (const Op& op : c.ops) perform(op);

    std::array<vga::Cell, vga::columns * vga::rows> expected;
    expected.fill(vga::Cell{' ', c.after.blank});
    for (const CellRun& run : c.runs) {
        ASSERT_LE(run.col - 1 + static_cast<int>(run.text.size()), vga::columns) << "bad case";
        for (std::size_t i = 0; i < run.text.size(); ++i)
            expected[static_cast<std::size_t>((run.row - 1) * vga::columns + run.col - 1) + i] =
                vga::Cell{static_cast<std::uint8_t>(run.text[i]), run.attr};
    }
    const vga::Adapter& a = pc::machine.video;
    int wrong = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (!(a.cells[i] == expected[i]) && ++wrong <= 8)
            ADD_FAILURE() << "cell row " << i / vga::columns + 1 << " column "
                          << i % vga::columns + 1 << ": '" << a.cells[i].ch << "' attribute "
                          << int{a.cells[i].attr} << ", expected '" << expected[i].ch
                          << "' attribute " << int{expected[i].attr};
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(a.row + 1, c.after.row) << "cursor row";
    EXPECT_EQ(a.col + 1, c.after.col) << "cursor column";
    if (c.after.count != After::unpinned) {
        EXPECT_EQ(console::stdout_column(), c.after.count);
    }
    EXPECT_EQ(a.mode, vga::Mode::text);
    EXPECT_EQ(a.text_mode, c.after.text_mode);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tabs, Console, ::testing::Values(
    ConsoleCase{"TwoTabsAtTheStartOfARow", {out("\t\t")}, {1, 17, 16}, {}},
    ConsoleCase{"ThreeTabsAndTenBlanks", {out("\t\t\t          ")}, {1, 35, 34}, {}},
    ConsoleCase{"CountedFromTheLastLineBreak", {out("abc\n\t\t")}, {2, 17, 16},
                {{1, 1, "abc", 7}}},
    ConsoleCase{"AfterConsoleTextAloneAFullTab", {con("12345"), out("\t")}, {1, 14, 8},
                {{1, 1, "12345", 7}}},
    ConsoleCase{"AfterConsoleTextMeasuredFromWhereStandardOutputStood",
                {out("ab"), color(14), con("xyz"), out("\t")}, {1, 12, 8},
                {{1, 1, "ab", 7}, {1, 3, "xyz", 14}}},
    ConsoleCase{"ConsoleLineFeedKeepsTheCount", {out("abc"), con("\n"), out("\t")}, {2, 9, 8},
                {{1, 1, "abc", 7}}}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Attributes, Console, ::testing::Values(
    ConsoleCase{"StandardOutputOverClrscrInAttribute2ComesOutGreen",
                {color(2), clear(), color(14), out("ab\tc")}, {1, 10, 9, 2},
                {{1, 1, "ab      c", 2}}},
    ConsoleCase{"ConsoleTextInTheCurrentAttribute", {color(14), con("ab")}, {1, 3, 0},
                {{1, 1, "ab", 14}}},
    ConsoleCase{"Textcolor58IsLightGreen", {color(58), con("x")}, {1, 2, 0},
                {{1, 1, "x", 0x0A}}},
    ConsoleCase{"Textcolor130IsBlinkingGreen", {color(130), con("x")}, {1, 2, 0},
                {{1, 1, "x", 0x82}}},
    ConsoleCase{"Textcolor131IsBlinkingCyan", {color(131), con("x")}, {1, 2, 0},
                {{1, 1, "x", 0x83}}},
    ConsoleCase{"Textcolor132IsBlinkingRed", {color(132), con("x")}, {1, 2, 0},
                {{1, 1, "x", 0x84}}},
    ConsoleCase{"TextcolorTakesNoBackgroundFromItsValue", {color(0xFF), con("x")}, {1, 2, 0},
                {{1, 1, "x", 0x8F}}},
    ConsoleCase{"TextcolorTakesTheBlinkBitFromItsValue", {color(130), color(2), con("x")},
                {1, 2, 0}, {{1, 1, "x", 0x02}}},
    ConsoleCase{"ClrscrBlanksInTheCurrentAttribute", {con("abc"), color(140), clear()},
                {1, 1, 0, 0x8C}, {}}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(LinesWrapAndScroll, Console, ::testing::Values(
    ConsoleCase{"StandardOutputLineBreakIsCarriageReturnAndLineFeed", {out("abc\ndef")},
                {2, 4, 3}, {{1, 1, "abc", 7}, {2, 1, "def", 7}}},
    ConsoleCase{"ConsoleTextWrapsAtColumn80", {con(times(78, "a") + "bcd")}, {2, 2, 0},
                {{1, 1, times(78, "a") + "bc", 7}, {2, 1, "d", 7}}},
    ConsoleCase{"StandardOutputWrapsAtColumn80", {out(times(79, "a") + "bc")}, {2, 2, 81},
                {{1, 1, times(79, "a") + "b", 7}, {2, 1, "c", 7}}},
    ConsoleCase{"LineBreakOnTheBottomRowScrolls",
                {out("top\n"), out(times(23, "\n")), out("last\n")}, {25, 1, 0},
                {{24, 1, "last", 7}}},
    // The row that scrolls in is blank in the attribute console output writes with.
    ConsoleCase{"ConsoleTextFillingTheBottomRowScrolls",
                {out("top"), out(times(24, "\n")), color(14), con(times(80, "z"))}, {25, 1, 0},
                {{24, 1, times(80, "z"), 14}, {25, 1, times(80, " "), 14}}}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(ModeSets, Console, ::testing::Values(
    ConsoleCase{"Textmode2BlanksInAttribute7HomesTheCursorAndResetsTheAttribute",
                {color(4), clear(), con("abc"), mode(2), con("q")}, {1, 2, 0, 7, 2},
                {{1, 1, "q", 7}}},
    ConsoleCase{"TextmodeOfTheModeInForceKeepsTheScreenButResetsTheAttribute",
                {mode(2), con("abc"), color(4), mode(2), con("d")}, {1, 5, 0, 7, 2},
                {{1, 1, "abcd", 7}}}),
    [](const auto& info) { return info.param.name; });

// A backspace moves the cursor one column back, never past the start of its row, and leaves
// the cell as it was; the next character replaces it. A bell shows nothing and leaves the
// cursor where it was. Whether standard output's count steps back with a backspace is left
// unpinned: no page writes one there, and only a later tab would show it.
INSTANTIATE_TEST_SUITE_P(ControlCharacters, Console, ::testing::Values(
    ConsoleCase{"PrintfBackspaceThenACharacterReplacesTheLast", {out("abc\bd")},
                {1, 4, After::unpinned}, {{1, 1, "abd", 7}}},
    ConsoleCase{"PrintfBackspaceLeavesTheCellShowing", {out("ab\b")}, {1, 2, After::unpinned},
                {{1, 1, "ab", 7}}},
    ConsoleCase{"PrintfBackspacesBackToTheStartOfTheRow", {out("ab\b\b\bx")},
                {1, 2, After::unpinned}, {{1, 1, "xb", 7}}},
    ConsoleCase{"PrintfBackspaceStaysOnItsRowAfterALineBreak", {out("ab\n\bc")},
                {2, 2, After::unpinned}, {{1, 1, "ab", 7}, {2, 1, "c", 7}}},
    ConsoleCase{"PrintfBackspaceStaysOnTheRowAWrapBegan", {out(times(80, "a") + "\bz")},
                {2, 2, After::unpinned}, {{1, 1, times(80, "a"), 7}, {2, 1, "z", 7}}},
    ConsoleCase{"PrintfBackspaceKeepsTheCellsAttribute",
                {color(14), con("ab"), color(2), out("\b\bz")}, {1, 2, After::unpinned},
                {{1, 1, "zb", 14}}},
    ConsoleCase{"PrintfBellShowsNothingAndIsNotCounted", {out("a\ab\a")}, {1, 3, 2},
                {{1, 1, "ab", 7}}},
    ConsoleCase{"PrintfBellAloneLeavesTheCursorHome", {out("\a")}, {1, 1, 0}, {}},
    ConsoleCase{"CprintfBackspaceThenACharacterReplacesTheLast", {color(14), con("abc\bd")},
                {1, 4, 0}, {{1, 1, "abd", 14}}},
    ConsoleCase{"CprintfBackspaceLeavesTheCellShowing", {color(14), con("ab\b")}, {1, 2, 0},
                {{1, 1, "ab", 14}}},
    ConsoleCase{"CprintfBackspacesBackToTheStartOfTheRow", {con("ab\b\b\bx")}, {1, 2, 0},
                {{1, 1, "xb", 7}}},
    ConsoleCase{"CprintfBackspaceStaysOnItsRowAfterALineFeed", {con("ab\n\b\b\bc")},
                {2, 2, 0}, {{1, 1, "ab", 7}, {2, 1, "c", 7}}},
    ConsoleCase{"CprintfBackspaceWritesOverInTheCurrentAttribute",
                {out("ab"), color(14), con("\bz")}, {1, 3, 2}, {{1, 1, "a", 7}, {1, 2, "z", 14}}},
    ConsoleCase{"CprintfBellShowsNothing", {color(14), con("a\ab\a")}, {1, 3, 0},
                {{1, 1, "ab", 14}}},
    ConsoleCase{"CprintfBellAloneLeavesTheCursorHome", {con("\a")}, {1, 1, 0}, {}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// --- Standard output in graphics mode ------------------------------------------------------

using Screen = std::array<std::uint8_t, vga::width * vga::height>;

class GraphicsTeletype : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_machine();
        int driver = 0, graphics_mode = 0;
        initgraph(&driver, &graphics_mode, NPP_RUN_DIR);
        ASSERT_EQ(graphresult(), 0);
        console::standard_output("\r");
    }

    // The BIOS's 8 x 16 glyph at a cell of the 80 x 30 grid: light grey on black.
    static void glyph_at(Screen& s, int col, int row, unsigned char ch) {
        const std::uint8_t* glyph = pc::machine.video.fonts.glyph16(ch);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 8; ++c)
                s[static_cast<std::size_t>((row * 16 + r) * vga::width + col * 8 + c)] =
                    (glyph[r] & (0x80 >> c)) ? 7 : 0;
    }

    static void expect_screen(const Screen& expected) {
        int wrong = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (pc::machine.video.pixels[i] != expected[i] && ++wrong <= 8)
                ADD_FAILURE() << "pixel " << i % vga::width << "," << i / vga::width << " is "
                              << int{pc::machine.video.pixels[i]} << ", expected "
                              << int{expected[i]};
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(GraphicsTeletype, DrawsTheGlyphsLightGreyOnBlackFromTheTopLeft) {
    pc::machine.video.pixels.fill(9);
    console::standard_output(std::string("-1\n\t") + "Ж"_866);
    Screen expected;
    expected.fill(9);
    glyph_at(expected, 0, 0, '-');
    glyph_at(expected, 1, 0, '1');
    for (int col = 0; col < 8; ++col) glyph_at(expected, col, 1, ' '); // the tab's blanks
    glyph_at(expected, 8, 1, 0x86);
    expect_screen(expected);
}

TEST_F(GraphicsTeletype, BackspaceDrawsTheNextGlyphOverTheLastAndBellDrawsNothing) {
    pc::machine.video.pixels.fill(9);
    program_printf("ab\bc\a\b\b\bd");
    Screen expected;
    expected.fill(9);
    glyph_at(expected, 0, 0, 'd');
    glyph_at(expected, 1, 0, 'c');
    expect_screen(expected);
}

TEST_F(GraphicsTeletype, StartsAgainAtTheTopLeftAfterEachModeSet) {
    console::standard_output("ab");
    restorecrtmode();
    setgraphmode(getgraphmode());
    console::standard_output("c");
    Screen expected{};
    glyph_at(expected, 0, 0, 'c');
    expect_screen(expected);

    console::standard_output("de");
    setgraphmode(getgraphmode());
    console::standard_output("f");
    expected.fill(0);
    glyph_at(expected, 0, 0, 'f');
    expect_screen(expected);
}

TEST_F(GraphicsTeletype, ThirtyRowsAndALineBreakOnTheLastScrollsUp) {
    console::standard_output("top" + times(29, "\n") + "x");
    Screen expected{};
    for (int i = 0; i < 3; ++i) glyph_at(expected, i, 0, static_cast<unsigned char>("top"[i]));
    glyph_at(expected, 0, 29, 'x');
    expect_screen(expected);

    console::standard_output("\n");
    expected.fill(0);
    glyph_at(expected, 0, 28, 'x');
    expect_screen(expected);
}

} // namespace
