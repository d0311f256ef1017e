// A recording as an MP4 file: H.264 in yuv420p through Debian's libavcodec (libx264) and
// libavformat, each frame at its own moment in milliseconds, the last one lasting to the end.
#pragma once

#include "process/output_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mp4_writer {

class Writer {
  public:
    // An encoder of 640 x 480 pictures shown scale times as large (each pixel a block, so the
    // size is always even, as yuv420p needs), whose file goes to out when closed. nullptr with
    // the reason when the encoder cannot be had.
    static std::unique_ptr<Writer> start(output_file::Stream& out, int scale, std::string& error);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The picture (640 x 480, 0xRRGGBB, row by row) as a frame from at_ms on, each later than
    // the one before. False with the reason when it cannot be coded.
    bool put(const std::vector<std::uint32_t>& picture, std::int64_t at_ms, std::string& error);

    // The last frame lasting until end_ms, the file completed and written into the stream.
    bool close(std::int64_t end_ms, std::string& error);

  private:
    struct State;
    explicit Writer(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

} // namespace mp4_writer
