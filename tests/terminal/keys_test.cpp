// The terminal's bytes as the terminal display reads them, on a clock of the test's own: a
// sequence cut between two reads, Esc alone told from the start of a sequence by the wait, and
// the terminal's answers to the queries at the start. (What each key gives, through a real
// pty, is tests/terminal's.)
#include "terminal/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using terminal_keys::Reader;

std::string codes(const terminal_keys::Read& read) {
    std::string s;
    for (const keyboard::Key& k : read.keys)
        s += (s.empty() ? "" : " ") + std::string(k.extended ? "0 " : "") + std::to_string(k.code);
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

// A terminal whose name has no terminfo still has its ECMA-48 keys read.
TEST(TerminalKeys, AnUnknownTerminalNameReadsTheCommonSequences) {
    for (const char* term : {"no-such-terminal", ""}) {
        Reader reader(term);
        EXPECT_EQ(codes(reader.take("\x1b[A\x1bOB\r", 0)), "0 72 0 80 13") << term;
    }
}

} // namespace
