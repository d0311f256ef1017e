// What FFmpeg's libraries and libx264 say while the MP4 module works, kept off the person's
// standard error, where the program tells a failure once, in its own words: libavcodec's log
// goes to a line kept for a failure's reason, and each call into the encoder is made with
// standard error turned aside, since libx264 writes some lines (a malloc that failed) straight
// to it.
#pragma once

#include <string>

namespace encoder_log {

// The log's own end: from now on the libraries' messages come here. Once is enough.
void start();

// While one lives, standard error is a file of the module's own; when it goes, standard error
// is back, and what came meanwhile has been read: libx264's lines kept, any other passed on.
class Aside {
  public:
    Aside();
    ~Aside();
    Aside(const Aside&) = delete;
    Aside& operator=(const Aside&) = delete;

  private:
    int saved_ = -1; // standard error, while it is turned aside
};

// Whether libx264 said, since the last clear, that memory ran out.
bool memory_ran_out();

// The last error the libraries logged since the last clear, or "".
std::string last_error();

void clear();

} // namespace encoder_log
