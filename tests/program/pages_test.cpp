// The two text pages as a person sees them: every row's text, its columns and colours, the
// blank cells and the cursor, compared with the finished pages written down here as data.
#include "support/run.h"

#include "cp866.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace testing_support;

namespace {

struct Text {
    int row, col; // from 1
    int attr;
    const char* utf8;
};

// The title page when it waits for its key.
const Text title_page[] = {
    {1, 22, 0x07, "Мiнiстерство освiти i науки України"},
    {2, 16, 0x07, "Ясенiвський державний технiчний унiверситет"},
    {3, 22, 0x07, "Кафедра електротехнiки i автоматики"},
    {8, 33, 0x84, "КУРСОВА РОБОТА"},
    {9, 18, 0x07, "з курсу:\"Програмування та алгоритмiчнi мови\""},
    {10, 19, 0x07, "на тему:\"выдображення мнемосхеми та"},
    {11, 27, 0x07, "технологычного процесу атомноъ електричноъ"},
    {12, 27, 0x07, "станцыъ з водяним реакторм"},
    {18, 49, 0x02, "Виконав студент першого курсу"},
    {19, 49, 0x02, "групи ПКСА-3"},
    {20, 49, 0x02, "Вербун Олег"},
    {24, 35, 0x0A, "ЯСЕНЬ-2002"},
    {25, 25, 0x82, "  "}, // the prompt's own leading blanks, in its blinking colour
    {25, 27, 0x82, "натиснiть будь-яку клавiшу"},
};

// The legend page when it waits for its key.
const Text legend_page[] = {
    {1, 3, 0x03, "1-турбына"},
    {2, 3, 0x03, "2-генератор"},
    {3, 3, 0x03, "3-конденсатор"},
    {4, 3, 0x03, "4-конденсат"},
    {5, 3, 0x03, "5-живлячий насос"},
    {6, 3, 0x03, "6-циркуляцыйний насос"},
    {7, 3, 0x03, "7-реактор"},
    {8, 3, 0x03, "8-працюючы канали"},
    {9, 3, 0x03, "9-парогенератор"},
    {11, 25, 0x83, "  "},
    {11, 27, 0x83, "натиснiть будь-яку клавiшу"},
};

struct Page {
    std::vector<std::vector<char32_t>> ch;
    std::vector<std::vector<int>> attr;
};

std::vector<char32_t> code_points(const std::string& utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) out.push_back(cp866::next_utf8(utf8, i));
    return out;
}

Page expected_page(const Text* texts, std::size_t n, int blank_attr) {
    Page p{std::vector(25, std::vector<char32_t>(80, U' ')),
           std::vector(25, std::vector<int>(80, blank_attr))};
    for (std::size_t k = 0; k < n; ++k) {
        const auto cps = code_points(texts[k].utf8);
        for (std::size_t i = 0; i < cps.size(); ++i) {
            p.ch[texts[k].row - 1][texts[k].col - 1 + i] = cps[i];
            p.attr[texts[k].row - 1][texts[k].col - 1 + i] = texts[k].attr;
        }
    }
    return p;
}

Page page_of(const TextDump& d) {
    Page p;
    for (int r = 0; r < 25; ++r) {
        p.ch.push_back(code_points(d.text[r]));
        std::vector<int> attrs;
        for (int c = 0; c < 80; ++c) attrs.push_back(d.attr(r, c));
        p.attr.push_back(attrs);
    }
    return p;
}

// Compares cell by cell; the blank cells' attributes only where `blank_attr` is given.
void expect_page(const TextDump& d, const Text* texts, std::size_t n, int blank_attr) {
    const Page want = expected_page(texts, n, blank_attr);
    const Page got = page_of(d);
    ASSERT_EQ(got.ch.size(), 25u);
    for (int r = 0; r < 25; ++r) {
        ASSERT_EQ(got.ch[r].size(), 80u) << "row " << r + 1;
        for (int c = 0; c < 80; ++c) {
            EXPECT_EQ(got.ch[r][c], want.ch[r][c]) << "row " << r + 1 << " column " << c + 1;
            const bool blank = want.ch[r][c] == U' ' && want.attr[r][c] == blank_attr;
            if (!blank || blank_attr >= 0) {
                EXPECT_EQ(got.attr[r][c], want.attr[r][c])
                    << "row " << r + 1 << " column " << c + 1;
            }
        }
    }
}

class Pages : public ::testing::Test {
  protected:
    void SetUp() override { dir.add_run_file("vga.drv"); }
    TextDump dump_at(const std::string& keys, const std::string& name) {
        const RunResult r = run_headless(dir.path(), keys);
        EXPECT_EQ(r.status, 0) << r.err;
        TextDump d;
        EXPECT_TRUE(parse_text_dump(read_file(dir / name), d))
            << read_file(dir / name).substr(0, 40);
        return d;
    }
    TempDir dir;
};

TEST_F(Pages, TitlePageIsTheFinishedPageCellForCell) {
    const TextDump d = dump_at("dump:title.txt", "title.txt");
    expect_page(d, title_page, std::size(title_page), 0x07);
    EXPECT_EQ(d.cursor_row, 25);
    EXPECT_EQ(d.cursor_col, 53);
}

TEST_F(Pages, LegendPageIsTheFinishedPageCellForCell) {
    // Title page, Down to item 2, Enter.
    const TextDump d = dump_at("x,down,enter,dump:legend.txt", "legend.txt");
    expect_page(d, legend_page, std::size(legend_page), -1);
    EXPECT_EQ(d.cursor_row, 11);
    EXPECT_EQ(d.cursor_col, 53);
}

TEST_F(Pages, LegendPageShownTwiceShowsTheSameTextAndColours) {
    const TextDump first =
        dump_at("x,down,enter,dump:first.txt,x,down,enter,dump:second.txt", "first.txt");
    TextDump second;
    ASSERT_TRUE(parse_text_dump(read_file(dir / "second.txt"), second));
    EXPECT_EQ(first.text, second.text);
    expect_page(second, legend_page, std::size(legend_page), -1);
}

// An arrow key ends a page on its first code, 0; the menu reads the second. Down (80) selects
// item 2, so Enter shows the legend; Right (77) does nothing, so Enter starts item 1.
TEST_F(Pages, TheSecondCodeOfAnArrowKeyThatEndsAPageIsTheMenusFirstKey) {
    struct Case {
        const char* keys;
        bool legend_shown;
    } cases[] = {
        {"down,enter,dump:a.txt", true},
        {"right,enter,dump:a.txt", false},
        {"x,down,enter,down,enter,dump:a.txt", true}, // from the legend page itself
        {"x,down,enter,right,enter,dump:a.txt", false},
    };
    for (const Case& c : cases) {
        const RunResult r = run_headless(dir.path(), c.keys);
        EXPECT_EQ(r.status, 0);
        TextDump d;
        EXPECT_EQ(parse_text_dump(read_file(dir / "a.txt"), d), c.legend_shown) << c.keys;
        if (c.legend_shown) expect_page(d, legend_page, std::size(legend_page), -1);
    }
}

} // namespace
