// The window's title after F12.
#include "window/title_note.h"

#include "process/program_name.h"

#include <utility>

namespace title_note {

// A second note replaces the one still showing and starts its time afresh.
void Note::say(std::int64_t t, std::string title) {
    said_ = true;
    until_ = t + shown_us;
    title_ = std::move(title);
}

const char* Note::at(std::int64_t t) const {
    // The end is exclusive: a note said at 0 is over at 4'000'000. The pointer is into title_, so
    // it holds no longer than until the next say.
    return said_ && t < until_ ? title_.c_str() : nullptr;
}

std::string saved(const std::string& path) {
    return std::string(host::program_name) + " \u2014 screen saved to " + path;
}

std::string not_saved(const std::string& why) {
    return std::string(host::program_name) + " \u2014 the screen was not saved: " + why;
}

} // namespace title_note
