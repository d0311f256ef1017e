// Where the pause's notice goes beside the program's screen, and the bytes that write it and
// take it off.
#include "terminal/pause_notice.h"

#include <gtest/gtest.h>

namespace {

using pause_notice::Area;
using pause_notice::Place;

// The notice is 23 characters long, centred on the shown area and cut to the area's width where
// that is less; "over" is true when no row is left under the area.
TEST(PauseNotice, BelowTheScreenWhereARowIsSpareElseOverItsLastRow) {
    const struct {
        const char* name;
        // Top row, height, left column and width, from 0: {2, 25, 10, 80} ends before row 2 + 25 =
        // 27, and the notice starts at column 10 + (80 - 23) / 2 = 38.
        Area shown;
        int columns, rows;
        Place expected;
    } cases[] = {
        {"the page, rows to spare", {2, 25, 10, 80}, 100, 30, {27, 38, 23, false}},
        {"the page, one row to spare", {0, 25, 0, 80}, 80, 26, {25, 28, 23, false}},
        {"the page in 25 rows", {0, 25, 0, 80}, 80, 25, {24, 28, 23, true}},
        {"the page in 24, a row folded", {0, 24, 0, 80}, 80, 24, {23, 28, 23, true}},
        {"an image, the bottom row kept", {1, 20, 5, 60}, 70, 23, {21, 23, 23, false}},
        {"symbols in every row", {0, 30, 10, 80}, 100, 30, {29, 38, 23, true}},
        {"narrower than the words", {0, 10, 0, 12}, 12, 10, {9, 0, 12, true}},
        {"the whole terminal, too small", {0, 10, 0, 20}, 20, 10, {9, 0, 20, true}},
        {"no terminal", {0, 0, 0, 0}, 0, 0, {-1, 0, 0, false}},
    };
    for (const auto& c : cases) {
        const Place got = pause_notice::place(c.shown, c.columns, c.rows);
        EXPECT_EQ(got, c.expected) << c.name << ": row " << got.row << " column " << got.column
                                   << " length " << got.length << " over " << got.over;
    }
}

TEST(PauseNotice, WrittenAndTakenOffWithTheCursorKept) {
    // Place counts from 0 and the terminal from 1, so 27, 38 becomes 28;39. An octal escape ends
    // after three digits: "\0337" is ESC 7, cursor saved, and "\0338" restores it.
    EXPECT_EQ(pause_notice::show({27, 38, 23, false}),
              "\0337\x1b[28;39H\x1b[0;7mpaused: any key goes on\0338");
    EXPECT_EQ(pause_notice::show({9, 0, 6, true}), "\0337\x1b[10;1H\x1b[0;7mpaused\0338");
    // The reset comes before the caller's colours, so the blanks take that background and not the
    // notice's reverse video.
    EXPECT_EQ(pause_notice::clear({27, 38, 23, false}, "\x1b[40m"),
              "\0337\x1b[28;39H\x1b[0m\x1b[40m" + std::string(23, ' ') + "\0338");
    EXPECT_EQ(pause_notice::clear({0, 0, 3, false}, ""), "\0337\x1b[1;1H\x1b[0m   \0338");
    // Row -1 means no place, so not even the cursor's save is written.
    EXPECT_EQ(pause_notice::show({-1, 0, 0, false}), "");
}

} // namespace
