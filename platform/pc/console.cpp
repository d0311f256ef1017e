// The text console: text mode, clearing, the current attribute, console output, and the
// program's standard output as DOS writes it to the screen (CR LF, tabs, the column count).
#include "pc/console.h"

#include "pc/display.h"
#include "pc/machine.h"
#include "platform.h"
#include "process/write_all.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Names for the parts of the machine that the console works on.
constexpr pc::Console& con = pc::machine.console;
constexpr vga::Adapter& screen = pc::machine.video;

void write_host(std::string_view cp866_text) {
    const std::string utf8 = cp866::to_utf8(cp866_text);
    // A terminal gone takes nothing more, and there is nothing else to tell it.
    write_all::to(STDOUT_FILENO, utf8.data(), utf8.size());
}

// The attribute of the cell under the cursor, which the BIOS gives a row that scrolls in.
std::uint8_t cursor_attribute() {
    vga::Adapter& a = screen;
    return a.mode == vga::Mode::text ? a.cell(a.row, a.col).attr : 7;
}

int grid_rows() {
    return screen.mode == vga::Mode::text ? vga::rows : vga::graphics_rows;
}

// The screen moves up one text row; the new bottom row is blank.
void scroll_up(std::uint8_t fill_attribute) {
    vga::Adapter& a = screen;
    if (a.mode == vga::Mode::text) {
        std::copy(a.cells.begin() + vga::columns, a.cells.end(), a.cells.begin());
        std::fill(a.cells.end() - vga::columns, a.cells.end(), vga::Cell{' ', fill_attribute});
        a.touch_text();
    } else {
        constexpr int band = vga::width * 16;
        std::copy(a.pixels.begin() + band, a.pixels.end(), a.pixels.begin());
        std::fill(a.pixels.end() - band, a.pixels.end(), std::uint8_t{0});
        a.touch_pixels(0, 0, vga::width - 1, vga::height - 1);
    }
}

void line_feed(std::uint8_t fill_attribute) {
    vga::Adapter& a = screen;
    if (++a.row >= grid_rows()) {
        a.row = grid_rows() - 1;
        scroll_up(fill_attribute);
    }
    a.touch_text();
}

// One character at the cursor, the cursor moving on and wrapping at column 80. In text mode it
// gets the given attribute (or keeps its cell's); in graphics mode the BIOS draws its 8 x 16
// glyph in light grey on black.
void put_at_cursor(std::uint8_t ch, int attribute) {
    vga::Adapter& a = screen;
    if (a.mode == vga::Mode::text) {
        vga::Cell& cell = a.cell(a.row, a.col);
        cell.ch = ch;
        if (attribute >= 0) cell.attr = static_cast<std::uint8_t>(attribute);
        a.touch_text();
    } else {
        const std::uint8_t* glyph = a.fonts.glyph16(ch);
        const int x0 = a.col * 8, y0 = a.row * 16;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 8; ++c) a.pixel(x0 + c, y0 + r) = (glyph[r] & (0x80 >> c)) ? 7 : 0;
        a.touch_pixels(x0, y0, x0 + 7, y0 + 15);
    }
    if (++a.col >= vga::columns) {
        a.col = 0;
        line_feed(attribute >= 0 ? static_cast<std::uint8_t>(attribute) : cursor_attribute());
    }
}

// What the BIOS teletype does with a character of standard output.
void teletype(std::uint8_t ch) {
    vga::Adapter& a = screen;
    switch (ch) {
    case '\r':
        a.col = 0;
        a.touch_text();
        break;
    case '\n':
        line_feed(cursor_attribute());
        break;
    case '\b':
        if (a.col > 0) --a.col;
        a.touch_text();
        break;
    case '\a':
        break;
    default:
        put_at_cursor(ch, -1);
    }
}

// DOS's console device: counts the characters of standard output since the last CR, and
// expands a tab into blanks up to the next multiple of 8 of that count.
void dos_output(std::uint8_t ch) {
    if (ch == '\t') {
        do dos_output(' ');
        while (con.stdout_column % 8 != 0);
        return;
    }
    if (ch == '\r')
        con.stdout_column = 0;
    else if (ch >= 32)
        ++con.stdout_column;
    teletype(ch);
}

} // namespace

namespace console {

void standard_output(std::string_view bytes) {
    if (!host::display().is_open()) {
        write_host(bytes);
        return;
    }
    for (const char c : bytes) {
        if (c == '\n') dos_output('\r'); // the C runtime's text mode writes "\n" as CR LF
        dos_output(static_cast<std::uint8_t>(c));
    }
}

std::uint8_t attribute() {
    return con.attribute;
}
int stdout_column() {
    return con.stdout_column;
}

} // namespace console

void textmode(int newmode) {
    vga::Adapter& a = screen;
    if (a.mode != vga::Mode::text || a.text_mode != newmode) a.set_text_mode(newmode);
    con.attribute = con.startup_attribute;
}

void clrscr() {
    vga::Adapter& a = screen;
    a.cells.fill(vga::Cell{' ', con.attribute});
    a.row = a.col = 0;
    a.touch_text();
}

void textcolor(int newcolor) {
    con.attribute = static_cast<std::uint8_t>((con.attribute & 0x70) | (newcolor & 0x8F));
}

int cprintf(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    if (n < 0) return n;
    if (!host::display().is_open()) {
        write_host(text);
        return n;
    }
    vga::Adapter& a = screen;
    for (const char c : text) {
        switch (c) {
        case '\n':
            line_feed(con.attribute);
            break; // console output's "\n" is a bare line feed
        case '\r':
            a.col = 0;
            a.touch_text();
            break;
        case '\b':
            if (a.col > 0) --a.col;
            a.touch_text();
            break;
        case '\a':
            break;
        default:
            put_at_cursor(static_cast<std::uint8_t>(c), con.attribute);
        }
    }
    return n;
}
