// The keys a terminal sends, read through libtermkey into the codes getch gives: the escape
// sequences of the arrow, editing and function keys in the forms terminals use, Enter as CR or
// LF, UTF-8 text in code page 866, and Esc told from the start of a sequence by a short wait.
#pragma once

#include "pc/keyboard.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace terminal_keys {

// The most bytes given to take at a time.
inline constexpr std::size_t read_size = 4096;

// How long a lone Esc waits for the rest of a sequence before it is a key of its own.
inline constexpr int esc_wait_ms = 50;

struct Read {
    std::vector<keyboard::Key> keys; // in the order typed
    bool interrupt = false;          // Ctrl+C came: the run ends as SIGINT ends it
    bool stop = false;               // Ctrl+Z came: the run stops for the shell, until fg
    // What the terminal said of itself in the bytes, when it did: its cell size in pixels
    // (the answer to CSI 16 t), and its primary device attributes (the answer to CSI c), and
    // whether they list sixel.
    int cell_width = 0, cell_height = 0;
    bool attributes = false, sixel = false;
    // The largest sixel image it takes (the answer to XTSMGRAPHICS, CSI ? 2 ; 1 ; 0 S).
    int largest_width = 0, largest_height = 0;
};

class Reader {
  public:
    // term: the terminal's name, as TERM gives it (its terminfo tells its key sequences).
    explicit Reader(const char* term);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The bytes read from the terminal at now_us (read_size at most): the keys they complete.
    Read take(std::string_view bytes, std::int64_t now_us);
    // When a sequence begun stops waiting for its end (INT64_MAX: none is waiting).
    std::int64_t pending_until() const { return pending_until_; }
    // The clock has reached pending_until: what was begun is taken as it is (Esc alone).
    Read settle(std::int64_t now_us);

  private:
    Read keys(std::int64_t now_us, bool force);

    struct State;
    std::unique_ptr<State> state_;
    std::int64_t pending_until_ = INT64_MAX;
};

} // namespace terminal_keys
