// Reading the headless typist's key list: key names, single characters, waits, shots and
// dumps, the separators, and the tokens it refuses.
#include "script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = script::Token::Kind;

// Gives key lists to script::parse and checks the tokens it returns, in order, each with the time
// at which it falls due. A Want states one expected token, with its time in milliseconds where the
// parser counts microseconds; key builds the common kind, and shots and dumps are written out with
// their paths. Lists with a bad token are tested apart, for an error that quotes the token.
struct Want {
    Kind kind;
    long long at_ms;
    int code = 0;
    bool extended = false;
    std::string path = {};
};
Want key(long long at_ms, int code, bool extended = false) {
    return {Kind::key, at_ms, code, extended};
}

// One list and its tokens. A wait appears among them only as a later time on the tokens that
// follow it.
struct ParseCase {
    const char* name;
    std::string list;
    std::vector<Want> tokens;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, GivesTheTokensInOrderWithTheirTimes) {
    const ParseCase& c = GetParam();
    const script::Parsed parsed = script::parse(c.list);
    ASSERT_EQ(parsed.error, "");
    // Stops on a different count, since the loop indexes the parsed tokens by the length of the
    // expected ones.
    ASSERT_EQ(parsed.tokens.size(), c.tokens.size());
    for (std::size_t i = 0; i < c.tokens.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "token " << i << " '" << parsed.tokens[i].text << "'");
        const script::Token& t = parsed.tokens[i];
        const Want& w = c.tokens[i];
        EXPECT_EQ(t.kind, w.kind);
        // Milliseconds to microseconds: 175 in a case stands for 175000 in the token.
        EXPECT_EQ(t.at_us, w.at_ms * 1000);
        // Only the fields that belong to the kind are compared, so the code 0 written for a shot
        // or a dump is never looked at.
        if (w.kind == Kind::key) {
            EXPECT_EQ(t.key.code, w.code);
            EXPECT_EQ(t.key.extended, w.extended);
        } else {
            EXPECT_EQ(t.path, w.path);
        }
    }
}

// In WaitsAddUp the time runs on from token to token: b is due at 100, c at 100 + 50 + 25 = 175,
// and wait:0 leaves d at 175 too. A path begins after the first colon and may hold more of them,
// as /tmp/x:y.txt does.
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
        ParseCase{"SingleCharactersInCodePage866",
                  "x H 1 Ж ї я Ё",
                  {key(0, 'x'), key(0, 'H'), key(0, '1'), key(0, 0x86), key(0, 0xF5), key(0, 0xEF),
                   key(0, 0xF0)}},
        ParseCase{"BlanksAndCommasSeparate",
                  " a,b  c,, d ,",
                  {key(0, 'a'), key(0, 'b'), key(0, 'c'), key(0, 'd')}},
        ParseCase{"WaitsAddUp",
                  "a wait:100 b wait:50 wait:25 c wait:0 d",
                  {key(0, 'a'), key(100, 'b'), key(175, 'c'), key(175, 'd')}},
        ParseCase{"ShotsAndDumpsKeepTheirPaths",
                  "shot:a.png wait:20 dump:/tmp/x:y.txt enter",
                  {{Kind::shot, 0, 0, false, "a.png"},
                   {Kind::dump, 20, 0, false, "/tmp/x:y.txt"},
                   key(20, 13)}},
        ParseCase{"Empty", "", {}}, ParseCase{"OnlySeparators", " ,, , ", {}}),
    [](const auto& info) { return info.param.name; });

TEST(Parse, RefusesABadTokenAndNamesIt) {
    // Near misses for the most part: the function keys end at f10 and take no leading zero, names
    // are in small letters, and a wait is digits alone. é is a character that code page 866 lacks,
    // and \x80 by itself is not valid UTF-8.
    const char* bad[] = {"bogus", "wait:", "wait:abc", "wait:-5", "wait:10ms", "shot:", "dump:",
                         "f11",   "f0",    "f01",      "Enter",   "é",         "\x80",  "wait:1e3"};
    for (const char* token : bad) {
        SCOPED_TRACE(token);
        // Good tokens stand on both sides, so the error has to pick out the bad one.
        const script::Parsed parsed = script::parse(std::string("enter wait:10 ") + token + " x");
        EXPECT_NE(parsed.error, "");
        EXPECT_NE(parsed.error.find(token), std::string::npos) << parsed.error;
    }
}

} // namespace
