// The terminal's title from its terminfo entry, read through unibilium as libtermkey reads the
// keys, and the xterm family's own.
#include "terminal/terminal_title.h"

// A C header that says nothing of C++.
extern "C" {
#include <unibilium.h>
}

#include <array>
#include <memory>

namespace terminal_title {
namespace {

// A string of the entry with its parameters filled in: the status line's column, 0.
std::string run(const char* format) {
    if (!format || !*format) return {};
    std::array<unibi_var_t, 9> vars{};
    vars.fill(unibi_var_from_num(0));
    std::string out(256, '\0');
    const std::size_t n = unibi_run(format, vars.data(), out.data(), out.size());
    out.resize(n < out.size() ? n : 0);
    return out;
}

bool xterm_family(std::string_view term) {
    return term.substr(0, 5) == "xterm";
}

constexpr char own_name[] = "npp-mnemo";

} // namespace

Title Title::from(std::string_view term, const char* to_status, const char* from_status,
                  const char* disable_status) {
    Title t;
    t.stack_ = xterm_family(term);
    t.to_ = run(to_status);
    t.from_ = run(from_status);
    if (t.to_.empty() || t.from_.empty()) {
        t.to_.clear();
        t.from_.clear();
        // The xterm family's window title, where the entry tells no status line.
        if (t.stack_) {
            t.to_ = "\x1b]2;";
            t.from_ = "\a";
        }
    } else {
        t.off_ = run(disable_status);
    }
    return t;
}

Title Title::of(const std::string& term, bool read_terminfo) {
    struct Free {
        void operator()(unibi_term* u) const { unibi_destroy(u); }
    };
    const std::unique_ptr<unibi_term, Free> entry(
        read_terminfo && !term.empty() ? unibi_from_term(term.c_str()) : nullptr);
    if (!entry) return from(term, nullptr, nullptr, nullptr);
    return from(term, unibi_get_str(entry.get(), unibi_to_status_line),
                unibi_get_str(entry.get(), unibi_from_status_line),
                unibi_get_str(entry.get(), unibi_dis_status_line));
}

std::string Title::show(std::string_view words) const {
    if (!taken()) return {};
    // The title as found kept first (xterm's CSI 22 ; 2 t), for put_back to take again.
    return (stack_ ? "\x1b[22;2t" : "") + to_ + std::string(words) + from_;
}

std::string Title::put_back() const {
    if (!taken()) return {};
    // A terminal that keeps no titles ignores the CSI 23 ; 2 t: the program's name stays.
    if (stack_) return to_ + own_name + from_ + "\x1b[23;2t";
    return off_.empty() ? to_ + own_name + from_ : off_;
}

} // namespace terminal_title
