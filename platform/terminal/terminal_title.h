// The terminal's title, where it takes one: the status line its terminfo entry tells, or the
// window title of the xterm family, set while the program wants a word there and put back
// after.
#pragma once

#include <string>
#include <string_view>

namespace terminal_title {

class Title {
  public:
    // The title of the terminal named term (TERM): its entry's status line (tsl, fsl and dsl)
    // when it has one, the xterm family's OSC 2 else; none for any other terminal.
    // read_terminfo false: the entry is not read (it is no regular file), the name alone tells.
    static Title of(const std::string& term, bool read_terminfo);
    // The same from the entry's strings (nullptr: the entry lacks it), as terminfo writes
    // them, their parameters (a column) not yet filled in.
    static Title from(std::string_view term, const char* to_status, const char* from_status,
                      const char* disable_status);

    // The terminal takes a title.
    bool taken() const { return !to_.empty(); }
    // The bytes that set the title to words (ASCII), the title the terminal had kept where it
    // keeps one (the xterm family's stack of titles). Empty where no title is taken.
    std::string show(std::string_view words) const;
    // The bytes that put back the title show found; where the terminal keeps none, its status
    // line taken away, or the program's name in the title.
    std::string put_back() const;

  private:
    std::string to_, from_, off_; // the status line begun, ended, and taken away ("": none)
    bool stack_ = false;          // titles are kept on a stack (XTPUSHTITLE, XTPOPTITLE)
};

} // namespace terminal_title
