// The recording as an MP4 (H.264), made by the encoder's module, which links FFmpeg's libraries
// and is opened only here, when an MP4 is asked for: each screen a frame from its moment to the
// millisecond, the last one lasting to the end and its hold.
#pragma once

#include "recording/sink.h"

namespace mp4_sink {

// The largest scale an MP4 is made at: 2560 x 1920, H.264's level 5.0, whose encoder takes
// under 150 MB (docs/figures.md). At 5 it takes 180 MB, at 8 (level 6.0, which phones
// refuse) 380 MB.
inline constexpr int largest_scale = 4;

// A maker of MP4s of pictures scale times as large, band_rows of caption band below them (0:
// none), the last screen held for hold_cs after its own time, the module loaded the first time (it
// stays for the process). nullptr with the reason when the scale is above largest_scale (refused
// before the module is looked for), or when the module cannot be loaded: then the reason says what
// to install and what the loader said.
sink::Maker maker(int scale, int hold_cs, int band_rows, std::string& error);

} // namespace mp4_sink
