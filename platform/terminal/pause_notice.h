// "paused: any key goes on" in the full-screen terminal, where the person sees it without
// losing any of the program's screen: on a row of its own below what the program shows, where
// the terminal has one to spare, else over the last row of it until the pause ends.
#pragma once

#include <string>
#include <string_view>

namespace pause_notice {

inline constexpr std::string_view words = "paused: any key goes on";
// The terminal's title meanwhile.
inline constexpr std::string_view title = "npp-mnemo: paused: any key goes on";

// The cells the program's screen takes in the terminal, from 0.
struct Area {
    int top = 0, rows = 0, left = 0, columns = 0;
};

// Where the notice is: a terminal row (-1: the terminal has no row at all), from a column, as
// many of its characters as the width holds.
struct Place {
    int row = -1, column = 0, length = 0;
    bool over = false; // over the area's last row, which is to be drawn again after the pause
    bool operator==(const Place&) const = default;
};

// In a terminal of rows x columns: the row below the area where there is one, else the area's
// last row; centred under the area, cut to its width (to the terminal's, if the area is none).
Place place(const Area& shown, int columns, int rows);

// The bytes that write it, in reverse video, the cursor and its attributes kept (DECSC and
// DECRC) for whoever draws next.
std::string show(const Place& p);

// The bytes that take it off a row of its own, in spaces of the colours there (colours: the SGR
// that sets them, "" for the terminal's own), the cursor kept.
std::string clear(const Place& p, std::string_view colours);

} // namespace pause_notice
