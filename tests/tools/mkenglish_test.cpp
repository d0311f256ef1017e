// mkenglish, the maker of the window's English panel: the page's own words go into its header
// whole; a page with anything the window could not show stops the build, naming what and where.
#include "support/run.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace {

// A page of the three templates, the screens' sections as given.
std::string page(const std::string& sections,
                 const std::string& numbers = "<li value=\"1\" data-x=\"328\" data-y=\"98\">"
                                              "<span lang=\"en\">turbine</span> (<span "
                                              "lang=\"uk\">турбына</span>)</li>") {
    return "<style>p {}</style>\n<template id=\"english-screens\">\n" + sections +
           "\n</template>\n<template id=\"english-numbers\">" + numbers +
           "</template>\n<template id=\"english-note\"><p class=\"english-note\">Odd "
           "<span lang=\"uk\">ъ</span>.</p></template>\n<script>const a = '<b>';</script>\n";
}

RunResult make(const TempDir& dir, const std::string& html) {
    write_file(dir / "english.html", html);
    return run_program(dir.path(),
                       {(dir / "english.html").string(), (dir / "text.h").string(),
                        (dir / "font.h").string(), PANEL_FONT_PAIR},
                       "", MKENGLISH);
}

// The page's own panel: every screen's words, the numbers with their places, the note.
TEST(MkEnglish, TakesThePagesOwnWordsWhole) {
    TempDir dir;
    const RunResult r = run_program(dir.path(),
                                    {NPP_SOURCE_DIR "/web/english.html", (dir / "text.h").string(),
                                     (dir / "font.h").string(), PANEL_FONT_PAIR},
                                    "", MKENGLISH);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = read_file(dir / "text.h");
    for (const char* words :
         {"\"Ministry of Education and Science of Ukraine (\"",
          "\"Мiнiстерство освiти i науки України\"", "{\"title\", ", "{\"menu\", ",
          "{\"diagram\", ", "{\"legend\", ", "{7, \"реактор\", \"reactor\", 65, 20}",
          "{Style::chosen, \"\"}", "\"show the task\", \"what the numbers mean\", \"exit\"",
          "that is the original's."})
        EXPECT_NE(text.find(words), std::string::npos) << words;
}

struct Refused {
    const char* name;
    std::string html;
    std::string err; // what standard error holds
    friend void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }
};

class MkEnglishRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(MkEnglishRefuses, APageTheWindowCouldNotShow) {
    TempDir dir;
    const RunResult r = make(dir, GetParam().html);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(GetParam().err), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MkEnglishRefuses,
    ::testing::Values(
        Refused{"AnElementNotTaken",
                page("<section data-screen=\"title\">\n<h2>T</h2>\n<table></table></section>"),
                "line 5: <table> is not taken"},
        Refused{"AnAttributeNotTaken",
                page("<section data-screen=\"title\"><p style=\"x\">a</p></section>"),
                "the attribute 'style' is not taken"},
        Refused{"AReferenceNotTaken",
                page("<section data-screen=\"title\"><p>a&nbsp;b</p></section>"),
                "the reference &nbsp; is not taken"},
        Refused{"TextOutsideAParagraph", page("<section data-screen=\"title\">loose</section>"),
                "text outside a paragraph: loose"},
        Refused{"AnElementLeftOpen", page("<section data-screen=\"title\"><p>a</section>"),
                "</section> closes <p>"},
        Refused{"AnElementInsideASpan",
                page("<section data-screen=\"title\"><p><span "
                     "lang=\"uk\"><b>a</b></span></p></section>"),
                "<b> inside <span>"},
        Refused{"AMenuItemWithoutItsName",
                page("<section data-screen=\"menu\"><ol "
                     "class=\"english-items\"><li>a</li></ol></section>"),
                "a menu item without its data-chosen"},
        Refused{"ANumberWithoutItsPlace",
                page("<section data-screen=\"title\"><p>a</p></section>",
                     "<li value=\"1\" data-x=\"a\" data-y=\"9\"><span lang=\"en\">t</span> "
                     "(<span lang=\"uk\">т</span>)</li>"),
                "data-x is not a whole number: 'a'"},
        Refused{"ACharacterTheFontsLack",
                page("<section data-screen=\"title\"><p>中</p></section>"),
                "has no glyph for U+4E2D"},
        Refused{"NoNumbers", "<template id=\"english-screens\"></template>",
                "no template english-numbers"}),
    [](const auto& info) { return info.param.name; });

} // namespace
