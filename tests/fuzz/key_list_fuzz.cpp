// Drives the key-list reader with arbitrary text: a list it takes must be one the typist can
// carry out, and a list it refuses must be refused with a message safe to print.
#include "cp866.h"
#include "headless/script.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

// The codes of the extended keys that a key list can name: F1-F10 and the editing keys.
bool extended_code(int code) {
    constexpr int codes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                             71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool separator(char c) {
    return c == ' ' || c == ',' || (c >= '\t' && c <= '\r');
}

bool plain_word(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void check_tokens(const std::string& list, const script::Parsed& parsed) {
    std::int64_t last_us = 0;
    for (const script::Token& t : parsed.tokens) {
        check(!t.text.empty() && list.find(t.text) != std::string::npos);
        for (const char c : t.text) check(!separator(c));
        check(t.at_us >= last_us); // the typist's clock never goes back
        check(t.at_us <= script::longest_wait_ms * 1000);
        last_us = t.at_us;
        switch (t.kind) {
        case script::Token::Kind::key:
            check(t.key.code >= 1 && t.key.code <= 255);
            check(!t.key.extended || extended_code(t.key.code));
            // A control code only ever comes from a key's name, never from a stray byte.
            if (t.key.code < 32 || t.key.code == 127)
                check(t.text.size() >= 3 && plain_word(t.text));
            break;
        case script::Token::Kind::shot:
        case script::Token::Kind::dump:
            check(!t.path.empty() && t.path.size() == t.text.size() - 5);
            check(t.text.compare(t.text.size() - t.path.size(), t.path.size(), t.path) == 0);
            break;
        }
    }
}

// The message goes to a terminal: UTF-8 with no control character in it.
void check_message(const std::string& error) {
    for (std::size_t i = 0; i < error.size();) {
        const std::size_t start = i;
        const char32_t u = cp866::next_utf8(error, i);
        check(!(u == 0xFFFD && i == start + 1));
        check(u >= 0x20 && !(u >= 0x7F && u < 0xA0));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string list(reinterpret_cast<const char*>(data), size);
    const script::Parsed parsed = script::parse(list);
    if (parsed.error.empty()) {
        check_tokens(list, parsed);
    } else {
        check(parsed.error.find("key list") != std::string::npos);
        check_message(parsed.error);
    }
    return 0;
}
