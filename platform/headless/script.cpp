// Reading the headless typist's script.
#include "headless/script.h"

#include "cp866.h"
#include "pc/key_codes.h"
#include "process/output_file.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

namespace script {
namespace {

// ASCII letters only, whatever the locale: bytes of 0x80 and above, as in UTF-8 sequences, pass
// through unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (lower(a[k]) != lower(b[k])) return false;
    return true;
}

// True for the codes below 0x20, for DEL (0x7F) and for 0x80 to 0x9F; 0xA0 is the first code above
// them that counts as printable.
bool control(char32_t u) {
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

// One character of UTF-8 starting at s[i], or nullopt for a malformed sequence; advances i.
std::optional<char32_t> next_character(std::string_view s, std::size_t& i) {
    const std::size_t start = i;
    const char32_t u = cp866::next_utf8(s, i);
    // A malformed sequence moves on by one byte; a U+FFFD written out takes three.
    if (u == 0xFFFD && i == start + 1) return std::nullopt;
    return u;
}

} // namespace

// Looks through the table first and tries the function keys last. A row with one name leaves its
// second view empty, and the empty check keeps that view from matching an empty name.
std::optional<keyboard::Key> named_key(std::string_view name) {
    using namespace key_codes;
    static constexpr struct {
        keyboard::Key key;
        std::string_view names[2];
    } named[] = {
        {enter, {"enter", "return"}},
        {esc, {"esc", "escape"}},
        {tab, {"tab"}},
        {backspace, {"backspace"}},
        {space, {"space"}},
        {up, {"up"}},
        {down, {"down"}},
        {left, {"left"}},
        {right, {"right"}},
        {home, {"home"}},
        {end, {"end"}},
        {page_up, {"pgup", "pageup"}},
        {page_down, {"pgdn", "pagedown"}},
        {insert, {"ins", "insert"}},
        {del, {"del", "delete"}},
        {pause_key, {"pause"}},
    };
    for (const auto& entry : named)
        if (std::any_of(std::begin(entry.names), std::end(entry.names),
                        [&](std::string_view n) { return !n.empty() && same_word(name, n); }))
            return entry.key;
    // For "F10" the rest handed to f is "10". Every other word that begins with f comes here too,
    // the single letter included, so parse can type that letter as a character only if f gives no
    // key for an empty rest.
    if (!name.empty() && lower(name[0]) == 'f') return f(name.substr(1)); // f1 ... f10
    return std::nullopt;
}

// Works through the text a character at a time and copies the printable ones whole. The letter a
// followed by the byte 0xFF comes out as a\xff, and U+0085, well formed but a control character,
// as its two bytes \xc2\x85.
std::string printable(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const auto u = next_character(text, i);
        // Doubled so that a backslash in the text can't be taken for the start of an escaped byte.
        if (u && *u == '\\') {
            out += "\\\\";
        } else if (u && !control(*u)) {
            out.append(text, start, i - start);
        } else {
            for (std::size_t k = start; k < i; ++k) {
                // Where char is signed, a byte from 0x80 up would be negative and b >> 4 would
                // index before the start of hex.
                const auto b = static_cast<unsigned char>(text[k]);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
        }
    }
    return out;
}

namespace {

// A token that is one printable character types its code page 866 code; the reason otherwise.
std::optional<keyboard::Key> single_character(std::string_view word, std::string& why) {
    std::size_t i = 0;
    const auto u = next_character(word, i);
    if (!u) {
        why = "not UTF-8";
        return std::nullopt;
    }
    // The reason stays empty here, which makes parse report an unknown key rather than a bad one.
    if (i != word.size()) return std::nullopt; // more than one character: not a key
    if (control(*u)) {
        why = "a control character";
        return std::nullopt;
    }
    const int code = cp866::typed_code(*u);
    if (code <= 0) {
        why = "not in code page 866";
        return std::nullopt;
    }
    return keyboard::Key{code, false};
}

// The rest of word after prefix ("wait:" and the like, in any case).
std::optional<std::string> after(const std::string& word, std::string_view prefix) {
    if (word.size() < prefix.size() ||
        !same_word(std::string_view(word).substr(0, prefix.size()), prefix))
        return std::nullopt;
    // Empty when the word is the prefix alone, which is not the same as nullopt: "shot:" is still
    // a shot token, and parse then reports that it names no file.
    return word.substr(prefix.size());
}

std::string quoted(const std::string& word) {
    return "'" + printable(word) + "'";
}

} // namespace

// Reads the list from left to right and stops at the first error. The tokens read before it stay
// in the result, so a caller must look at error before using them. An empty list gives no tokens
// and no error.
Parsed parse(const std::string& list) {
    static const char separators[] = " \t\n\r\v\f,";
    Parsed out;
    std::int64_t clock_ms = 0;
    std::size_t i = 0;
    while (i < list.size()) {
        // A run of separators is skipped as one, so "a, b" has two words and no empty one between
        // them. Since a blank always separates, a space is typed by its name.
        const std::size_t start = list.find_first_not_of(separators, i);
        if (start == std::string::npos) break;
        std::size_t end = list.find_first_of(separators, start);
        if (end == std::string::npos) end = list.size();
        const std::string word = list.substr(start, end - start);
        i = end;

        Token t;
        t.text = word;
        // A token is due at the sum of the waits before it: in "a wait:250 b" a is due at 0 and b
        // at 250,000 us. The limit on the sum keeps this product within 10^12.
        t.at_us = clock_ms * 1000;
        if (const auto ms_text = after(word, "wait:")) {
            const std::string& rest = *ms_text;
            long long ms = -1;
            // The number must fill the rest of the word: "5x" stops before its end, a value too
            // large for long long sets ec, and "-5" is read but refused as negative.
            const auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), ms);
            if (rest.empty() || ec != std::errc() || p != rest.data() + rest.size() || ms < 0 ||
                ms > longest_wait_ms) {
                out.error = "bad wait in key list: " + quoted(word) +
                            " (wait:MS, MS a whole number of milliseconds up to " +
                            std::to_string(longest_wait_ms) + ")";
                return out;
            }
            // Each wait may be within the limit and the sum still beyond it, as with two waits of
            // 600,000,000 ms. Neither term exceeds the limit, so the addition can't overflow.
            if (clock_ms + ms > longest_wait_ms) {
                out.error = "the waits in key list come to more than " +
                            std::to_string(longest_wait_ms) + " ms at " + quoted(word);
                return out;
            }
            clock_ms += ms;
            // A wait only moves the clock on; it leaves no token of its own.
            continue;
        }
        const auto shot = after(word, "shot:");
        const auto dump = shot ? std::nullopt : after(word, "dump:");
        std::string why;
        if (shot || dump) {
            t.kind = shot ? Token::Kind::shot : Token::Kind::dump;
            t.path = shot ? *shot : *dump;
            if (t.path.empty()) {
                out.error = "no file named in key list token " + quoted(word);
                return out;
            }
            // A link planted where the file is to go stops the run before it starts; one
            // planted later is refused when the file is written.
            if (const std::string link = output_file::refused_link(t.path); !link.empty()) {
                out.error = "key list token " + quoted(word) + ": " + link;
                return out;
            }
        } else if (auto key = named_key(word)) {
            // Names are tried before single characters, so a word that is a key name never reaches
            // single_character.
            t.key = *key;
        } else if (auto ch = single_character(word, why)) {
            t.key = *ch;
        } else {
            out.error = why.empty() ? "unknown key in key list: " + quoted(word)
                                    : "bad key in key list: " + quoted(word) + " is " + why;
            return out;
        }
        out.tokens.push_back(std::move(t));
    }
    return out;
}

} // namespace script
