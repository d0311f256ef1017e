// The headless typist's script: keys to type, waits, and screen shots and dumps to take.
#pragma once

#include "pc/keyboard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace script {

struct Token {
    enum class Kind { key, shot, dump } kind = Kind::key;
    std::int64_t at_us = 0; // the typist's clock when the token is due
    keyboard::Key key;      // for a key
    std::string path;       // for a shot or a dump
    std::string text;       // the token as written, for messages
};

struct Parsed {
    std::vector<Token> tokens;
    std::string error; // empty when the whole list was understood
};

// The longest wait, alone or all the list's waits together, in milliseconds.
inline constexpr long long longest_wait_ms = 1'000'000'000;

// Tokens are separated by blanks (spaces, tabs, line ends) or commas: a key name, any single
// printable character (typed as its code page 866 code), wait:MS, shot:PATH or dump:PATH. Key
// names and the words before the colon are matched without regard to case. A PATH that leads
// through a link output_file would not follow is refused; a relative one is looked at from the
// current directory.
Parsed parse(const std::string& list);

// The key that a key name stands for: enter (return), esc (escape), tab, backspace, space, up,
// down, left, right, home, end, pgup (pageup), pgdn (pagedown), ins (insert), del (delete),
// f1 ... f10, pause, in any case.
std::optional<keyboard::Key> named_key(std::string_view name);

// Text from the command line made safe to show in a message: control characters and bytes that
// are not UTF-8 written as \xNN, a backslash as \\.
std::string printable(std::string_view text);

} // namespace script
