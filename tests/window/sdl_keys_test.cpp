// The window's key events as getch sees them, from SDL's key records made here (SDL itself is
// never started): the named keys, the keypad with and without Num Lock, Tab with Shift, Ctrl
// with a letter, printable keys left to text input, and typed text in code page 866.
#include "window/sdl_keys.h"

#include "support/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing_support::describe;

struct Press {
    const char* name;
    SDL_Keycode sym;
    std::optional<keyboard::Key> expected;
    Uint16 mod = KMOD_NONE;
    friend void PrintTo(const Press& c, std::ostream* os) { *os << c.name; }
};

class KeyPressTest : public ::testing::TestWithParam<Press> {};

TEST_P(KeyPressTest, GivesTheCodeGetchGives) {
    SDL_Keysym key{};
    key.sym = GetParam().sym;
    key.mod = GetParam().mod;
    EXPECT_EQ(describe(sdl_keys::from_key_press(key)), describe(GetParam().expected));
}

constexpr keyboard::Key plain(int code) {
    return {code, false};
}
constexpr keyboard::Key ext(int code) {
    return {code, true};
}
constexpr std::nullopt_t none = std::nullopt;

std::string name_of(const ::testing::TestParamInfo<Press>& info) {
    return info.param.name;
}

// The named keys, the arrows whatever Num Lock and Ctrl say, Pause as the keyboard takes it
// (key_codes::pause_key); the PC's F1 to F10 only (the window takes F12 for its screenshot
// before it asks).
const Press named[] = {
    {"Enter", SDLK_RETURN, plain(13)},
    {"KeypadEnter", SDLK_KP_ENTER, plain(13), KMOD_NUM},
    {"Esc", SDLK_ESCAPE, plain(27)},
    {"Backspace", SDLK_BACKSPACE, plain(8)},
    {"Up", SDLK_UP, ext(72)},
    {"Down", SDLK_DOWN, ext(80)},
    {"Left", SDLK_LEFT, ext(75)},
    {"Right", SDLK_RIGHT, ext(77)},
    {"Home", SDLK_HOME, ext(71)},
    {"End", SDLK_END, ext(79)},
    {"PageUp", SDLK_PAGEUP, ext(73)},
    {"PageDown", SDLK_PAGEDOWN, ext(81)},
    {"Insert", SDLK_INSERT, ext(82)},
    {"Delete", SDLK_DELETE, ext(83)},
    {"Pause", SDLK_PAUSE, key_codes::pause_key},
    {"UpWithNumLock", SDLK_UP, ext(72), KMOD_NUM},
    {"CtrlLeft", SDLK_LEFT, ext(75), KMOD_LCTRL},
    {"F11", SDLK_F11, none},
    {"F12", SDLK_F12, none},
};
INSTANTIATE_TEST_SUITE_P(Named, KeyPressTest, ::testing::ValuesIn(named), name_of);

TEST(SdlKeyPress, F1ToF10GiveTheExtendedCodes59To68) {
    const SDL_Keycode keys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5,
                                SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10};
    for (int n = 1; n <= 10; ++n) {
        SDL_Keysym key{};
        key.sym = keys[n - 1];
        EXPECT_EQ(describe(sdl_keys::from_key_press(key)), describe(ext(58 + n))) << "F" << n;
    }
}

// With Num Lock off the keypad is the second set of arrow and editing keys; with it on, its
// digits come as text, so the press itself gives nothing.
const Press keypad[] = {
    {"Keypad8", SDLK_KP_8, ext(72)},
    {"Keypad2", SDLK_KP_2, ext(80)},
    {"Keypad4", SDLK_KP_4, ext(75)},
    {"Keypad6", SDLK_KP_6, ext(77)},
    {"Keypad7", SDLK_KP_7, ext(71)},
    {"Keypad1", SDLK_KP_1, ext(79)},
    {"Keypad9", SDLK_KP_9, ext(73)},
    {"Keypad3", SDLK_KP_3, ext(81)},
    {"Keypad0", SDLK_KP_0, ext(82)},
    {"KeypadPeriod", SDLK_KP_PERIOD, ext(83)},
    {"Keypad5", SDLK_KP_5, none},
    {"Keypad8WithNumLock", SDLK_KP_8, none, KMOD_NUM},
    {"Keypad0WithNumLock", SDLK_KP_0, none, KMOD_NUM},
    {"KeypadPeriodWithNumLock", SDLK_KP_PERIOD, none, KMOD_NUM},
};
INSTANTIATE_TEST_SUITE_P(Keypad, KeyPressTest, ::testing::ValuesIn(keypad), name_of);

// Tab and Shift+Tab; Ctrl with a letter, which text input never reports; AltGr (Ctrl and Alt)
// and plain printable keys left to text input, which knows the layout.
const Press modified[] = {
    {"Tab", SDLK_TAB, plain(9)},
    {"LeftShiftTab", SDLK_TAB, ext(15), KMOD_LSHIFT},
    {"RightShiftTab", SDLK_TAB, ext(15), KMOD_RSHIFT},
    {"CtrlA", SDLK_a, plain(1), KMOD_LCTRL},
    {"CtrlM", SDLK_m, plain(13), KMOD_RCTRL},
    {"CtrlZ", SDLK_z, plain(26), KMOD_LCTRL},
    {"CtrlShiftC", SDLK_c, plain(3), KMOD_LCTRL | KMOD_LSHIFT},
    {"CtrlAltQ", SDLK_q, none, KMOD_LCTRL | KMOD_LALT},
    {"AltGrE", SDLK_e, none, KMOD_RCTRL | KMOD_RALT},
    {"CtrlDigit", SDLK_1, none, KMOD_LCTRL},
    {"AltX", SDLK_x, none, KMOD_LALT},
    {"Letter", SDLK_x, none},
    {"ShiftLetter", SDLK_h, none, KMOD_LSHIFT},
    {"Space", SDLK_SPACE, none},
    {"Digit", SDLK_5, none},
    {"ShiftAlone", SDLK_LSHIFT, none, KMOD_LSHIFT},
};
INSTANTIATE_TEST_SUITE_P(Modifiers, KeyPressTest, ::testing::ValuesIn(modified), name_of);

struct Text {
    const char* name;
    const char* utf8;
    std::vector<int> codes; // none extended
    friend void PrintTo(const Text& c, std::ostream* os) { *os << c.name; }
};

class TypedTextTest : public ::testing::TestWithParam<Text> {};

TEST_P(TypedTextTest, GivesOneCodeACharacterInCodePage866) {
    std::vector<int> got;
    for (const keyboard::Key& k : sdl_keys::from_text(GetParam().utf8)) {
        EXPECT_FALSE(k.extended) << k.code;
        got.push_back(k.code);
    }
    EXPECT_EQ(got, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextTest,
    ::testing::Values(Text{"Latin", "x", {'x'}}, Text{"Space", " ", {' '}},
                      Text{"Several", "Ab5", {'A', 'b', '5'}}, Text{"Cyrillic", "фЯ", {0xE4, 0x9F}},
                      // The Ukrainian letters: ї and Є are in the code page, і and І typed as
                      // the Latin letters.
                      Text{"UkrainianYi", "їЄ", {0xF5, 0xF2}}, Text{"UkrainianI", "іІ", {'i', 'I'}},
                      // Characters the code page lacks are dropped, the rest kept.
                      Text{"Unsupported", "€", {}}, Text{"UnsupportedBetween", "a€☺b", {'a', 'b'}},
                      Text{"NotUtf8", "a\xFF!", {'a', '!'}}, Text{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
