// The UTF-8 decoder behind the key list, the window's typed text and the program's literals:
// every well-formed sequence at the edges of its length, and the malformed ones it refuses.
#include "cp866.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    char32_t decoded;     // U+FFFD for a malformed sequence
    std::size_t consumed; // a malformed sequence moves on by one byte
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class NextUtf8 : public ::testing::TestWithParam<Utf8Case> {};

// Each sequence is followed by an "x", which the decoder must leave for the next call.
TEST_P(NextUtf8, DecodesOneSequenceOrRefusesIt) {
    const Utf8Case& c = GetParam();
    const std::string s = c.bytes + "x";
    std::size_t i = 0;
    EXPECT_EQ(static_cast<unsigned>(cp866::next_utf8(s, i)), static_cast<unsigned>(c.decoded));
    EXPECT_EQ(i, c.consumed);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, NextUtf8,
    ::testing::Values(Utf8Case{"Ascii", "A", U'A', 1}, Utf8Case{"Nul", std::string(1, '\0'), 0, 1},
                      Utf8Case{"LeastOfTwoBytes", "\xc2\x80", 0x80, 2},
                      Utf8Case{"CyrillicZhe", "Ж", 0x0416, 2},
                      Utf8Case{"UkrainianI", "і", 0x0456, 2},
                      Utf8Case{"MostOfTwoBytes", "\xdf\xbf", 0x7FF, 2},
                      Utf8Case{"LeastOfThreeBytes", "\xe0\xa0\x80", 0x800, 3},
                      Utf8Case{"BelowTheSurrogates", "\xed\x9f\xbf", 0xD7FF, 3},
                      Utf8Case{"AboveTheSurrogates", "\xee\x80\x80", 0xE000, 3},
                      Utf8Case{"ReplacementCharacterWrittenOut", "\xef\xbf\xbd", 0xFFFD, 3},
                      Utf8Case{"LeastOfFourBytes", "\xf0\x90\x80\x80", 0x10000, 4},
                      Utf8Case{"LastCodePoint", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
                      Utf8Case{"OverlongEnter", "\xc0\x8d", 0xFFFD, 1},
                      Utf8Case{"OverlongTwoBytes", "\xc1\xbf", 0xFFFD, 1},
                      Utf8Case{"OverlongThreeBytes", "\xe0\x9f\xbf", 0xFFFD, 1},
                      Utf8Case{"OverlongFourBytes", "\xf0\x8f\xbf\xbf", 0xFFFD, 1},
                      Utf8Case{"FirstSurrogate", "\xed\xa0\x80", 0xFFFD, 1},
                      Utf8Case{"LastSurrogate", "\xed\xbf\xbf", 0xFFFD, 1},
                      Utf8Case{"BeyondUnicode", "\xf4\x90\x80\x80", 0xFFFD, 1},
                      Utf8Case{"LeadByteBeyondUnicode", "\xf5\x80\x80\x80", 0xFFFD, 1},
                      Utf8Case{"NoSuchLeadByte", "\xff", 0xFFFD, 1},
                      Utf8Case{"LoneContinuationByte", "\x80", 0xFFFD, 1},
                      Utf8Case{"ContinuationMissing", "\xe2\x82", 0xFFFD, 1},
                      Utf8Case{"ContinuationNotAContinuation", "\xd0\x41", 0xFFFD, 1}),
    [](const auto& info) { return info.param.name; });

// The sequence cut short by the end of the text, with nothing after it.
TEST(NextUtf8, RefusesASequenceCutShortByTheEnd) {
    for (const std::string s : {"\xd0", "\xe2\x82", "\xf0\x9f\x98"}) {
        std::size_t i = 0;
        EXPECT_EQ(static_cast<unsigned>(cp866::next_utf8(s, i)), 0xFFFDu);
        EXPECT_EQ(i, 1u);
    }
}

} // namespace
