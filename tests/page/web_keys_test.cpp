// The page's key events as getch sees them: named keys, the keypad as the browser names it,
// typed characters in code page 866 (Cyrillic, і as i), Ctrl with a letter on any layout, the
// Pause key, and the keys left to the browser; and the keys that end a pause.
#include "page/web_keys.h"

#include "support/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing_support::describe;

struct Case {
    const char* key;
    const char* code;
    bool ctrl, alt, shift, meta;
    std::optional<keyboard::Key> expected;
};

} // namespace

TEST(WebKeys, EventsGiveTheCodesTheWindowGives) {
    const Case cases[] = {
        {"Enter", "Enter", false, false, false, false, keyboard::Key{13, false}},
        {"Enter", "NumpadEnter", false, false, false, false, keyboard::Key{13, false}},
        {"Escape", "Escape", false, false, false, false, keyboard::Key{27, false}},
        {"Backspace", "Backspace", false, false, false, false, keyboard::Key{8, false}},
        {"Tab", "Tab", false, false, false, false, keyboard::Key{9, false}},
        {"Tab", "Tab", false, false, true, false, keyboard::Key{15, true}},
        {"ArrowUp", "ArrowUp", false, false, false, false, keyboard::Key{72, true}},
        {"ArrowDown", "ArrowDown", false, false, false, false, keyboard::Key{80, true}},
        {"ArrowLeft", "ArrowLeft", false, false, false, false, keyboard::Key{75, true}},
        {"ArrowRight", "ArrowRight", false, false, false, false, keyboard::Key{77, true}},
        // The keypad with Num Lock off: the browser names its keys as the arrows and the rest.
        {"ArrowUp", "Numpad8", false, false, false, false, keyboard::Key{72, true}},
        {"PageDown", "Numpad3", false, false, false, false, keyboard::Key{81, true}},
        {"Delete", "NumpadDecimal", false, false, false, false, keyboard::Key{83, true}},
        {"Clear", "Numpad5", false, false, false, false, std::nullopt},
        // With Num Lock on its digits are typed.
        {"8", "Numpad8", false, false, false, false, keyboard::Key{'8', false}},
        {"Home", "Home", false, false, false, false, keyboard::Key{71, true}},
        {"Insert", "Insert", false, false, false, false, keyboard::Key{82, true}},
        {"F1", "F1", false, false, false, false, std::nullopt}, // the page's English panel
        {"F2", "F2", false, false, false, false, keyboard::Key{60, true}},
        {"F10", "F10", false, false, false, false, keyboard::Key{68, true}},
        {"F11", "F11", false, false, false, false, std::nullopt}, // the page's full screen
        {"F12", "F12", false, false, false, false, std::nullopt}, // the page's screenshot
        // Pause, by its physical key; with Ctrl it is Break.
        {"Pause", "Pause", false, false, false, false, keyboard::Key{69, true}},
        {"Pause", "Pause", false, false, true, false, keyboard::Key{69, true}},
        {"Cancel", "Pause", true, false, false, false, std::nullopt},
        {"x", "KeyX", false, false, false, false, keyboard::Key{'x', false}},
        {"H", "KeyH", false, false, true, false, keyboard::Key{'H', false}},
        {" ", "Space", false, false, false, false, keyboard::Key{' ', false}},
        {"5", "Digit5", false, false, false, false, keyboard::Key{'5', false}},
        // Cyrillic in code page 866; і and І typed as the Latin letters.
        {"ф", "KeyA", false, false, false, false, keyboard::Key{0xE4, false}},
        {"Я", "KeyZ", false, false, true, false, keyboard::Key{0x9F, false}},
        {"ї", "BracketRight", false, false, false, false, keyboard::Key{0xF5, false}},
        {"і", "KeyS", false, false, false, false, keyboard::Key{'i', false}},
        {"І", "KeyS", false, false, true, false, keyboard::Key{'I', false}},
        // Characters the code page lacks, and keys that type nothing, stay with the browser.
        {"€", "KeyE", false, true, false, false, std::nullopt},
        {"Dead", "Quote", false, false, false, false, std::nullopt},
        {"Shift", "ShiftLeft", false, false, true, false, std::nullopt},
        {"Unidentified", "", false, false, false, false, std::nullopt},
        // Ctrl with a letter: 1 ... 26, by the physical key whatever the layout.
        {"a", "KeyA", true, false, false, false, keyboard::Key{1, false}},
        {"я", "KeyZ", true, false, false, false, keyboard::Key{26, false}},
        {"1", "Digit1", true, false, false, false, std::nullopt},
        // AltGr (Ctrl and Alt) types characters; the desktop's Meta shortcuts are its own.
        {"@", "KeyQ", true, true, false, false, keyboard::Key{'@', false}},
        {"c", "KeyC", false, false, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = web_keys::from_key_down({c.key, c.code, c.ctrl, c.alt, c.shift, c.meta});
        EXPECT_EQ(describe(got), describe(c.expected)) << c.key << " (" << c.code << ")";
    }
}

TEST(WebKeys, WhilePausedAnyKeyButTheShiftAndLockKeysGoesOn) {
    struct Goes {
        const char* key;
        const char* code;
        bool ctrl, meta;
        bool goes_on;
    };
    const Goes cases[] = {
        {"€", "KeyE", false, false, true},     // a character the code page lacks
        {"Dead", "Quote", false, false, true}, // half of a character, a key all the same
        {"Clear", "Numpad5", false, false, true},
        {"Cancel", "Pause", true, false, true}, // Ctrl+Break
        {"1", "Digit1", true, false, true},
        {"Shift", "ShiftLeft", false, false, false},
        {"Control", "ControlRight", true, false, false},
        {"Alt", "AltLeft", false, false, false},
        {"AltGraph", "AltRight", false, false, false},
        {"CapsLock", "CapsLock", false, false, false},
        {"NumLock", "NumLock", false, false, false},
        {"Meta", "MetaLeft", false, true, false},
        {"c", "KeyC", false, true, false}, // the desktop's shortcut
        {"", "", false, false, false},
    };
    for (const Goes& c : cases)
        EXPECT_EQ(web_keys::ends_pause({c.key, c.code, c.ctrl, false, false, c.meta}), c.goes_on)
            << c.key << " (" << c.code << ")";
}
