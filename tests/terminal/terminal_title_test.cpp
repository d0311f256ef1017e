// The terminal's title: which terminals take one, from their terminfo entry or their name, and
// the bytes that set it and put it back.
#include "terminal/terminal_title.h"

#include <gtest/gtest.h>

namespace {

using terminal_title::Title;

// A title is shown as the status line's start, the text and its end. An xterm name puts
// "\x1b[22;2t" before it, which saves the window's title, and "\x1b[23;2t" after the put-back,
// which restores it.
TEST(TerminalTitle, FromTheEntrysStatusLineOrTheXtermFamilysOwn) {
    const struct {
        const char* name;
        // After the name come the strings that start the status line, end it and take it away.
        // With none to take it away, putting back writes npp-mnemo as the title instead.
        Title title;
        // A start string with a parameter gets column 0: "\x1b[?%p1%dT" becomes "\x1b[?0T".
        const char* show;
        const char* put_back;
    } cases[] = {
        {"xterm, no status line in its entry", Title::from("xterm", nullptr, nullptr, nullptr),
         "\x1b[22;2t\x1b]2;Paused\a", "\x1b]2;npp-mnemo\a\x1b[23;2t"},
        {"an xterm whose entry has one", Title::from("xterm-kitty", "\x1b]2;", "\x1b\\", nullptr),
         "\x1b[22;2t\x1b]2;Paused\x1b\\", "\x1b]2;npp-mnemo\x1b\\\x1b[23;2t"},
        {"tmux's entry, its status line taken away",
         Title::from("tmux", "\x1b]0;", "\a", "\x1b]0;\a"), "\x1b]0;Paused\a", "\x1b]0;\a"},
        {"a status line at a column, none to take it away",
         Title::from("vt-like", "\x1b[?%p1%dT", "\x1b[?U", nullptr), "\x1b[?0TPaused\x1b[?U",
         "\x1b[?0Tnpp-mnemo\x1b[?U"},
        {"a status line begun that never ends: none", Title::from("odd", "\x1b]0;", nullptr, ""),
         "", ""},
        {"the Linux console", Title::from("linux", nullptr, nullptr, nullptr), "", ""},
    };
    for (const auto& c : cases) {
        // An empty expected string marks a terminal that takes no title, so one column serves both
        // checks.
        EXPECT_EQ(c.title.taken(), *c.show != '\0') << c.name;
        EXPECT_EQ(c.title.show("Paused"), c.show) << c.name;
        EXPECT_EQ(c.title.put_back(), c.put_back) << c.name;
    }
}

// The entries ncurses-base installs, read as the display reads them.
TEST(TerminalTitle, ReadFromTheSystemsEntries) {
    // The flag says whether the entry may be read. No saving sequence here, as the name is not an
    // xterm's.
    EXPECT_EQ(Title::of("tmux", true).show("P"), "\x1b]0;P\a");
    EXPECT_EQ(Title::of("xterm", true).show("P"), "\x1b[22;2t\x1b]2;P\a");
    EXPECT_FALSE(Title::of("linux", true).taken());
    EXPECT_FALSE(Title::of("tmux", false).taken()) << "its entry not read, its name tells none";
    // Without its entry, the name's xterm beginning is enough.
    EXPECT_TRUE(Title::of("xterm-256color", false).taken());
    EXPECT_FALSE(Title::of("", true).taken());
}

} // namespace
