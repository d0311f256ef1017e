// The recording as an MP4 (H.264), made by the encoder's module, which links FFmpeg's libraries
// and is opened only here, when an MP4 is asked for: each screen a frame from its moment to the
// millisecond, the last one lasting to the end and its hold.
#pragma once

#include "recording/sink.h"

namespace mp4_sink {

// The module loaded, the first time (it stays for the process): a maker of MP4s of pictures
// scale times as large, the last screen held for hold_cs after its own time. nullptr with the
// reason, which says what to install and what the loader said, when it cannot be loaded.
sink::Maker maker(int scale, int hold_cs, std::string& error);

} // namespace mp4_sink
