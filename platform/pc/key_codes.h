// The codes that getch gives for the keys with names, as the PC's BIOS gives them: the ordinary
// keys their ASCII control codes, the arrow, editing and function keys an extended code (0,
// then the key's scan code). The key list, the window and the page all type these.
#pragma once

#include "pc/keyboard.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace key_codes {

inline constexpr keyboard::Key backspace{8, false};
inline constexpr keyboard::Key tab{9, false};
inline constexpr keyboard::Key enter{13, false};
inline constexpr keyboard::Key esc{27, false};
inline constexpr keyboard::Key space{32, false};

inline constexpr keyboard::Key shift_tab{15, true};
inline constexpr keyboard::Key home{71, true};
inline constexpr keyboard::Key up{72, true};
inline constexpr keyboard::Key page_up{73, true};
inline constexpr keyboard::Key left{75, true};
inline constexpr keyboard::Key right{77, true};
inline constexpr keyboard::Key end{79, true};
inline constexpr keyboard::Key down{80, true};
inline constexpr keyboard::Key page_down{81, true};
inline constexpr keyboard::Key insert{82, true};
inline constexpr keyboard::Key del{83, true};

// The Pause key. The BIOS gives getch no code for it: it pauses the machine until the next key
// (see keyboard::press). It stands here as the extended code of its scan code, 69, which no key
// gives getch, so that the key list and the displays can type it as any other key.
inline constexpr keyboard::Key pause_key{69, true};

// F1 ... F10, n from 1 to 10: scan codes 59 ... 68.
constexpr keyboard::Key f(int n) {
    return {58 + n, true};
}

// The function key whose number is written after its F ("1" ... "10", no leading 0), or none.
inline std::optional<keyboard::Key> f(std::string_view number) {
    if (number.empty() || number[0] == '0') return std::nullopt;
    int n = 0;
    const char* last = number.data() + number.size();
    const auto [stop, ec] = std::from_chars(number.data(), last, n);
    if (ec != std::errc() || stop != last || n < 1 || n > 10) return std::nullopt;
    return f(n);
}

// Ctrl with a letter, 'a' to 'z' or 'A' to 'Z': 1 ... 26, whatever the keyboard layout.
constexpr keyboard::Key ctrl(char letter) {
    return {letter - (letter >= 'a' ? 'a' : 'A') + 1, false};
}

} // namespace key_codes
