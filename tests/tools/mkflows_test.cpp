// mkflows, which finds the flows' stretches in the animation's recorded round and gives each
// its caption from the page: the project's own files make 17 stretches, and a list of captions
// or a round that do not fit stop the build, saying why and where.
#include "support/run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace testing_support;

namespace {

// Runs the mkflows program on a page and a recorded round of calls, then checks its exit status,
// its error text and the flows.h it writes. One test feeds it the project's own two files and
// looks for known entries in the header. The parameterised test takes copies of the same files,
// spoils one of them by a single replacement, and expects a refusal that leaves no header behind.
const std::string page_path = NPP_SOURCE_DIR "/web/english.html";
// NPP_SOURCE_DIR has to expand to a string literal, since it is joined to the rest of the path by
// literal concatenation.
const std::string calls_path = NPP_SOURCE_DIR "/tests/animation/flow_calls.txt";

// The header goes into the test's own temporary directory, so the source tree is left alone and a
// refusal can be told by the file's absence.
RunResult make(const TempDir& dir, const std::string& page, const std::string& calls) {
    return run_program(dir.path(), {page, calls, (dir / "flows.h").string()}, "", MKFLOWS);
}

TEST(MkFlows, FindsTheRoundsSeventeenStretchesWithTheirCaptionsAndMoments) {
    TempDir dir;
    const RunResult r = make(dir, page_path, calls_path);
    // An ASSERT, so that a failed run ends here with the program's own message and not in a search
    // of a header that was never written.
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string h = read_file(dir / "flows.h");
    EXPECT_NE(h.find("round_ms = 34850;"), std::string::npos);
    // The first, the sweep and the last, with their moments, steps and captions.
    EXPECT_NE(h.find("{15, 144, 266, 144, 256, 0, 1800, 12, 6, 7, \"cool water\","),
              std::string::npos);
    EXPECT_NE(h.find("{10, 359, 75, 417, 75, 15000, 11850, 237, 1, 2, \"steam\","),
              std::string::npos);
    // The last stretch closes the round: 34250 + 600 = 34850, the round_ms looked for above.
    EXPECT_NE(h.find("{15, 191, 285, 186, 285, 34250, 600, 6, 9, 6, \"cool water\","),
              std::string::npos);
    EXPECT_NE(h.find("\"Паровий контур: пара обертає турбіну (1), а з нею генератор (2).\""),
              std::string::npos);
    std::size_t stretches = 0;
    // Counts the lines that open with four spaces and a brace, so the count depends on how the
    // header is indented.
    for (std::size_t at = h.find("\n    {"); at != std::string::npos;
         at = h.find("\n    {", at + 1))
        ++stretches;
    EXPECT_EQ(stretches, 17u);
}

// One way to spoil the input, and a part of the error text it must bring.
struct Refusal {
    const char* name;
    const char *from, *to; // the page's text replaced, or the round's
    bool in_page;
    const char* said;
};

class MkFlowsRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(MkFlowsRefuses, SaysWhyAndWritesNothing) {
    const Refusal& c = GetParam();
    TempDir dir;
    std::string page = read_file(page_path), calls = read_file(calls_path);
    // A reference, so the replacement alters the chosen copy in place while the other is written
    // out as it was read.
    std::string& text = c.in_page ? page : calls;
    const std::size_t at = text.find(c.from);
    // Without this check, a case whose text has gone from the project's files would have nothing
    // to replace.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string(c.from).size(), c.to);
    write_file(dir / "english.html", page);
    write_file(dir / "calls.txt", calls);
    const RunResult r = make(dir, (dir / "english.html").string(), (dir / "calls.txt").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "flows.h"));
}

// Each name becomes part of a test's name, so it must be unique and hold only letters, digits and
// underscores. Only the first match is replaced: one delay changed from 150 to 151 splits a
// stretch, giving 18 against 17 captions.
INSTANTIATE_TEST_SUITE_P(
    Cases, MkFlowsRefuses,
    ::testing::Values(
        Refusal{"ANumberInWords", "data-from=\"6\" data-to=\"7\"",
                "data-from=\"six\" data-to=\"7\"", true, "data-from and data-to are numbers"},
        Refusal{"NoUkrainian", "lang=\"uk\">Контур реактора: холодна вода піднімається",
                "lang=\"ru\">Контур реактора: холодна вода піднімається", true,
                "a caption without its uk words"},
        Refusal{
            "OneCaptionTooFew",
            "<li data-from=\"9\" data-to=\"6\" data-flow=\"cool water\"><span lang=\"en\">The "
            "reactor's circuit: cool water comes back to the circulation pump (6).</span> <span "
            "lang=\"uk\">Контур реактора: холодна вода повертається до циркуляційного насоса "
            "(6).</span></li>",
            "", true, "has 16 captions for the 17 stretches of the round"},
        Refusal{"AStretchMore", "line(420, 310, 410, 310)\ndelay(150)",
                "line(420, 310, 410, 310)\ndelay(151)", false,
                "has 17 captions for the 18 stretches of the round"},
        Refusal{"NotACall", "delay(150)\n", "wait(150)\n", false, "calls.txt:7: not a call"},
        Refusal{"NoEnd", "setcolor(10)\nline(166, 285, 161, 285)\nkbhit()", "setcolor(10)", false,
                "the round does not end in kbhit()"}),
    [](const auto& info) { return info.param.name; });

} // namespace
