// The plain mode's telling, look after look, on screens set by the test: what a pass of the
// flows, a cursor's turn and a page written again tell. (The screens the program draws, through
// a real pty, are tests/terminal's.)
#include "terminal/plain_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(PlainScreen, TellsANewPassOnlyWhenTheFlowsFirstDashIsLitAgain) {
    auto a = std::make_unique<vga::Adapter>();
    a->set_graphics_mode();
    const pc::GraphicsLibrary lib;
    plain_screen::Teller teller;
    // The dash's state at each look, and whether that look tells a new pass.
    const struct {
        bool lit, told;
    } looks[] = {{false, false}, {true, true}, {true, false}, {false, false}, {true, true}};
    const Lines first = teller.look(*a, lib);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_TRUE(first[0].starts_with("Мнемосхема")) << first[0];
    EXPECT_NE(first[0].find("9-парогенератор"), std::string::npos) << first[0];
    for (const auto& look : looks) {
        a->pixel(144, 261) = look.lit ? 15 : 10;
        EXPECT_EQ(teller.look(*a, lib), look.told ? Lines{"Потоки пішли знову."} : Lines{});
    }
}

TEST(PlainScreen, TellsAPageOnceThoughItsCursorMovesAndAgainWhenItsWordsChange) {
    auto a = std::make_unique<vga::Adapter>();
    a->set_text_mode(3);
    const pc::GraphicsLibrary lib;
    plain_screen::Teller teller;
    a->cell(2, 3).ch = 'A';
    a->cell(5, 0).ch = 0x80; // А
    EXPECT_EQ(teller.look(*a, lib), (Lines{"   A", "", "А"}));
    a->row = 7;
    EXPECT_EQ(teller.look(*a, lib), Lines{});
    a->cell(5, 1).ch = 'b';
    EXPECT_EQ(teller.look(*a, lib), (Lines{"   A", "", "Аb"}));
}

} // namespace
