// An animated GIF of 640 x 480 frames, each pixel shown as a square block of a whole scale,
// with a caption band of its own size below them where asked for, LZW-coded by giflib into a
// file made as it goes. Each frame is a rectangle drawn over the one before (no transparency,
// "do not dispose"); its colours index the global table of the palette's 16 when they are all
// there, else a table of the frame's own.
#pragma once

#include "pc/machine.h"
#include "process/output_file.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gif_writer {

inline constexpr int width = vga::width;
inline constexpr int height = vga::height;

class Writer {
  public:
    // Writes the GIF's start into out: its screen with the global table, and, when loop, the
    // extension that plays it for ever; its size is 640 x 480 times scale, and band_rows more
    // below (0: no band). nullptr with the reason when that cannot be written.
    static std::unique_ptr<Writer> start(output_file::Stream& out,
                                         const std::array<std::uint32_t, 16>& global, bool loop,
                                         int scale, int band_rows, std::string& error);
    ~Writer(); // a GIF not closed is ended there, into a stream that its owner then abandons
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The rectangle r of picture (width x height, 0xRRGGBB, row by row) as a frame shown for
    // delay_cs, each pixel a block of scale x scale; and, given one, the band (its rows at the
    // GIF's own width), which makes the frame take in the whole width from r down (the band
    // alone when r is empty). False with the reason when it cannot be written.
    bool put(const std::vector<std::uint32_t>& picture, const vga::Rect& r,
             const std::vector<std::uint32_t>* band, int delay_cs, std::string& error);

    // The GIF's end written into the stream. False with the reason when it cannot be.
    bool close(std::string& error);

  private:
    struct State;
    explicit Writer(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

} // namespace gif_writer
