// The window's English panel under Xvfb, read as a person reads it: Tesseract's OCR of the
// window. F1 shows the words of the page's panel for the screen shown, over the picture in a
// 4:3 window and beside it in a wider one, the picture whole, on the diagram after the caption
// of the flows' stretch under way; F1 again, or Esc, puts it away and the window shows the
// screen as it was, and that Esc never reaches the program.
#include "ocr.h"
#include "window_fixture.h"

#include "support/background.h"

#include "flow_stretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace window_testing;

namespace {

const std::vector<std::string> title_words = {
    "The title page",
    "Ministry of Education and Science of Ukraine",
    "Yasenivskyi State Technical University",
    "Department of Electrical Engineering and Automation",
    "COURSE WORK",
    "in the course \"Programming and Algorithmic Languages\"",
    "the display of the mnemonic diagram of the technological process of a nuclear power plant "
    "with a water reactor",
    "Done by a first-year student of group PKSA-3, Oleh Verbun",
    "Yasen",
    "\"Press any key\"",
    "that is the original's",
};

const std::vector<std::string> diagram_words = {
    "The diagram",
    "1. turbine",
    "2. generator",
    "3. condenser",
    "4. condensate",
    "5. feed pump",
    "6. circulation pump",
    "7. reactor",
    "8. working channels",
    "9. steam generator",
    "The flows",
    "white where the water is cool and red where it is hot or steam",
    "the circulation pump (6) sends cool water up to the reactor (7)",
    "the condensate (4) runs to the feed pump (5)",
};

class EnglishTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        const std::string missing = missing_reader();
        if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
    }

    // Reads what the window draws of its own over or beside the screen (that is, where it does
    // not show the screen, or the area given) until its words hold the words of every phrase,
    // in their order, or the time is up: empty, or the phrases not read and the words that
    // were. The screen's own words around it are left out, as a person's eye leaves them.
    std::string reads(unsigned long window, const std::vector<std::string>& phrases,
                      const Picture& screen, const Moving& moving = {}, Area area = {}) {
        std::string words, missing;
        eventually([&] {
            const Picture shown = x->capture(window);
            const Area own = area.w ? area : differing(shown, screen, moving);
            words = own.w ? words_in(shown, own) : "";
            missing.clear();
            for (const std::string& p : phrases)
                if (words_of(words).find(words_of(p)) == std::string::npos)
                    missing += "\"" + p + "\" ";
            return missing.empty();
        });
        return missing.empty() ? "" : "not read: " + missing + "in: " + words;
    }
};

// In a 4:3 window the panel lies over the picture, which shows around it.
TEST_F(EnglishTest, F1ShowsTheTitlePageInEnglishOverThePictureAndF1PutsItAway) {
    headless("shot:" + (dir / "title.png").string());
    const Picture title = read_shot(dir / "title.png");
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_EQ(shows(window, title), "");
    x->type(window, {"F1"});
    EXPECT_EQ(reads(window, title_words, title), "");
    const Area panel = differing(x->capture(window), title);
    EXPECT_TRUE(panel.x > 0 && panel.y > 0 && panel.x + panel.w < 1280 && panel.y + panel.h < 960)
        << "the panel at " << panel.x << "," << panel.y << ", " << panel.w << " x " << panel.h
        << " is not over the picture, within it";
    x->type(window, {"F1"});
    EXPECT_EQ(shows(window, title), "") << "the title page after a second F1";
}

// The menu's chosen item follows the keys; F12 meanwhile saves the screen alone; Esc puts the
// panel away, and the menu, which it would have ended, goes on.
TEST_F(EnglishTest, TheMenusChosenItemIsNamedAndEscPutsThePanelAway) {
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 1));
    headless("x down shot:" + (dir / "menu-item-2.png").string() + " esc");
    const Picture menu = read_shot(dir / "menu.png"), item_2 = read_shot(dir / "menu-item-2.png");
    x->type(window, {"F1"});
    EXPECT_EQ(reads(window,
                    {"The menu", "show the task", "what the numbers mean", "exit: ends the program",
                     "Chosen, between the two atoms: show the task."},
                    menu),
              "");
    x->type(window, {"F12"});
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(dir / "npp-mnemo-1.png"); }));
    EXPECT_TRUE(read_shot(dir / "npp-mnemo-1.png").rgb == menu.rgb)
        << "F12 saved more than the screen";
    x->type(window, {"Down"});
    EXPECT_EQ(reads(window, {"Chosen, between the two atoms: what the numbers mean."}, item_2), "");
    x->type(window, {"Escape"});
    EXPECT_EQ(shows(window, item_2), "") << "the panel put away";
    EXPECT_FALSE(program->wait(milliseconds(0))) << "Esc reached the menu: " << program->err();
    x->type(window, {"Escape"});
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

// On the diagram: its nine numbers and the flows; the flows go on under the panel, and after
// F1 the window shows the diagram again, at whatever moment of the animation.
TEST_F(EnglishTest, TheDiagramsNumbersAndFlowsAndTheDiagramAsItWasAfter) {
    headless("x enter shot:" + (dir / "diagram.png").string() + " esc");
    const Picture diagram = read_shot(dir / "diagram.png");
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 2));
    ASSERT_EQ(shows(window, diagram, flows), "");
    x->type(window, {"F1"});
    EXPECT_EQ(reads(window, diagram_words, diagram, flows), "");
    x->type(window, {"F1"});
    EXPECT_EQ(shows(window, diagram, flows), "") << "the diagram after a second F1";
}

// On the diagram the panel begins with "Now:" and the caption of the flows' stretch under way,
// which follows the round: paused, it reads one stretch's, and once a key goes on, another's;
// the panel keeps its place and size as the captions change.
TEST_F(EnglishTest, OnTheDiagramThePanelSaysWhichStretchOfTheFlowsIsUnderWay) {
    headless("x enter shot:" + (dir / "diagram.png").string() + " esc");
    const Picture diagram = read_shot(dir / "diagram.png");
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 2));
    x->type(window, {"F1"});
    // The stretch whose caption follows "Now:" in the panel's words, or -1 for none or more
    // than one.
    std::string words;
    Area own;
    const auto stretch_read = [&] {
        const Picture shown = x->capture(window);
        own = differing(shown, diagram, flows);
        words = own.w ? words_in(shown, own) : "";
        int which = -1, found = 0;
        for (int k = 0; k < static_cast<int>(std::size(flow_stretches::stretches)); ++k)
            if (words_of(words).find(words_of(
                    std::string("Now: ") + flow_stretches::stretches[k].en)) != std::string::npos) {
                which = k;
                ++found;
            }
        return found == 1 ? which : -1;
    };
    x->type(window, {"Pause"});
    ASSERT_TRUE(x->wait_for_title(window, "npp-mnemo — paused: any key goes on", patience))
        << "the title is " << x->title(window);
    int first = -1;
    ASSERT_TRUE(eventually([&] { return (first = stretch_read()) >= 0; }, patience))
        << "no caption after \"Now:\" in: " << words;
    const Area first_panel = own;
    x->type(window, {"space"});
    int next = -1;
    EXPECT_TRUE(eventually([&] {
        next = stretch_read();
        return next >= 0 && next != first;
    })) << "stretch "
        << first + 1 << " all along, last read: " << words;
    EXPECT_TRUE(own.x == first_panel.x && own.y == first_panel.y && own.w == first_panel.w &&
                own.h == first_panel.h)
        << "the panel moved from " << first_panel.x << "," << first_panel.y << ", " << first_panel.w
        << " x " << first_panel.h << " to " << own.x << "," << own.y << ", " << own.w << " x "
        << own.h;
}

// A full screen of 16:9, as a projector's.
class WideEnglishTest : public EnglishTest {
  protected:
    WideEnglishTest() { screen = {1920, 1080}; }
};

// Wider than 4:3, the panel is beside the picture, which takes the three fifths of the width
// left to its left, whole; its words in the two fifths at the right.
TEST_F(WideEnglishTest, ThePanelIsBesideThePictureInAWideWindow) {
    headless("shot:" + (dir / "title.png").string());
    const Picture title = read_shot(dir / "title.png");
    const unsigned long window = start({"--fullscreen"});
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_EQ(shows(window, title), "");
    x->type(window, {"F1"});
    const Area right{1152, 0, 768, 1080};
    EXPECT_EQ(reads(window, title_words, title, {}, right), "");
    const auto left_part = [](const Picture& p) {
        Picture part;
        part.width = 1152;
        part.height = p.height;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < part.width; ++x) part.rgb.push_back(p.at(x, y));
        return part;
    };
    std::string why;
    EXPECT_TRUE(eventually([&] {
        why = mismatch(left_part(x->capture(window)), title);
        return why.empty();
    })) << "the picture beside the panel: "
        << why;
    x->type(window, {"F1"});
    EXPECT_EQ(shows(window, title), "") << "the title page after a second F1";
}

} // namespace
