// String literals and code points for the English tools' headers.
#include "header_text.h"

namespace header_text {

std::string literal(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

void code_points(const std::string& s, std::set<char32_t>& into) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for one, two or three bytes
        // to follow. D1 97 gives 0x11, then 0x11 << 6 | 0x17 = U+0457.
        char32_t u = more == 0 ? c : c & (0x3F >> more);
        // The size test ends a sequence that the text cuts short.
        for (int k = 1; k <= more && i + k < s.size(); ++k) u = u << 6 | (s[i + k] & 0x3F);
        into.insert(u);
        i += static_cast<std::size_t>(more) + 1;
    }
}

} // namespace header_text
