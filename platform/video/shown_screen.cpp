// The program's screens told apart, and the keys of a click.
#include "video/shown_screen.h"

#include "cp866.h"
#include "pc/key_codes.h"

#include <algorithm>
#include <array>

namespace shown_screen {
namespace {

// The menu's three bars (control/main.cpp draws them with bar3d), top to bottom.
struct Bar {
    int left, top, right, bottom;
};
constexpr std::array<Bar, 3> bars{
    {{225, 125, 377, 170}, {225, 225, 377, 270}, {225, 325, 377, 370}}};

// The menu's marker, the emblem put by XOR beside the chosen item's bar, has its red nucleus
// at x 410 in the chosen item's row of the right-hand column, which is black elsewhere.
constexpr int marker_x = 410;
constexpr int marker_y(int item) {
    return 40 + 100 * item;
}

std::string_view base_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The item whose marker is lit, `lit` telling whether the marker's place in a row holds a dot;
// 0 for none, and for two, as while the menu is being drawn.
template <class Lit> int marked_item(const Lit& lit) {
    int chosen = 0;
    for (int item = 1; item <= 3; ++item) {
        if (!lit(marker_y(item))) continue;
        if (chosen) return 0;
        chosen = item;
    }
    return chosen;
}

int marked_in(const render::Image& shown) {
    if (shown.width <= marker_x || shown.height <= marker_y(3)) return 0;
    return marked_item([&](int y) {
        return shown.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(shown.width) +
                         marker_x] != 0;
    });
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code page 866 bytes as UTF-8, without the blanks around them (code 0 shows as one).
std::string trimmed_utf8(const std::string& bytes) {
    const auto blank = [](char c) { return c == ' ' || c == '\0'; };
    const auto first = std::find_if_not(bytes.begin(), bytes.end(), blank);
    const auto last = std::find_if_not(bytes.rbegin(), bytes.rend(), blank).base();
    std::string out;
    for (auto p = first; p < last; ++p)
        append_utf8(out, cp866::unicode[static_cast<unsigned char>(*p)]);
    return out;
}

} // namespace

std::vector<std::string> words(const Screen& screen, const pc::Machine& machine) {
    std::vector<std::string> out;
    if (screen.kind == Kind::title || screen.kind == Kind::legend) {
        for (int r = 0; r < vga::rows; ++r) {
            std::string row;
            for (int c = 0; c < vga::columns; ++c)
                row += static_cast<char>(machine.video.cell(r, c).ch);
            std::string text = trimmed_utf8(row);
            if (!text.empty()) out.push_back(std::move(text));
        }
    } else if (screen.kind == Kind::menu) {
        out = menu_items(machine.graphics);
    }
    return out;
}

std::vector<std::string> menu_items(const pc::GraphicsLibrary& lib) {
    std::vector<std::string> out;
    for (const Bar& bar : bars)
        for (std::size_t k = 0; k < lib.word_count; ++k) {
            const pc::Words& w = lib.words[k];
            if (w.x >= bar.left && w.x <= bar.right && w.y >= bar.top && w.y <= bar.bottom)
                out.push_back(trimmed_utf8(w.text.data()));
        }
    return out;
}

int chosen_item(const vga::Adapter& a) {
    return marked_item([&](int y) { return a.pixel(marker_x, y) != 0; });
}

const char* name(Kind kind) {
    switch (kind) {
    case Kind::starting:
        return "starting";
    case Kind::title:
        return "title";
    case Kind::menu:
        return "menu";
    case Kind::diagram:
        return "diagram";
    case Kind::legend:
        return "legend";
    case Kind::ended:
        return "ended";
    }
    return "starting";
}

Screen of(vga::Mode mode, const render::Image& shown, std::string_view picture, bool ended) {
    if (ended) return {Kind::ended};
    if (mode == vga::Mode::text) return {picture.empty() ? Kind::title : Kind::legend};
    const std::string_view file = base_name(picture);
    if (file == "58.bmp") return {Kind::menu, marked_in(shown)};
    if (file == "191.bmp") return {Kind::diagram};
    return {Kind::starting};
}

int menu_item_at(int x, int y) {
    for (std::size_t k = 0; k < bars.size(); ++k)
        if (x >= bars[k].left && x <= bars[k].right && y >= bars[k].top && y <= bars[k].bottom)
            return static_cast<int>(k) + 1;
    return 0;
}

std::vector<keyboard::Key> click(const Screen& screen, int x, int y) {
    if (screen.kind == Kind::title || screen.kind == Kind::legend) return {key_codes::enter};
    if (screen.kind != Kind::menu || screen.chosen == 0) return {};
    const int item = menu_item_at(x, y);
    if (item == 0) return {};
    std::vector<keyboard::Key> keys;
    for (int k = screen.chosen; k < item; ++k) keys.push_back(key_codes::down);
    for (int k = screen.chosen; k > item; --k) keys.push_back(key_codes::up);
    keys.push_back(key_codes::enter);
    return keys;
}

} // namespace shown_screen
