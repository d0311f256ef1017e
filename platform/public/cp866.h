// Code page 866, the DOS Cyrillic code page: its table to Unicode, and a literal suffix that
// turns UTF-8 source text into the code page 866 bytes that the program stores and prints.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp866 {

// Unicode code point of each code page 866 code. Codes 1-31 and 127 are the PC's graphic
// symbols, as the text screen shows them; code 0 shows as a blank.
inline constexpr std::array<char32_t, 256> unicode = [] {
    std::array<char32_t, 256> t{};
    constexpr char32_t low[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                  0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                  0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    constexpr char32_t box[48] = {0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
                                  0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
                                  0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
                                  0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
                                  0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
                                  0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
    constexpr char32_t high[16] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                                   0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};
    for (int c = 0; c < 32; ++c) t[c] = low[c];
    for (int c = 32; c < 127; ++c) t[c] = static_cast<char32_t>(c);
    t[127] = 0x2302;
    for (int c = 0; c < 48; ++c) t[0x80 + c] = 0x0410 + c; // А-Я, а-п
    for (int c = 0; c < 48; ++c) t[0xB0 + c] = box[c];
    for (int c = 0; c < 16; ++c) t[0xE0 + c] = 0x0440 + c; // р-я
    for (int c = 0; c < 16; ++c) t[0xF0 + c] = high[c];
    return t;
}();

// The code page 866 code of a code point, or -1 when the code page has none. Control
// characters map to themselves, so that "\n" and "\t" stay what they are.
constexpr int from_unicode(char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    for (int c = 0x80; c < 256; ++c)
        if (unicode[c] == u) return c;
    return -1;
}

// Decodes one UTF-8 sequence starting at s[i]; advances i. Malformed input gives U+FFFD and
// moves on by one byte: a bad lead or continuation byte, a sequence cut short, an overlong form
// (C0 8D is not Enter), a surrogate half, a code point above U+10FFFF.
constexpr char32_t next_utf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    const int extra = b0 < 0x80         ? 0
                      : (b0 >> 5) == 6  ? 1
                      : (b0 >> 4) == 14 ? 2
                      : (b0 >> 3) == 30 ? 3
                                        : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t u = extra == 0 ? b0 : b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        u = (u << 6) | (byte(i + k) & 0x3F);
    }
    constexpr char32_t least[4] = {0, 0x80, 0x800, 0x10000}; // below it, a shorter form exists
    if (u < least[extra] || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return u;
}

// The code that typing a character gives, or -1 when the code page lacks it. Code page 866 has
// no Ukrainian і: it is typed as the Latin letter, as the program's own texts write it.
constexpr int typed_code(char32_t u) {
    if (u == 0x0456) return 'i';
    if (u == 0x0406) return 'I';
    return from_unicode(u);
}

// Appends the UTF-8 of a code point.
inline void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// UTF-8 of a code page 866 text. Control characters pass through as themselves.
inline std::string to_utf8(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        append_utf8(out, code < 32 ? code : unicode[code]);
    }
    return out;
}

// A string literal converted at compile time: "Показ"_866 is the code page 866 text, and a
// character the code page lacks stops the build.
template <std::size_t N> struct Literal {
    char text[N]{};
    std::size_t length = 0;
    // cppcheck-suppress noExplicitConstructor ; the conversion from a literal is what it is for
    consteval Literal(const char (&utf8)[N]) {
        std::string_view s(utf8, N - 1);
        for (std::size_t i = 0; i < s.size();) {
            const int code = from_unicode(next_utf8(s, i));
            if (code < 0) throw "character outside code page 866";
            text[length++] = static_cast<char>(code);
        }
    }
};

} // namespace cp866

template <cp866::Literal L> constexpr const char* operator""_866() {
    return L.text;
}
