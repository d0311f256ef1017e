// The templates of the page's English panel (web/english.html) read as a tree, in the small
// part of HTML they are written in: the elements and attributes named in html_subset.cpp, text,
// a few character references and comments. Anything else is refused, so that no word of the
// page's panel can be left out of the window's unseen.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace html_subset {

struct Node {
    std::string tag;  // empty for text
    std::string text; // a text node's, its references decoded
    std::map<std::string, std::string> attributes;
    std::vector<Node> children;
    int line = 0; // where it starts in the file

    bool has(const std::string& name) const { return attributes.count(name) != 0; }
    // The attribute's value, empty when it is not there.
    std::string operator[](const std::string& name) const;
};

// Each <template id="..."> of the file by its id, as a node whose children are its content;
// false with the reason (and its line) in why when one holds anything outside the subset.
bool templates(const std::string& html, std::map<std::string, Node>& out, std::string& why);

} // namespace html_subset
