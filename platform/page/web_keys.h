// How the browser's key events become the codes that getch gives, as in the window: the named
// keys from the event's key name, typed characters in code page 866, Ctrl with a letter, the
// Pause key; and which keys end a pause.
#pragma once

#include "cp866.h"
#include "pc/key_codes.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

namespace web_keys {

// What the page hands over of a keydown event: its key (the layout's name or character, which
// with Num Lock off already names the keypad's arrows), its code (the physical key) and the
// modifiers held.
struct Event {
    std::string_view key;
    std::string_view code;
    bool ctrl = false, alt = false, shift = false, meta = false;
};

// The key getch sees for the event, or none when the program has no use for it (the page then
// leaves it to the browser). F1 (the English panel), F11 and F12 belong to the page.
inline std::optional<keyboard::Key> from_key_down(const Event& e) {
    struct Named {
        std::string_view name;
        keyboard::Key key;
    };
    using namespace key_codes;
    static constexpr Named named[] = {
        {"Enter", enter},    {"Escape", esc},     {"Backspace", backspace}, {"ArrowUp", up},
        {"ArrowDown", down}, {"ArrowLeft", left}, {"ArrowRight", right},    {"Home", home},
        {"End", end},        {"PageUp", page_up}, {"PageDown", page_down},  {"Insert", insert},
        {"Delete", del},
    };
    if (e.meta) return std::nullopt; // the desktop's own shortcuts
    // The physical key, whatever the layout names it; with Ctrl it is Break, which does not
    // pause the PC.
    if (e.code == "Pause") return e.ctrl ? std::nullopt : std::optional{pause_key};
    if (const auto* n = std::find_if(std::begin(named), std::end(named),
                                     [&](const Named& k) { return k.name == e.key; });
        n != std::end(named))
        return n->key;
    if (e.key.starts_with('F') && e.key != "F1")
        if (const auto k = f(e.key.substr(1))) return k; // F2 ... F10
    if (e.key == "Tab") return e.shift ? shift_tab : tab;
    // Ctrl+A ... Ctrl+Z give 1 ... 26 on the PC, whatever the layout: the physical letter key.
    if (e.ctrl && !e.alt) {
        if (e.code.size() == 4 && e.code.substr(0, 3) == "Key" && e.code[3] >= 'A' &&
            e.code[3] <= 'Z')
            return ctrl(e.code[3]);
        return std::nullopt;
    }
    // A typed character is a key name of one code point, in code page 866 (і typed as the
    // Latin i); characters the code page lacks are left to the browser.
    std::size_t i = 0;
    if (e.key.empty()) return std::nullopt;
    const char32_t u = cp866::next_utf8(e.key, i);
    if (i != e.key.size() || u == 0xFFFD) return std::nullopt;
    const int code = cp866::typed_code(u);
    if (code < 32) return std::nullopt; // control characters come only as the named keys
    return keyboard::Key{code, false};
}

// While the machine is paused, whether the event ends the pause though the program has no use
// for it (from_key_down gives none): as on the PC, any key but the shift and lock keys, which
// only change the keyboard's state. The desktop's Meta shortcuts stay its own.
inline bool ends_pause(const Event& e) {
    static constexpr std::string_view states[] = {
        "Shift", "Control", "Alt", "AltGraph", "Meta",  "CapsLock", "NumLock",    "ScrollLock",
        "Fn",    "FnLock",  "OS",  "Super",    "Hyper", "Symbol",   "SymbolLock",
    };
    if (e.meta || e.key.empty()) return false;
    return std::find(std::begin(states), std::end(states), e.key) == std::end(states);
}

} // namespace web_keys
