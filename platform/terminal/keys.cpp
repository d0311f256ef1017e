// The terminal's bytes through libtermkey: its keys, its answers to the queries at the start,
// and the wait that tells Esc alone from the start of a sequence.
#include "terminal/keys.h"

#include "cp866.h"
#include "pc/key_codes.h"

#include <termkey.h>

#include <optional>
#include <string>

namespace terminal_keys {
namespace {

using namespace key_codes;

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

// XTSMGRAPHICS's answer for sixel, CSI ? 2 ; status ; width ; height S, taken out of the bytes
// at their start (libtermkey reads it as a key of its own): the largest image when the status
// is 0, a success. Where the bytes start otherwise, none is taken.
std::size_t graphics_answer(std::string_view bytes, Read& read) {
    constexpr std::string_view start = "\x1b[?2;";
    if (!bytes.starts_with(start)) return 0;
    long numbers[3] = {0, 0, 0};
    std::size_t at = start.size();
    for (int i = 0; i < 3; ++i) {
        const std::size_t from = at;
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - from < 7)
            numbers[i] = numbers[i] * 10 + (bytes[at++] - '0');
        if (at == from || at >= bytes.size()) return 0;
        const char end = i < 2 ? ';' : 'S';
        if (bytes[at] != end) return i == 1 && bytes[at] == 'S' ? at + 1 : 0; // a failure
        ++at;
    }
    if (numbers[0] == 0 && numbers[1] > 0 && numbers[2] > 0) {
        read.largest_width = static_cast<int>(numbers[1]);
        read.largest_height = static_cast<int>(numbers[2]);
    }
    return at;
}

} // namespace

struct Reader::State {
    TermKey* tk = nullptr;
};

Reader::Reader(const char* term) : state_(std::make_unique<State>()) {
    // The terminal is read and set by the display itself; Ctrl+C and Ctrl+Z come as keys.
    const int flags =
        TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_CONVERTKP;
    state_->tk = termkey_new_abstract(term && *term ? term : "xterm", flags);
    // A name without terminfo: the sequences of ECMA-48, which nearly every terminal sends.
    if (!state_->tk) state_->tk = termkey_new_abstract("xterm", flags);
    if (!state_->tk) return;
    // The Backspace key of most terminals sends DEL.
    termkey_set_canonflags(state_->tk, termkey_get_canonflags(state_->tk) | TERMKEY_CANON_DELBS);
    termkey_set_waittime(state_->tk, esc_wait_ms);
    termkey_set_buffer_size(state_->tk, 4 * read_size);
}

Reader::~Reader() {
    if (state_->tk) termkey_destroy(state_->tk);
}

Read Reader::take(std::string_view bytes, std::int64_t now_us) {
    if (!state_->tk) return {};
    Read graphics;
    std::string rest;
    for (std::size_t at = bytes.find("\x1b[?2;"); at != std::string_view::npos;
         at = bytes.find("\x1b[?2;")) {
        const std::size_t n = graphics_answer(bytes.substr(at), graphics);
        rest.append(bytes.substr(0, n == 0 ? at + 1 : at));
        bytes.remove_prefix(at + (n == 0 ? 1 : n));
    }
    rest.append(bytes);
    // Its buffer holds several reads: a sequence cut between two reads is whole in it.
    termkey_push_bytes(state_->tk, rest.data(), rest.size());
    Read read = keys(now_us, false);
    if (graphics.largest_width > 0) {
        read.largest_width = graphics.largest_width;
        read.largest_height = graphics.largest_height;
    }
    return read;
}

Read Reader::settle(std::int64_t now_us) {
    if (!state_->tk) return {};
    return keys(now_us, true);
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
            if (ctrl_key && (c == 'c' || c == 'C')) {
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
        case TERMKEY_TYPE_UNKNOWN_CSI: {
            // The answers to the queries at the start, when they come late.
            long args[16];
            std::size_t nargs = 16;
            unsigned long command = 0;
            if (termkey_interpret_csi(tk, &key, args, &nargs, &command) != TERMKEY_RES_KEY) break;
            // CSI ? class ; attribute ... c: the first number is the terminal's class (a VT132
            // answers 4), the attributes follow it.
            if (command == ('?' << 8 | 'c')) {
                read.attributes = true;
                for (std::size_t i = 1; i < nargs; ++i) read.sixel = read.sixel || args[i] == 4;
            }
            if (command == 't' && nargs == 3 && args[0] == 6 && args[1] > 0 && args[2] > 0) {
                read.cell_height = static_cast<int>(args[1]);
                read.cell_width = static_cast<int>(args[2]);
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace terminal_keys
