// Makes the flows' captions for the displays: each stretch of the animation's round, found in the
// round's recorded calls, with the caption that web/english.html gives it, its moment in the
// round, and the first line it lights, by which a display knows that it has begun.
//   mkflows ENGLISH.html FLOW_CALLS.txt FLOW_STRETCHES.h
// A stretch is a run of steps that a lit dash travels along: each step lights its lines in one
// colour, waits, and puts them back in another; the steps of one stretch have the same colours
// and wait, and each one's lines meet the step's before it end to end (a sweep, whose lines are
// wiped out, not put back, is one stretch however its lines move).
#include "header_text.h"
#include "html_subset.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using html_subset::Node;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "mkflows: %s\n", what.c_str());
    std::exit(1);
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) fail(path + ": cannot read it");
    return text.str();
}

using Line = std::array<int, 4>; // x1, y1, x2, y2

struct Step {
    int lit = 0, wait_ms = 0, back = 0; // the colour lit in, the delay, the colour put back in
    std::vector<Line> lines;
    int line_no = 0; // where it starts in the calls
};

struct Stretch {
    int colour = 0;
    Line first{};
    int starts_ms = 0, lasts_ms = 0, steps = 0;
};

// The calls of one round, from the first kbhit() to the next, as steps.
std::vector<Step> steps_of(const std::string& path) {
    std::istringstream in(read(path));
    std::vector<Step> steps;
    std::string text;
    int line_no = 0, kbhits = 0;
    enum { lit, lines_lit, waited, lines_back } at = lines_back;
    const auto bad = [&](const std::string& why) {
        fail(path + ":" + std::to_string(line_no) + ": " + why + ": " + text);
    };
    while (std::getline(in, text)) {
        ++line_no;
        if (text.empty() || text.starts_with("//")) continue;
        int a = 0, b = 0, c = 0, d = 0;
        char end = 0;
        if (text == "kbhit()") {
            if (++kbhits == 2) break;
            continue;
        }
        if (kbhits == 0) bad("a call before the round's first kbhit()");
        if (std::sscanf(text.c_str(), "setcolor(%d%c", &a, &end) == 2 && end == ')') {
            if (at == lines_back) {
                steps.push_back({a, 0, 0, {}, line_no});
                at = lit;
            } else if (at == waited) {
                steps.back().back = a;
                at = lines_back;
            } else {
                bad("a colour set again before the step's wait");
            }
        } else if (std::sscanf(text.c_str(), "line(%d, %d, %d, %d%c", &a, &b, &c, &d, &end) == 5 &&
                   end == ')') {
            if (at == lit || at == lines_lit) {
                steps.back().lines.push_back({a, b, c, d});
                at = lines_lit;
            } else if (at != lines_back || steps.empty()) {
                bad("a line drawn before its colour");
            }
        } else if (std::sscanf(text.c_str(), "delay(%d%c", &a, &end) == 2 && end == ')') {
            if (at != lines_lit) bad("a wait with no line lit before it");
            steps.back().wait_ms = a;
            at = waited;
        } else {
            bad("not a call of the round");
        }
    }
    if (kbhits < 2) fail(path + ": the round does not end in kbhit()");
    if (steps.empty() || at != lines_back) fail(path + ": the round ends within a step");
    return steps;
}

bool meet(const Step& a, const Step& b) {
    // Either end of one line on either end of the other.
    const auto ends_meet = [](const Line& p, const Line& q) {
        const auto at = [](const Line& l, int end) { return std::pair(l[end], l[end + 1]); };
        return at(p, 0) == at(q, 0) || at(p, 0) == at(q, 2) || at(p, 2) == at(q, 0) ||
               at(p, 2) == at(q, 2);
    };
    return std::any_of(a.lines.begin(), a.lines.end(), [&](const Line& p) {
        return std::any_of(b.lines.begin(), b.lines.end(),
                           [&](const Line& q) { return ends_meet(p, q); });
    });
}

std::vector<Stretch> stretches_of(const std::vector<Step>& steps, const std::string& path) {
    std::vector<Stretch> out;
    int t = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        const bool same = k > 0 && s.lit == steps[k - 1].lit && s.wait_ms == steps[k - 1].wait_ms &&
                          s.back == steps[k - 1].back && (s.back == 0 || meet(s, steps[k - 1]));
        if (!same) out.push_back({s.lit, s.lines.front(), t, 0, 0});
        out.back().lasts_ms += s.wait_ms;
        ++out.back().steps;
        t += s.wait_ms;
    }
    // A stretch is known by its first line in its colour: no other step of the round may light
    // that line in that colour, nor put it back so.
    for (const Stretch& st : out) {
        int seen = 0;
        for (const Step& s : steps)
            for (const Line& l : s.lines) {
                if (l != st.first) continue;
                seen += s.lit == st.colour;
                seen += s.back == st.colour;
            }
        if (seen != 1)
            fail(path + ": the stretch at " + std::to_string(st.starts_ms) +
                 " ms is not known by its first line alone");
    }
    return out;
}

std::string text_of(const Node& n, const std::string& lang) {
    for (const Node& c : n.children) {
        if (c.tag != "span" || c["lang"] != lang) continue;
        std::string s;
        for (const Node& t : c.children) {
            if (!t.tag.empty()) fail("line " + std::to_string(t.line) + ": a caption is text");
            s += t.text;
        }
        return s;
    }
    fail("line " + std::to_string(n.line) + ": a caption without its " + lang + " words");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: mkflows ENGLISH.html FLOW_CALLS.txt FLOW_STRETCHES.h");
    std::map<std::string, Node> templates;
    std::string why;
    if (!html_subset::templates(read(argv[1]), templates, why))
        fail(std::string(argv[1]) + ": " + why);
    if (!templates.count("english-flows"))
        fail(std::string(argv[1]) + ": no template english-flows");
    std::vector<Node> captions;
    for (const Node& c : templates["english-flows"].children) {
        if (c.tag.empty()) continue;
        if (c.tag != "li") fail("line " + std::to_string(c.line) + ": a caption is an <li>");
        captions.push_back(c);
    }

    const std::vector<Step> steps = steps_of(argv[2]);
    std::vector<Stretch> stretches = stretches_of(steps, argv[2]);
    if (captions.size() != stretches.size())
        fail(std::string(argv[1]) + " has " + std::to_string(captions.size()) +
             " captions for the " + std::to_string(stretches.size()) + " stretches of the round");
    const int round_ms = std::accumulate(steps.begin(), steps.end(), 0,
                                         [](int t, const Step& s) { return t + s.wait_ms; });

    std::ostringstream out;
    out << "// Made by mkflows from web/english.html and the animation's recorded round: its\n"
           "// stretches in order, each with its caption.\n"
           "#pragma once\n\n"
           "namespace flow_stretches {\n\n"
           "struct Stretch {\n"
           "    int colour, x1, y1, x2, y2; // the first line it lights, and in which colour\n"
           "    int starts_ms, lasts_ms;     // in the round, from its first step\n"
           "    int steps;\n"
           "    int from, to;                // the diagram's numbers it runs between\n"
           "    const char* flow;            // cool water, hot water, steam or condensate\n"
           "    const char* en;              // the caption, UTF-8\n"
           "    const char* uk;\n"
           "};\n\n"
           "inline constexpr int round_ms = "
        << round_ms << ";\n\ninline constexpr Stretch stretches[] = {\n";
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        const Stretch& s = stretches[k];
        const Node& c = captions[k];
        for (const char* a : {"data-from", "data-to", "data-flow"})
            if (c[a].empty()) fail("line " + std::to_string(c.line) + ": a caption without " + a);
        if (c["data-from"].find_first_not_of("0123456789") != std::string::npos ||
            c["data-to"].find_first_not_of("0123456789") != std::string::npos)
            fail("line " + std::to_string(c.line) + ": data-from and data-to are numbers");
        out << "    {" << s.colour << ", " << s.first[0] << ", " << s.first[1] << ", " << s.first[2]
            << ", " << s.first[3] << ", " << s.starts_ms << ", " << s.lasts_ms << ", " << s.steps
            << ", " << c["data-from"] << ", " << c["data-to"] << ", "
            << header_text::literal(c["data-flow"]) << ",\n     "
            << header_text::literal(text_of(c, "en")) << ",\n     "
            << header_text::literal(text_of(c, "uk")) << "},\n";
    }
    out << "};\n\n} // namespace flow_stretches\n";
    std::ofstream file(argv[3], std::ios::binary);
    file << out.str();
    if (!file.flush()) fail(std::string(argv[3]) + ": cannot write it");
    return 0;
}
