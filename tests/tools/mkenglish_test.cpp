// mkenglish, the maker of the window's English panel: the page's own words go into its header
// whole, and the glyphs of every character of them and of the flows' captions into its font; a
// page with anything the window could not show stops the build, naming what and where.
#include "support/run.h"

#include "cp866.h"
#include "flow_stretches.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

using namespace testing_support;

namespace {

// A caption of the flows, as the page writes one.
std::string caption(const std::string& en, const std::string& uk) {
    return "<li data-from=\"6\" data-to=\"7\" data-flow=\"cool water\"><span lang=\"en\">" + en +
           "</span> <span lang=\"uk\">" + uk + "</span></li>";
}

// A page of the four templates, the screens' sections as given.
std::string page(const std::string& sections,
                 const std::string& numbers = "<li value=\"1\" data-x=\"328\" data-y=\"98\">"
                                              "<span lang=\"en\">turbine</span> (<span "
                                              "lang=\"uk\">турбына</span>)</li>",
                 const std::string& flows = caption("Water.", "Вода.")) {
    return "<style>p {}</style>\n<template id=\"english-screens\">\n" + sections +
           "\n</template>\n<template id=\"english-numbers\">" + numbers +
           "</template>\n<template id=\"english-note\"><p class=\"english-note\">Odd "
           "<span lang=\"uk\">ъ</span>.</p></template>\n<template id=\"english-flows\">\n  " +
           flows + "\n</template>\n<script>const a = '<b>';</script>\n";
}

// The code points a font header made by mkenglish has glyphs for.
std::set<char32_t> glyphs_in(const std::string& font_h) {
    std::set<char32_t> glyphs;
    const std::size_t from = font_h.find("code_points[] = {");
    const std::size_t to = font_h.find("};", from);
    for (std::size_t at = font_h.find("0x", from); at < to; at = font_h.find("0x", at + 2))
        glyphs.insert(static_cast<char32_t>(std::strtoul(font_h.c_str() + at, nullptr, 16)));
    return glyphs;
}

// The characters of UTF-8 text that are not among the glyphs, as U+XXXX.
std::string lacking(std::string_view utf8, const std::set<char32_t>& glyphs) {
    std::string missing;
    for (std::size_t i = 0; i < utf8.size();)
        if (const char32_t u = cp866::next_utf8(utf8, i); !glyphs.count(u)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(u));
            missing += hex;
        }
    return missing;
}

RunResult make(const TempDir& dir, const std::string& html) {
    write_file(dir / "english.html", html);
    return run_program(dir.path(),
                       {(dir / "english.html").string(), (dir / "text.h").string(),
                        (dir / "font.h").string(), PANEL_FONT_PAIR},
                       "", MKENGLISH);
}

// mkenglish on the page's own words, its headers into dir.
RunResult make_own(const TempDir& dir) {
    return run_program(dir.path(),
                       {NPP_SOURCE_DIR "/web/english.html", (dir / "text.h").string(),
                        (dir / "font.h").string(), PANEL_FONT_PAIR},
                       "", MKENGLISH);
}

// The page's own panel: every screen's words, the numbers with their places, the note.
TEST(MkEnglish, TakesThePagesOwnWordsWhole) {
    TempDir dir;
    const RunResult r = make_own(dir);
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

// The panel says the caption of the flows' stretch under way, from the header mkflows makes of
// the same page: the font has every character of every caption.
TEST(MkEnglish, TheFontHoldsEveryCharacterOfTheFlowsCaptions) {
    TempDir dir;
    const RunResult r = make_own(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::set<char32_t> glyphs = glyphs_in(read_file(dir / "font.h"));
    for (const flow_stretches::Stretch& s : flow_stretches::stretches) {
        EXPECT_EQ(lacking(s.en, glyphs), "") << s.en;
        EXPECT_EQ(lacking(s.uk, glyphs), "") << s.uk;
    }
}

// Ukrainian letters the screens' words do not have, and the apostrophe, in a caption alone;
// nothing of the blanks between the template's elements.
TEST(MkEnglish, TakesTheGlyphsOfCharactersFoundInTheCaptionsAlone) {
    TempDir dir;
    const RunResult r = make(dir, page("<section data-screen=\"title\"><p>a</p></section>",
                                       "<li value=\"1\" data-x=\"328\" data-y=\"98\"><span "
                                       "lang=\"en\">turbine</span> (<span "
                                       "lang=\"uk\">турбына</span>)</li>",
                                       caption("The pump\u2019s.", "ҐґЄєЇїІі \u2019")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::set<char32_t> glyphs = glyphs_in(read_file(dir / "font.h"));
    EXPECT_EQ(lacking("ҐґЄєЇїІі\u2019", glyphs), "");
    EXPECT_FALSE(glyphs.count(U'\n')) << "a line break among the glyphs";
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
        Refused{"ACharacterOfACaptionTheFontsLack",
                page("<section data-screen=\"title\"><p>a</p></section>",
                     "<li value=\"1\" data-x=\"328\" data-y=\"98\"><span "
                     "lang=\"en\">t</span> (<span lang=\"uk\">т</span>)</li>",
                     caption("Water.", "Об\u02BCєм.")),
                "has no glyph for U+02BC"},
        Refused{"NoNumbers", "<template id=\"english-screens\"></template>",
                "no template english-numbers"},
        Refused{"NoCaptions",
                "<template id=\"english-screens\"></template><template "
                "id=\"english-numbers\"></template><template id=\"english-note\"></template>",
                "no template english-flows"}),
    [](const auto& info) { return info.param.name; });

} // namespace
