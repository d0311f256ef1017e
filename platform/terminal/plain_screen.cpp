// The screen told in words: what each screen shows read from the machine, and told anew only
// where it changed, so that a cursor's or a blink's turn says nothing.
#include "terminal/plain_screen.h"

#include "cp866.h"
#include "video/shown_screen.h"

#include <string_view>

namespace plain_screen {
namespace {

// The legend page's own words for the diagram's numbers, as the program writes them: the
// diagram is told before the legend may have been shown.
constexpr std::string_view elements[] = {
    "турбына",   "генератор",       "конденсатор",
    "конденсат", "живлячий насос",  "циркуляцыйний насос",
    "реактор",   "працюючы канали", "парогенератор",
};

constexpr std::string_view menu_heading = "Меню: Вгору і Вниз вибирають, Enter виконує, Esc "
                                          "завершує";
constexpr std::string_view chosen_heading = "Вибрано: ";
constexpr std::string_view diagram_heading =
    "Мнемосхема атомної електростанції з водяним реактором, потоки в ній:";
constexpr std::string_view new_pass = "Потоки пішли знову.";

bool blank(char32_t u) {
    return u == U' ' || u == 0xA0;
}

std::string numbered(std::size_t n, std::string_view what) {
    return std::to_string(n) + ". " + std::string(what);
}

// Whether every dot of the text's glyphs is still in its colour.
bool still_shown(const vga::Adapter& a, const pc::Words& w) {
    bool any = false;
    int x = w.x;
    for (const char* p = w.text.data(); *p; ++p, x += 8) {
        const std::uint8_t* glyph = a.fonts.glyph8(static_cast<unsigned char>(*p));
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                const int px = x + c, py = w.y + r;
                if (!(glyph[r] & (0x80 >> c)) || px < 0 || py < 0 || px >= vga::width ||
                    py >= vga::height)
                    continue;
                if (a.pixel(px, py) != w.color) return false;
                any = true;
            }
    }
    return any;
}

} // namespace

// Not shown_screen::words' rows, which are trimmed at both ends and drop the blank ones: a
// line told alone keeps the blanks it starts with, where the page sets its words apart.
std::vector<std::string> page_lines(const vga::Adapter& a) {
    std::vector<std::string> lines;
    bool gap = false;
    for (int r = 0; r < vga::rows; ++r) {
        int end = vga::columns;
        while (end > 0 && blank(cp866::unicode[a.cell(r, end - 1).ch])) --end;
        if (end == 0) {
            gap = !lines.empty();
            continue;
        }
        if (gap) lines.emplace_back();
        gap = false;
        std::string line;
        for (int c = 0; c < end; ++c) cp866::append_utf8(line, cp866::unicode[a.cell(r, c).ch]);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> shown_words(const vga::Adapter& a, const pc::GraphicsLibrary& lib) {
    // The plain mode knows no picture's name to tell the menu by: the menu is what still shows
    // its words, and a word drawn over is no item of it.
    pc::GraphicsLibrary still = lib;
    still.word_count = 0;
    for (std::size_t k = 0; k < lib.word_count; ++k)
        if (still_shown(a, lib.words[k])) still.words[still.word_count++] = lib.words[k];
    return shown_screen::menu_items(still);
}

bool pass_begins(const vga::Adapter& a) {
    return a.pixel(144, 261) == 15;
}

std::vector<std::string> Teller::look(const vga::Adapter& a, const pc::GraphicsLibrary& lib) {
    std::vector<std::string> told;
    if (a.mode == vga::Mode::text) {
        std::vector<std::string> lines = page_lines(a);
        if (scene_ != Scene::page || lines != page_) told = lines;
        page_ = std::move(lines);
        scene_ = Scene::page;
        return told;
    }
    const int chosen = shown_screen::chosen_item(a);
    const std::vector<std::string> items = shown_words(a, lib);
    if (chosen != 0 && static_cast<std::size_t>(chosen) <= items.size()) {
        if (scene_ != Scene::menu) {
            told.emplace_back(menu_heading);
            for (std::size_t k = 0; k < items.size(); ++k)
                told.push_back(numbered(k + 1, items[k]));
            chosen_ = 0;
        }
        if (chosen != chosen_) {
            const auto n = static_cast<std::size_t>(chosen);
            told.push_back(std::string(chosen_heading) + numbered(n, items[n - 1]));
        }
        chosen_ = chosen;
        scene_ = Scene::menu;
        return told;
    }
    const bool lit = pass_begins(a);
    if (scene_ != Scene::diagram) {
        std::string line(diagram_heading);
        for (std::size_t k = 0; k < std::size(elements); ++k)
            line.append(k == 0 ? " " : ", ")
                .append(std::to_string(k + 1))
                .append("-")
                .append(elements[k]);
        told.push_back(std::move(line));
    } else if (lit && !lit_) {
        told.emplace_back(new_pass);
    }
    lit_ = lit;
    scene_ = Scene::diagram;
    return told;
}

} // namespace plain_screen
