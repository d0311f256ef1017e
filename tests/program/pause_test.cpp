// The Pause key in whole runs: the screen held while paused, the run going on where it stopped
// with its clock shifted by the pause, and neither Pause nor the key that ends it reaching the
// program.
#include "support/run.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

std::string dump(const TempDir& dir, const std::string& name) {
    const std::string text = read_file(dir / (name + ".txt"));
    EXPECT_NE(text, "") << name << ".txt was not written";
    return text;
}

// Ten seconds of pause five seconds into the diagram's first pass: every dump while paused is
// the screen at the pause, and every one after is the run without the pause, ten seconds on.
TEST(Pause, HoldsTheDiagramAndGoesOnWhereItStopped) {
    TempDir paused, plain;
    paused.add_run_files();
    plain.add_run_files();
    const RunResult p =
        run_headless(paused.path(), "x enter wait:5000 dump:at.txt "
                                    "pause dump:p0.txt wait:1 dump:p1.txt wait:4999 "
                                    "dump:p2.txt wait:5000 dump:p3.txt space dump:p4.txt "
                                    "wait:3000 dump:after.txt wait:40000 dump:later.txt");
    const RunResult r = run_headless(plain.path(), "x enter wait:5000 dump:at.txt wait:3000 "
                                                   "dump:after.txt wait:40000 dump:later.txt");
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string at = dump(paused, "at");
    ASSERT_EQ(at, dump(plain, "at"));
    for (const char* held : {"p0", "p1", "p2", "p3", "p4"})
        EXPECT_EQ(dump(paused, held), at) << held << ": the screen moved while paused";
    EXPECT_NE(dump(plain, "after"), at) << "the flows had moved on by then";
    EXPECT_EQ(dump(paused, "after"), dump(plain, "after"));
    // 48 s in without the pause the second pass is under way: the Space that ended the pause
    // never reached the program, which would have gone back to the menu after the first pass.
    EXPECT_EQ(dump(paused, "later"), dump(plain, "later"));
    EXPECT_EQ(dump(plain, "later").substr(0, 16), "graphics 640x480");
}

struct Held {
    const char* name;
    const char* keys;    // the run with the pause
    const char* without; // the same run without the pause, to the same screen
};

class PauseOn : public ::testing::TestWithParam<Held> {};

TEST_P(PauseOn, TheKeyEndingThePauseGoesNoFurther) {
    const Held& h = GetParam();
    TempDir paused, plain;
    paused.add_run_files();
    plain.add_run_files();
    const RunResult p = run_headless(paused.path(), h.keys);
    const RunResult r = run_headless(plain.path(), h.without);
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(p.out, r.out);
    EXPECT_EQ(dump(paused, "end"), dump(plain, "end"));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PauseOn,
    ::testing::Values(
        // The title page waits in getch: a key there would open the menu.
        Held{"TitlePage", "pause wait:2000 x dump:end.txt", "wait:2000 dump:end.txt"},
        // Down typed during the pass waits for its end; the pause holds it as it holds the pass,
        // and the menu that comes after reads Down, not the Esc that ended the pause.
        Held{"KeysTypedBefore",
             "x enter wait:1000 down pause wait:40000 esc wait:34000 dump:end.txt",
             "x enter wait:1000 down wait:34000 dump:end.txt"},
        // The menu: Enter ends the pause, and the menu's item stays unopened.
        Held{"Menu", "x pause wait:500 enter wait:500 dump:end.txt", "x wait:1000 dump:end.txt"}),
    [](const auto& info) { return info.param.name; });

// A key list that ends while the machine is paused ends the run, as closing the window would.
TEST(Pause, AListEndingWhilePausedEndsTheRun) {
    TempDir dir;
    dir.add_run_files();
    const RunResult r = run_headless(dir.path(), "x enter wait:1000 pause wait:1000");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

} // namespace
