// Reading the templates' HTML: tags with quoted attributes, text, comments.
#include "html_subset.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace html_subset {
namespace {

// "template" is not among them, so one opened inside another is refused; the closing </template>
// is dealt with in content().
const std::set<std::string> elements = {"section", "h2", "h3", "p", "ul", "ol", "li", "span", "b"};
const std::set<std::string> attribute_names = {"data-screen", "data-chosen", "data-x",    "data-y",
                                               "data-from",   "data-to",     "data-flow", "class",
                                               "lang",        "hidden",      "value"};

// Walks one template's content, starting at a position in the whole file rather than in a cut-out
// piece, so that the line numbers in nodes and errors are the file's own.
class Reader {
  public:
    Reader(const std::string& html, std::size_t at) : html_(html), at_(at) {}

    // The nodes up to </template>; false with why.
    bool content(Node& into, std::string& why) {
        // The elements not yet closed, outermost first, the template itself at the bottom. The
        // pointers stay good because only the innermost element's children grow: a parent's vector
        // can move its nodes only after the pointers to them have been popped.
        std::vector<Node*> open{&into};
        while (at_ < html_.size()) {
            // Comments come first, since they too begin with '<' and would be refused as a tag.
            // They leave no node, so text on either side of one becomes two text nodes.
            if (html_.compare(at_, 4, "<!--") == 0) {
                const std::size_t end = html_.find("-->", at_);
                if (end == std::string::npos) return fail("a comment without its end", why);
                at_ = end + 3;
            } else if (html_.compare(at_, 2, "</") == 0) {
                const std::size_t end = html_.find('>', at_);
                if (end == std::string::npos) return fail("a tag without its end", why);
                const std::string closing = html_.substr(at_ + 2, end - at_ - 2);
                at_ = end + 1;
                // With only the template open, its own closing tag is the one end that succeeds.
                if (open.size() == 1) {
                    if (closing == "template") return true;
                    return fail("</" + closing + "> closes nothing", why);
                }
                if (open.back()->tag != closing)
                    return fail("</" + closing + "> closes <" + open.back()->tag + ">", why);
                open.pop_back();
            } else if (html_[at_] == '<') {
                Node element;
                if (!tag(element, why)) return false;
                open.back()->children.push_back(std::move(element));
                open.push_back(&open.back()->children.back());
            } else {
                Node text;
                text.line = line();
                // Without another '<' the text runs to the end of the file; the loop then ends and
                // the template is reported as unclosed.
                const std::size_t end = std::min(html_.find('<', at_), html_.size());
                if (!decode(html_.substr(at_, end - at_), text.text, why)) return false;
                at_ = end;
                open.back()->children.push_back(std::move(text));
            }
        }
        return fail("a template without its end", why);
    }

  private:
    int line() const {
        return 1 + static_cast<int>(
                       std::count(html_.begin(), html_.begin() + static_cast<long>(at_), '\n'));
    }

    // Returns false so that a caller can report and give up in one statement. The line is that of
    // at_, not of any position further on.
    bool fail(const std::string& what, std::string& why) const {
        why = "line " + std::to_string(line()) + ": " + what;
        return false;
    }

    // <tag name="value" name ...>
    bool tag(Node& element, std::string& why) {
        element.line = line();
        std::size_t at = at_ + 1;
        const auto word = [&] {
            const std::size_t start = at;
            while (at < html_.size() &&
                   (std::isalnum(static_cast<unsigned char>(html_[at])) || html_[at] == '-'))
                ++at;
            return html_.substr(start, at - start);
        };
        const auto blanks = [&] {
            while (at < html_.size() && std::isspace(static_cast<unsigned char>(html_[at]))) ++at;
        };
        // A '<' with no name after it gives an empty word, which is refused like an unknown
        // element.
        element.tag = word();
        if (!elements.count(element.tag)) return fail("<" + element.tag + "> is not taken", why);
        for (;;) {
            blanks();
            if (at >= html_.size()) return fail("a tag without its end", why);
            if (html_[at] == '>') break;
            // Each round must find a name: the '/' of a self-closing tag gives an empty one and is
            // refused, so every element needs a closing tag.
            const std::string name = word();
            if (!attribute_names.count(name))
                return fail("the attribute '" + name + "' is not taken", why);
            // A bare name such as hidden keeps an empty value; has() tells it from one that is
            // absent, operator[] does not.
            std::string value;
            if (at < html_.size() && html_[at] == '=') {
                if (at + 1 >= html_.size() || html_[at + 1] != '"')
                    return fail("an attribute's value without quotes", why);
                const std::size_t end = html_.find('"', at + 2);
                if (end == std::string::npos)
                    return fail("an attribute's value without its end", why);
                if (!decode(html_.substr(at + 2, end - at - 2), value, why)) return false;
                at = end + 1;
            }
            // An attribute given twice keeps its last value.
            element.attributes[name] = value;
        }
        at_ = at + 1;
        return true;
    }

    // Text with the references &amp; &lt; &gt; &quot; and &#39; decoded.
    bool decode(const std::string& raw, std::string& out, std::string& why) const {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t end = raw.find(';', i);
            // Without a ';' the name is all the rest, which matches no entry below, as each of
            // them ends in ';'. So end is a real position when i takes it.
            const std::string name =
                end == std::string::npos ? raw.substr(i) : raw.substr(i, end - i + 1);
            static const std::map<std::string, std::string> named = {
                {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
            const auto n = named.find(name);
            if (n == named.end()) return fail("the reference " + name + " is not taken", why);
            out += n->second;
            // The loop's ++i then steps past the ';', and what was decoded is not read again:
            // "&amp;lt;" gives "&lt;".
            i = end;
        }
        return true;
    }

    // Not a copy: the text must outlive the reader.
    const std::string& html_;
    std::size_t at_;
};

} // namespace

std::string Node::operator[](const std::string& name) const {
    const auto a = attributes.find(name);
    return a == attributes.end() ? std::string() : a->second;
}

// Fills out as it goes, so after a failure the templates read before it are still there.
bool templates(const std::string& html, std::map<std::string, Node>& out, std::string& why) {
    const std::string open = "<template id=\"";
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
        const std::size_t id_end = html.find("\">", at + open.size());
        if (id_end == std::string::npos) {
            why = "a template without its id";
            return false;
        }
        Node t;
        t.tag = "template";
        const std::string id = html.substr(at + open.size(), id_end - at - open.size());
        Reader reader(html, id_end + 2);
        if (!reader.content(t, why)) {
            why = "template " + id + ", " + why;
            return false;
        }
        // A later template with the same id replaces the earlier one.
        out[id] = std::move(t);
        at = id_end;
    }
    return true;
}

} // namespace html_subset
