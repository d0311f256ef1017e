// The window's title for a few seconds after F12: where the screen went, or why it went
// nowhere; the file's name is what a person looks for, and standard error may be out of sight.
// Kept apart from the window, on the times it is given, so that a test can drive it. And the
// title while the machine is paused, which wins over every other.
#pragma once

#include <cstdint>
#include <string>

namespace title_note {

// How long the title says it.
inline constexpr std::int64_t shown_us = 4'000'000;

class Note {
  public:
    // From t on, for shown_us, the title is `title`.
    void say(std::int64_t t, std::string title);

    // The title at t, or null once the note is over.
    const char* at(std::int64_t t) const;

    // When the title next changes by itself, seen from t: the note's end, or never (INT64_MAX)
    // once it is over.
    std::int64_t changes_at(std::int64_t t) const { return at(t) ? until_ : INT64_MAX; }

  private:
    bool said_ = false;
    std::int64_t until_ = 0;
    std::string title_;
};

// The title while the machine is paused (keyboard::paused): a person who finds the diagram
// standing still learns there why, and how it goes on.
inline constexpr const char* paused = "npp-mnemo \u2014 paused: any key goes on";

// The note for a screen saved to path, and for one that could not be saved, and why.
std::string saved(const std::string& path);
std::string not_saved(const std::string& why);

} // namespace title_note
