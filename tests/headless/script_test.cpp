// Reading the headless typist's key list: key names, single characters, waits, shots and
// dumps, the separators, and the tokens it refuses with the messages it gives.
#include "headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = script::Token::Kind;

// What one token should be. The test compares code and extended only for a key, and path only for
// a shot or a dump, so the unused fields can keep their defaults. The tables fill it by position,
// as in {Kind::shot, 0, 0, false, "a.png"}, so reordering the fields would break or silently
// change the cases.
struct Want {
    Kind kind;
    // The sum of the waits before the token, counted from the start of the list; a wait gives no
    // token of its own. In "a wait:100 b wait:50 wait:25 c", b is at 100 and c at 175.
    long long at_ms;
    int code = 0;
    // Part of the key's identity, since the same number serves twice: 'H' is 72 without the flag,
    // and the up arrow is 72 with it.
    bool extended = false;
    std::string path = {};
};
// Shortens the tables: path is left empty, and extended needs giving only for keys such as the
// arrows and function keys.
Want key(long long at_ms, int code, bool extended = false) {
    return {Kind::key, at_ms, code, extended};
}

// One list and all the tokens it must give. GoogleTest makes name part of the test's name, so it
// must be unique within the suite and hold only letters, digits and underscores.
struct ParseCase {
    const char* name;
    std::string list;
    std::vector<Want> tokens;
    // GoogleTest finds this by argument-dependent lookup and prints the case by its name, not as
    // raw bytes.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, GivesTheTokensInOrderWithTheirTimes) {
    const ParseCase& c = GetParam();
    const script::Parsed parsed = script::parse(c.list);
    // Checked first and fatally, so that a refused list fails with the parser's own message and
    // not with a puzzling difference in token counts.
    ASSERT_EQ(parsed.error, "");
    // This has to be an ASSERT: the loop indexes both vectors by the expected count, and would
    // read past the end of parsed.tokens if the parser gave fewer.
    ASSERT_EQ(parsed.tokens.size(), c.tokens.size());
    for (std::size_t i = 0; i < c.tokens.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "token " << i << " '" << parsed.tokens[i].text << "'");
        const script::Token& t = parsed.tokens[i];
        const Want& w = c.tokens[i];
        EXPECT_EQ(t.kind, w.kind);
        // The parser keeps microseconds and the tables milliseconds, so 175 is compared as 175000.
        // The longest case, 1000000000 ms, becomes 1000000000000, which is why at_ms is a long
        // long: a 32-bit int would overflow here.
        EXPECT_EQ(t.at_us, w.at_ms * 1000);
        if (w.kind == Kind::key) {
            EXPECT_EQ(t.key.code, w.code);
            EXPECT_EQ(t.key.extended, w.extended);
        } else {
            // The path is compared exactly, case and later colons included: "dump:/tmp/x:y.txt"
            // must split at its first colon only and give "/tmp/x:y.txt".
            EXPECT_EQ(t.path, w.path);
        }
    }
}

// The lambda at the end turns each case's name into the last part of its test name.
// TheLongestWaits reaches the limit exactly, 999999999 + 1 = 1000000000, and must still pass; the
// refused waits below begin 1 ms beyond it. Lists that are empty or hold only separators give no
// tokens and no error.
INSTANTIATE_TEST_SUITE_P(
    Lists, Parse,
    ::testing::Values(
        ParseCase{"KeyNames",
                  "enter esc tab backspace space up down left right home end pgup pgdn ins del",
                  {key(0, 13), key(0, 27), key(0, 9), key(0, 8), key(0, 32), key(0, 72, true),
                   key(0, 80, true), key(0, 75, true), key(0, 77, true), key(0, 71, true),
                   key(0, 79, true), key(0, 73, true), key(0, 81, true), key(0, 82, true),
                   key(0, 83, true)}},
        ParseCase{"FunctionKeys",
                  "f1 f2 f3 f4 f5 f6 f7 f8 f9 f10",
                  {key(0, 59, true), key(0, 60, true), key(0, 61, true), key(0, 62, true),
                   key(0, 63, true), key(0, 64, true), key(0, 65, true), key(0, 66, true),
                   key(0, 67, true), key(0, 68, true)}},
        ParseCase{"KeyNamesInAnyCaseAndTheirCommonSpellings",
                  "Enter RETURN Esc ESCAPE Tab BackSpace Space Up DOWN Left Right Home End PageUp "
                  "PgUp PageDown PGDN Insert Ins Delete Del F1 F10",
                  {key(0, 13),       key(0, 13),       key(0, 27),       key(0, 27),
                   key(0, 9),        key(0, 8),        key(0, 32),       key(0, 72, true),
                   key(0, 80, true), key(0, 75, true), key(0, 77, true), key(0, 71, true),
                   key(0, 79, true), key(0, 73, true), key(0, 73, true), key(0, 81, true),
                   key(0, 81, true), key(0, 82, true), key(0, 82, true), key(0, 83, true),
                   key(0, 83, true), key(0, 59, true), key(0, 68, true)}},
        ParseCase{"SingleCharactersInCodePage866",
                  "x H 1 Ж ї я Ё ~ \\",
                  {key(0, 'x'), key(0, 'H'), key(0, '1'), key(0, 0x86), key(0, 0xF5), key(0, 0xEF),
                   key(0, 0xF0), key(0, '~'), key(0, '\\')}},
        // Code page 866 has no Ukrainian і: the window types the Latin letter, and so does this.
        ParseCase{"UkrainianIIsTypedAsLatin", "і І", {key(0, 'i'), key(0, 'I')}},
        // A single letter is a character, not a name: its case is kept.
        ParseCase{"SingleLettersKeepTheirCase",
                  "f F e E",
                  {key(0, 'f'), key(0, 'F'), key(0, 'e'), key(0, 'E')}},
        ParseCase{"BlanksAndCommasSeparate",
                  " a,b  c,, d ,",
                  {key(0, 'a'), key(0, 'b'), key(0, 'c'), key(0, 'd')}},
        // A list read from a file may have DOS line ends, tabs and form feeds.
        ParseCase{"AnyBlankSeparates",
                  "a\r\nb\tc\vd\fe\r\n",
                  {key(0, 'a'), key(0, 'b'), key(0, 'c'), key(0, 'd'), key(0, 'e')}},
        ParseCase{"WaitsAddUp",
                  "a wait:100 b wait:50 wait:25 c wait:0 d",
                  {key(0, 'a'), key(100, 'b'), key(175, 'c'), key(175, 'd')}},
        ParseCase{"TheLongestWaits",
                  "wait:999999999 a wait:1 b",
                  {key(999'999'999, 'a'), key(1'000'000'000, 'b')}},
        ParseCase{"ShotsAndDumpsKeepTheirPaths",
                  "shot:a.png wait:20 dump:/tmp/x:y.txt enter",
                  {{Kind::shot, 0, 0, false, "a.png"},
                   {Kind::dump, 20, 0, false, "/tmp/x:y.txt"},
                   key(20, 13)}},
        ParseCase{
            "WordsBeforeTheColonInAnyCaseAndPathsAsWritten",
            "Shot:A.png WAIT:5 Dump:B.TXT wait:0007 x",
            {{Kind::shot, 0, 0, false, "A.png"}, {Kind::dump, 5, 0, false, "B.TXT"}, key(12, 'x')}},
        ParseCase{"Empty", "", {}}, ParseCase{"OnlySeparators", " ,, \r\n, ", {}}),
    [](const auto& info) { return info.param.name; });

struct BadToken {
    const char* name;
    // Must hold no blank or comma, as the parser would split it there and the message would name
    // only a piece of it.
    std::string token;
    std::string error; // the whole message
    friend void PrintTo(const BadToken& c, std::ostream* os) { *os << c.name; }
};

// A fixture of its own, because a parameterized fixture has a single parameter type and Parse
// already takes ParseCase.
class Refuse : public ::testing::TestWithParam<BadToken> {};

// The token comes after good ones, so that the message is seen to name the bad one; control
// characters and bytes that are not UTF-8 are written out, not sent to the terminal.
TEST_P(Refuse, ABadTokenWithAMessageThatShowsIt) {
    const BadToken& c = GetParam();
    // The wait:10 counts towards the total: with wait:999999991 it makes 1000000001, though that
    // wait alone is within the limit. The good x after the token shows that the error outlasts
    // what follows it.
    const script::Parsed parsed = script::parse("enter wait:10 " + c.token + " x");
    // Only the message is pinned down; what parsed.tokens holds after a refusal is not tested.
    EXPECT_EQ(parsed.error, c.error);
}

// The ending shared by the messages for a malformed or too large single wait; the message for
// waits too long together has its own wording. It starts with a space because it is joined
// straight after the quoted token.
const std::string bad_wait = " (wait:MS, MS a whole number of milliseconds up to 1000000000)";

// A token of one character, or of bytes that fail to form one, gets a "bad key" message saying
// why; a longer word gets "unknown key", even with control bytes in it. The malformed bytes each
// break a different UTF-8 rule: c0 8d would decode to 13, ed a0 80 to the surrogate D800, and f4
// 90 80 80 to 110000 hex, one past the last code point. In BadBytesInAWord the literal is split
// before "b", since b is a hex digit and would otherwise join the \xfe escape.
INSTANTIATE_TEST_SUITE_P(
    Tokens, Refuse,
    ::testing::Values(
        BadToken{"UnknownName", "bogus", "unknown key in key list: 'bogus'"},
        BadToken{"NoSuchFunctionKey", "F11", "unknown key in key list: 'F11'"},
        BadToken{"FunctionKeyZero", "f0", "unknown key in key list: 'f0'"},
        BadToken{"FunctionKeyWithALeadingZero", "f01", "unknown key in key list: 'f01'"},
        BadToken{"WaitWithoutANumber", "wait:", "bad wait in key list: 'wait:'" + bad_wait},
        BadToken{"WaitNotANumber", "wait:abc", "bad wait in key list: 'wait:abc'" + bad_wait},
        BadToken{"NegativeWait", "wait:-5", "bad wait in key list: 'wait:-5'" + bad_wait},
        BadToken{"WaitWithAPlus", "wait:+5", "bad wait in key list: 'wait:+5'" + bad_wait},
        BadToken{"WaitWithAUnit", "wait:10ms", "bad wait in key list: 'wait:10ms'" + bad_wait},
        BadToken{"WaitInScientificNotation", "wait:1e3",
                 "bad wait in key list: 'wait:1e3'" + bad_wait},
        BadToken{"WaitTooLong", "wait:1000000001",
                 "bad wait in key list: 'wait:1000000001'" + bad_wait},
        BadToken{"WaitBeyondAnyNumber", "wait:99999999999999999999999",
                 "bad wait in key list: 'wait:99999999999999999999999'" + bad_wait},
        // With the wait:10 before it, the list's waits come to 1 ms too many.
        BadToken{"WaitsTooLongTogether", "wait:999999991",
                 "the waits in key list come to more than 1000000000 ms at 'wait:999999991'"},
        BadToken{"ShotWithoutAFile", "shot:", "no file named in key list token 'shot:'"},
        BadToken{"DumpWithoutAFile", "DUMP:", "no file named in key list token 'DUMP:'"},
        BadToken{"OutsideCodePage866", "é", "bad key in key list: 'é' is not in code page 866"},
        BadToken{"FourBytesOutsideCodePage866", "\xf0\x9f\x98\x80",
                 "bad key in key list: '\xf0\x9f\x98\x80' is not in code page 866"},
        BadToken{"LoneContinuationByte", "\x80", "bad key in key list: '\\x80' is not UTF-8"},
        // The two-byte form of 13 must not type Enter.
        BadToken{"OverlongEnter", "\xc0\x8d", "bad key in key list: '\\xc0\\x8d' is not UTF-8"},
        BadToken{"OverlongThreeBytes", "\xe0\x80\x8d",
                 "bad key in key list: '\\xe0\\x80\\x8d' is not UTF-8"},
        BadToken{"Surrogate", "\xed\xa0\x80",
                 "bad key in key list: '\\xed\\xa0\\x80' is not UTF-8"},
        BadToken{"BeyondUnicode", "\xf4\x90\x80\x80",
                 "bad key in key list: '\\xf4\\x90\\x80\\x80' is not UTF-8"},
        BadToken{"CutShort", "\xd0", "bad key in key list: '\\xd0' is not UTF-8"},
        BadToken{"ControlCharacter", "\x01", "bad key in key list: '\\x01' is a control character"},
        BadToken{"DeleteCharacter", "\x7f", "bad key in key list: '\\x7f' is a control character"},
        BadToken{"C1ControlCharacter", "\xc2\x85",
                 "bad key in key list: '\\xc2\\x85' is a control character"},
        BadToken{"EscapeSequence", "\x1b[2J", "unknown key in key list: '\\x1b[2J'"},
        BadToken{"EscapeSequenceInAWord", "ab\x1b[31m", "unknown key in key list: 'ab\\x1b[31m'"},
        BadToken{"BadBytesInAWord",
                 "a\xff\xfe"
                 "b",
                 "unknown key in key list: 'a\\xff\\xfeb'"},
        // Doubled, so that a backslash written in the token is told from an escape.
        BadToken{"BackslashInAWord", "a\\x01", "unknown key in key list: 'a\\\\x01'"}),
    [](const auto& info) { return info.param.name; });

} // namespace
