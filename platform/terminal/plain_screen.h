// The screen told in words, for a terminal that takes no escape sequence (a screen reader's
// console, a braille line, a log): the text pages as their lines, the menu as its items and
// the one chosen, the diagram as the elements it shows, each told once, and what changes after.
#pragma once

#include "pc/machine.h"

#include <string>
#include <vector>

namespace plain_screen {

// The text page's rows as UTF-8, each without its trailing blanks; blank rows before and after
// the text left out, and a run of them inside it told as one.
std::vector<std::string> page_lines(const vga::Adapter& a);

// The menu's items that the graphics screen still shows, as shown_screen::menu_items gives
// them.
std::vector<std::string> shown_words(const vga::Adapter& a, const pc::GraphicsLibrary& lib);

// Whether the flows' first dash, in the turbine's pipe, is lit: a pass of them begins.
bool pass_begins(const vga::Adapter& a);

// What the screen shows, followed from one look to the next.
class Teller {
  public:
    // The lines that tell what the screen shows now and did not at the last look.
    std::vector<std::string> look(const vga::Adapter& a, const pc::GraphicsLibrary& lib);

  private:
    enum class Scene { none, page, menu, diagram } scene_ = Scene::none;
    std::vector<std::string> page_; // the page last told
    int chosen_ = 0;                // the menu's item last told
    bool lit_ = false;              // the first dash, at the last look
};

} // namespace plain_screen
