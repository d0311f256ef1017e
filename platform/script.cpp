// Reading the headless typist's script.
#include "script.h"

#include "cp866.h"

#include <charconv>
#include <utility>

namespace script {

// Names match exactly, in lower case. The flag is false where the number is a character code and
// true where it is the code of a key without a character.
std::optional<keyboard::Key> named_key(const std::string& name) {
    static const std::pair<const char*, keyboard::Key> names[] = {
        {"enter", {13, false}},    {"esc", {27, false}},   {"tab", {9, false}},
        {"backspace", {8, false}}, {"space", {32, false}}, {"up", {72, true}},
        {"down", {80, true}},      {"left", {75, true}},   {"right", {77, true}},
        {"home", {71, true}},      {"end", {79, true}},    {"pgup", {73, true}},
        {"pgdn", {81, true}},      {"ins", {82, true}},    {"del", {83, true}},
    };
    for (const auto& [n, key] : names)
        if (name == n) return key;
    // A lone f is left to single_character, which types the letter.
    if (name.size() >= 2 && name[0] == 'f') { // f1 ... f10 give 59 ... 68
        int n = 0;
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        // The number must fill the rest of the name, so f1x, f01 and f11 are all refused.
        if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 10 &&
            name[1] != '0')
            return keyboard::Key{58 + n, true};
    }
    return std::nullopt;
}

namespace {

// A token that is one character types its code page 866 code.
std::optional<keyboard::Key> single_character(const std::string& word) {
    std::size_t i = 0;
    const char32_t u = cp866::next_utf8(word, i);
    // The one character must use up the whole word, so two letters that name no key are an error
    // and not two keystrokes.
    if (i != word.size() || u == 0xFFFD) return std::nullopt;
    const int code = cp866::from_unicode(u);
    if (code <= 0) return std::nullopt;
    return keyboard::Key{code, false};
}

// rest is set only on a match; a word shorter than the prefix does not match.
bool has_prefix(const std::string& word, const char* prefix, std::string& rest) {
    const std::string p(prefix);
    if (word.compare(0, p.size(), p) != 0) return false;
    rest = word.substr(p.size());
    return true;
}

} // namespace

// Reads from left to right and stops at the first bad token; the tokens before it stay in the
// result, so a caller must look at error first.
Parsed parse(const std::string& list) {
    Parsed out;
    // The sum of the waits so far. In "x enter wait:100 space" the first two keys are due at 0 and
    // space at 100000.
    std::int64_t clock_us = 0;
    std::size_t i = 0;
    while (i < list.size()) {
        // A run of separators counts as one, and an empty list gives no tokens and no error. A
        // comma or blank can therefore be neither typed as itself nor part of a path.
        const std::size_t start = list.find_first_not_of(" \t\n,", i);
        if (start == std::string::npos) break;
        std::size_t end = list.find_first_of(" \t\n,", start);
        if (end == std::string::npos) end = list.size();
        const std::string word = list.substr(start, end - start);
        i = end;

        Token t;
        t.text = word;
        t.at_us = clock_us;
        std::string rest;
        if (has_prefix(word, "wait:", rest)) {
            long long ms = -1;
            const auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), ms);
            // Trailing characters, negative numbers and anything above 1000000000 ms are refused,
            // which bounds what one wait adds to the clock.
            if (rest.empty() || ec != std::errc() || p != rest.data() + rest.size() || ms < 0 ||
                ms > 1'000'000'000) {
                out.error = "bad wait in key list: '" + word + "' (wait:MS, MS in milliseconds)";
                return out;
            }
            clock_us += ms * 1000;
            // A wait makes no token; it only moves the due time of those after it.
            continue;
        }
        if (has_prefix(word, "shot:", rest) || has_prefix(word, "dump:", rest)) {
            if (rest.empty()) {
                out.error = "no file named in key list token '" + word + "'";
                return out;
            }
            t.kind = word[0] == 's' ? Token::Kind::shot : Token::Kind::dump;
            t.path = rest;
        } else if (auto key = named_key(word)) {
            t.key = *key;
        } else if (auto ch = single_character(word)) {
            t.key = *ch;
        } else {
            out.error = "unknown key in key list: '" + word + "'";
            return out;
        }
        out.tokens.push_back(std::move(t));
    }
    return out;
}

} // namespace script
