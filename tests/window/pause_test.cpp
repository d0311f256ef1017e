// Pause in the window under Xvfb, as a person meets it: the program stops where it is, the title
// says so and how to go on, the window still shows and redraws what it stopped at, and the key
// that goes on never reaches the program; keys typed before the pause wait through it.
#include "window_fixture.h"

#include "support/background.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

using namespace window_testing;

namespace {

const std::string paused = "npp-mnemo — paused: any key goes on";

// The title page waits in getch: paused there, it stays, and the key that goes on is not the
// one that opens the menu; the next one is.
TEST_F(WindowTest, PauseHoldsTheTitlePageAndTheKeyThatGoesOnGoesNoFurther) {
    headless("shot:" + (dir / "title.png").string() + " enter shot:" + (dir / "menu.png").string() +
             " down shot:" + (dir / "menu-item-2.png").string() + " esc");
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_EQ(shows(window, read_shot(dir / "title.png")), "");
    x->type(window, {"Pause"});
    ASSERT_TRUE(x->wait_for_title(window, paused, patience)) << "the title is " << x->title(window);
    x->type(window, {"x"});
    EXPECT_TRUE(x->wait_for_title(window, "npp-mnemo", patience))
        << "the title is still " << x->title(window);
    EXPECT_EQ(shows(window, read_shot(dir / "title.png")), "") << "after the key that went on";
    // Had x opened the menu, Return would start the animation, which takes no Down.
    x->type(window, {"Return"});
    EXPECT_EQ(shows(window, read_shot(dir / "menu.png")), "");
    x->type(window, {"Down"});
    EXPECT_EQ(shows(window, read_shot(dir / "menu-item-2.png")), "");
    x->type(window, {"Escape"});
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

// Paused in the animation's delays, the diagram stands still, exactly as F12 saves it, while
// the window draws it anew when uncovered, under and after the F1 panel, and full screen; the
// title says it is paused over F12's note. A key goes on, and the flows with it.
TEST_F(WindowTest, WhilePausedTheDiagramStandsStillAndTheWindowStillRedrawsIt) {
    headless("x enter shot:" + (dir / "diagram.png").string() + " esc");
    const Picture diagram = read_shot(dir / "diagram.png");
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 2));
    ASSERT_EQ(shows(window, diagram, flows), "");
    x->type(window, {"Pause"});
    ASSERT_TRUE(x->wait_for_title(window, paused, patience)) << "the title is " << x->title(window);
    x->type(window, {"F12"});
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir / "npp-mnemo-1.png"); }));
    const Picture still = read_shot(dir / "npp-mnemo-1.png");
    EXPECT_EQ(mismatch(still, diagram, flows), "") << "F12 saved more than the diagram";
    EXPECT_EQ(x->title(window), paused) << "F12's note took the title";
    EXPECT_EQ(shows(window, still), "");
    std::string moved;
    EXPECT_FALSE(eventually([&] { return !(moved = mismatch(x->capture(window), still)).empty(); },
                            milliseconds(2000)))
        << "the diagram moved while paused: " << moved;

    x->cover(window);
    EXPECT_EQ(shows(window, still), "") << "uncovered";
    x->type(window, {"F1"});
    EXPECT_TRUE(eventually([&] { return differing(x->capture(window), still).w > 0; }, patience))
        << "no panel";
    x->type(window, {"F1"});
    EXPECT_EQ(shows(window, still), "") << "the panel put away";
    x->type(window, {"F11"});
    EXPECT_EQ(x->wait_for_size(window, screen, patience), screen) << "full screen";
    EXPECT_EQ(shows(window, still), "") << "full screen";
    EXPECT_EQ(x->title(window), paused);

    x->type(window, {"space"});
    EXPECT_TRUE(x->wait_for_title(window, "npp-mnemo", patience))
        << "the title is still " << x->title(window);
    EXPECT_TRUE(eventually([&] { return !mismatch(x->capture(window), still).empty(); }))
        << "the flows did not go on";
    x->close(window);
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

// The codes getch gave so far, as key_echo reports them.
std::vector<int> codes_read(const Process& program) {
    std::vector<int> codes;
    std::istringstream lines(program.err());
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            codes.push_back(std::stoi(line));
    return codes;
}

// A pause begun while the program is busy in delays holds the key typed before it (and its
// title over the note that a key waits), until the key that goes on, which is dropped; then the
// program reads on. Paused in getch, the key that goes on is dropped too, and the next is read.
TEST_F(WindowTest, APauseInADelayOrInGetchHoldsTheKeysTypedAheadAndDropsTheOneThatGoesOn) {
    Process::Options options = x->on_screen(dir.path());
    const std::filesystem::path go_on = dir / "go-on";
    options.set_environment.push_back("KEY_ECHO_BUSY_MS=until:" + go_on.string());
    program = std::make_unique<Process>(std::vector<std::string>{KEY_ECHO_PROGRAM}, options);
    const unsigned long window = x->find_window(patience);
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    const auto read = [&](std::size_t n, milliseconds within = patience) {
        return eventually([&] { return codes_read(*program).size() >= n; }, within);
    };
    x->type(window, {"a"});
    ASSERT_TRUE(read(1)) << program->err();
    x->type(window, {"b", "Pause"});
    ASSERT_TRUE(x->wait_for_title(window, paused, patience)) << "the title is " << x->title(window);
    // The program would read b now, were it not paused; b waits past the second after which
    // the title would say a key is waiting.
    write_file(go_on, "");
    EXPECT_FALSE(read(2, milliseconds(1500))) << "b was read while paused";
    EXPECT_EQ(x->title(window), paused);
    EXPECT_TRUE(std::filesystem::exists(go_on)) << "the program went on while paused";

    x->type(window, {"c"});
    ASSERT_TRUE(read(2)) << "b was not read after the pause";
    EXPECT_TRUE(x->wait_for_title(window, "npp-mnemo", patience))
        << "the title is still " << x->title(window);
    write_file(go_on, ""); // back in getch, with nothing typed
    ASSERT_TRUE(eventually([&] { return !std::filesystem::exists(go_on); }, patience));
    x->type(window, {"Pause"});
    ASSERT_TRUE(x->wait_for_title(window, paused, patience)) << "the title is " << x->title(window);
    x->type(window, {"d"});
    EXPECT_TRUE(x->wait_for_title(window, "npp-mnemo", patience))
        << "the title is still " << x->title(window);
    x->type(window, {"e"});
    ASSERT_TRUE(read(3)) << program->err();
    EXPECT_EQ(codes_read(*program), (std::vector<int>{'a', 'b', 'e'}));
    x->close(window);
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

} // namespace
