// The keys a terminal sends, read through libtermkey into the codes getch gives: the escape
// sequences of the arrow, editing and function keys in the forms terminals use, Enter as CR or
// LF, UTF-8 text in code page 866, Ctrl+S (and the Pause key, where the terminal sends one) as
// Pause, Esc told from the start of a sequence by a short wait, and the terminal's answers told
// from keys however they are cut and however late they come.
#pragma once

#include "pc/keyboard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_keys {

// The most bytes given to take at a time.
inline constexpr std::size_t read_size = 4096;

// How long a lone Esc waits for the rest of a sequence before it is a key of its own.
inline constexpr int esc_wait_ms = 50;

// How long a string the terminal sends (OSC, DCS, APC, PM, SOS: answers, never keys) may pause
// before it is taken as ended; all of it is dropped.
inline constexpr int string_pause_ms = 1000;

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

    // Until until_us, or until the device attributes come, the start of a sequence waits for
    // its end as an answer to the queries would (Esc alone too): a slow link cuts answers.
    void expect_answers(std::int64_t until_us) { answers_until_ = until_us; }

    // The bytes read from the terminal at now_us (read_size at most): the keys they complete.
    Read take(std::string_view bytes, std::int64_t now_us);
    // When a sequence begun stops waiting for its end (INT64_MAX: none is waiting).
    std::int64_t pending_until() const { return pending_until_; }
    // The clock has reached pending_until: what was begun is taken as it is (Esc alone).
    Read settle(std::int64_t now_us);

  private:
    Read keys(std::int64_t now_us, bool force);
    // Bytes up to the first sequence not yet whole go to libtermkey, answers and strings are
    // taken out; that sequence stays held, until held_until_.
    void sift(std::string_view bytes, std::int64_t now_us, Read& read);
    void pass_on(std::string_view bytes);
    // pending_until_ moved up to what is held.
    Read waiting(Read read);

    struct State;
    std::unique_ptr<State> state_;
    std::int64_t pending_until_ = INT64_MAX;
    std::int64_t answers_until_ = 0;
    std::string held_;              // the start of a sequence, waiting for its end
    std::int64_t held_until_ = 0;   // when it stops waiting, and goes to libtermkey as it is
    bool in_string_ = false;        // inside a string, dropped as it comes
    bool string_bel_ = false;       // an OSC, which BEL ends too
    bool string_esc_ = false;       // its last byte was ESC: ST's first
    std::int64_t string_until_ = 0; // the string taken as ended if no byte comes by then
};

} // namespace terminal_keys
