// How SDL's key events become the codes that getch gives: the named keys from key presses, the
// characters people type from text input, in code page 866.
#pragma once

#include "cp866.h"
#include "pc/keyboard.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace sdl_keys {

// A key press that getch sees as a key of its own: Enter, Esc, Backspace, Tab, the editing and
// arrow keys, F1 to F10, Ctrl with a letter. Printable characters are left to text input,
// which knows the keyboard layout (Shift, a Cyrillic layout, dead keys).
inline std::optional<keyboard::Key> from_key_press(const SDL_Keysym& key) {
    struct Named {
        SDL_Keycode sym;
        keyboard::Key key;
    };
    static constexpr Named named[] = {
        {SDLK_RETURN, {13, false}},   {SDLK_KP_ENTER, {13, false}}, {SDLK_ESCAPE, {27, false}},
        {SDLK_BACKSPACE, {8, false}}, {SDLK_UP, {72, true}},        {SDLK_DOWN, {80, true}},
        {SDLK_LEFT, {75, true}},      {SDLK_RIGHT, {77, true}},     {SDLK_HOME, {71, true}},
        {SDLK_END, {79, true}},       {SDLK_PAGEUP, {73, true}},    {SDLK_PAGEDOWN, {81, true}},
        {SDLK_INSERT, {82, true}},    {SDLK_DELETE, {83, true}},    {SDLK_F1, {59, true}},
        {SDLK_F2, {60, true}},        {SDLK_F3, {61, true}},        {SDLK_F4, {62, true}},
        {SDLK_F5, {63, true}},        {SDLK_F6, {64, true}},        {SDLK_F7, {65, true}},
        {SDLK_F8, {66, true}},        {SDLK_F9, {67, true}},        {SDLK_F10, {68, true}},
    };
    // With Num Lock off the keypad is a second set of arrow and editing keys, as on the PC;
    // with it on, its digits arrive as text.
    static constexpr Named keypad[] = {
        {SDLK_KP_8, {72, true}},      {SDLK_KP_2, {80, true}}, {SDLK_KP_4, {75, true}},
        {SDLK_KP_6, {77, true}},      {SDLK_KP_7, {71, true}}, {SDLK_KP_1, {79, true}},
        {SDLK_KP_9, {73, true}},      {SDLK_KP_3, {81, true}}, {SDLK_KP_0, {82, true}},
        {SDLK_KP_PERIOD, {83, true}},
    };
    const auto same_key = [&](const Named& n) { return n.sym == key.sym; };
    if (const auto* n = std::find_if(std::begin(named), std::end(named), same_key);
        n != std::end(named))
        return n->key;
    if (key.sym == SDLK_TAB)
        return (key.mod & KMOD_SHIFT) ? keyboard::Key{15, true} : keyboard::Key{9, false};
    if (const auto* n = std::find_if(std::begin(keypad), std::end(keypad), same_key);
        n != std::end(keypad) && !(key.mod & KMOD_NUM))
        return n->key;
    // Ctrl+A ... Ctrl+Z give 1 ... 26 on the PC; text input reports none of them.
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z)
        return keyboard::Key{static_cast<int>(key.sym - SDLK_a) + 1, false};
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
