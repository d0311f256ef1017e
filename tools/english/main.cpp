// Makes the window's English panel from the page's (web/english.html): its words, screen by
// screen, as a header of C++ data, and the glyphs of those words and of the flows' captions
// (which mkflows makes into flow_stretches.h) from Debian's Terminus console fonts, at each size
// the window may draw them, as another. One source of the words for the page and the window;
// the build fails on anything in it that the window could not show.
//   mkenglish ENGLISH.html TEXT.h FONT.h REGULAR.psf.gz,BOLD.psf.gz ...
#include "header_text.h"
#include "html_subset.h"
#include "psf_font.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using html_subset::Node;

// Ends the program with status 1, so the functions below report a bad page from any depth and
// their callers have no result to check.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "mkenglish: %s\n", what.c_str());
    std::exit(1);
}

// The style goes into the header as it stands, after "Style::", so it must be one of the names in
// the enum that text_header() writes.
struct Run {
    std::string style; // plain, ukrainian, strong, or chosen: the menu's chosen item's name
    std::string text;
};

// As with a run's style, kind is written after "Kind::" and must be a name of that enum.
struct Block {
    std::string kind; // heading, subheading, paragraph, bullet, numbered, note
    int number = 0;   // a numbered item's
    int item = 0;     // of the menu's items, which one (1 to 3)
    bool when_chosen = false;
    std::vector<Run> runs;
};

struct Screen {
    std::string name;
    std::vector<Block> blocks;
};

// The two names go into the table of the diagram's numbers, the runs into the numbered list, where
// they keep the item's full wording and styles.
struct Number {
    int n = 0, x = 0, y = 0;
    std::string uk, en;
    std::vector<Run> runs;
};

std::string where(const Node& n) {
    return "line " + std::to_string(n.line) + ": ";
}

// Empty text counts as blank. The cast is needed because a byte of UTF-8 may be negative as a
// char, which isspace() does not take.
bool blank(const std::string& s) {
    for (const char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// Joins the text nodes, of which there are several when a comment splits the words. An element
// inside is refused rather than skipped, so that its words can't go missing.
std::string text_of(const Node& n) {
    std::string s;
    for (const Node& c : n.children) {
        if (!c.tag.empty()) fail(where(c) + "<" + c.tag + "> inside <" + n.tag + ">");
        s += c.text;
    }
    return s;
}

// Each run's blanks as one, also across runs, none at either end, as the browser lays them out.
std::vector<Run> collapsed(const std::vector<Run>& runs) {
    std::vector<Run> out;
    // True at the start, so leading blanks are dropped, and kept from run to run: "a " followed by
    // " b" gives "a " and "b", with the blank in the first run's style.
    bool after_blank = true;
    for (const Run& r : runs) {
        Run c{r.style, {}};
        for (const char ch : r.text) {
            if (std::isspace(static_cast<unsigned char>(ch))) {
                if (!after_blank) c.text += ' ';
                after_blank = true;
            } else {
                c.text += ch;
                after_blank = false;
            }
        }
        // A run left with nothing is dropped, but a chosen one has no text by design: it marks
        // where the item's name goes.
        if (!c.text.empty() || c.style == "chosen") out.push_back(c);
    }
    // Collapsed, the words end in one blank at most, a run of its own or the last one's.
    if (!out.empty() && out.back().text.ends_with(' ')) {
        out.back().text.pop_back();
        if (out.back().text.empty() && out.back().style != "chosen") out.pop_back();
    }
    return out;
}

// The words of an element that holds text, Ukrainian and English spans and <b>.
std::vector<Run> runs_of(const Node& n) {
    std::vector<Run> runs;
    for (const Node& c : n.children) {
        if (c.tag.empty()) {
            runs.push_back({"plain", c.text});
        } else if (c.tag == "span" && c["lang"] == "uk") {
            runs.push_back({"ukrainian", text_of(c)});
        } else if (c.tag == "span" && c["lang"] == "en") {
            runs.push_back({"plain", text_of(c)});
        } else if (c.tag == "b") {
            // An empty <b></b> is the place for the chosen item's name; one with words in it is
            // strong text.
            const std::string t = text_of(c);
            runs.push_back({t.empty() ? "chosen" : "strong", t});
        } else {
            // This also refuses a span whose lang is neither uk nor en, which numbers_of() relies
            // on.
            fail(where(c) + "<" + c.tag + "> is not taken inside <" + n.tag + ">");
        }
    }
    return collapsed(runs);
}

// The children that are elements, as copies. Blank text between them is only the page's
// indentation; other text there would be lost, so it is refused.
std::vector<Node> elements_of(const Node& n) {
    std::vector<Node> out;
    for (const Node& c : n.children) {
        if (c.tag.empty()) {
            if (!blank(c.text)) fail(where(c) + "text outside a paragraph: " + c.text);
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// Digits only, so a sign, a blank or a missing attribute is refused before stoi() sees it: "-5"
// fails, "07" is 7.
int whole(const Node& n, const std::string& attribute) {
    const std::string v = n[attribute];
    if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
        fail(where(n) + attribute + " is not a whole number: '" + v + "'");
    return std::stoi(v);
}

std::vector<Number> numbers_of(const Node& t) {
    std::vector<Number> numbers;
    for (const Node& li : elements_of(t)) {
        if (li.tag != "li") fail(where(li) + "a number is an <li>");
        // The braces fill the members in their order: n, x, y, uk, en, runs. The names stay empty
        // here and are found in the spans below.
        Number n{whole(li, "value"), whole(li, "data-x"), whole(li, "data-y"), {}, {}, runs_of(li)};
        // runs_of() has already refused spans in other languages, so what is not uk is en. Words
        // outside the spans stay in the runs only.
        for (const Node& c : li.children)
            if (c.tag == "span") (c["lang"] == "uk" ? n.uk : n.en) = text_of(c);
        if (n.uk.empty() || n.en.empty()) fail(where(li) + "a number names its element in both");
        numbers.push_back(n);
    }
    if (numbers.empty()) fail("no numbers");
    return numbers;
}

// Turns a section's elements into blocks in page order. The numbers must have been read already,
// as a section may ask for their list; chosen_names is added to, not cleared, since one vector
// serves all the screens.
std::vector<Block> blocks_of(const Node& section, const std::vector<Number>& numbers,
                             std::vector<std::string>& chosen_names) {
    std::vector<Block> blocks;
    for (const Node& e : elements_of(section)) {
        if (e.tag == "h2" || e.tag == "h3") {
            blocks.push_back({e.tag == "h2" ? "heading" : "subheading", 0, 0, false, runs_of(e)});
        } else if (e.tag == "p") {
            // A missing class reads as empty, so an ordinary paragraph has when_chosen false.
            blocks.push_back({"paragraph", 0, 0, e["class"] == "english-chosen", runs_of(e)});
        } else if (e.tag == "ul" || e.tag == "ol") {
            const std::string list = e["class"];
            if (list == "english-numbers") {
                // The page's list must be empty: items written there would be passed over, as the
                // blocks come from the numbers alone.
                if (!elements_of(e).empty())
                    fail(where(e) + "the numbers' list is filled from their template");
                std::transform(numbers.begin(), numbers.end(), std::back_inserter(blocks),
                               [](const Number& n) {
                                   // The number is the item's own value attribute, not its place
                                   // in the list as for an <ol> below.
                                   return Block{"numbered", n.n, 0, false, n.runs};
                               });
                continue;
            }
            // Counts from 1 and starts again with each list, so an <ol> numbers its items 1, 2, 3
            // and a bullet has number 0.
            int k = 0;
            for (const Node& li : elements_of(e)) {
                if (li.tag != "li") fail(where(li) + "a list holds <li> only");
                ++k;
                Block b{e.tag == "ul" ? "bullet" : "numbered", e.tag == "ol" ? k : 0, 0, false,
                        runs_of(li)};
                if (list == "english-items") {
                    // The name is pushed in step with k, so item k is chosen_names[k - 1]. That
                    // holds for a single english-items list in the page: k starts again with a
                    // second one, while the names run on.
                    b.item = k;
                    if (li["data-chosen"].empty())
                        fail(where(li) + "a menu item without its data-chosen");
                    chosen_names.push_back(li["data-chosen"]);
                }
                blocks.push_back(b);
            }
        } else {
            fail(where(e) + "<" + e.tag + "> is not taken in a section");
        }
    }
    return blocks;
}

// Binary keeps the line ends as written on every platform.
void write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // The flush comes before the test because the text may still be in the buffer: a full disk
    // would otherwise show only in the destructor, which reports nothing.
    if (!out.flush()) fail(path + ": cannot write it");
}

// Every code point of the text within an element, at any depth.
void code_points_within(const Node& n, std::set<char32_t>& into) {
    // An element's own text is empty, so only text nodes add anything; attribute values are not
    // taken.
    header_text::code_points(n.text, into);
    for (const Node& c : n.children) code_points_within(c, into);
}

// Flattens the tree of screens, blocks and runs into three arrays that refer to each other by
// first index and count. The rows are collected in separate streams in one pass and put together
// at the end, each array in the order its indexes were given out.
std::string text_header(const std::vector<Screen>& screens, const Block& note,
                        const std::vector<Number>& numbers,
                        const std::vector<std::string>& chosen_names) {
    std::ostringstream runs, blocks, out;
    int run_count = 0, block_count = 0;
    // Writes a block and its runs and returns the block's index. The row takes run_count before
    // its runs are counted: a first block of 2 runs gets first_run 0, the next one 2.
    const auto add = [&](const Block& b) {
        blocks << "    {Kind::" << b.kind << ", " << b.number << ", " << b.item << ", "
               << (b.when_chosen ? "true" : "false") << ", " << run_count << ", " << b.runs.size()
               << "},\n";
        for (const Run& r : b.runs)
            runs << "    {Style::" << r.style << ", " << header_text::literal(r.text) << "},\n";
        run_count += static_cast<int>(b.runs.size());
        // The value before the increment is the index of the block just written.
        return block_count++;
    };
    std::ostringstream listed;
    for (const Screen& s : screens) {
        // The screen's row must come before its blocks are added, while block_count is still the
        // index of its first. With screens of 4 and 3 blocks the rows say 0, 4 and 4, 3.
        listed << "    {" << header_text::literal(s.name) << ", " << block_count << ", "
               << s.blocks.size() << "},\n";
        for (const Block& b : s.blocks) add(b);
    }
    // Added after all the screens, so it falls in no screen's range; its index is the total of
    // their blocks.
    const int note_block = add(note);
    out << "// Made by mkenglish from web/english.html: the words of the page's English panel, "
           "for\n"
           "// the window's.\n"
           "#pragma once\n\n"
           "namespace english_text {\n\n"
           "enum class Style : unsigned char { plain, ukrainian, strong, chosen };\n"
           "enum class Kind : unsigned char { heading, subheading, paragraph, bullet, numbered, "
           "note };\n\n"
           "struct Run {\n    Style style;\n    const char* text; // UTF-8\n};\n\n"
           "// A heading, a paragraph or a list's item: runs[first_run] on. A numbered item has "
           "its\n"
           "// number; the menu's items their item; one paragraph is shown only while an item is\n"
           "// chosen, its chosen run that item's name.\n"
           "struct Block {\n    Kind kind;\n    int number, item;\n    bool when_chosen;\n"
           "    int first_run, runs;\n};\n\n"
           "// A screen's blocks: blocks[first_block] on.\n"
           "struct Screen {\n    const char* name;\n    int first_block, blocks;\n};\n\n"
           "// A number of the diagram: the top-left corner of its digit, 10 x 14 pixels of the\n"
           "// 640 x 480 screen.\n"
           "struct Number {\n    int n;\n    const char* uk;\n    const char* en;\n    int x, "
           "y;\n};\n\n"
        << "inline constexpr Run runs[] = {\n"
        << runs.str() << "};\n\n"
        << "inline constexpr Block blocks[] = {\n"
        << blocks.str() << "};\n\n"
        << "inline constexpr Screen screens[] = {\n"
        << listed.str() << "};\n\n"
        << "// Below every screen's blocks.\ninline constexpr int note_block = " << note_block
        << ";\n\n"
        << "inline constexpr Number numbers[] = {\n";
    for (const Number& n : numbers)
        out << "    {" << n.n << ", " << header_text::literal(n.uk) << ", "
            << header_text::literal(n.en) << ", " << n.x << ", " << n.y << "},\n";
    out << "};\n\n// The menu's items, as the chosen paragraph names them.\n"
           "inline constexpr const char* chosen_names[] = {";
    for (std::size_t k = 0; k < chosen_names.size(); ++k)
        out << (k ? ", " : "") << header_text::literal(chosen_names[k]);
    out << "};\n\n} // namespace english_text\n";
    return out.str();
}

// The glyph tables for the characters in used, with the faces in the order of the command line.
// Nothing here sorts them, so the "smallest first" in the header depends on the build naming them
// so.
std::string font_header(const std::set<char32_t>& used,
                        const std::vector<std::pair<std::string, std::string>>& faces) {
    std::vector<std::string> paths;
    // Flattened in pairs: size i has its regular face at 2i and its bold one at 2i + 1, so two
    // sizes make faces 0 to 3.
    for (const auto& [regular, bold] : faces) {
        paths.push_back(regular);
        paths.push_back(bold);
    }
    std::string tables, why;
    if (!psf_font::tables(used, paths, "Smallest first, each size regular then bold.", tables, why))
        fail(why);
    return "// Made by mkenglish from Debian's Terminus console fonts: the glyphs of the window's\n"
           "// English panel, at each size, regular and bold.\n"
           "#pragma once\n\n"
           "namespace panel_font {\n\n" +
           tables + "\n} // namespace panel_font\n";
}

} // namespace

int main(int argc, char** argv) {
    // The program's name, the page, the two headers and at least one pair of faces.
    if (argc < 5)
        fail("usage: mkenglish ENGLISH.html TEXT.h FONT.h REGULAR.psf.gz,BOLD.psf.gz ...");
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream html;
    html << in.rdbuf();
    // Tests the file's stream, which stays failed if it could not be opened. An empty file sets
    // only html's fail bit and is caught below for its missing templates.
    if (!in) fail(std::string(argv[1]) + ": cannot read it");
    std::map<std::string, Node> templates;
    std::string why;
    if (!html_subset::templates(html.str(), templates, why))
        fail(std::string(argv[1]) + ": " + why);
    // Checked before any use, because the map's operator[] below would quietly make an empty node
    // for an id that is not there.
    for (const char* id : {"english-screens", "english-numbers", "english-note", "english-flows"})
        if (!templates.count(id)) fail(std::string(argv[1]) + ": no template " + id);

    // Read before the screens, whose blocks take copies of the numbers' runs.
    const std::vector<Number> numbers = numbers_of(templates["english-numbers"]);
    std::vector<std::string> chosen_names;
    std::vector<Screen> screens;
    for (const Node& section : elements_of(templates["english-screens"])) {
        if (section.tag != "section" || section["data-screen"].empty())
            fail(where(section) + "a screen is a <section data-screen>");
        // The screens keep the page's order, and chosen_names grows across them.
        screens.push_back({section["data-screen"], blocks_of(section, numbers, chosen_names)});
    }
    const std::vector<Node> note = elements_of(templates["english-note"]);
    // The size is tested first, so note[0] is there when its tag is read.
    if (note.size() != 1 || note[0].tag != "p") fail("the note is one paragraph");
    const Block note_block{"note", 0, 0, false, runs_of(note[0])};

    // Every character of the words and of the flows' captions, the printable ASCII the panel and
    // the tip may add to them, and the bullet, ellipsis, marker and dash they put beside them.
    std::set<char32_t> used;
    // From the blank to '~'; 0x7F, a control character, is left out.
    for (char32_t u = 0x20; u < 0x7F; ++u) used.insert(u);
    for (const char32_t u : {U'\u2022', U'\u2026', U'\u25B8', U'\u2014'}) used.insert(u);
    // Taken from the finished runs, not from the page, so these are the characters the text header
    // really holds.
    for (const Screen& s : screens)
        for (const Block& b : s.blocks)
            for (const Run& r : b.runs) header_text::code_points(r.text, used);
    for (const Run& r : note_block.runs) header_text::code_points(r.text, used);
    // The names are taken apart from the runs because they are written to a table of their own.
    for (const Number& n : numbers) header_text::code_points(n.uk + n.en, used);
    // Unlike the runs, this text has not been through collapsed(), so its line ends come in with
    // it.
    code_points_within(templates["english-flows"], used);
    // The line breaks and indents between the template's elements are drawn by no one.
    used.erase(used.begin(), used.lower_bound(U' '));

    std::vector<std::pair<std::string, std::string>> faces;
    for (int i = 4; i < argc; ++i) {
        // Each argument is one size, split at its first comma: "a.gz,b.gz" gives a.gz as regular
        // and b.gz as bold.
        const std::string pair = argv[i];
        const std::size_t comma = pair.find(',');
        if (comma == std::string::npos) fail("a size is REGULAR,BOLD: " + pair);
        faces.emplace_back(pair.substr(0, comma), pair.substr(comma + 1));
    }
    // The text header is written before the fonts are read, so a failure over a font leaves it
    // already made.
    write(argv[2], text_header(screens, note_block, numbers, chosen_names));
    write(argv[3], font_header(used, faces));
    return 0;
}
