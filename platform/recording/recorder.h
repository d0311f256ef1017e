// A run of the emulated screen recorded: every change of the screen ends the screen before it,
// at its moment in the program's clock, and is handed to the format's sink (GIF or MP4).
#pragma once

#include "recording/caption_band.h"
#include "recording/frame_clock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace recorder {

struct Options {
    std::string path; // the file to make, as output_file::Stream makes it: whole or not at all
    bool loop = true; // loop for ever (the Netscape extension), else play once; GIF only
    int scale = 1;    // each pixel of the 640 x 480 frames a block of scale x scale
    // How long the last screen is held after its own time: a recording that loops seamlessly
    // has none.
    int hold_cs = frame_clock::hold_cs;
    // An animated GIF; or an MP4 (H.264), each frame at its moment to the millisecond, none
    // left out but a screen replaced within the same millisecond, which no one saw.
    enum class Format { gif, mp4 } format = Format::gif;
    // A caption band below the picture, in this language: the caption of the flows' stretch
    // under way at each moment (caption_band.h); none without.
    std::optional<caption_band::Language> captions = std::nullopt;
};

using frame_clock::hold_cs;

// Every frame is 640 x 480, with the caption band below it where asked for. A graphics frame is the
// screen pixel for pixel; a text frame is the 720 x 400 text picture as the window shows it at
// scale 1 (each cell's 9th dot dropped, the rows scaled 400 to 480 by the window's sharp bilinear
// rule, which mixes neighbouring rows), in the cursor and blink phases of its moment.
class Recorder {
  public:
    // Finds what the format needs (the MP4's module), then creates the file's temporary:
    // nullptr, with the reason ("PATH: reason"), when either cannot be had.
    static std::unique_ptr<Recorder> open(const Options& options, std::string& error);
    ~Recorder(); // a recording not finished leaves nothing behind
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The machine's screen as it is at t_us of the program's clock, which never goes back. The
    // first sample is the screen from the clock's 0. In text mode the cursor and blink turns
    // since the last sample are frames too. False when the file cannot be written (see
    // error()).
    bool sample(std::int64_t t_us);

    // The run has ended at t_us (or at the latest sample, if later): the turns up to then, the
    // last screen shown until then and held for the options' hold_cs more, the file completed and
    // given its name. Idempotent; false when the file cannot be written, and then no file is left.
    bool finish(std::int64_t t_us);

    // No file after all: the temporary removed; the recording takes nothing more, and finish
    // leaves nothing. A reason given is error()'s, as a failure's.
    void abandon(const std::string& reason = {});

    bool sampled() const;
    bool failed() const;
    // The latest moment sampled.
    std::int64_t latest_us() const;
    // Why the file cannot be written: "PATH: reason".
    const std::string& error() const;

  private:
    struct State;
    explicit Recorder(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

} // namespace recorder
