// What the English tools write into the headers they make: C++ string literals, and the code
// points of UTF-8 text whose glyphs they take.
#pragma once

#include <set>
#include <string>

namespace header_text {

// s as a C++ string literal; a line end in it as a blank, as the page lays it out.
std::string literal(const std::string& s);

// Every code point of UTF-8 text, into `into`.
void code_points(const std::string& utf8, std::set<char32_t>& into);

} // namespace header_text
