// Which of the program's screens is shown, told from what any display has: the mode, the
// picture the program last read and the pixels shown; and what a click on it types. The
// window and the page both ask here, so that the English they give and the keys a click
// types follow one reading of the screen.
#pragma once

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "video/render.h"

#include <string>
#include <string_view>
#include <vector>

namespace shown_screen {

enum class Kind { starting, title, menu, diagram, legend, ended };

struct Screen {
    Kind kind = Kind::starting;
    int chosen = 0; // on the menu, the item its marker is beside (1 to 3); 0 when none is
    bool operator==(const Screen&) const = default;
};

// The screen's name, as the page's English panel names its sections: "starting", "title",
// "menu", "diagram", "legend", "ended".
const char* name(Kind kind);

// The screen that `shown` is, in `mode`, with `picture` the name of the file the program last
// read and `ended` whether the run has ended. Both text pages have no picture of their own: the
// title page is the one shown before any picture was read, the legend page comes from the menu,
// after its picture. The menu is drawn over 58.bmp, the diagram is 191.bmp.
Screen of(vga::Mode mode, const render::Image& shown, std::string_view picture, bool ended);

// The words the screen shows, as UTF-8 from code page 866: a text page's rows top to bottom,
// blank ones left out and each without the blanks it starts and ends with; the menu's items, top
// to bottom, as the program drew them into their bars; none on the other screens.
std::vector<std::string> words(const Screen& screen, const pc::Machine& machine);

// The menu's items as words gives them, from the texts `lib` keeps: a display that tells which
// of them are still shown passes only those.
std::vector<std::string> menu_items(const pc::GraphicsLibrary& lib);

// The menu item whose marker is drawn beside it (1 to 3), read from the adapter's colour
// numbers, for a display that does not turn them into pixels; 0 where no one item has one.
int chosen_item(const vga::Adapter& a);

// The menu item whose bar holds x, y of the 640 x 480 screen (1 to 3), or 0.
int menu_item_at(int x, int y);

// The keys a click at x, y of the screen as shown (its own pixels) types, as a person would:
// on a text page, which waits for any key, Enter; on a menu item, Up or Down to it from the
// chosen item, then Enter; anywhere else, none.
std::vector<keyboard::Key> click(const Screen& screen, int x, int y);

} // namespace shown_screen
