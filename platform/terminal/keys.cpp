// The terminal's bytes: its answers to the queries at the start and the strings it sends taken
// out first, however they are cut; the rest through libtermkey, its keys and the wait that
// tells Esc alone from the start of a sequence.
#include "terminal/keys.h"

#include "cp866.h"
#include "pc/key_codes.h"
#include "process/report.h"
#include "terminal/terminfo_entry.h"

#include <termkey.h>

#include <algorithm>
#include <optional>
#include <string>

namespace terminal_keys {
namespace {

using namespace key_codes;

// The Pause key in the kitty keyboard protocol (CSI 57362 u), which libtermkey gives as this
// code point of the private use area: no text typed has it.
constexpr long kitty_pause = 57362;

std::optional<keyboard::Key> from_symbol(TermKeySym sym, int modifiers) {
    switch (sym) {
    case TERMKEY_SYM_ENTER:
        return enter;
    case TERMKEY_SYM_ESCAPE:
        return esc;
    case TERMKEY_SYM_BACKSPACE:
        return backspace;
    case TERMKEY_SYM_TAB:
        return (modifiers & TERMKEY_KEYMOD_SHIFT) ? shift_tab : tab;
    case TERMKEY_SYM_SPACE:
        return space;
    case TERMKEY_SYM_UP:
        return up;
    case TERMKEY_SYM_DOWN:
        return down;
    case TERMKEY_SYM_LEFT:
        return left;
    case TERMKEY_SYM_RIGHT:
        return right;
    // The Linux console, screen and tmux send Home and End as Find and Select.
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND:
        return home;
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT:
        return end;
    case TERMKEY_SYM_PAGEUP:
        return page_up;
    case TERMKEY_SYM_PAGEDOWN:
        return page_down;
    case TERMKEY_SYM_INSERT:
        return insert;
    case TERMKEY_SYM_DELETE:
        return del;
    default:
        return std::nullopt;
    }
}

// A cell size a terminal may really have, in pixels: anything else is a wrong answer.
bool sane_cell(long width, long height) {
    return width >= 2 && width <= 128 && height >= 4 && height <= 256;
}

// The numbers of a CSI's parameters, at most max.
std::size_t numbers(std::string_view params, long* out, std::size_t max) {
    std::size_t n = 0;
    long value = 0;
    bool any = false;
    for (const char c : params) {
        if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + (c - '0'), 1'000'000L);
            any = true;
        } else if (c == ';' || c == ':') {
            if (n < max) out[n++] = value;
            value = 0;
            any = true;
        }
    }
    if (any && n < max) out[n++] = value;
    return n;
}

// CSI params final: an answer to a query of the start, taken into read; false for a key's.
bool answer(std::string_view params, char final, Read& read) {
    long args[16];
    if (final == 'c' && !params.empty() && params[0] == '?') {
        // CSI ? class ; attribute ... c: the first number is the terminal's class (a VT132
        // answers 4), the attributes follow it.
        const std::size_t n = numbers(params.substr(1), args, 16);
        read.attributes = true;
        for (std::size_t i = 1; i < n; ++i) read.sixel = read.sixel || args[i] == 4;
        return true;
    }
    if (final == 'S' && !params.empty() && params[0] == '?') {
        // XTSMGRAPHICS's answer for sixel, CSI ? 2 ; status ; width ; height S: the largest
        // image when the status is 0, a success.
        const std::size_t n = numbers(params.substr(1), args, 16);
        if (n == 0 || args[0] != 2) return false;
        if (n >= 4 && args[1] == 0 && args[2] > 0 && args[3] > 0) {
            read.largest_width = static_cast<int>(args[2]);
            read.largest_height = static_cast<int>(args[3]);
        }
        return true;
    }
    if (final == 't' && numbers(params, args, 16) == 3 && args[0] == 6) {
        if (sane_cell(args[2], args[1])) {
            read.cell_height = static_cast<int>(args[1]);
            read.cell_width = static_cast<int>(args[2]);
        }
        return true;
    }
    return false;
}

} // namespace

struct Reader::State {
    TermKey* tk = nullptr;
};

Reader::Reader(const char* term) : state_(std::make_unique<State>()) {
    // The terminal is read and set by the display itself; Ctrl+C and Ctrl+Z come as keys.
    const int flags =
        TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_CONVERTKP;
    std::string name = term && *term ? term : "xterm";
    // Only a regular file is read for terminfo: a FIFO or a device would hold the start.
    if (const auto entry = terminfo_entry::unread(name)) {
        report::warn("%s, the terminfo entry for %s, is %s and not read: the keys are read "
                     "without terminfo",
                     entry->path.c_str(), name.c_str(), entry->what);
        name = terminfo_entry::no_terminfo;
    }
    state_->tk = termkey_new_abstract(name.c_str(), flags);
    // A name without terminfo: the sequences of ECMA-48, which nearly every terminal sends.
    if (!state_->tk) state_->tk = termkey_new_abstract(terminfo_entry::no_terminfo, flags);
    if (!state_->tk) return;
    // The Backspace key of most terminals sends DEL.
    termkey_set_canonflags(state_->tk, termkey_get_canonflags(state_->tk) | TERMKEY_CANON_DELBS);
    termkey_set_waittime(state_->tk, esc_wait_ms);
    termkey_set_buffer_size(state_->tk, 4 * read_size);
}

Reader::~Reader() {
    if (state_->tk) termkey_destroy(state_->tk);
}

void Reader::pass_on(std::string_view bytes) {
    // Its buffer holds several reads: a sequence cut between two reads is whole in it.
    if (!bytes.empty()) termkey_push_bytes(state_->tk, bytes.data(), bytes.size());
}

void Reader::sift(std::string_view bytes, std::int64_t now_us, Read& read) {
    held_ += bytes;
    std::size_t at = 0, from = 0; // from: the first byte not yet passed on or dropped
    bool cut = false;             // the bytes end inside a sequence, which starts at from
    const std::string& b = held_;
    while (at < b.size()) {
        if (in_string_) {
            const char c = b[at++];
            if ((c == '\\' && string_esc_) || (c == '\a' && string_bel_) || c == '\x18' ||
                c == '\x1a')
                in_string_ = false;
            string_esc_ = c == '\x1b';
            from = at;
            continue;
        }
        if (b[at] != '\x1b') {
            ++at;
            continue;
        }
        pass_on(std::string_view(b).substr(from, at - from));
        from = at;
        cut = at + 1 >= b.size(); // ESC alone, so far
        if (cut) break;
        const char kind = b[at + 1];
        if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
            in_string_ = true;
            string_bel_ = kind == ']';
            string_esc_ = false;
            at += 2;
            from = at;
            continue;
        }
        if (kind != '[') {
            at += 2; // SS3, Alt with a key: libtermkey's
            continue;
        }
        std::size_t end = at + 2;
        while (end < b.size() && b[end] >= 0x20 && b[end] <= 0x3f) ++end;
        cut = end >= b.size(); // a CSI not whole yet
        if (cut) break;
        const char final = b[end];
        if (final >= 0x40 && final <= 0x7e &&
            answer(std::string_view(b).substr(at + 2, end - at - 2), final, read)) {
            if (read.attributes) answers_until_ = 0; // the last query's answer
            from = end + 1;
        }
        at = end + 1;
    }
    if (in_string_) {
        from = b.size();
        string_until_ = now_us + static_cast<std::int64_t>(string_pause_ms) * 1000;
    }
    if (from >= b.size()) {
        held_.clear();
        return;
    }
    const std::string_view rest = std::string_view(b).substr(from);
    // The start of a sequence: while answers are awaited, it may be one cut by the link.
    if (cut && now_us < answers_until_ && rest.size() < 256) {
        held_until_ = answers_until_;
        held_.erase(0, from);
        return;
    }
    pass_on(rest);
    held_.clear();
}

Read Reader::take(std::string_view bytes, std::int64_t now_us) {
    if (!state_->tk) return {};
    Read read;
    sift(bytes, now_us, read);
    Read keyed = waiting(keys(now_us, false));
    keyed.attributes = read.attributes;
    keyed.sixel = read.sixel;
    keyed.cell_width = read.cell_width;
    keyed.cell_height = read.cell_height;
    keyed.largest_width = read.largest_width;
    keyed.largest_height = read.largest_height;
    return keyed;
}

Read Reader::settle(std::int64_t now_us) {
    if (!state_->tk) return {};
    if (in_string_ && now_us >= string_until_) in_string_ = false;
    if (!held_.empty() && now_us >= held_until_) {
        pass_on(held_);
        held_.clear();
    }
    return waiting(keys(now_us, held_.empty()));
}

Read Reader::waiting(Read read) {
    if (!held_.empty()) pending_until_ = std::min(pending_until_, held_until_);
    if (in_string_) pending_until_ = std::min(pending_until_, string_until_);
    return read;
}

Read Reader::keys(std::int64_t now_us, bool force) {
    Read read;
    TermKey* tk = state_->tk;
    pending_until_ = INT64_MAX;
    for (;;) {
        TermKeyKey key{};
        TermKeyResult got = termkey_getkey(tk, &key);
        if (got == TERMKEY_RES_AGAIN) {
            if (!force) {
                pending_until_ = now_us + static_cast<std::int64_t>(esc_wait_ms) * 1000;
                return read;
            }
            got = termkey_getkey_force(tk, &key);
        }
        if (got != TERMKEY_RES_KEY) return read;
        switch (key.type) {
        case TERMKEY_TYPE_UNICODE: {
            const bool ctrl_key = (key.modifiers & TERMKEY_KEYMOD_CTRL) && key.code.codepoint < 128;
            const char c = static_cast<char>(key.code.codepoint);
            // Ctrl+S is XOFF, the terminal's own "stop", which a raw terminal passes on:
            // terminals mostly send nothing for the Pause key, and this is one people can type.
            if (key.code.codepoint == kitty_pause || (ctrl_key && (c == 's' || c == 'S'))) {
                read.keys.push_back(pause_key);
            } else if (ctrl_key && (c == 'c' || c == 'C')) {
                read.interrupt = true;
            } else if (ctrl_key && (c == 'z' || c == 'Z')) {
                read.stop = true;
            } else if (ctrl_key && (c == 'j' || c == 'J')) {
                read.keys.push_back(enter); // LF, which some terminals send for Enter
            } else if (ctrl_key && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                read.keys.push_back(ctrl(c));
            } else if (!ctrl_key) {
                const int code = cp866::typed_code(static_cast<char32_t>(key.code.codepoint));
                if (code > 0) read.keys.push_back({code, false});
            }
            break;
        }
        case TERMKEY_TYPE_KEYSYM:
            if (const auto k = from_symbol(key.code.sym, key.modifiers)) read.keys.push_back(*k);
            break;
        case TERMKEY_TYPE_FUNCTION:
            if (key.code.number >= 1 && key.code.number <= 10)
                read.keys.push_back(f(key.code.number));
            break;
        default:
            break;
        }
    }
}

} // namespace terminal_keys
