// The terminal's bytes as the terminal display reads them, on a clock of the test's own: a
// sequence cut between two reads, Esc alone told from the start of a sequence by the wait, and
// the terminal's answers to the queries at the start. (What each key gives, through a real
// pty, is tests/terminal's.)
#include "terminal/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using terminal_keys::Reader;

std::string codes(const terminal_keys::Read& read) {
    std::string s;
    for (const keyboard::Key& k : read.keys) {
        if (!s.empty()) s += ' ';
        if (k.extended) s += "0 ";
        s += std::to_string(k.code);
    }
    return s;
}

constexpr std::int64_t wait_us = std::int64_t{terminal_keys::esc_wait_ms} * 1000;

TEST(TerminalKeys, ASequenceCutBetweenReadsIsOneKey) {
    Reader reader("xterm");
    EXPECT_EQ(codes(reader.take("\x1b", 0)), "");
    EXPECT_EQ(reader.pending_until(), wait_us);
    EXPECT_EQ(codes(reader.take("[", 10'000)), "");
    EXPECT_EQ(codes(reader.take("B", 20'000)), "0 80");
    EXPECT_EQ(reader.pending_until(), INT64_MAX);
    // Nothing is left to settle.
    EXPECT_EQ(codes(reader.settle(100'000)), "");
}

TEST(TerminalKeys, EscAloneIsAKeyOnceTheWaitIsOver) {
    Reader reader("xterm");
    EXPECT_EQ(codes(reader.take("a\x1b", 5'000)), "97");
    EXPECT_EQ(reader.pending_until(), 5'000 + wait_us);
    EXPECT_EQ(codes(reader.settle(5'000 + wait_us)), "27");
    EXPECT_EQ(reader.pending_until(), INT64_MAX);
    // Two in a row, each its own.
    EXPECT_EQ(codes(reader.take("\x1b", 200'000)), "");
    EXPECT_EQ(codes(reader.settle(200'000 + wait_us)), "27");
    EXPECT_EQ(codes(reader.take("\x1bOA", 300'000)), "0 72");
}

TEST(TerminalKeys, CtrlCInterruptsCtrlZStopsAndTheKeysBeforeThemStay) {
    Reader reader("xterm");
    const terminal_keys::Read read = reader.take("x\x03", 0);
    EXPECT_TRUE(read.interrupt);
    EXPECT_FALSE(read.stop);
    EXPECT_EQ(codes(read), "120");
    const terminal_keys::Read stop = reader.take("y\x1a", 0);
    EXPECT_TRUE(stop.stop);
    EXPECT_FALSE(stop.interrupt);
    EXPECT_EQ(codes(stop), "121"); // not the PC's code 26
}

// Ctrl+S, the one Pause people can type in a terminal, and the Pause key of the kitty keyboard
// protocol, with or without modifiers, give the Pause key's code; Ctrl+Q and the codes beside
// them stay the PC's.
TEST(TerminalKeys, CtrlSAndThePauseKeyArePause) {
    const struct {
        const char* bytes;
        const char* codes;
    } cases[] = {
        {"\x13", "0 69"},
        {"\x1b[57362u", "0 69"},
        {"\x1b[57362;5u", "0 69"},
        {"a\023b", "97 0 69 98"},
        {"\x11\x12\x14", "17 18 20"},
        {"\x1b[57361u\x1b[57363u", ""}, // Print Screen, Scroll Lock's neighbours: nothing
    };
    for (const auto& c : cases) {
        Reader reader("xterm");
        EXPECT_EQ(codes(reader.take(c.bytes, 0)), c.codes) << c.bytes + (c.bytes[0] == 27);
    }
}

TEST(TerminalKeys, TheTerminalsAnswersAmongTheKeys) {
    Reader reader("xterm-256color");
    terminal_keys::Read read = reader.take("\x1b[6;20;10tq\x1b[?62;4;22c", 0);
    EXPECT_EQ(codes(read), "113");
    EXPECT_EQ(read.cell_width, 10);
    EXPECT_EQ(read.cell_height, 20);
    EXPECT_TRUE(read.attributes);
    EXPECT_TRUE(read.sixel);
    read = reader.take("\x1b[?64;22c", 0);
    EXPECT_TRUE(read.attributes);
    EXPECT_FALSE(read.sixel) << "22 is colour, not sixel";
    read = reader.take("\x1b[?4;2c", 0);
    EXPECT_TRUE(read.attributes);
    EXPECT_FALSE(read.sixel) << "4 first is the terminal's class, not sixel";
    // XTSMGRAPHICS's answer: the largest sixel image; a failure's status tells none.
    read = reader.take("\x1b[?2;0;1000;1000Sq", 0);
    EXPECT_EQ(codes(read), "113") << "no key of the answer, the key after it kept";
    EXPECT_EQ(read.largest_width, 1000);
    EXPECT_EQ(read.largest_height, 1000);
    read = reader.take("\x1b[?2;3;0S", 0);
    EXPECT_EQ(read.largest_width, 0);
}

// The device attributes cut by a slow link wherever it cuts them, the pieces 300 ms apart:
// while the answers are awaited, never keys.
TEST(TerminalKeys, AnAnswerCutAnywhereIsAnAnswer) {
    const std::string answer = "\x1b[?62;4;22c";
    for (std::size_t cut = 1; cut < answer.size(); ++cut) {
        Reader reader("xterm");
        reader.expect_answers(3'000'000);
        terminal_keys::Read read = reader.take(answer.substr(0, cut), 100'000);
        EXPECT_EQ(codes(read), "") << cut;
        EXPECT_EQ(reader.pending_until(), 3'000'000) << cut;
        EXPECT_EQ(codes(reader.settle(100'000 + wait_us)), "") << cut;
        read = reader.take(answer.substr(cut) + "x", 400'000);
        EXPECT_EQ(codes(read), "120") << cut;
        EXPECT_TRUE(read.attributes && read.sixel) << cut;
        // Answered: Esc alone is a key after the short wait again.
        EXPECT_EQ(codes(reader.take("\x1b", 500'000)), "");
        EXPECT_EQ(codes(reader.settle(500'000 + wait_us)), "27") << cut;
    }
}

TEST(TerminalKeys, EscAloneWhileTheAnswersAreAwaitedIsAKeyWhenTheyAreNoLonger) {
    Reader reader("xterm");
    reader.expect_answers(2'000'000);
    EXPECT_EQ(codes(reader.take("\x1b", 100'000)), "");
    EXPECT_EQ(reader.pending_until(), 2'000'000);
    EXPECT_EQ(codes(reader.settle(2'000'000)), "27");
    // Whole keys are not held.
    reader.expect_answers(4'000'000);
    EXPECT_EQ(codes(reader.take("\x1b[Aq", 2'100'000)), "0 72 113");
}

// Strings (OSC, DCS, APC), however long and however cut, are dropped at any time; one never
// ended is taken as ended after its pause.
TEST(TerminalKeys, StringsAreNeverKeys) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        const char* keys;
    };
    const std::string big(3 * terminal_keys::read_size, 'r');
    const Case cases[] = {
        {"OSC ended by BEL", {"a\x1b]11;rgb:0000/0000/0000\ab"}, "97 98"},
        {"OSC ended by ST, cut", {"\x1b]10;rgb:ff", "ff/ffff/ffff\x1b", "\\c"}, "99"},
        {"DCS longer than a read", {"\x1bP>|xterm(" + big.substr(0, 4000), big, ")\x1b\\d"}, "100"},
        {"APC", {"\x1b_Gi=1;OK\x1b\\e"}, "101"},
    };
    for (const Case& c : cases) {
        Reader reader("xterm");
        std::string got;
        std::int64_t t = 0;
        for (const std::string& piece : c.pieces) {
            for (std::size_t at = 0; at < piece.size(); at += terminal_keys::read_size) {
                const std::string k =
                    codes(reader.take(piece.substr(at, terminal_keys::read_size), t));
                got += (got.empty() || k.empty() ? "" : " ") + k;
            }
            t += 300'000;
        }
        EXPECT_EQ(got, c.keys) << c.name;
    }
    Reader reader("xterm");
    EXPECT_EQ(codes(reader.take("\x1b]11;?", 0)), "");
    EXPECT_EQ(codes(reader.take("q", 500'000)), "");
    EXPECT_EQ(codes(reader.settle(reader.pending_until())), "");
    EXPECT_EQ(codes(reader.take("q", 2'000'000)), "113");
}

TEST(TerminalKeys, ACellSizeNoTerminalHasIsDropped) {
    for (const char* answer : {"\x1b[6;0;0t", "\x1b[6;1;1t", "\x1b[6;5000;8t", "\x1b[6;16;900t"}) {
        Reader reader("xterm");
        const terminal_keys::Read read = reader.take(answer, 0);
        EXPECT_EQ(read.cell_width, 0) << answer + 1;
        EXPECT_EQ(codes(read), "") << answer + 1;
    }
}

// A terminal whose name has no terminfo still has its ECMA-48 keys read.
TEST(TerminalKeys, AnUnknownTerminalNameReadsTheCommonSequences) {
    for (const char* term : {"no-such-terminal", ""}) {
        Reader reader(term);
        EXPECT_EQ(codes(reader.take("\x1b[A\x1bOB\r", 0)), "0 72 0 80 13") << term;
    }
}

} // namespace
