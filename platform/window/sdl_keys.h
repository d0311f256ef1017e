// How SDL's key events become the codes that getch gives: the named keys from key presses, the
// characters people type from text input, in code page 866.
#pragma once

#include "cp866.h"
#include "pc/key_codes.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace sdl_keys {

// A key press that getch sees as a key of its own: Enter, Esc, Backspace, Tab, the editing and
// arrow keys, F1 to F10, Ctrl with a letter; and Pause, which the keyboard takes for itself
// (keyboard::press). Printable characters are left to text input, which knows the keyboard
// layout (Shift, a Cyrillic layout, dead keys).
inline std::optional<keyboard::Key> from_key_press(const SDL_Keysym& key) {
    struct Named {
        SDL_Keycode sym;
        keyboard::Key key;
    };
    using namespace key_codes;
    static constexpr Named named[] = {
        {SDLK_RETURN, enter},    {SDLK_KP_ENTER, enter},
        {SDLK_ESCAPE, esc},      {SDLK_BACKSPACE, backspace},
        {SDLK_UP, up},           {SDLK_DOWN, down},
        {SDLK_LEFT, left},       {SDLK_RIGHT, right},
        {SDLK_HOME, home},       {SDLK_END, end},
        {SDLK_PAGEUP, page_up},  {SDLK_PAGEDOWN, page_down},
        {SDLK_INSERT, insert},   {SDLK_DELETE, del},
        {SDLK_PAUSE, pause_key},
    };
    // With Num Lock off the keypad is a second set of arrow and editing keys, as on the PC;
    // with it on, its digits arrive as text.
    static constexpr Named keypad[] = {
        {SDLK_KP_8, up},     {SDLK_KP_2, down},     {SDLK_KP_4, left},    {SDLK_KP_6, right},
        {SDLK_KP_7, home},   {SDLK_KP_1, end},      {SDLK_KP_9, page_up}, {SDLK_KP_3, page_down},
        {SDLK_KP_0, insert}, {SDLK_KP_PERIOD, del},
    };
    const auto same_key = [&](const Named& n) { return n.sym == key.sym; };
    if (const auto* n = std::find_if(std::begin(named), std::end(named), same_key);
        n != std::end(named))
        return n->key;
    // SDL numbers F1 ... F10 in a row, as the PC does.
    static_assert(SDLK_F10 - SDLK_F1 == 9);
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10)
        return f(static_cast<int>(key.sym - SDLK_F1) + 1);
    if (key.sym == SDLK_TAB) return (key.mod & KMOD_SHIFT) ? shift_tab : tab;
    if (const auto* n = std::find_if(std::begin(keypad), std::end(keypad), same_key);
        n != std::end(keypad) && !(key.mod & KMOD_NUM))
        return n->key;
    // Ctrl+A ... Ctrl+Z give 1 ... 26 on the PC; text input reports none of them.
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z)
        return ctrl(static_cast<char>(key.sym));
    return std::nullopt;
}

// The codes of typed text, one a character (the Ukrainian і as the Latin letter); characters
// that code page 866 lacks are dropped.
inline std::vector<keyboard::Key> from_text(std::string_view utf8) {
    std::vector<keyboard::Key> keys;
    for (std::size_t i = 0; i < utf8.size();) {
        const int code = cp866::typed_code(cp866::next_utf8(utf8, i));
        if (code > 0) keys.push_back({code, false});
    }
    return keys;
}

} // namespace sdl_keys
