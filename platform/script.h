// The headless typist's script: keys to type, waits, and screen shots and dumps to take.
#pragma once

#include "keyboard.h"

#include <cstdint>
#include <optional>
#include <string>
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

// Tokens are separated by blanks or commas: a key name (enter esc up down left right home end
// pgup pgdn ins del tab backspace space f1 ... f10), any other single character, wait:MS,
// shot:PATH or dump:PATH.
Parsed parse(const std::string& list);

// The key that a key name stands for.
std::optional<keyboard::Key> named_key(const std::string& name);

} // namespace script
