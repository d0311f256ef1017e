// What a recording's format is handed by the recorder: each screen of the run as it ends, and
// the end of the run.
#pragma once

#include "pc/machine.h"
#include "process/output_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sink {

inline constexpr int width = vga::width;
inline constexpr int height = vga::height;

// A screen as the recorder sees it: the 640 x 480 picture (0xRRGGBB, row by row) and the
// rectangle in which it differs from the screen handed before it (all of it for the first);
// below it the caption band, if the recording has one: its rows at the recording's own size,
// the picture's width times the scale (empty when it has none), and whether they differ from
// the band handed before.
struct Screen {
    const std::vector<std::uint32_t>& picture;
    vga::Rect changed;
    const std::vector<std::uint32_t>& band;
    bool band_changed = false;
};

// One format's file, written into the output stream it was made with. Once a call has failed
// the sink is not called again; the recorder abandons the stream.
class Sink {
  public:
    virtual ~Sink() = default;

    // The recording's first screen was sampled, with the PC's palette at that moment.
    virtual void begin(const std::array<std::uint32_t, 16>& /*palette*/) {}

    // `screen` stood until t_us (the program's clock in microseconds), when another took its
    // place. False with the reason when the file cannot be written.
    virtual bool ended(const Screen& screen, std::int64_t t_us, std::string& error) = 0;

    // The run ended at end_us with `screen` the last: its file completed, all of it in the
    // stream. False with the reason when not.
    virtual bool finish(const Screen& screen, std::int64_t end_us, std::string& error) = 0;
};

// Makes a format's sink writing into the stream: whatever the format needs that the run may
// lack has been found before, so that the file is made only when it can be written.
using Maker = std::function<std::unique_ptr<Sink>(output_file::Stream& out)>;

} // namespace sink
